// The host's editing commands on a real database: inserting with defaults, pictures the test
// writes, order, the element clipboard, delete with locked elements, background media through
// the pickers, their messages, alignment and nudging, and the key table.
#include "editor_host_fixture.h"

#include "features/slides/ui/editor/za4_slide_editor.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>

using namespace tivro;
using namespace tivro::test;
using namespace std::chrono_literals;

namespace {

// Dereferences the current slide, so a test must assert hasSlide() first. Tests that compare with
// an earlier state store the result in a Slide of their own.
const Slide& slideOf(HostRig& rig) { return *rig.screen->state().slide; }

QStringList idsOf(const Slide& s) {
  QStringList ids;
  for (const SlideElement& e : s.elements) ids << e.id();
  return ids;
}

// Three shapes a, b, c (c on top) on the working slide, in one step.
void threeShapes(HostRig& rig, QStringList locked = {}) {
  // Starts from a copy of the working slide and swaps only its elements, so the slide's id and
  // background stay as they were.
  Slide s = slideOf(rig);
  s.elements.clear();
  int i = 0;
  for (const QString id : {"a", "b", "c"}) {
    ShapeSlideElement e;
    e.id = id;
    // Braced initialisers are evaluated left to right, so x raises i and y uses the raised value:
    // a sits at 0.1, b at 0.2 and c at 0.3 on both axes.
    e.rect = {0.1 * ++i, 0.1 * i, 0.2, 0.2};
    e.locked = locked.contains(id);
    s.elements << e;
  }
  rig.screen->updateSlide(s);
  // The pause ends this undo step, so the first edit of a test is not merged into the setup.
  rig.advance(500ms);
}

// Hands the event straight to the frame's key handler and returns whether it was consumed. The
// second argument tells the handler whether the editor itself has the focus, which decides if its
// shortcuts apply.
bool key(HostRig& rig, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false) {
  QKeyEvent e(QEvent::KeyPress, k, mods, QString(), repeat);
  return rig.screen->frame()->onKey(&e, QApplication::focusWidget() == rig.screen);
}

// Focus arrives through the event loop once the window is active, so the helper waits for it
// instead of assuming it.
void focusEditor(HostRig& rig) {
  rig.window.show();
  rig.window.activateWindow();
  rig.screen->setFocus();
  waitUntil([&] { return QApplication::focusWidget() == rig.screen; });
}

}  // namespace

