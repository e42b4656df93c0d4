#pragma once
// Text of text elements, from the design space to what a view draws: the canvas scale, the
// autofit scale, the text style at a scale and the overflow test behind the "Clipped" badge.
// Every place that draws a slide lays text out through these, so it wraps and shrinks the same
// everywhere. Thread-safe (text is laid out against a fixed 96-dpi reference device).
#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <cmath>
#include <memory>

#include "features/slides/models/slide.h"
#include "features/slides/text/slide_canvas_mode.h"

class QPainter;

namespace tivro {

// A stored number, or `fallback` where it is NaN or infinite.
inline double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

struct SlideTextStyle {
  QString fontFamily{};
  double fontSize = 0;   // pixels
  int fontWeight = 400;  // 100..900
  bool italic = false;
  double letterSpacing = 0;  // pixels
  double lineHeight = 1.2;   // multiple of the font size
  bool underline = false;

  bool operator==(const SlideTextStyle&) const = default;
};

// The stored weight to one of 100..900: hundreds rounded toward zero, at least 100.
int slideFontWeight(qint64 fontWeightValue);

// min(width / 1920, height / (1920 / aspect)), kept within 0.01..8.
double resolveTextCanvasScaleInDesignSpace(QSizeF box, const Slide& slide);
inline constexpr double kMinTextCanvasScale = 0.01;
inline constexpr double kMaxTextCanvasScale = 8;

// 1 without autofit, else the fit scale capped at 1: autofit only ever shrinks.
double resolveTextElementRenderScaleInDesignSpace(const TextSlideElement& element,
                                                  SlideCanvasMode mode, const Slide& slide);
// The largest scale (the readable floor up to below 256) at which the text fits its box; the
// floor for text that does not fit even there. At most 30 layouts; results are remembered per
// text, style and box. The fit only gets easier as the scale falls, so a smaller box or a longer
// text never gets a larger scale.
double fitTextElementScaleInDesignSpace(const TextSlideElement& element, const Slide& slide);
inline constexpr double kMaxTextFitScale = 256;
// Autofit shrinks text down to this size in design pixels (1/69 of the slide's width), never
// further: below it the audience cannot read it. Text set smaller is not shrunk.
inline constexpr double kMinReadableTextSize = 28;
// The scale that draws the element's text at the readable size (1 for text set at or below it).
double readableTextFitScale(const TextSlideElement& element);
// Whether the element's text fits its box at that scale: what a slide may hold.
bool textElementFitsAtReadableSize(const TextSlideElement& element, const Slide& slide);

SlideTextStyle slideTextElementStyle(const TextSlideElement& element, double scale);

// Whether the text at full size, inside its padding, is larger than its box.
bool textElementOverflowsInDesignSpace(const TextSlideElement& element, const Slide& slide);

// The font of a style, sized for the reference device the layouts use.
QFont slideTextFont(const SlideTextStyle& style);

class SlideTextBlock;
// The element's text as the fit tests it and every view draws it: laid out once at its design
// size, wrapped at the room its design box leaves at scale k (the padding scaled by k, the width
// over k), then drawn scaled by k. So the lines a fit accepted are the lines on every output, at
// every pixel size.
SlideTextBlock layOutTextElement(const TextSlideElement& element, QSizeF designBox, double k);
// The element's padding at scale k, in design pixels.
double textElementPadding(const TextSlideElement& element, double k);

// Fits the autofit text of `slide` on a thread of the shared pool, so that the same fit asked
// later (building the slide for an output) is a lookup: a thread's first layouts in a font cost
// tens of milliseconds. Returns at once.
void fitSlideTextAhead(const Slide& slide);

// How many paragraphs this process has laid out: a diagnostic for the autofit budget.
quint64 slideTextLayoutCount();

// A paragraph laid out for drawing: wrapped at word boundaries (a word longer than a line is
// broken) at `wrapWidth`, aligned inside that width, left to right.
class SlideTextBlock {
 public:
  SlideTextBlock(const QString& text, const SlideTextStyle& style, SlideTextAlign align,
                 double wrapWidth);
  ~SlideTextBlock();
  SlideTextBlock(const SlideTextBlock&) = delete;
  SlideTextBlock& operator=(const SlideTextBlock&) = delete;
  SlideTextBlock(SlideTextBlock&&) noexcept = default;
  SlideTextBlock& operator=(SlideTextBlock&&) noexcept = default;

  // Width of the widest line, height of all lines.
  QSizeF size() const { return size_; }
  double wrapWidth() const { return wrapWidth_; }
  int lineCount() const;
  // Each line's text as it was broken, without the spaces that end it.
  QStringList lines() const;
  // Lines start at `topLeft`; each is placed inside `wrapWidth` by its alignment.
  void draw(QPainter& painter, QPointF topLeft, const QColor& color) const;

 private:
  std::unique_ptr<QTextLayout> layout_;
  double wrapWidth_ = 0;
  QSizeF size_;
};

}  // namespace tivro
