/*
 * Draws a radio mark from one flag and the current theme. Both states fill the same square, so a
 * change of state needs a repaint but no new layout.
 */
#include "features/settings/ui/settings_radio_mark.h"

#include <QPainter>

namespace tivro {

SettingsRadioMark::SettingsRadioMark(bool selected, QWidget* parent) : Za4Widget(parent), selected_(selected) {
  // Clicks pass through to the widget underneath, so the mark never takes one itself.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsRadioMark::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

QSize SettingsRadioMark::sizeHint() const {
  const int side = qRound(themeForLayout().px(16));
  return {side, side};
}

void SettingsRadioMark::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double side = t.px(16);
  const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
  if (selected_) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::accent));
    p.drawEllipse(box);
    const double dot = t.px(6);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(box.center().x() - dot / 2, box.center().y() - dot / 2, dot, dot));
    return;
  }
  const double ring = t.px(1.5);
  p.setPen(QPen(t.color(&Za4Colors::sepS), ring));
  p.setBrush(Qt::NoBrush);
  // A pen straddles its path, so the ring is drawn half its width further in: 1.5 px gives an
  // inset of 0.75, and the outer edge stays inside the box.
  p.drawEllipse(box.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
}

}  // namespace tivro

#include "moc_settings_radio_mark.cpp"