TEST(EditorCommands, InsertedElementsTakeTheirDefaultsAndTheSelection) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  rig.screen->addText();
  // This points into the working slide, so the checks on it come before the next insert changes
  // that slide. The same goes for the pointers below.
  const auto* text = slideOf(rig).elements.last().as<TextSlideElement>();
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->id.startsWith("text_"));
  EXPECT_EQ(text->rect, (SlideRect{0.28, 0.42, 0.44, 0.12}));
  EXPECT_EQ(text->text, "Text");
  EXPECT_EQ(text->fontSize, 56);
  EXPECT_EQ(text->fontWeightValue, 600);
  EXPECT_TRUE(text->autoFit);
  // A new element becomes the whole selection and also the primary one, so the next command acts
  // on it.
  EXPECT_EQ(rig.screen->state().selectedIds, QStringList{text->id});
  EXPECT_EQ(rig.screen->state().primaryId, text->id);

  rig.screen->addShape();
  const auto* shape = slideOf(rig).elements.last().as<ShapeSlideElement>();
  ASSERT_TRUE(shape);
  EXPECT_TRUE(shape->id.startsWith("shape_"));
  EXPECT_EQ(shape->rect, (SlideRect{0.375, 0.375, 0.25, 0.25}));
  EXPECT_EQ(shape->fillColorValue, 0xFFFFFFFF);
  EXPECT_EQ(rig.screen->state().primaryId, shape->id);

  // A picture the test writes: 1000 x 1000 on 16:9; an unreadable one still goes in.
  const QString square = rig.dir.filePath("square.png");
  QImage image(1000, 1000, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(square));
  rig.pickers->choose(square);
  // The insert finishes asynchronously because a picker comes first, so the test waits until the
  // new element shows up.
  rig.finish(rig.screen->addImage(), [&] { return slideOf(rig).elements.last().is<ImageSlideElement>(); });
  const auto* picture = slideOf(rig).elements.last().as<ImageSlideElement>();
  ASSERT_TRUE(picture);
  EXPECT_TRUE(picture->id.startsWith("image_"));
  // The square picture is limited by the slide's height: 0.62 high and 0.62 / (16 / 9), about
  // 0.349, wide.
  EXPECT_NEAR(picture->rect.w, 0.62 / (16.0 / 9), 1e-9);
  EXPECT_NEAR(picture->rect.h, 0.62, 1e-9);
  EXPECT_EQ(picture->cornerRadius, 8);
  EXPECT_EQ(picture->fit, SlideElementFit::contain);
  EXPECT_EQ(picture->filePath, square);

  QFile broken(rig.dir.filePath("broken.jpg"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  rig.pickers->choose(broken.fileName());
  // The last element is already a picture at this point, so the wait below has to watch the count
  // and not the type.
  const int before = slideOf(rig).elements.size();
  rig.finish(rig.screen->addImage(), [&] { return slideOf(rig).elements.size() > before; });
  EXPECT_EQ(slideOf(rig).elements.last().rect(), (SlideRect{0.22, 0.2, 0.56, 0.56}));

  // The test writes no such file: a video goes in with a fixed box, without its size being read as
  // a picture's is.
  rig.pickers->choose(rig.dir.filePath("clip.mp4"));
  rig.finish(rig.screen->addVideo(), [&] { return slideOf(rig).elements.last().is<VideoSlideElement>(); });
  const auto* video = slideOf(rig).elements.last().as<VideoSlideElement>();
  ASSERT_TRUE(video);
  EXPECT_EQ(video->rect, (SlideRect{0.2, 0.24, 0.6, 0.5}));
  EXPECT_EQ(video->fit, SlideElementFit::cover);
  EXPECT_TRUE(video->autoplay);
  EXPECT_FALSE(video->loop);
  EXPECT_EQ(rig.pickers->lastKind, SlideEditorFileKind::videos);

  // Everything was stored by the autosave.
  rig.advance(800ms);
  // Only the ids and their order are compared with the stored slide, which is enough to show that
  // each insert was saved.
  EXPECT_EQ(idsOf(rig.stored("s1")), idsOf(slideOf(rig)));
}

TEST(EditorCommands, PickerFailuresShowTheirMessagesAndChangeNothing) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  using O = SlideEditorFileChoice::Outcome;
  struct Case {
    O outcome;
    QString message;
  };
  // Cancelling is the user's own choice and stays silent; the other two outcomes each have a fixed
  // message.
  const Case cases[] = {
      {O::unavailable, "Image picker is not available in this editor window yet."},
      {O::failed, "Unable to open image picker."},
      {O::cancelled, ""},
  };
  const Slide start = slideOf(rig);
  for (const Case& c : cases) {
    // The picker's own error text is not what the user sees: the messages expected here do not
    // contain "no portal".
    rig.pickers->file = {.outcome = c.outcome, .error = "no portal"};
    // The condition is true from the start, because a failed pick changes nothing on the slide
    // that could be waited for.
    rig.finish(rig.screen->addImage(), [] { return true; });
    EXPECT_EQ(rig.screen->message(), c.message);
    EXPECT_EQ(slideOf(rig), start);
    // Lets the message disappear before the next case. Otherwise the cancelled case would still
    // find the text of the failed one.
    rig.advance(2100ms);
  }
  rig.pickers->file = {.outcome = O::failed};
  rig.finish(rig.screen->setBackgroundImage(), [] { return true; });
  EXPECT_EQ(rig.screen->message(), "Unable to set the background image.");
  // No pause is needed here, since a newer message replaces the one still showing.
  rig.finish(rig.screen->setBackgroundVideo(), [] { return true; });
  EXPECT_EQ(rig.screen->message(), "Unable to set the background video.");
  rig.finish(rig.screen->setTextFillMedia(), [] { return true; });
  EXPECT_EQ(rig.screen->message(), "Unable to open image picker.");
  // A failing video dialog is not reported.
  rig.advance(2100ms);
  // The pause before this line matters: the message checked next must be empty because none was
  // raised, not because an old one was overlooked.
  rig.finish(rig.screen->addVideo(), [] { return true; });
  EXPECT_EQ(rig.screen->message(), "");
  EXPECT_EQ(slideOf(rig), start);
}

