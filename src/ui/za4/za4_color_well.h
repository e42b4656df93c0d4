#pragma once
// Choosing colours: a well showing a swatch of the current colour (and, wide, its hex code and
// an opacity field) that opens a popover of preset swatches and a hex entry. Colours are ARGB;
// the popover always gives an opaque colour and the well decides whether the opacity stays.
#include <QCoro/QCoroTask>
#include <optional>
#include <vector>

#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/za4_field_box.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_pressable.h"

namespace tivro {

class Za4NumberField;

// The 14 preset colours, in order.
const std::vector<quint32>& za4DefaultSwatches();
// The presets without tally-like colours (no live red or preview green): for song sections.
const std::vector<quint32>& sectionColorSwatches();

// "RRGGBB" of the low 24 bits, upper case, zero-padded; the alpha is ignored.
QString za4HexOf(quint32 argb);
// Six hex digits (either case), trimmed, with the first "#" removed, as an opaque colour.
std::optional<quint32> za4ParseHex(const QString& text);
// Saturation at least 0.25 and a hue of 345..360, 0..15 or 80..160 degrees.
bool isTallyLikeColor(quint32 argb);

// A square of the colour made opaque, with a 1 px `sepS` border and corner radius 4.
class Za4ColorSwatch : public Za4Widget {
  Q_OBJECT
 public:
  Za4ColorSwatch(quint32 color, double size, QWidget* parent = nullptr);
  void setColor(quint32 color);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  quint32 color_;
  double size_;
};

// The hex row of the popover: "#" and an editor for six digits.
class Za4HexField : public Za4FieldBox {
  Q_OBJECT
 public:
  explicit Za4HexField(quint32 color, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  QRect textRect() const override;
  QColor boxFill(const Za4Theme& t) const override;
  double boxRadius(const Za4Theme& t) const override;
  void paintContent(QPainter& p, const Za4Theme& t) override;
};

// What the colour popover shows: the swatch grid and the hex row. A swatch, or Enter on a valid
// code, closes the popover with that colour.
class Za4ColorPopoverContent : public Za4Widget {
  Q_OBJECT
 public:
  Za4ColorPopoverContent(quint32 color, std::vector<quint32> swatches, QWidget* parent = nullptr);
  // "za4-color-swatch-" + the value in eight lower-case hex digits.
  Za4Pressable* swatch(quint32 argb) const;
  Za4HexField* hexField() const { return hex_; }
  // Closes with the parsed code; an invalid one leaves the popover as it is.
  void submitHex();
  // The popover's answer when it is not open in a route (tests and previews).
  std::optional<quint32> chosen() const { return chosen_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void close(quint32 color);
  quint32 color_;
  Za4HexField* hex_;
  QList<Za4Pressable*> swatches_;
  std::optional<quint32> chosen_;
};

// Opens the popover (232 px wide) anchored to `anchor` (global) and completes with the chosen
// opaque colour, or nothing when it is dismissed.
QCoro::Task<std::optional<quint32>> showZa4ColorPopover(QRect anchor, quint32 color, QWidget* context,
                                                        QString semanticLabel,
                                                        std::vector<quint32> swatches = za4DefaultSwatches());

class Za4ColorWellButton;

class Za4ColorWell : public Za4Widget {
  Q_OBJECT
 public:
  // `label` says what the colour is ("Text colour"); it is announced with the hex code.
  Za4ColorWell(quint32 color, const QString& label, QWidget* parent = nullptr);
  void setColor(quint32 color);
  void setOnChanged(std::function<void(quint32)> onChanged) { onChanged_ = std::move(onChanged); }
  // Keep the opacity when a colour is picked, and show the opacity field (wide form only).
  void setShowOpacity(bool show);
  void setSwatchOnly(bool swatchOnly);
  void setCompact(bool compact);
  void setSwatches(std::vector<quint32> swatches) { swatches_ = std::move(swatches); }

  quint32 color() const { return color_; }
  // The colour a popover answer becomes: its own alpha replaced by the well's when the
  // opacity is kept, else opaque. A fully transparent colour (no stroke yet) gives an opaque
  // pick, so what was picked shows.
  quint32 pickedColor(quint32 chosen) const;
  // The colour at `percent` opacity (p × 2.55, rounded).
  quint32 withOpacityPercent(double percent) const;
  Za4Pressable* button() const;
  Za4NumberField* opacityField() const { return opacity_; }
  QSize sizeHint() const override;

 private:
  friend class Za4ColorWellButton;
  QCoro::Task<> open();
  void rebuild();
  void refreshAccessibility();
  quint32 color_;
  QString label_;
  std::function<void(quint32)> onChanged_;
  bool showOpacity_ = false, swatchOnly_ = false, compact_ = false;
  std::vector<quint32> swatches_ = za4DefaultSwatches();
  Za4ColorWellButton* button_;
  Za4NumberField* opacity_ = nullptr;
};

}  // namespace tivro
