#pragma once
// Small painted views the kit's composite controls are built from: a line (or paragraph) of
// plain text in a type style, a glyph, a plain-text tooltip with the kit's delay, and a layout
// that wraps its items into lines.
#include <QLayout>
#include <QPointer>
#include <optional>

#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_widget.h"

class QTimer;

namespace tivro {

using Za4Token = quint32 Za4Colors::*;

// Text is always drawn as plain text: what a user or a library wrote is never interpreted.
class Za4TextView : public Za4Widget {
  Q_OBJECT
 public:
  Za4TextView(const QString& text, const Za4TextStyle& style, Za4Token color = &Za4Colors::text,
              QWidget* parent = nullptr);
  void setText(const QString& text);
  void setStyle(const Za4TextStyle& style);
  void setWeight(int weight);
  void setColor(Za4Token color);
  // A colour that does not come from the theme (white on a red band, a caller's colour).
  void setColorOverride(std::optional<QColor> color);
  // Wrapping text takes the height its width needs; one-line text is cut with an ellipsis.
  void setWrap(bool wrap);
  void setAlignment(Qt::Alignment alignment);

  QString text() const { return text_; }
  QFont resolvedFont() const;
  QColor resolvedColor() const;
  // The text as shown in the current width (elided when it does not fit).
  QString shownText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return wrap_; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void ambientChanged() override;

 private:
  double lineHeight() const;
  void updateCutTip();
  void textChanged();
  // The width of the text on one line in the font in force, measured once per text and font:
  // the cut test on every resize and the size hint only compare with it.
  double naturalWidth() const;
  // The text fits on one line in the current width, in the font in force.
  bool fitsOneLine() const { return naturalWidth() <= width() + 0.5; }
  // The one line drawn in `font`: the text itself when it fits, else cut with an ellipsis.
  QString lineIn(const QFont& font) const;
  QString text_;
  QString cutTip_;
  mutable std::optional<double> naturalWidth_;
  mutable QFont naturalFont_;
  // The lines a wrapping text takes at the width last asked: layouts ask again and again.
  mutable std::optional<std::pair<int, size_t>> lineCount_;
  mutable QFont lineCountFont_;
  bool cutTipPending_ = false;
  Za4TextStyle style_;
  Za4Token color_;
  std::optional<QColor> override_;
  bool wrap_ = false;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

class Za4GlyphView : public Za4Widget {
  Q_OBJECT
 public:
  Za4GlyphView(TivroGlyph glyph, double size, Za4Token color = &Za4Colors::text2,
               QWidget* parent = nullptr);
  void setGlyph(TivroGlyph glyph);
  void setColor(Za4Token color);
  void setColorOverride(std::optional<QColor> color);
  // Clockwise rotation in turns (0.25 is a quarter turn) about the centre.
  void setTurns(double turns);
  TivroGlyph glyph() const { return glyph_; }
  QColor resolvedColor() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  TivroGlyph glyph_;
  double size_;
  Za4Token color_;
  std::optional<QColor> override_;
  double turns_ = 0;
};

// A tooltip shown after the pointer rests 600 ms on `widget`, always as plain text, and kept
// out of the accessibility tree (the control's own label is what is read out).
class Za4ToolTip : public QObject {
  Q_OBJECT
 public:
  static constexpr int delayMs = 600;
  // An empty text removes the tooltip.
  static void set(QWidget* widget, const QString& text);
  static QString textOf(const QWidget* widget);
  // Whether tooltips show anywhere below `root` (on unless switched off above a widget).
  static void setShown(QWidget* root, bool shown);
  static bool shownAt(const QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit Za4ToolTip(QWidget* widget);
  QPointer<QWidget> widget_;
  QString text_;
  QTimer* timer_;
};

// Items in lines that wrap, `hSpacing` apart in a line and `vSpacing` between lines; each item
// is centred vertically in its line, and lines are aligned left or centred.
class Za4WrapLayout : public QLayout {
 public:
  explicit Za4WrapLayout(QWidget* parent = nullptr, double hSpacing = 6, double vSpacing = 6);
  ~Za4WrapLayout() override;
  void setSpacings(double h, double v);
  void setCentered(bool centered) { centered_ = centered; invalidate(); }

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;
  // How many lines the items take at `width`.
  int lineCount(int width) const;

 private:
  int arrange(const QRect& rect, bool apply, int* lines = nullptr) const;
  QList<QLayoutItem*> items_;
  double h_, v_;
  bool centered_ = false;
};

// Paints `color` over the corners of `rect` outside a rounded rectangle of `radius`: a cheap,
// antialiased stand-in for clipping child widgets (pictures, video) to rounded corners.
void za4PaintCornerMask(QPainter& p, const QRectF& rect, double radius, const QColor& color);

// Makes `widget` reach `px` (unscaled) beyond both sides of the width its layout gives it, for
// cards and wells that stick out of their column. The parent must leave the room unclipped.
void za4SetHorizontalOverhang(QWidget* widget, double px);

// Integral size helpers for size hints.
int za4Ceil(double v);

}  // namespace tivro