TEST(EditorCommands, BackgroundMediaComesFromTheLibraryOrTheComputer) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  MediaItemRecord item;
  item.mediaKey = "media-1";
  item.type = MediaItemType::video;
  item.filePath = "/media/loop.mp4";
  // A pick that holds a library item supplies both path and media key, and the file dialog is not
  // opened at all.
  rig.pickers->library = Za4MediaPick{item};
  rig.finish(rig.screen->setBackgroundVideo(), [&] { return slideOf(rig).background.videoPath.has_value(); });
  EXPECT_EQ(slideOf(rig).background.videoPath, "/media/loop.mp4");
  EXPECT_EQ(slideOf(rig).background.videoMediaKey, "media-1");
  // A background video starts muted.
  EXPECT_EQ(slideOf(rig).background.videoVolume, 0);
  EXPECT_EQ(rig.pickers->lastType, MediaItemType::video);
  EXPECT_EQ(rig.pickers->fileCalls, 0);

  // "From your computer…": the file dialog, no media key; the video goes.
  rig.pickers->library = Za4MediaPick{};
  rig.pickers->choose("/pictures/sky.png");
  rig.finish(rig.screen->setBackgroundImage(), [&] { return slideOf(rig).background.imagePath.has_value(); });
  EXPECT_EQ(slideOf(rig).background.imagePath, "/pictures/sky.png");
  EXPECT_EQ(slideOf(rig).background.imageMediaKey, std::nullopt);
  // A slide has one kind of background media, so setting the image must clear the video's path and
  // its key together.
  EXPECT_EQ(slideOf(rig).background.videoPath, std::nullopt);
  EXPECT_EQ(slideOf(rig).background.videoMediaKey, std::nullopt);
  EXPECT_EQ(rig.pickers->fileCalls, 1);

  // One picker at a time.
  rig.pickers->holdLibrary = true;
  rig.pickers->choose("/pictures/other.png");
  bool firstDone = false;
  // The task starts running at the call and stops at the held picker. The lambda captures nothing
  // on purpose: the lambda object is gone after this statement while the coroutine is still
  // suspended, but its parameters live on in the coroutine frame. The flag is passed by reference,
  // so it has to outlive the wait below.
  [](QCoro::Task<> t, bool& done) -> QCoro::Task<> {
    co_await std::move(t);
    done = true;
  }(rig.screen->setBackgroundImage(), firstDone);
  EXPECT_TRUE(rig.screen->state().isPickingMedia);
  // This second request returns at once while the first is still open. The count stays at 3: the
  // video, the sky picture and the held pick.
  rig.finish(rig.screen->setBackgroundImage(), [] { return true; });
  EXPECT_EQ(rig.pickers->libraryCalls, 3);
  rig.pickers->released = true;
  rig.pumpUntil([&] { return firstDone; });
  // The flag has to be cleared when the pick ends, or every later request would be turned away.
  EXPECT_FALSE(rig.screen->state().isPickingMedia);
  EXPECT_EQ(slideOf(rig).background.imagePath, "/pictures/other.png");

  // Clearing removes only the media; the colour underneath must be the same afterwards.
  const qint64 color = slideOf(rig).background.colorValue;
  rig.screen->clearBackgroundMedia();
  EXPECT_EQ(slideOf(rig).background.imagePath, std::nullopt);
  EXPECT_EQ(slideOf(rig).background.colorValue, color);

  // A text box's picture fill drops its colour fill.
  rig.screen->selectOnly("s1_text");
  rig.pickers->choose("/pictures/fill.png");
  rig.finish(rig.screen->setTextFillMedia(),
             [&] { return !rig.screen->selectedTextElement()->backgroundMediaPath.isEmpty(); });
  EXPECT_EQ(rig.screen->selectedTextElement()->backgroundMediaPath, "/pictures/fill.png");
  EXPECT_EQ(rig.screen->selectedTextElement()->backgroundColorValue, 0);
}

