#pragma once
// The toolkit's single-line editor (cursor, selection, clipboard, standard context menu, input
// method) stripped of every decoration of its own: no frame, no fill, no padding. Kit fields
// draw the box around it. Text, hint and caret take their colours from the kit theme; the caret
// is drawn in `accent`.
#include <QLineEdit>
#include <QTimer>
#include <optional>

#include "ui/za4/za4_colors.h"
#include "ui/za4/za4_metrics.h"

namespace tivro {

struct Za4Theme;

class Za4TextEditor : public QLineEdit {
  Q_OBJECT
 public:
  explicit Za4TextEditor(QWidget* parent = nullptr);

  void setTextStyle(const Za4TextStyle& style);
  const Za4TextStyle& textStyle() const { return style_; }
  void setTextColor(quint32 Za4Colors::*token) { textColor_ = token; restyle(); }
  void setHintColor(quint32 Za4Colors::*token) { hintColor_ = token; restyle(); }
  // Caret height in unscaled px; the font's height when absent.
  void setCursorHeight(std::optional<double> height) { cursorHeight_ = height; update(); }
  // Where the caret is drawn (empty while it is not shown).
  QRectF caretRect() const;
  // Height of one line of the style, scaled: the height fields give the editor.
  int lineHeight() const;
  // Reapplies the theme of the tree the editor is in.
  void restyle();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  Za4Theme theme() const;
  void restartBlink();
  Za4TextStyle style_ = Za4Type::body;
  quint32 Za4Colors::*textColor_ = &Za4Colors::text;
  quint32 Za4Colors::*hintColor_ = &Za4Colors::text2;
  std::optional<double> cursorHeight_;
  QTimer blink_;
  bool caretOn_ = true;
  // The theme the colours were last taken from (0: none found, the light fallback).
  size_t styledTheme_ = 0;
};

}  // namespace tivro
