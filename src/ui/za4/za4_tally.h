#pragma once
// Tally: what each picture is doing on air. One vocabulary of states, shown as a frame around a
// picture, a word chip over it, and the full-width on-air band.
#include <optional>

#include "platform/look/tally_state.h"
#include "ui/za4/za4_dashed_border.h"
#include "ui/za4/za4_overlay.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

struct Za4TallyChipStyle {
  std::optional<QColor> fill;
  QColor text;  // also the live dot
  enum class Border { none, solid, dashed } border = Border::none;
  QColor borderColor;
};

Za4TallyChipStyle za4TallyChipStyle(const Za4Colors& c, Za4Tally tally);
// The no-signal chip's dashed outline.
Za4DashedBorderPainter za4NoSignalChipBorder(const Za4Colors& c);

QSizeF za4TallyChipSize(const Za4Theme& theme, Za4Tally tally);
void za4PaintTallyChip(QPainter& p, const QPointF& topLeft, const Za4Theme& theme, Za4Tally tally);

class Za4TallyChip : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4TallyChip(Za4Tally tally, QWidget* parent = nullptr);
  void setTally(Za4Tally tally);
  Za4Tally tally() const { return tally_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Za4Tally tally_;
};

// One ring or frame of a tally frame, as drawn.
struct Za4TallyStroke {
  QColor color;
  double width = 0;
  double radius = 0;
  std::optional<Za4DashedBorderPainter> dashed;  // set for dashed frames
  double outset = 0;                            // > 0 reaches beyond the picture, < 0 inside
  bool operator==(const Za4TallyStroke&) const = default;
};

// The frame overlay and, for a selected hot picture, the selection ring (unscaled px).
struct Za4TallyFrameLook {
  Za4TallyStroke frame;
  std::optional<Za4TallyStroke> selectionRing;
  bool ringOutside = false;  // booth hugs the frame from outside
};

Za4TallyFrameLook za4TallyFrameLook(const Za4Theme& theme, Za4Tally tally, bool selected,
                                    double radius = 12);

// Draws `stroke` around `target` (the picture's rectangle) with the theme's scale.
void za4PaintTallyStroke(QPainter& p, const QRectF& target, const Za4TallyStroke& stroke,
                         double scale);

// Frames a picture: the child fills the frame; the tally marks are drawn over it and never
// take the pointer.
class Za4TallyFrame : public Za4Widget {
  Q_OBJECT
 public:
  Za4TallyFrame(QWidget* child, Za4Tally tally, bool selected = false, double radius = 12,
                QWidget* parent = nullptr);
  void setTally(Za4Tally tally);
  void setSelected(bool selected);
  // Hides every mark (a picture with no tally that is not selected).
  void setMarksShown(bool shown);
  Za4Tally tally() const { return tally_; }
  bool marksShown() const { return shown_; }
  QWidget* child() const { return child_; }
  Za4TallyFrameLook look() const { return za4TallyFrameLook(themeForLayout(), tally_, selected_, radius_); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;

 private:
  void refresh();
  QWidget* child_;
  Za4Tally tally_;
  bool selected_;
  double radius_;
  bool shown_ = true;
  QWidget* frame_;        // "za4-tally-frame"
  QWidget* ringInside_;   // "za4-selection-ring-inside"
  Za4Overlay* ringOutside_;  // "za4-selection-ring-outside"
};

// The full-width red band shown while anything is live.
class Za4OnAirBar : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4OnAirBar(QWidget* parent = nullptr);
  void setTitle(const QString& title);
  void setSubtitle(const QString& subtitle);
  void setElapsed(const QString& elapsed);
  void setOutputs(const QString& outputs);
  QSize sizeHint() const override;

  // Where each part sits, for the given width (widget coordinates).
  struct Parts {
    QRectF liveMark, title, subtitle, firstBar, elapsed, secondBar, outputs;
    QString titleText, subtitleText;
  };
  Parts layoutParts(double width) const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString title_, subtitle_, elapsed_, outputs_;
};

}  // namespace tivro