TEST(EditorCommands, OrderClipboardDuplicateAndSelection) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  threeShapes(rig);
  auto& s = *rig.screen;
  s.selectOnly("b");
  // The baseline is taken before the first move, so setup steps do not count.
  const int steps = s.history().undoCount();
  // Positive steps move towards the end of the list, which is drawn on top.
  s.moveSelectedElementOrder(1);
  EXPECT_EQ(idsOf(slideOf(rig)), (QStringList{"a", "c", "b"}));
  rig.advance(500ms);
  // The element is already on top, so this move has nothing to do. The pause before it keeps a
  // wrongly recorded step from being merged into the first move and so going unnoticed.
  s.moveSelectedElementOrder(1);
  EXPECT_EQ(idsOf(slideOf(rig)), (QStringList{"a", "c", "b"}));
  EXPECT_EQ(s.history().undoCount(), steps + 1) << "a move that changes nothing records no step";
  // A step beyond the bottom is clamped, so -5 from index 2 lands at index 0.
  s.moveSelectedElementOrder(-5);
  EXPECT_EQ(idsOf(slideOf(rig)), (QStringList{"b", "a", "c"}));

  // Additive selection and deselection.
  s.updateSelection("a");
  s.updateSelection("c", true);
  EXPECT_EQ(s.state().primaryId, "c");
  // Adding an id that is already selected removes it, and the primary role falls back to what
  // remains.
  s.updateSelection("c", true);
  EXPECT_EQ(s.state().selectedIds, QStringList{"a"});
  EXPECT_EQ(s.state().primaryId, "a");
  // Several elements may be selected with none of them primary.
  s.setSelection({"b", "c"}, std::nullopt);
  EXPECT_EQ(s.state().primaryId, std::nullopt);

  // Two pastes land on the same spot, 0.02 right and below, with new ids.
  s.selectOnly("a");
  s.copySelectedElement();
  s.pasteElement();
  s.pasteElement();
  const Slide pasted = slideOf(rig);
  ASSERT_EQ(pasted.elements.size(), 5);
  // After the moves above the order is b, a, c, so the copied element is at index 1 and the two
  // pastes follow at 3 and 4. The offset is measured from the original, not from the previous
  // paste.
  const SlideRect a = pasted.elements[1].rect();
  for (int i : {3, 4}) {
    EXPECT_NEAR(pasted.elements[i].rect().x, a.x + 0.02, 1e-9);
    EXPECT_NEAR(pasted.elements[i].rect().y, a.y + 0.02, 1e-9);
  }
  EXPECT_NE(pasted.elements[3].id(), pasted.elements[4].id());
  EXPECT_EQ(s.state().selectedIds, QStringList{pasted.elements[4].id()});

  // The clipboard survives a slide switch.
  rig.finish(s.switchSlide("s2"), [&] { return s.state().slide && s.state().slide->id == "s2"; });
  s.pasteElement();
  // The other slide had one element, and the paste is added on top of it.
  EXPECT_EQ(slideOf(rig).elements.size(), 2);
  EXPECT_TRUE(slideOf(rig).elements.last().is<ShapeSlideElement>());
  // Duplicating works on the selection, which is the element just pasted.
  s.duplicateSelectedElement();
  EXPECT_EQ(slideOf(rig).elements.size(), 3);
}

TEST(EditorCommands, DeleteLeavesLockedElementsAndClearsTheSelection) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  threeShapes(rig, {"b", "c"});
  auto& s = *rig.screen;
  s.setSelection({"b", "c"}, "c");
  // With nothing deletable selected, the command leaves both the slide and the selection alone.
  const Slide before = slideOf(rig);
  s.deleteSelectedElement();
  EXPECT_EQ(slideOf(rig), before);
  EXPECT_EQ(s.state().selectedIds, (QStringList{"b", "c"}));
  // In a mixed selection only the unlocked element goes, but the whole selection is cleared,
  // including the locked element that stays.
  s.setSelection({"a", "b"}, "b");
  s.deleteSelectedElement();
  EXPECT_EQ(idsOf(slideOf(rig)), (QStringList{"b", "c"}));
  EXPECT_TRUE(s.state().selectedIds.isEmpty());
  EXPECT_EQ(s.state().primaryId, std::nullopt);
  // Locked text is not changed either.
  s.selectOnly("b");
  s.mutateSelectedText([](const TextSlideElement& t) { return t.copyWith({.text = "x"}); });
  EXPECT_EQ(idsOf(slideOf(rig)), (QStringList{"b", "c"}));
}

TEST(EditorCommands, AlignmentAndNudgingLeaveLockedElementsAndRecordOnlyMoves) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  threeShapes(rig, {"c"});
  auto& s = *rig.screen;
  s.setSelection({"a", "b", "c"}, "a");
  // The boxes share one shift of -0.1: a goes from 0.1 to 0 and b from 0.2 to 0.1, while the
  // locked c stays at 0.3.
  s.alignSelectedElements(SlideAlignmentAction::left);
  EXPECT_NEAR(slideOf(rig).elements[0].rect().x, 0, 1e-9);
  EXPECT_NEAR(slideOf(rig).elements[1].rect().x, 0.1, 1e-9);
  EXPECT_NEAR(slideOf(rig).elements[2].rect().x, 0.3, 1e-9);
  s.setSelection({"c"}, "c");
  const Slide before = slideOf(rig);
  s.alignSelectedElements(SlideAlignmentAction::right);
  EXPECT_EQ(slideOf(rig), before);
  rig.advance(500ms);
  // Taken after the pause, so the alignment is a finished step and cannot absorb the nudges that
  // follow.
  const int steps = s.history().undoCount();
  s.nudgeSelectedElements(SlideNudgeDirection::right, false);
  EXPECT_EQ(slideOf(rig), before) << "a locked element does not move";
  s.setSelection({"a"}, "a");
  // Two nudges without a pause between them form one undo step, and the refused nudge of the
  // locked element adds none. From x = 0 the large one gives 10 / 1920, and the small one adds 1 /
  // 1080 to y.
  s.nudgeSelectedElements(SlideNudgeDirection::right, true);
  s.nudgeSelectedElements(SlideNudgeDirection::down, false);
  EXPECT_NEAR(slideOf(rig).elements[0].rect().x, 10 / 1920.0, 1e-9);
  EXPECT_NEAR(slideOf(rig).elements[0].rect().y, 0.1 + 1 / 1080.0, 1e-9);
  EXPECT_EQ(s.history().undoCount(), steps + 1) << "quick nudges coalesce";
}

