// The host's editing commands: selection, inserting elements, background media, the element
// clipboard, order, delete, alignment, nudging and the keys that reach them.
#include "features/slides/ui/editor/slide_editor_new_elements.h"
#include "features/slides/ui/editor/slide_editor_window_screen.h"
#include "platform/log/log.h"

#include <QApplication>
#include <QKeyEvent>

namespace tivro {
namespace {

const QString kPickerUnavailable = QStringLiteral("Image picker is not available in this editor window yet.");
const QString kPickerFailed = QStringLiteral("Unable to open image picker.");
const QString kAddImageFailed = QStringLiteral("Unable to add image.");
const QString kBackgroundImageFailed = QStringLiteral("Unable to set the background image.");
const QString kBackgroundVideoFailed = QStringLiteral("Unable to set the background video.");

// Returns a copy of the element, or nothing for an absent id or one the slide doesn't hold, so
// callers need no separate check for a stale selection.
std::optional<SlideElement> elementWithId(const Slide& slide, const std::optional<QString>& id) {
  if (!id) return std::nullopt;
  for (const SlideElement& e : slide.elements)
    if (e.id() == *id) return e;
  return std::nullopt;
}

struct PickerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Turns a failed or unavailable dialog into an exception, so the callers' catch blocks log and
// report it like any other error. A chosen or cancelled outcome passes through and is left to the
// caller.
void throwIfDialogFailed(const SlideEditorFileChoice& choice) {
  using Outcome = SlideEditorFileChoice::Outcome;
  if (choice.outcome == Outcome::failed || choice.outcome == Outcome::unavailable)
    throw PickerError(choice.error.isEmpty() ? "the file dialog is not available" : choice.error.toStdString());
}

}  // namespace

// No id clears the selection, a plain id replaces it, and an additive one is toggled in or out.
// The newest addition becomes the primary element, which text edits, copying and reordering act
// on.
void SlideEditorWindowScreen::updateSelection(std::optional<QString> id, bool additive) {
  if (!id) {
    state_.selectedIds.clear();
    state_.primaryId.reset();
  } else if (additive) {
    QStringList ids = state_.selectedIds;
    if (ids.contains(*id)) {
      ids.removeAll(*id);
      // Removing the primary hands that role to the last id left: from a, b, c with c primary,
      // toggling c leaves a, b with b primary. Removing another id leaves the primary as it was.
      if (state_.primaryId == id) state_.primaryId = ids.isEmpty() ? std::nullopt : std::optional<QString>(ids.last());
    } else {
      ids << *id;
      state_.primaryId = id;
    }
    state_.selectedIds = ids;
  } else {
    state_.selectedIds = {*id};
    state_.primaryId = id;
  }
  rebuild();
}

// Stores both values as given; the caller has to pass a primary id that belongs to the list.
void SlideEditorWindowScreen::setSelection(QStringList ids, std::optional<QString> primaryId) {
  state_.selectedIds = std::move(ids);
  state_.primaryId = std::move(primaryId);
  rebuild();
}

void SlideEditorWindowScreen::selectOnly(const QString& id) { updateSelection(id); }

void SlideEditorWindowScreen::clearSelection() { updateSelection(std::nullopt); }

// Only the primary element counts, so with several elements selected the others are not looked at.
// Empty when there is no slide, no primary, or the primary isn't text.
std::optional<TextSlideElement> SlideEditorWindowScreen::selectedTextElement() const {
  if (!state_.slide) return std::nullopt;
  const std::optional<SlideElement> e = elementWithId(*state_.slide, state_.primaryId);
  const TextSlideElement* text = e ? e->as<TextSlideElement>() : nullptr;
  return text ? std::optional<TextSlideElement>(*text) : std::nullopt;
}

// The transform gets a copy and returns the replacement, which is matched back by its id, so it
// must leave the id alone. Locked text is refused before the transform runs.
void SlideEditorWindowScreen::mutateSelectedText(const std::function<TextSlideElement(const TextSlideElement&)>& transform) {
  const std::optional<TextSlideElement> text = selectedTextElement();
  if (!state_.slide || !text || text->locked) return;
  const TextSlideElement changed = transform(*text);
  QList<SlideElement> elements = state_.slide->elements;
  for (SlideElement& e : elements)
    if (e.id() == changed.id) e = changed;
  updateSlide(state_.slide->copyWith({.elements = elements}));
}

void SlideEditorWindowScreen::moveSelectedElementOrder(int step) {
  if (!state_.slide || !state_.primaryId) return;
  QList<SlideElement> elements = state_.slide->elements;
  qsizetype index = -1;
  for (qsizetype i = 0; i < elements.size(); ++i)
    if (elements[i].id() == *state_.primaryId) index = i;
  if (index < 0) return;
  // The target stays within the list: with five elements, index 3 and step 2 gives 4, and index 0
  // with step -1 gives 0, which is then dropped as no move.
  const qsizetype target = std::clamp<qsizetype>(index + step, 0, elements.size() - 1);
  if (target == index) return;
  elements.move(index, target);
  updateSlide(state_.slide->copyWith({.elements = elements}));
}

void SlideEditorWindowScreen::copySelectedElement() {
  if (!state_.slide) return;
  // The clipboard holds the element itself and not its id, so it can still be pasted after the
  // original is deleted. With nothing to copy, the earlier content stays.
  if (const std::optional<SlideElement> e = elementWithId(*state_.slide, state_.primaryId)) state_.clipboardElement = e;
}

void SlideEditorWindowScreen::addElementAndSelect(const SlideElement& element) {
  if (!state_.slide) return;
  // The element goes into the slide before it is selected, because selecting rebuilds the view and
  // the id should already be found there.
  updateSlide(state_.slide->addElement(element));
  selectOnly(element.id());
}

void SlideEditorWindowScreen::pasteElement() {
  if (!state_.clipboardElement || !state_.slide) return;
  // The clipboard entry isn't changed by pasting, so each paste starts from the same copied
  // element and not from the previous paste.
  addElementAndSelect(duplicateElementWithOffset(*state_.clipboardElement));
}

void SlideEditorWindowScreen::duplicateSelectedElement() {
  if (!state_.slide) return;
  if (const std::optional<SlideElement> e = elementWithId(*state_.slide, state_.primaryId))
    addElementAndSelect(duplicateElementWithOffset(*e));
}

void SlideEditorWindowScreen::deleteSelectedElement() {
  if (!state_.slide || state_.selectedIds.isEmpty()) return;
  QList<SlideElement> kept;
  bool removed = false;
  for (const SlideElement& e : state_.slide->elements) {
    // Locked elements survive even when selected. If nothing else was selected, the method returns
    // below without updating the slide or clearing the selection.
    if (state_.selectedIds.contains(e.id()) && !e.base().locked) {
      removed = true;
    } else {
      kept << e;
    }
  }
  if (!removed) return;
  updateSlide(state_.slide->copyWith({.elements = kept, .touch = true}));
  clearSelection();
}

void SlideEditorWindowScreen::addText() { addElementAndSelect(newSlideTextElement()); }

void SlideEditorWindowScreen::addShape() { addElementAndSelect(newSlideShapeElement()); }

QCoro::Task<> SlideEditorWindowScreen::addImage() {
  // The screen may be destroyed while the dialog is open. The QPointer then turns null, so it is
  // tested after the wait before any member is used, and again in the catch block.
  QPointer<SlideEditorWindowScreen> self = this;
  auto pickers = pickers_;
  try {
    QCoro::Task<SlideEditorFileChoice> picking = pickers->pickFile(SlideEditorFileKind::images);
    const SlideEditorFileChoice choice = co_await std::move(picking);
    if (!self) co_return;
    using Outcome = SlideEditorFileChoice::Outcome;
    // An unavailable picker and a failed one get different messages; a cancelled dialog or a blank
    // path ends quietly further down.
    if (choice.outcome == Outcome::unavailable) {
      logWarning(u"slideEditor.imagePickerUnavailable");
      showEditorMessage(kPickerUnavailable);
      co_return;
    }
    if (choice.outcome == Outcome::failed) {
      logWarning(u"slideEditor.imagePickerFailed", {{"error", choice.error}});
      showEditorMessage(kPickerFailed);
      co_return;
    }
    if (choice.outcome != Outcome::chosen || choice.path.trimmed().isEmpty()) co_return;
    QCoro::Task<> inserting = insertImageElement(choice.path);
    co_await std::move(inserting);
  } catch (...) {
    logError(u"slideEditor.addImageFailed", std::current_exception());
    if (self) showEditorMessage(kAddImageFailed);
  }
}

// The path is taken by value, so the coroutine frame owns its copy. There is no wait inside, so
// the slide checked on entry is still the one being changed.
QCoro::Task<> SlideEditorWindowScreen::insertImageElement(QString path) {
  if (!state_.slide) co_return;
  // Read on the UI thread: the header alone, or one frame of a small file.
  const SlideRect rect = defaultImageRectForPath(path, state_.slide->aspectRatio);
  const ImageSlideElement image = newSlideImageElement(path, rect);
  updateSlide(state_.slide->addElement(image));
  selectOnly(image.id);
}

QCoro::Task<> SlideEditorWindowScreen::addVideo() {
  QPointer<SlideEditorWindowScreen> self = this;
  auto pickers = pickers_;
  try {
    QCoro::Task<SlideEditorFileChoice> picking = pickers->pickFile(SlideEditorFileKind::videos);
    const SlideEditorFileChoice choice = co_await std::move(picking);
    // The test of self comes first, since addElementAndSelect uses members. Any outcome other than
    // a chosen file ends here without a message.
    if (!self || choice.outcome != SlideEditorFileChoice::Outcome::chosen || choice.path.trimmed().isEmpty()) co_return;
    addElementAndSelect(newSlideVideoElement(choice.path));
  } catch (...) {
    // Failures of the video dialog are not shown to the user.
    logError(u"slideEditor.addVideoFailed", std::current_exception());
  }
}

QCoro::Task<std::optional<Za4MediaPick>> SlideEditorWindowScreen::pickLibraryMedia(MediaItemType type) {
  // Allows one library picker at a time. A second request gets the same empty result as a
  // cancelled one, so its caller simply stops.
  if (state_.isPickingMedia) co_return std::nullopt;
  QPointer<SlideEditorWindowScreen> self = this;
  auto pickers = pickers_;
  state_.isPickingMedia = true;
  std::optional<Za4MediaPick> pick;
  try {
    QCoro::Task<std::optional<Za4MediaPick>> picking = pickers->pickLibraryMedia(this, container_, type);
    pick = co_await std::move(picking);
  } catch (...) {
    // The flag has to be reset before the exception travels on; left set, it would make the guard
    // above refuse every later pick.
    if (self) state_.isPickingMedia = false;
    throw;
  }
  if (!self) co_return std::nullopt;
  state_.isPickingMedia = false;
  co_return pick;
}

// The path of a library item (its media key in `mediaKey`), or one chosen with the file dialog.
QCoro::Task<std::optional<QString>> SlideEditorWindowScreen::pickBackgroundPath(MediaItemType type,
                                                                               std::optional<QString>* mediaKey) {
  QPointer<SlideEditorWindowScreen> self = this;
  auto pickers = pickers_;
  QCoro::Task<std::optional<Za4MediaPick>> library = pickLibraryMedia(type);
  const std::optional<Za4MediaPick> pick = co_await std::move(library);
  // An empty pick ends the whole request. A pick without an item goes on to the file dialog below.
  if (!self || !pick) co_return std::nullopt;
  if (pick->item) {
    *mediaKey = pick->item->mediaKey;
    co_return pick->item->filePath;
  }
  const SlideEditorFileKind kind = type == MediaItemType::video ? SlideEditorFileKind::videos : SlideEditorFileKind::images;
  QCoro::Task<SlideEditorFileChoice> picking = pickers->pickFile(kind);
  const SlideEditorFileChoice choice = co_await std::move(picking);
  // After this wait only locals and the caller's key are used, so self isn't tested again here;
  // setBackgroundMedia does that before it touches the slide.
  throwIfDialogFailed(choice);
  if (choice.outcome != SlideEditorFileChoice::Outcome::chosen) co_return std::nullopt;
  *mediaKey = std::nullopt;
  co_return choice.path;
}

QCoro::Task<> SlideEditorWindowScreen::setBackgroundImage() { return setBackgroundMedia(MediaItemType::image); }
QCoro::Task<> SlideEditorWindowScreen::setBackgroundVideo() { return setBackgroundMedia(MediaItemType::video); }

// A picture replaces a video and the other way round; a video background starts muted.
QCoro::Task<> SlideEditorWindowScreen::setBackgroundMedia(MediaItemType type) {
  QPointer<SlideEditorWindowScreen> self = this;
  const bool video = type == MediaItemType::video;
  try {
    // Filled in through a pointer by pickBackgroundPath. It lives in this coroutine's frame, which
    // stays in place while the call below is awaited.
    std::optional<QString> key;
    QCoro::Task<std::optional<QString>> picking = pickBackgroundPath(type, &key);
    const std::optional<QString> path = co_await std::move(picking);
    // The slide is tested after the wait as well, because it can have changed or gone while a
    // picker was open.
    if (!self || !path || path->trimmed().isEmpty() || !state_.slide) co_return;
    const std::optional<QString> none;
    SlideBackgroundChanges changes;
    // All four media fields are written, those of the other kind with none, so a path or key of
    // the replaced medium doesn't stay behind.
    changes.imagePath = video ? none : path;
    changes.imageMediaKey = video ? none : key;
    changes.videoPath = video ? path : none;
    changes.videoMediaKey = video ? key : none;
    if (video) changes.videoVolume = 0.0;
    updateSlide(state_.slide->copyWith({.background = state_.slide->background.copyWith(changes)}));
  } catch (...) {
    logError(video ? u"slideEditor.backgroundVideoFailed" : u"slideEditor.backgroundImageFailed", std::current_exception());
    if (self) showEditorMessage(video ? kBackgroundVideoFailed : kBackgroundImageFailed);
  }
}

void SlideEditorWindowScreen::clearBackgroundMedia() {
  if (!state_.slide) return;
  const std::optional<QString> none;
  const SlideBackground bg = state_.slide->background.copyWith(
      {.imagePath = none, .imageMediaKey = none, .videoMediaKey = none, .videoPath = none});
  updateSlide(state_.slide->copyWith({.background = bg}));
}

QCoro::Task<> SlideEditorWindowScreen::setTextFillMedia() {
  QPointer<SlideEditorWindowScreen> self = this;
  auto pickers = pickers_;
  try {
    QCoro::Task<SlideEditorFileChoice> picking = pickers->pickFile(SlideEditorFileKind::images);
    const SlideEditorFileChoice choice = co_await std::move(picking);
    if (!self) co_return;
    // Runs after the test of self, and its exception is caught below, where the failure is logged
    // and the picker message shown.
    throwIfDialogFailed(choice);
    if (choice.outcome != SlideEditorFileChoice::Outcome::chosen || choice.path.trimmed().isEmpty()) co_return;
    const QString path = choice.path;
    // The text element is looked up now and not when the dialog opened; with no unlocked primary
    // text at this point nothing changes. The fill colour is set to 0 along with the new picture
    // path.
    mutateSelectedText([path](const TextSlideElement& t) {
      return t.copyWith({.backgroundColorValue = 0, .backgroundMediaPath = path});
    });
  } catch (...) {
    logError(u"slideEditor.textFillFailed", std::current_exception());
    if (self) showEditorMessage(kPickerFailed);
  }
}

void SlideEditorWindowScreen::alignSelectedElements(SlideAlignmentAction action) {
  if (!state_.slide) return;
  // Locked elements are left out here, so they neither move nor count towards the group's bounds.
  const SlideRectMap rects = movableSelectedRects(*state_.slide, state_.selectedIds);
  if (rects.isEmpty()) return;
  updateSlide(withElementRects(*state_.slide, alignSelectionToSlideBounds(rects, action)));
}

void SlideEditorWindowScreen::nudgeSelectedElements(SlideNudgeDirection direction, bool large) {
  if (!state_.slide || state_.selectedIds.isEmpty()) return;
  const QPointF offset = slideEditorNudgeOffset(direction, large, state_.slide->aspectRatio);
  // The tivro:: prefix is needed, because inside the class the plain name finds this member
  // function instead of the free one.
  const Slide moved = tivro::nudgeSelectedElements(offset, state_.selectedIds, *state_.slide);
  // The free function returns the slide untouched when everything is locked or the group is
  // already at its limit; no update is made then.
  if (moved == *state_.slide) return;
  updateSlide(moved);
}

// Returns true for a key it has taken, even if the command found nothing to do, such as an arrow
// key with no selection. False means the key was not used.
bool SlideEditorWindowScreen::handleKeyEvent(QKeyEvent* e) {
  // Auto-repeat is ignored, so holding an arrow key down moves the selection once, not
  // continuously.
  if (e->type() != QEvent::KeyPress || e->isAutoRepeat()) return false;
  // While a text input has the focus, keys such as Backspace, the arrows and Ctrl+C belong to it
  // and must not edit the slide.
  if (slideEditorHoldsTextInput(QApplication::focusWidget())) return false;
  const Qt::KeyboardModifiers m = e->modifiers();
  // Either modifier will do; on macOS Qt reports the Command key as ControlModifier.
  const bool mod = m & (Qt::ControlModifier | Qt::MetaModifier);
  const bool shift = m & Qt::ShiftModifier;
  switch (e->key()) {
    case Qt::Key_Escape: clearSelection(); return true;
    case Qt::Key_Z:
      if (!mod) return false;
      shift ? redo() : undo();
      return true;
    case Qt::Key_Left: nudgeSelectedElements(SlideNudgeDirection::left, shift); return true;
    case Qt::Key_Right: nudgeSelectedElements(SlideNudgeDirection::right, shift); return true;
    case Qt::Key_Up: nudgeSelectedElements(SlideNudgeDirection::up, shift); return true;
    case Qt::Key_Down: nudgeSelectedElements(SlideNudgeDirection::down, shift); return true;
    case Qt::Key_Delete: deleteSelectedElement(); return true;
    case Qt::Key_Backspace:
      // Backspace deletes only together with the modifier, unlike Delete, which works alone.
      if (!mod) return false;
      deleteSelectedElement();
      return true;
    case Qt::Key_C:
      if (!mod) return false;
      copySelectedElement();
      return true;
    case Qt::Key_V:
      if (!mod) return false;
      pasteElement();
      return true;
    default: return false;
  }
}

}  // namespace tivro
