/*
 * Checks when edits to a slide's text are saved and which text box they go to. The session gets a
 * callback that collects slides in saved, one that counts focus calls, and a fake clock that moves
 * only by advance(). A pending edit is written when the delay runs out, on commit(), or when the
 * session is destroyed.
 */
#include "features/show_workspace/models/slide_text_edit_session.h"
#include "platform/async/fake_time.h"
#include "support/task_wait.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

using namespace std::chrono_literals;

// The hidden box comes first, so the session starts on t1, at index 1 of the elements.
Slide twoTextBoxes() {
  TextSlideElement hidden;
  hidden.id = "t0";
  hidden.visible = false;
  hidden.text = "hidden";
  TextSlideElement first;
  first.id = "t1";
  first.text = "Amazing grace";
  TextSlideElement second;
  second.id = "t2";
  second.text = "other";
  return Slide{.id = "s", .name = "Verse", .elements = {hidden, first, second}, .updatedAt = 1};
}

class EditSession : public ::testing::Test {
 protected:
  // The callbacks use the fixture's members, which outlive a session held in a test's local
  // variable, so a save made during its destruction still has somewhere to go.
  std::unique_ptr<SlideTextEditSession> make(Slide slide = twoTextBoxes()) {
    return std::make_unique<SlideTextEditSession>(
        [this](Slide s) -> QCoro::Task<> {
          saved.push_back(std::move(s));
          co_return;
        },
        [this] { ++focused; }, std::move(slide), time, time);
  }
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  std::vector<Slide> saved;
  int focused = 0;
};

TEST_F(EditSession, TypingSavesOnceAfterTheDelay) {
  auto session = make();
  EXPECT_EQ(session->body(), "Amazing grace");
  session->setBody(" Amazing grace\nhow sweet ");
  time->advance(200ms);
  session->setTitle("  Verse 1  ");
  // Each edit restarts the delay of 220 ms: the body's alone would have ended 20 ms after the
  // title was typed.
  time->advance(219ms);
  EXPECT_TRUE(saved.empty());
  time->advance(1ms);
  ASSERT_EQ(saved.size(), 1u);
  const Slide& s = saved[0];
  // The name is stored trimmed, the body exactly as typed.
  EXPECT_EQ(s.name, "Verse 1");
  EXPECT_EQ(s.elements[1].as<TextSlideElement>()->text, " Amazing grace\nhow sweet ");
  EXPECT_EQ(s.elements[2].as<TextSlideElement>()->text, "other");
  EXPECT_EQ(s.elements[0].as<TextSlideElement>()->text, "hidden");
  EXPECT_EQ(s.updatedAt, time->nowMs());
  time->advance(1s);
  EXPECT_EQ(saved.size(), 1u);
}

TEST_F(EditSession, FocusSelectsAndLeavingWrites) {
  auto session = make();
  session->setTitleFocus(true);
  EXPECT_EQ(focused, 1);
  session->setTitle(" ");  // an emptied name never clears the stored one
  session->setTitleFocus(false);
  EXPECT_TRUE(saved.empty());
  // Unlike the title, the body may be emptied, and the empty text is stored.
  session->setBody("");
  test::await(session->commit());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].name, "Verse");
  EXPECT_EQ(saved[0].elements[1].as<TextSlideElement>()->text, "");
}

TEST_F(EditSession, OutsideChangesSpareTheFocusedField) {
  auto session = make();
  session->setTitleFocus(true);
  session->setTitle("Typed");
  Slide renamed = twoTextBoxes();
  renamed.name = "Renamed elsewhere";
  renamed.elements[1] = [] {
    TextSlideElement t;
    t.id = "t1";
    t.visible = false;  // hidden in the editor: the next visible box is edited now
    return t;
  }();
  renamed.updatedAt = 2;
  session->didUpdateSlide(renamed);
  EXPECT_EQ(session->title(), "Typed");
  EXPECT_EQ(session->body(), "other");
  EXPECT_EQ(session->textElement()->id, "t2");
}

TEST_F(EditSession, GoingAwayWritesThePendingChange) {
  auto session = make();
  session->setBody("last words");
  session.reset();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].elements[1].as<TextSlideElement>()->text, "last words");
  // The delay was still pending at destruction and must not save a second time.
  time->advance(1s);
  EXPECT_EQ(saved.size(), 1u);
}

}  // namespace
}  // namespace tivro
