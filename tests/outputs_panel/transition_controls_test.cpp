/*
 * Checks the transition menus, the control that applies their choices, and the dialog that asks
 * for a duration. The menu checks compare plain label lists and need no window. The control test
 * sends choices through apply, reads the result back from the service workflow state, and hands
 * that state to the control again before looking at its labels. The dialog test drives a card with
 * keys and slider values and collects its answers in a vector, so an unwanted second answer shows
 * as an extra entry.
 */
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/outputs_panel/ui/transition_duration_dialog.h"
#include "features/outputs_panel/ui/za4_transition_controls.h"
#include "../shell/shell_test_support.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_slider.h"
#include "ui/za4/za4_views.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tivro {
namespace {

using test::drainEvents;

using Choice = TransitionMenuChoice;
using Entry = TivroContextMenuEntry<Choice>;

// Flattens a menu to its labels, with "-" for an entry that is not an action. Either filter also
// drops those entries, and with both set an action must be checked and enabled to appear.
QStringList labels(const std::vector<Entry>& entries, bool onlyChecked = false, bool onlyEnabled = false) {
  QStringList out;
  for (const Entry& e : entries) {
    if (const auto* a = std::get_if<TivroContextMenuAction<Choice>>(&e)) {
      if ((!onlyChecked || a->checked) && (!onlyEnabled || a->enabled)) out << a->label;
    } else if (!onlyChecked && !onlyEnabled) {
      out << QStringLiteral("-");
    }
  }
  return out;
}

TEST(TransitionControls, MenusAndLabels) {
  // 100 ms is below the shortest entry. The menu adds no entry for it and checks 120 ms instead.
  const PresentationTransition short100{.type = PresentationTransitionType::fade, .durationMs = 100};
  EXPECT_EQ(labels(transitionDurationMenu(short100, true)),
            (QStringList{"120 ms", "200 ms", "320 ms", "500 ms", "800 ms", "1200 ms", "-", "Custom…"}));
  EXPECT_EQ(labels(transitionDurationMenu(short100, true), true), QStringList{"120 ms"});

  // 1000 ms is not one of the standard durations: it takes its sorted place and 120 drops out, so
  // the list still has six entries.
  const PresentationTransition second{.type = PresentationTransitionType::dissolve, .durationMs = 1000};
  EXPECT_EQ(transitionDurationList(1000), (QList<int>{200, 320, 500, 800, 1000, 1200}));
  EXPECT_EQ(labels(transitionCombinedMenu(second, true), true), (QStringList{"Dissolve", "1 s"}));
  EXPECT_EQ(transitionCompactLabel(second), "1 s");
  EXPECT_EQ(transitionSecondsText(320), "0.32 s");
  EXPECT_EQ(transitionSecondsText(500), "0.5 s");
  EXPECT_EQ(transitionSecondsText(2000), "2 s");

  // A cut still carries its 500 ms, but the label leaves it out, and the combined menu enables the
  // types only, neither the durations nor "Custom…".
  const PresentationTransition cut{.type = PresentationTransitionType::cut, .durationMs = 500};
  EXPECT_EQ(transitionCompactLabel(cut), "Cut");
  EXPECT_EQ(labels(transitionCombinedMenu(cut, true), false, true),
            (QStringList{"Cut", "Fade", "Dissolve", "Slide Left", "Slide Right"}));
  EXPECT_EQ(labels(transitionTypeMenu(cut)), (QStringList{"Cut", "Fade", "Dissolve", "Slide Left", "Slide Right"}));
}

TEST(TransitionControls, ChoicesChangeTheOpenPresentationsTransition) {
  test::ShellRig rig;
  auto& workflow = rig.container->read(serviceWorkflowProvider.controller());
  workflow.openPresentation(std::nullopt, std::nullopt,
                            PresentationRef{.id = "a", .deckId = "d", .title = "Grace", .kind = PresentationKind::song});
  // Reads the container afresh on each call, so it shows the state after the latest choice.
  const auto transition = [&] { return rig.container->read(serviceWorkflowProvider).activePresentation.transition; };

  int customAsked = 0;
  Za4TransitionControlsActions actions = openPresentationTransitionActions(*rig.container);
  // Stands in for the dialog: it counts the requests and answers with the current duration.
  actions.pickCustomDuration = [&customAsked](int current) -> QCoro::Task<std::optional<int>> {
    ++customAsked;
    // The inner lambda captures nothing and takes the value as a parameter, which the coroutine
    // keeps in its own frame. Captures would be read from a lambda object that is gone once this
    // line returns.
    return [](int ms) -> QCoro::Task<std::optional<int>> { co_return ms; }(current);  // left untouched
  };
  auto* controls = new Za4TransitionControls(false, actions, rig.host.get());
  rig.host->show();
  controls->setTransition(transition());
  ASSERT_TRUE(controls->typeButton());
  EXPECT_EQ(controls->typeButton()->label(), "Cut");
  EXPECT_EQ(controls->durationButton()->label(), "320 ms");

  test::await(controls->apply(Choice{.kind = Choice::Kind::type, .type = PresentationTransitionType::fade}));
  EXPECT_EQ(transition().type, PresentationTransitionType::fade);
  test::await(controls->apply(Choice{.kind = Choice::Kind::duration, .durationMs = 800}));
  EXPECT_EQ(transition().durationMs, 800);
  // The test passes the new state on by hand; the label is checked only after that.
  controls->setTransition(transition());
  EXPECT_EQ(controls->durationButton()->label(), "800 ms");

  // Custom with the slider untouched reports nothing.
  const PresentationTransition before = transition();
  test::await(controls->apply(Choice{.kind = Choice::Kind::custom}));
  EXPECT_EQ(customAsked, 1);
  EXPECT_EQ(transition(), before);

  controls->setEnabled(false);
  EXPECT_FALSE(controls->typeButton()->hasOnTap());
  EXPECT_FALSE(controls->durationButton()->hasOnTap());
}

}  // namespace
}  // namespace tivro

