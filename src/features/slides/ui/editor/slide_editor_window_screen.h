#pragma once
// The slide editor's host: loads the slide, keeps the working copy, the selection, the undo
// history and the autosave, and hands the frame the slide and its operations. Every way out
// writes the pending edit: Done, Meta+Enter, a slide switch and words mode flush first; when
// the view goes any other way its pending edit is handed to the editor writes and stored.
#include "features/slides/data/slides_repository.h"
#include "features/slides/models/shared_slide.h"
#include "features/slides/ui/editor/slide_autosave_controller.h"
#include "features/slides/ui/editor/slide_editor_history.h"
#include "features/slides/ui/editor/slide_editor_pickers.h"
#include "features/slides/ui/editor/slide_editor_window_args.h"
#include "features/slides/ui/editor/slide_editor_words.h"
#include "features/slides/ui/editor/za4_slide_editor_actions.h"
#include "platform/state/state.h"
#include "shared/services/focus/key_scope.h"
#include "ui/za4/za4_widget.h"

#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QKeyEvent;

namespace tivro {

class Clock;
class SerialQueue;
class SlideEditorWrites;
class SlideTemplateActions;
class SlideThumbnailCache;
class Za4EmptyState;
class Za4SlideEditor;
class Za4TextView;

struct SlideEditorWindowScreenState {
  std::optional<Slide> slide{};
  std::optional<QString> currentSlideId{};
  QStringList selectedIds{};
  std::optional<QString> primaryId{};
  std::optional<SlideElement> clipboardElement{};
  bool isLoading = true;
  bool isSaving = false;
  bool isDirty = false;
  bool isClosing = false;
  bool designerOpen = false;
  std::optional<QString> wordsPresentationId{};
  bool isPickingMedia = false;
};

// A text field, text editor or spin box has the focus, or holds the widget that has it.
bool slideEditorHoldsTextInput(const QWidget* w);

class SlideEditorWindowScreen : public Za4Widget {
  Q_OBJECT
 public:
  using Done = std::function<QCoro::Task<>()>;
  SlideEditorWindowScreen(ProviderContainer& container, SlideEditorWindowArgs args, Done done,
                          QWidget* transitionControls, QWidget* parent = nullptr);
  ~SlideEditorWindowScreen() override;

  const SlideEditorWindowArgs& args() const { return args_; }
  const SlideEditorWindowScreenState& state() const { return state_; }
  const SlideEditorHistory& history() const { return history_; }
  Za4SlideEditorActions actions();
  Za4SlideEditor* frame() const { return frame_; }
  Za4EmptyState* missingState() const { return missing_; }
  QWidget* transitionControls() const { return transitions_; }
  QString message() const { return message_; }
  SlideAutosaveController& autosave() { return *autosave_; }

  void updateSlide(Slide slide);
  void undo();
  void redo();
  QCoro::Task<> switchSlide(QString slideId);
  QCoro::Task<> createSlide();
  QCoro::Task<> duplicateCurrentSlide();
  QCoro::Task<> setWordsMode(bool on, QString presentationId);
  QCoro::Task<> za4Done();
  QCoro::Task<> close();
  QCoro::Task<bool> flushPendingChanges();
  QCoro::Task<> saveOtherSlides(QStringList slideIds, std::function<Slide(const Slide&)> transform);
  void showEditorMessage(const QString& text);

  // Selection and editing commands; each change of the slide is one undoable step.
  void updateSelection(std::optional<QString> id, bool additive = false);
  void setSelection(QStringList ids, std::optional<QString> primaryId);
  void selectOnly(const QString& id);
  void clearSelection();
  std::optional<TextSlideElement> selectedTextElement() const;
  void mutateSelectedText(const std::function<TextSlideElement(const TextSlideElement&)>& transform);
  void moveSelectedElementOrder(int step);
  void copySelectedElement();
  void pasteElement();
  void duplicateSelectedElement();
  void deleteSelectedElement();
  void addText();
  void addShape();
  QCoro::Task<> addImage();
  QCoro::Task<> addVideo();
  QCoro::Task<> insertImageElement(QString path);
  QCoro::Task<> setBackgroundImage();
  QCoro::Task<> setBackgroundVideo();
  void clearBackgroundMedia();
  QCoro::Task<> setTextFillMedia();
  void alignSelectedElements(SlideAlignmentAction action);
  void nudgeSelectedElements(SlideNudgeDirection direction, bool large);
  // Keys at the editor's own focus: undo, nudging, deleting, copying and pasting.
  bool handleKeyEvent(QKeyEvent* e);
  // Done, the frame's keys and the host's, while the focus is anywhere in the editor.
  bool editorKeyPress(QKeyEvent* e);
  // The keys the editor uses: they reach it ahead of the show's shortcuts (the innermost
  // wins). Function keys and the other Ctrl chords are left to the window.
  static bool editorUsesKey(const QKeyEvent* e);

  QString shownSlideId() const { return state_.currentSlideId.value_or(args_.slideId); }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QCoro::Task<> load();
  void rebuild();
  void setDraft(bool on);
  void install(const Slide& slide);
  void installFromHistory(const Slide& slide);
  void noteChanged(const QString& slideId);
  void addElementAndSelect(const SlideElement& element);
  QCoro::Task<std::optional<Za4MediaPick>> pickLibraryMedia(MediaItemType type);
  QCoro::Task<> setBackgroundMedia(MediaItemType type);
  QCoro::Task<std::optional<QString>> pickBackgroundPath(MediaItemType type, std::optional<QString>* mediaKey);
  std::optional<Slide> liveSlide() const;
  QCoro::Task<> retriggerIfLiveChanged();
  void runDetached(QCoro::Task<> task);

  ProviderContainer& container_;
  SlideEditorWindowArgs args_;
  Done done_;
  QPointer<QWidget> transitions_;
  std::shared_ptr<SlidesRepository> repository_;
  std::shared_ptr<SlideTemplateActions> templates_;
  std::shared_ptr<SlideEditorWrites> writes_;
  std::shared_ptr<TimerSource> timers_;
  std::shared_ptr<Clock> clock_;
  std::shared_ptr<SlideAutosaveController> autosave_;
  std::shared_ptr<SerialQueue> otherWrites_;
  std::shared_ptr<SlideEditorPickers> pickers_;
  int otherWritesRunning_ = 0;
  SlideEditorWindowScreenState state_;
  SlideEditorHistory history_;
  QSet<QString> changedSlideIds_;
  std::optional<SlideDeck> deck_;
  SharedSlide liveSlide_;
  std::optional<QString> liveDeckId_;
  std::shared_ptr<SlideThumbnailCache> thumbnails_;
  Za4SlideEditor* frame_ = nullptr;
  Za4EmptyState* missing_ = nullptr;
  Za4TextView* messageBar_ = nullptr;
  QString message_;
  TimerHandle messageTimer_;
  std::vector<ProviderSubscription> watches_;
  QPointer<QWidget> wordsPanel_;
};

}  // namespace tivro
