#include "ui/za4/za4_pressable.h"

#include "ui/za4/za4_accessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace tivro {

Za4Pressable::Za4Pressable(QWidget* parent) : Za4Widget(parent) {
  setAttribute(Qt::WA_Hover);
  tracked_.enabled = false;
  lastReported_ = pressState();
  refreshInteractivity();
}

void Za4Pressable::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  refreshInteractivity();
}

void Za4Pressable::setEnabled(bool enabled) {
  heldOff_ = !enabled;
  refreshInteractivity();
}

Za4PressState Za4Pressable::pressState() const {
  // Off on its own or through a parent that is switched off: drawn and reported so either way.
  if (!offered() || !isEnabled()) return {false, false, false, false};
  Za4PressState s = tracked_;
  s.enabled = true;
  return s;
}

void Za4Pressable::setInTabChain(bool inTabChain) {
  inTabChain_ = inTabChain;
  refreshInteractivity();
}

void Za4Pressable::refreshInteractivity() {
  const bool on = offered();
  // Disabled for Qt too, so assistive technology reports it and no input reaches it.
  appliedOff_ = heldOff_ || !(on || !disablesSubtree());
  applying_ = true;
  QWidget::setEnabled(!appliedOff_);
  applying_ = false;
  za4SetAccessibleEnabled(this, on);
  setFocusPolicy(on && inTabChain_ ? Qt::TabFocus : Qt::NoFocus);
  setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (!on && hasFocus()) clearFocus();
  const Za4PressState now = pressState();
  if (now != lastReported_) {
    lastReported_ = now;
    pressStateChanged();
  }
}

void Za4Pressable::pressStateChanged() { update(); }

void Za4Pressable::setTracked(bool Za4PressState::*field, bool value) {
  if (tracked_.*field == value) return;
  tracked_.*field = value;
  const Za4PressState now = pressState();
  if (now != lastReported_) {
    lastReported_ = now;
    pressStateChanged();
  }
}

bool Za4Pressable::isActivationKey(int key) {
  return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool Za4Pressable::activates(const QKeyEvent* event) {
  if (!isActivationKey(event->key()) || event->isAutoRepeat()) return false;
  const auto mods = event->modifiers() & ~Qt::KeypadModifier;
  return (mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) ==
         0;
}

void Za4Pressable::tap() {
  if (!offered()) return;
  // The handler may delete this control.
  QPointer<Za4Pressable> self(this);
  auto handler = onTap_;
  handler();
  if (self) emit self->tapped();
}

bool Za4Pressable::event(QEvent* e) {
  // Qt's setEnabled called on this widget from outside holds it off (or lets it go); a parent's
  // leaves its own choice alone.
  if (e->type() == QEvent::EnabledChange && !applying_) {
    if (testAttribute(Qt::WA_ForceDisabled) != appliedOff_) {
      heldOff_ = testAttribute(Qt::WA_ForceDisabled);
      refreshInteractivity();
    } else if (const Za4PressState now = pressState(); now != lastReported_) {
      lastReported_ = now;
      pressStateChanged();
    }
  }
  if (e->type() == QEvent::ShortcutOverride) {
    // A focused control takes its activation keys before shortcuts further up see them, and
    // swallows their repeats so holding Enter neither repeats the tap nor fires a shortcut.
    auto* key = static_cast<QKeyEvent*>(e);
    if (isActivationKey(key->key()) && (key->isAutoRepeat() || (offered() && activates(key)))) {
      e->accept();
      return true;
    }
  }
  return Za4Widget::event(e);
}

void Za4Pressable::enterEvent(QEnterEvent* e) {
  setTracked(&Za4PressState::hovered, true);
  Za4Widget::enterEvent(e);
}

void Za4Pressable::leaveEvent(QEvent* e) {
  setTracked(&Za4PressState::hovered, false);
  Za4Widget::leaveEvent(e);
}

void Za4Pressable::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !offered()) {
    e->ignore();
    return;
  }
  // The pointer is in use: keyboard highlights go away.
  setTracked(&Za4PressState::focusVisible, false);
  setTracked(&Za4PressState::pressed, true);
  e->accept();
}

void Za4Pressable::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !tracked_.pressed) {
    e->ignore();
    return;
  }
  setTracked(&Za4PressState::pressed, false);
  e->accept();
  if (rect().contains(e->position().toPoint())) tap();
}

void Za4Pressable::keyPressEvent(QKeyEvent* e) {
  if (isActivationKey(e->key()) && e->isAutoRepeat()) {
    e->accept();
    return;
  }
  if (offered() && activates(e)) {
    setTracked(&Za4PressState::focusVisible, true);
    e->accept();
    tap();
    return;
  }
  if (hasFocus() && offered()) setTracked(&Za4PressState::focusVisible, true);
  Za4Widget::keyPressEvent(e);  // ignores it: the parent sees the key
}

void Za4Pressable::focusInEvent(QFocusEvent* e) {
  // Keyboard and programmatic focus show the highlight; a window coming back keeps what was
  // shown before; the pointer never shows it.
  const auto r = e->reason();
  if (r != Qt::ActiveWindowFocusReason) {
    setTracked(&Za4PressState::focusVisible,
               r != Qt::MouseFocusReason && r != Qt::PopupFocusReason);
  }
  Za4Widget::focusInEvent(e);
}

void Za4Pressable::focusOutEvent(QFocusEvent* e) {
  setTracked(&Za4PressState::focusVisible, false);
  Za4Widget::focusOutEvent(e);
}

void Za4Pressable::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  if (autofocus_ && !autofocusDone_) {
    autofocusDone_ = true;
    QPointer<Za4Pressable> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self && self->offered()) self->setFocus(Qt::OtherFocusReason);
    });
  }
}

}  // namespace tivro

#include "moc_za4_pressable.cpp"
