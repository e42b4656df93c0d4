/*
 * Builds the timer popover and turns its taps into calls on the production runtime controller. The
 * header, preset rows and bottom controls are created once in the constructor; rebuild() then
 * refreshes selection, labels and tap handlers each time the runtime's timer state changes. Taps
 * do not touch the widgets directly: they change the runtime, and the result arrives through the
 * listener. A control is switched off by giving it an empty handler, so rebuild() also decides
 * what can be tapped.
 */
#include "features/shell/ui/za4_timer_popover.h"

#include "features/production_tools/state/production_runtime_controller.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_views.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tivro {
namespace {

// Widened to 64 bits before multiplying; 5 minutes gives 300000 ms. It uses the same formatter as
// the remaining time, so the two read alike.
QString presetDuration(int minutes) { return formatCountdown(qint64(minutes) * 60000); }

QWidget* timerHeader(QWidget* parent) {
  auto* header = new QWidget(parent);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(new Za4GlyphView(TivroIcons::recent, 16, &Za4Colors::text, header));
  row->addWidget(new Za4TextView(QStringLiteral("Timer"), Za4Type::bodyStrong, &Za4Colors::text, header));
  auto* note = new Za4TextView(QStringLiteral("Shown on the stage display"), Za4Type::label, &Za4Colors::text3, header);
  note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The note takes the spare width and is right-aligned, which pushes it to the far edge of the
  // header.
  row->addWidget(note, 1);
  return header;
}

}  // namespace

TimerPresetRow::TimerPresetRow(int minutes, QWidget* parent) : Za4Pressable(parent), minutes_(minutes) {
  setObjectName(QStringLiteral("za4-timer-preset-%1").arg(minutes));
  setAccessibleName(QStringLiteral("%1 minutes").arg(minutes));
}

void TimerPresetRow::setSelected(bool selected) {
  // The popover sets this on every tick, so an unchanged value must not cause a repaint.
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

QSize TimerPresetRow::sizeHint() const { return {240, qRound(themeForLayout().px(30))}; }

// Paints from back to front: background, check mark, label, duration. Selection takes precedence
// over hover, so a selected row looks the same with the pointer on it.
void TimerPresetRow::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  const Za4PressState state = pressState();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (selected_) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::s2));
    p.drawRoundedRect(r, 6, 6);
    p.setBrush(t.color(&Za4Colors::accent));
    // A bar at the left edge, half the row's height and centred: in a 30 px row it starts at y =
    // 7.5 and is 15 px tall.
    p.drawRoundedRect(QRectF(0, height() * 0.25, 3, height() * 0.5), 1.5, 1.5);
  } else if (state.hovered) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::fillH));
    p.drawRoundedRect(r, 6, 6);
  }
  const QColor text = t.color(state.enabled ? &Za4Colors::text : &Za4Colors::dis);
  const double inset = t.px(10);
  const double check = t.px(18);
  if (selected_) za4PaintGlyph(p, QRectF(inset, (height() - check) / 2, check, check), TivroIcons::check, text);
  QFont font = t.font(selected_ ? Za4Type::bodyStrong : Za4Type::body);
  p.setFont(font);
  p.setPen(text);
  // The check column is reserved whether or not the mark is drawn, so labels line up across rows.
  // With unscaled sizes the text starts at 10 + 18 + 6 = 34 px.
  const QRectF labelBox(inset + check + t.px(6), 0, width() - 2 * inset - check, height());
  p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1 min").arg(minutes_));
  p.setFont(t.font(Za4Type::monoStrong));
  p.drawText(QRectF(0, 0, width() - inset, height()), Qt::AlignRight | Qt::AlignVCenter, presetDuration(minutes_));
}

