/*
 * Turns raw Qt key events into what a shortcut recorder needs and paints the box shown while it
 * waits. A recorder hands its events to za4TakeRecordingKey first, and the callback can then ask
 * za4RecordedKey whether the key cancels, completes a chord or means more waiting.
 */
#include "features/settings/ui/za4_key_recorder_box.h"

#include "shared/services/shortcuts/shortcut_recording.h"
#include "ui/za4/za4_theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace tivro {

bool za4TakeRecordingKey(QWidget* widget, QEvent* e, const std::function<void(QKeyEvent&)>& onKey) {
  // Accepting the override makes Qt deliver the keys as an ordinary KeyPress instead of firing a
  // matching shortcut.
  if (e->type() == QEvent::ShortcutOverride) {
    e->accept();
    return true;
  }
  if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
  // Goes null if onKey deletes the widget; the event is then left as it is.
  QPointer<QWidget> self(widget);
  onKey(*static_cast<QKeyEvent*>(e));
  if (self) e->accept();
  return true;
}

Za4RecordedKey za4RecordedKey(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) return {};
  if (event.key() == Qt::Key_Escape) return {.cancel = true};
  const ShortcutKeystroke keystroke = ShortcutKeystroke::fromKeyEvent(event);
  if (za4IsLoneModifierKey(keystroke) || !keystroke.isSupported()) return {};
  return {.keystroke = keystroke};
}

void za4PaintPressKeysBox(QPainter& p, const QRectF& box, const Za4Theme& t, TivroGlyph glyph, const QColor& glyphColor) {
  p.setPen(QPen(t.color(&Za4Colors::focusRing), t.px(2)));
  p.drawRoundedRect(box, t.px(6), t.px(6));
  const double g = t.px(14);
  za4PaintGlyph(p, QRectF(box.left() + t.px(6), box.center().y() - g / 2, g, g), glyph, glyphColor);
  p.setFont(t.font(Za4Type::label));
  p.setPen(t.color(&Za4Colors::text2));
  // Text starts at 24 px, past the 6 px inset and 14 px glyph, and ends 4 px short of the edge.
  const QRectF text(box.left() + t.px(24), box.top(), box.width() - t.px(28), box.height());
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(p.font()).elidedText(QStringLiteral("Press keys…"), Qt::ElideRight, text.width()));
}

}  // namespace tivro
