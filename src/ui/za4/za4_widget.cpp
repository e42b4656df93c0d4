#include "ui/za4/za4_widget.h"

#include "ui/za4/za4_ambient.h"

namespace tivro {

Za4Widget::Za4Widget(QWidget* parent) : QWidget(parent) {}

Za4Theme Za4Widget::themeForLayout() const {
  return Za4Theme::find(this).value_or(Za4Theme::forAppearance(Za4Appearance::light));
}

namespace {
size_t themeKey(const QWidget* w) {
  const auto theme = Za4Theme::find(w);
  return theme ? qHash(*theme, 1) : 0;
}
}  // namespace

void Za4Widget::refreshAmbient() {
  seenTheme_ = themeKey(this);
  ambientChanged();
}

bool Za4Widget::event(QEvent* e) {
  if (e->type() == Za4Ambient::changeEventType()) {
    refreshAmbient();
    return true;
  }
  // Polish comes once the widget sits in its final tree, just before it is first shown. A move
  // into a subtree that has no theme yet waits for it: drawing then would take the light theme.
  if (e->type() == QEvent::Polish || (e->type() == QEvent::ParentChange && themeKey(this) != 0)) refreshAmbient();
  if (e->type() == QEvent::Show && themeKey(this) != seenTheme_) refreshAmbient();
  return QWidget::event(e);
}

void Za4Widget::ambientChanged() {
  updateGeometry();
  update();
}

}  // namespace tivro

#include "moc_za4_widget.cpp"