Za4TimerPopover::Za4TimerPopover(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      reset_(new Za4Button(QStringLiteral("Reset"), Za4ButtonKind::gray, Za4ControlSize::medium, this)),
      remaining_(new Za4TextView(QString(), Za4TextStyle{17, 600, 22, 0, false, true}, &Za4Colors::text, this)),
      start_(new Za4Button(QStringLiteral("Start"), Za4ButtonKind::prominent, Za4ControlSize::medium, this)) {
  setObjectName(QStringLiteral("za4-timer-popover"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(6);
  column->addWidget(timerHeader(this));
  auto* heading = new Za4TextView(QStringLiteral("Presets"), Za4Type::labelStrong, &Za4Colors::text2, this);
  heading->setAccessibleDescription(QStringLiteral("heading"));
  column->addWidget(heading);
  // The handlers capture the container's address rather than the popover, so the container must
  // outlive them.
  ProviderContainer* c = &container;
  for (const int minutes : kTimerPresetMinutes) {
    auto* row = new TimerPresetRow(minutes, this);
    presets_.push_back(row);
    column->addWidget(row);
  }
  auto* divider = new QWidget(this);
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  column->addWidget(divider);

  // Created without a parent; addLayout() below hands it to the column, while its buttons already
  // belong to the popover.
  auto* controls = new QHBoxLayout();
  controls->setSpacing(10);
  reset_->setObjectName(QStringLiteral("za4-timer-reset"));
  reset_->setIcon(TivroIcons::retry);
  // Not touched by rebuild(), so resetting stays available whether the timer runs or is stopped.
  reset_->setOnTap([c] { c->read(productionRuntimeProvider.controller()).resetTimer(); });
  remaining_->setObjectName(QStringLiteral("za4-timer-remaining"));
  remaining_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  start_->setObjectName(QStringLiteral("za4-timer-start"));
  controls->addWidget(reset_);
  controls->addWidget(remaining_, 1);
  controls->addWidget(start_);
  column->addLayout(controls);

  // Selects the timer part alone, so a change elsewhere in the runtime, such as its clock, does
  // not rebuild the popover by itself.
  watch_ = container.listen(productionRuntimeProvider.select(&ProductionRuntimeState::timer),
                            [this](const CountdownTimerState&) { rebuild(); });
  rebuild();
}

Za4TimerPopover::~Za4TimerPopover() = default;

QString Za4TimerPopover::remainingText() const { return remaining_->text(); }

void Za4TimerPopover::rebuild() {
  const CountdownTimerState timer = container_.read(productionRuntimeProvider).timer;
  ProviderContainer* c = &container_;
  for (TimerPresetRow* row : presets_) {
    // Compared with the starting duration, not the remaining time, so the 15-minute row (900000
    // ms) stays marked while the countdown runs down. A duration that matches no preset leaves
    // every row unmarked.
    row->setSelected(timer.initialDurationMs == qint64(row->minutes()) * 60000);
    const int minutes = row->minutes();
    // Enabled exactly while it has a handler: presets wait for the timer to stop.
    row->setOnTap(timer.isRunning ? std::function<void()>()
                                  : [c, minutes] { c->read(productionRuntimeProvider.controller()).setTimerDurationMinutes(minutes); });
  }
  remaining_->setText(formatCountdown(timer.remainingMs));
  // A running timer can always be paused. A stopped one can start only with time left or when it
  // may count past zero; stopped at 0 without that, the button is disabled.
  const bool canRun = timer.isRunning || timer.remainingMs > 0 || timer.countUpPastZero;
  start_->setLabel(timer.isRunning ? QStringLiteral("Pause") : QStringLiteral("Start"));
  start_->setIcon(timer.isRunning ? TivroIcons::pause : TivroIcons::play);
  if (!canRun) {
    start_->setOnTap({});
  } else if (timer.isRunning) {
    // The handler is chosen together with the label above, so a tap does what the button says.
    start_->setOnTap([c] { c->read(productionRuntimeProvider.controller()).pauseTimer(); });
  } else {
    start_->setOnTap([c] { c->read(productionRuntimeProvider.controller()).startTimer(); });
  }
}

}  // namespace tivro

#include "moc_za4_timer_popover.cpp"
