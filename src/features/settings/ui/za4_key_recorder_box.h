#pragma once
// What the two key recorders of Keyboard & Macros share: taking every key while recording, and
// the "Press keys…" box they show.
#include <QColor>
#include <QRectF>
#include <functional>
#include <optional>

#include "shared/services/shortcuts/shortcut_keystroke.h"
#include "ui/za4/tivro_icons.h"

class QEvent;
class QKeyEvent;
class QPainter;
class QWidget;

namespace tivro {

struct Za4Theme;

// The window's shortcuts are held off and the key presses and releases go to `onKey`, which may
// delete the widget. True when the event was taken.
bool za4TakeRecordingKey(QWidget* widget, QEvent* e, const std::function<void(QKeyEvent&)>& onKey);

// What a key event is to a recorder: Escape cancels; a first press of a supported key that is
// not a modifier alone is a chord; anything else (releases, repeats, Shift alone) waits.
struct Za4RecordedKey {
  bool cancel = false;
  std::optional<ShortcutKeystroke> keystroke{};
};
Za4RecordedKey za4RecordedKey(const QKeyEvent& event);

// A focus-ring border, the glyph and "Press keys…" cut to the box.
void za4PaintPressKeysBox(QPainter& p, const QRectF& box, const Za4Theme& t, TivroGlyph glyph, const QColor& glyphColor);

}  // namespace tivro