namespace tivro {
namespace {

TEST(TransitionDurationDialog, KeysAndSliderAnswer) {
  test::ShellRig rig;
  const auto open = [&](int initialMs, std::vector<std::optional<int>>& answers) {
    // The callback keeps a reference to the vector, so the vector must outlive the card.
    QWidget* card = makeTransitionDurationDialog(initialMs, [&answers](std::optional<int> ms) { answers.push_back(ms); });
    card->setParent(rig.host.get());
    card->resize(420, 200);
    return card;
  };
  std::vector<std::optional<int>> answers;
  QWidget* card = open(100, answers);
  auto* value = card->findChild<Za4TextView*>(QStringLiteral("za4-transition-duration-value"));
  ASSERT_TRUE(value);
  EXPECT_EQ(value->text(), "120 ms");  // clamped before the dialog is built
  QTest::keyClick(card, Qt::Key_Enter);
  QTest::keyClick(card, Qt::Key_Escape);  // only the first answer counts
  EXPECT_EQ(answers, (std::vector<std::optional<int>>{120}));

  answers.clear();
  card = open(500, answers);
  auto* slider = card->findChild<Za4Slider*>(QStringLiteral("za4-transition-duration-slider"));
  ASSERT_TRUE(slider);
  // Three arbitrary positions must all land on 120 plus a multiple of 40, whatever the slider's
  // width.
  for (const double at : {0.13, 0.52, 0.77}) {  // 40 ms steps from 120
    EXPECT_EQ(std::fmod(slider->valueAt(slider->width() * at) - 120, 40.0), 0.0) << at;
  }
  // A point 50 pixels past the right end gives the maximum, 2000 ms, itself a step: 120 + 47 × 40.
  // The key goes to the slider, not the card, and must still confirm the dialog.
  slider->setValue(slider->valueAt(slider->width() + 50));
  QTest::keyClick(slider, Qt::Key_Return);
  EXPECT_EQ(answers, (std::vector<std::optional<int>>{2000}));

  answers.clear();
  card = open(800, answers);
  QTest::keyClick(card, Qt::Key_Escape);
  // Escape answers once with an empty optional, which is not the same as giving no answer at all.
  EXPECT_EQ(answers, (std::vector<std::optional<int>>{std::nullopt}));
}

}  // namespace
}  // namespace tivro
