/*
 * Wraps a hold button and one line of text that either explains a short press or says how to bring
 * the picture back. Each change of state, hint or host goes through `refresh`, which sets the
 * text, picks the hint's parent and places it. With black on, the hint is part of the control and
 * counts in its size; with black off, it can float over a host and the control keeps the button's
 * size.
 */
#include "features/outputs_panel/ui/output_panel_black.h"

#include "ui/za4/za4_hold_button.h"
#include "ui/za4/za4_views.h"

#include <QPointer>

namespace tivro {

InspectorBlackControl::InspectorBlackControl(QWidget* parent)
    : Za4Widget(parent),
      button_(new Za4HoldButton(QStringLiteral("Black"), this)),
      hint_(new Za4TextView(QString(), Za4Type::label, &Za4Colors::text2, this)),
      hintTimer_(this) {
  setObjectName(QStringLiteral("za4-inspector-black"));
  button_->setSize(Za4ControlSize::small);
  button_->setIcon(TivroIcons::stop);
  button_->setAccessibleDescription(QStringLiteral("Hold for 1 second"));
  button_->setActiveLabel(QStringLiteral("Black is on"));
  // The callbacks hold a QPointer, so one that fires after the control is gone does nothing.
  QPointer<InspectorBlackControl> self = this;
  button_->setOnEarlyRelease([self] {
    if (self) self->showHint();
  });
  refresh();
}

void InspectorBlackControl::setState(bool blackOn, bool holding, const std::optional<QString>& keyLabel) {
  blackOn_ = blackOn;
  button_->setActive(blackOn);
  button_->setLabel(blackOn ? QStringLiteral("Black is on") : QStringLiteral("Black"));
  button_->setShortcut(keyLabel.value_or(QString()));
  button_->setExternalHold(holding);
  refresh();
}

void InspectorBlackControl::setOnConfirm(std::function<void()> onConfirm) { button_->setOnConfirm(std::move(onConfirm)); }

void InspectorBlackControl::showHint() {
  hintVisible_ = true;
  QPointer<InspectorBlackControl> self = this;
  hintTimer_.start(kBlackHintMs, [self] {
    if (!self) return;
    self->hintVisible_ = false;
    self->refresh();
  });
  refresh();
}

QString InspectorBlackControl::hintText() const {
  // The short-press hint wins over the standing line for as long as the timer runs, also while
  // black is on.
  if (hintVisible_) return QStringLiteral("Hold Black for 1 second.");
  return blackOn_ ? QStringLiteral("Hold to bring it back") : QString();
}

void InspectorBlackControl::setFloatHost(QWidget* host) {
  floatHost_ = host;
  refresh();
}

void InspectorBlackControl::refresh() {
  const QString text = hintText();
  hint_->setText(text);
  // The host is used only while black is off. If it is unset or already destroyed, the pointer is
  // null and the control itself is the parent.
  QWidget* owner = !blackOn_ && floatHost_ ? floatHost_.data() : this;
  if (hint_->parentWidget() != owner) hint_->setParent(owner);
  // Qt hides a widget when its parent changes, so visibility is set after `setParent`; placing
  // comes last because the position is relative to the new parent.
  hint_->setVisible(!text.isEmpty());
  updateGeometry();
  placeHint();
}

QSize InspectorBlackControl::sizeHint() const {
  const QSize b = button_->sizeHint();
  if (!blackOn_) return b;
  return {std::max(b.width(), hint_->sizeHint().width()), b.height() + 4 + hint_->sizeHint().height()};
}

void InspectorBlackControl::placeHint() {
  const QSize b = button_->sizeHint();
  const QSize h = hint_->sizeHint();
  if (hint_->parentWidget() == this) {
    hint_->setGeometry(0, blackOn_ ? b.height() + 4 : 28, std::max(width(), h.width()), h.height());
  } else {
    // The point below the button is mapped into the host, which must be an ancestor for `mapTo`: a
    // control at (12, 40) in the host puts the hint at (12, 68).
    hint_->setGeometry(QRect(mapTo(hint_->parentWidget(), QPoint(0, 28)), h));
  }
  hint_->raise();
}

void InspectorBlackControl::resizeEvent(QResizeEvent*) {
  const QSize b = button_->sizeHint();
  button_->setGeometry(0, 0, std::max(b.width(), width()), b.height());
  placeHint();
}

// A floating hint is not a child of the control and does not move with it. Only moves within the
// direct parent arrive here; when a widget further up moves, `placeHint` has to be called from
// outside.
void InspectorBlackControl::moveEvent(QMoveEvent*) { placeHint(); }

}  // namespace tivro

#include "moc_output_panel_black.cpp"
