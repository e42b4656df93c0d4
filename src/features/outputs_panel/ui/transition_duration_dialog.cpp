/*
 * Builds a card with a slider, a value label and two buttons, and runs it as a dialog whose answer
 * is awaited. Apply, Cancel and the keys all end in one shared callback, which pops the route with
 * the answer. The coroutine waits on that route and unpacks the value.
 */
#include "features/outputs_panel/ui/transition_duration_dialog.h"

#include "features/outputs_panel/ui/za4_transition_controls.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_slider.h"
#include "ui/za4/za4_views.h"

#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace tivro {
namespace {

// 120, 160, …, 2000.
constexpr int kDurationDivisions = 47;

// The slider works in doubles, so the value is rounded for display.
QString durationText(double value) { return QStringLiteral("%1 ms").arg(qRound(value)); }

}  // namespace

QWidget* makeTransitionDurationDialog(int initialMs, std::function<void(std::optional<int>)> onDone) {
  auto done = std::make_shared<std::function<void(std::optional<int>)>>(std::move(onDone));
  // Each copy of this lambda shares one callback. It is emptied before it is called, so a second
  // answer, even one made during the call, finds nothing to run.
  const auto finish = [done](std::optional<int> value) {
    if (*done) std::exchange(*done, {})(value);
  };
  auto* body = new Za4Widget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  const int initial = clampTransitionMs(initialMs);
  auto* value = new Za4TextView(durationText(initial), Za4Type::monoStrong, &Za4Colors::text, body);
  value->setObjectName(QStringLiteral("za4-transition-duration-value"));
  auto* slider = new Za4Slider(initial, kMinTransitionDurationMs, kMaxTransitionDurationMs, Za4SliderStyle::kit, body);
  slider->setObjectName(QStringLiteral("za4-transition-duration-slider"));
  slider->setDivisions(kDurationDivisions);
  // The callbacks hold guarded pointers because they may run after the widgets are gone.
  QPointer<Za4TextView> label = value;
  QPointer<Za4Slider> knob = slider;
  slider->setOnChanged([label, knob](double v) {
    // Written back so that the value apply reads is the one the label shows.
    if (knob) knob->setValue(v);
    if (label) label->setText(durationText(v));
  });
  column->addWidget(value);
  column->addWidget(slider);

  const auto apply = [finish, knob] {
    if (knob) finish(clampTransitionMs(std::llround(knob->value())));
  };
  const auto cancel = [finish] { finish(std::nullopt); };
  auto* cancelButton = new Za4Button(QStringLiteral("Cancel"), Za4ButtonKind::gray);
  cancelButton->setObjectName(QStringLiteral("za4-transition-duration-cancel"));
  cancelButton->setOnTap(cancel);
  auto* applyButton = new Za4Button(QStringLiteral("Apply"), Za4ButtonKind::prominent);
  applyButton->setObjectName(QStringLiteral("za4-transition-duration-apply"));
  applyButton->setOnTap(apply);
  auto* card = new Za4AlertDialog({.title = QStringLiteral("Transition duration"),
                                   .message = QStringLiteral("Between 120 and 2000 ms."),
                                   .maxWidth = 420},
                                  body, {cancelButton, applyButton});
  card->setObjectName(QStringLiteral("za4-transition-duration-dialog"));
  card->setFocusPolicy(Qt::StrongFocus);
  za4InstallDialogKeys(card, cancel, apply);
  // The slider keeps its arrow keys; Enter and Escape answer the dialog while it has focus.
  za4InstallDialogKeys(card, cancel, apply, slider);
  return card;
}

QCoro::Task<std::optional<int>> showZa4TransitionDurationDialog(QWidget* context, int initialMs) {
  // The callback needs the card before it exists, so it shares this pointer, which is filled in
  // once the card is built.
  auto card = std::make_shared<QPointer<QWidget>>();
  QWidget* content = makeTransitionDurationDialog(initialMs, [card](std::optional<int> ms) {
    if (Za4Route* route = *card ? Za4Route::of(*card) : nullptr) route->pop(std::any(ms));
  });
  *card = content;
  Za4Route* route = za4OpenDialog(context, content);
  if (!route) co_return std::nullopt;
  content->setFocus();
  const auto outcome = co_await route->result();
  // Popped answers are an optional inside an any, so the type asked for here must match exactly. A
  // route that ends without a value and a cancelled dialog both become none.
  co_return za4RouteValue<std::optional<int>>(outcome).value_or(std::nullopt);
}

}  // namespace tivro