TEST(EditorCommands, KeysActAtTheEditorsFocusAndNotInATextField) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  threeShapes(rig);
  focusEditor(rig);
  ASSERT_EQ(QApplication::focusWidget(), rig.screen);
  auto& s = *rig.screen;
  s.selectOnly("a");
  // A copy of the box, kept for comparing after undo and redo.
  const SlideRect start = slideOf(rig).elements[0].rect();

  EXPECT_TRUE(key(rig, Qt::Key_Right));
  EXPECT_NEAR(slideOf(rig).elements[0].rect().x, start.x + 1 / 1920.0, 1e-9);
  EXPECT_TRUE(key(rig, Qt::Key_Down, Qt::ShiftModifier));
  EXPECT_NEAR(slideOf(rig).elements[0].rect().y, start.y + 10 / 1080.0, 1e-9);
  EXPECT_FALSE(key(rig, Qt::Key_Left, Qt::NoModifier, true)) << "a repeat nudges no further";
  // One undo brings back the starting box although two keys moved it, because both nudges came
  // without a pause and share a step. Control and Meta both work as the command key, here and for
  // copy and paste.
  EXPECT_TRUE(key(rig, Qt::Key_Z, Qt::ControlModifier));
  EXPECT_EQ(slideOf(rig).elements[0].rect(), start);
  EXPECT_TRUE(key(rig, Qt::Key_Z, Qt::MetaModifier | Qt::ShiftModifier));
  EXPECT_NE(slideOf(rig).elements[0].rect(), start);

  EXPECT_TRUE(key(rig, Qt::Key_C, Qt::ControlModifier));
  EXPECT_TRUE(key(rig, Qt::Key_V, Qt::MetaModifier));
  EXPECT_EQ(slideOf(rig).elements.size(), 4);
  // Backspace alone is not consumed and deletes nothing; it needs the command key. Delete works
  // without one.
  EXPECT_FALSE(key(rig, Qt::Key_Backspace));
  EXPECT_EQ(slideOf(rig).elements.size(), 4);
  // The paste left its copy selected, so this removes the copy and brings the count back to three.
  EXPECT_TRUE(key(rig, Qt::Key_Backspace, Qt::ControlModifier));
  EXPECT_EQ(slideOf(rig).elements.size(), 3);
  s.selectOnly("b");
  EXPECT_TRUE(key(rig, Qt::Key_Delete));
  EXPECT_EQ(idsOf(slideOf(rig)), (QStringList{"a", "c"}));
  s.selectOnly("a");
  EXPECT_TRUE(key(rig, Qt::Key_Escape));
  EXPECT_TRUE(s.state().selectedIds.isEmpty());
  EXPECT_TRUE(key(rig, Qt::Key_Up)) << "consumed with nothing selected";
  // A key without a meaning here must be reported as not consumed, so that it can be handled
  // elsewhere.
  EXPECT_FALSE(key(rig, Qt::Key_Q));

  // The frame's insert keys.
  EXPECT_TRUE(key(rig, Qt::Key_T));
  EXPECT_TRUE(slideOf(rig).elements.last().is<TextSlideElement>());
  EXPECT_TRUE(key(rig, Qt::Key_R));
  EXPECT_TRUE(slideOf(rig).elements.last().is<ShapeSlideElement>());

  // A text field inside the editor keeps its arrows.
  auto* field = new QLineEdit(rig.screen);
  field->show();
  field->setFocus();
  // The checks below mean something only once the field really has the focus, since the key helper
  // reads it at the moment of each press.
  waitUntil([&] { return QApplication::focusWidget() == field; });
  const Slide typed = slideOf(rig);
  EXPECT_FALSE(key(rig, Qt::Key_Left));
  // Delete matters as much as the arrows: taking it here would remove a shape while the user is
  // editing text.
  EXPECT_FALSE(key(rig, Qt::Key_Delete));
  EXPECT_EQ(slideOf(rig), typed);
  delete field;
}
