#include "features/slides/text/slide_text_layout.h"

#include "features/slides/text/slide_font_families.h"
#include "scene/text_line_box.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>
#include <QThreadPool>
#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <atomic>
#include <mutex>

#include "features/slides/text/slide_design_space.h"

namespace tivro {

namespace {

// Pixels are laid out against this device so every thread and screen gets the same metrics:
// a QImage reports 96 dpi, so a point is 96/72 pixels.
const QPaintDevice* referenceDevice() {
  static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  return &device;
}
constexpr double kPointsPerPixel = 72.0 / 96.0;

std::atomic<quint64> layoutCount{0};

// Guards against values no slide should carry: a glyph cache for a million-pixel font would
// exhaust memory, NaN positions would draw nothing.
constexpr double kMaxFontSize = 4096;

Qt::Alignment alignmentOf(SlideTextAlign align) {
  switch (align) {
    case SlideTextAlign::left: return Qt::AlignLeft;
    case SlideTextAlign::right: return Qt::AlignRight;
    case SlideTextAlign::center: return Qt::AlignHCenter;
    case SlideTextAlign::justify: return Qt::AlignJustify;
  }
  return Qt::AlignHCenter;
}

// The room across at scale k, and the lines of the text's line box that its height holds.
struct TextRoom {
  double wrap = 1;  // design pixels of the unscaled text
  double lines = 0;
};

TextRoom textRoomAt(const TextSlideElement& e, QSizeF box, double k, const SlideTextStyle& style) {
  const double pad = textElementPadding(e, k);
  const double aw = std::max(box.width() - 2 * pad, 1.0);
  const double ah = std::max(box.height() - 2 * pad, 1.0);
  const double lineBox = std::max(finiteOr(style.lineHeight, 1.2), 0.0) * style.fontSize * k;
  return {aw / k, lineBox > 0 ? (ah + 0.5) / lineBox : std::numeric_limits<double>::infinity()};
}

SlideTextStyle designStyle(const TextSlideElement& e) {
  SlideTextStyle style = slideTextElementStyle(e, 1);
  style.fontSize = std::clamp(e.fontSize > 0 ? e.fontSize : 1, 1.0, kMaxFontSize);
  style.letterSpacing = std::clamp(finiteOr(e.letterSpacing, 0), -128.0, 256.0);
  return style;
}

// Whether the text needs more lines than its room holds, told from its characters without a
// layout, and if so how much of it already needs more: its paragraphs take a line each, and its
// lines add up to at least half its letters' advances (kerning and ligatures take off far less).
// A text pasted by the hundred kilobytes is so found too long in one pass over it, and is laid
// out only as far as the box could show.
struct TextExcess {
  bool overflows = false;
  qsizetype enough = 0;  // characters whose lines overflow the room by more than one line
};

TextExcess textExcess(const QString& text, const SlideTextStyle& style, TextRoom room) {
  if (!std::isfinite(room.lines) || text.size() < 64) return {};
  const QFontMetricsF metrics(slideTextFont(style), referenceDevice());
  std::array<double, 0x250> latin{};
  latin.fill(-1);
  QHash<char16_t, double> others;
  auto measure = [&](QChar c) { return std::max(metrics.horizontalAdvance(c) + style.letterSpacing, 0.0); };
  auto advance = [&](QChar c) {
    if (c.unicode() < latin.size()) {
      double& known = latin[c.unicode()];
      if (known < 0) known = measure(c);
      return known;
    }
    auto it = others.constFind(c.unicode());
    if (it == others.constEnd()) it = others.insert(c.unicode(), measure(c));
    return *it;
  };
  double paragraphs = 1, half = 0;
  const double limit = std::floor(room.lines) + 1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'\n') {
      ++paragraphs;
    } else if (!c.isSpace() && !c.isSurrogate() && !c.isMark() && c.category() != QChar::Other_Format) {
      half += advance(c) / 2;
    }
    if (std::max(paragraphs, std::ceil(half / room.wrap)) > limit) {
      const qsizetype enough = i + 1 < text.size() && c.isHighSurrogate() ? i + 2 : i + 1;
      return {true, enough};
    }
  }
  return {};
}

// The fit test: does the text at scale k fit its design box? It is the layout that is drawn
// (see layOutTextElement). The room across only grows as k falls and greedy wrapping never needs
// more lines for more room, so a scale below one that fits fits too: the search below can bisect.
bool textFitsAt(const TextSlideElement& e, QSizeF box, double k) {
  const SlideTextStyle style = designStyle(e);
  const TextRoom room = textRoomAt(e, box, k, style);
  if (textExcess(e.text, style, room).overflows) return false;
  const double pad = textElementPadding(e, k);
  const double aw = std::max(box.width() - 2 * pad, 1.0);
  const double ah = std::max(box.height() - 2 * pad, 1.0);
  const SlideTextBlock block(e.text, style, e.textAlign, room.wrap);
  return block.size().height() * k <= ah + 0.5 && block.size().width() * k <= aw + 0.5;
}

double searchFitScale(const TextSlideElement& e, QSizeF box) {
  const double floor = readableTextFitScale(e);
  double lo = floor;
  double hi = 1;
  // Too much to read at any size (a paste of a whole file) is told first, without a layout.
  if (textExcess(e.text, designStyle(e), textRoomAt(e, box, floor, designStyle(e))).overflows) return floor;
  if (textFitsAt(e, box, 1)) {
    double k = 1;
    while (k < kMaxTextFitScale && textFitsAt(e, box, k)) {
      lo = k;
      k *= 2;
    }
    hi = k;
  } else if (!textFitsAt(e, box, floor)) {
    return floor;  // too much to read at any size: drawn at the floor and clipped
  }
  for (int i = 0; i < 20; ++i) {
    const double mid = (lo + hi) / 2;
    if (textFitsAt(e, box, mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Everything the fit depends on, as one key.
QString fitKey(const TextSlideElement& e, QSizeF box) {
  const QChar sep(0x1F);
  QString key;
  key.reserve(e.text.size() + 96);
  key += e.text;
  for (double v : {e.fontSize, e.lineHeight, e.letterSpacing, e.backgroundPadding, box.width(),
                   box.height()}) {
    key += sep;
    key += QString::number(v, 'g', 17);
  }
  key += sep;
  key += e.fontFamily;
  key += sep;
  key += QString::number(e.fontWeightValue) + QChar(e.italic ? u'i' : u'n') +
         QChar(e.underline ? u'u' : u'n') + QString::number(int(e.textAlign));
  return key;
}

class FitMemo {
 public:
  std::optional<double> find(const QString& key) {
    QMutexLocker lock(&mutex_);
    const auto it = values_.constFind(key);
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
  }
  void store(const QString& key, double value) {
    QMutexLocker lock(&mutex_);
    if (values_.size() >= kCapacity) values_.clear();  // rare: a plain reset is enough
    values_.insert(key, value);
  }

 private:
  static constexpr qsizetype kCapacity = 4096;
  QMutex mutex_;
  QHash<QString, double> values_;
};

FitMemo& fitMemo() {
  static FitMemo memo;
  return memo;
}

}  // namespace

int slideFontWeight(qint64 fontWeightValue) {
  return int(std::clamp<qint64>(fontWeightValue / 100, 1, 9) * 100);
}

double resolveTextCanvasScaleInDesignSpace(QSizeF box, const Slide& slide) {
  const QSizeF design = slideDesignSize(slide);
  const double scale = std::min(box.width() / design.width(), box.height() / design.height());
  if (std::isnan(scale)) return kMinTextCanvasScale;
  return std::clamp(scale, kMinTextCanvasScale, kMaxTextCanvasScale);
}

double resolveTextElementRenderScaleInDesignSpace(const TextSlideElement& element,
                                                  SlideCanvasMode, const Slide& slide) {
  if (!element.autoFit) return 1;
  return std::min(fitTextElementScaleInDesignSpace(element, slide), 1.0);
}

double readableTextFitScale(const TextSlideElement& element) {
  const double size = finiteOr(element.fontSize, 0);
  return size > kMinReadableTextSize ? kMinReadableTextSize / size : 1.0;
}

bool textElementFitsAtReadableSize(const TextSlideElement& element, const Slide& slide) {
  return textFitsAt(element, elementDesignBox(element.rect, slide), readableTextFitScale(element));
}

double fitTextElementScaleInDesignSpace(const TextSlideElement& element, const Slide& slide) {
  const QSizeF box = elementDesignBox(element.rect, slide);
  const QString key = fitKey(element, box);
  if (const auto known = fitMemo().find(key)) return *known;
  const double scale = searchFitScale(element, box);
  fitMemo().store(key, scale);
  return scale;
}

namespace {

// The fits of one slide's text, remembered as they are made.
struct FitSlideText {
  Slide slide;
  void operator()() const {
    for (const SlideElement& element : slide.elements) {
      const auto* text = element.as<TextSlideElement>();
      if (text && text->visible && text->autoFit) fitTextElementScaleInDesignSpace(*text, slide);
    }
  }
};

}  // namespace

void fitSlideTextAhead(const Slide& slide) {
  // Fonts come with the GUI application: without one there is nothing to lay out with.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  const bool any = std::any_of(slide.elements.begin(), slide.elements.end(), [](const SlideElement& element) {
    const auto* text = element.as<TextSlideElement>();
    return text && text->visible && text->autoFit;
  });
  if (any) QThreadPool::globalInstance()->start(FitSlideText{slide});
}

SlideTextStyle slideTextElementStyle(const TextSlideElement& e, double scale) {
  SlideTextStyle style;
  style.fontFamily = e.fontFamily;
  style.fontSize = e.fontSize * scale;
  style.fontWeight = slideFontWeight(e.fontWeightValue);
  style.italic = e.italic;
  style.letterSpacing = e.letterSpacing * scale;
  style.lineHeight = e.lineHeight;
  style.underline = e.underline;
  return style;
}

double textElementPadding(const TextSlideElement& element, double k) {
  return std::clamp(finiteOr(element.backgroundPadding, 0), 0.0, 64.0) * k;
}

SlideTextBlock layOutTextElement(const TextSlideElement& e, QSizeF designBox, double k) {
  k = std::clamp(finiteOr(k, 1), 1e-3, kMaxTextFitScale);
  const SlideTextStyle style = designStyle(e);
  const TextRoom room = textRoomAt(e, designBox, k, style);
  // Text that overflows its box is cut where the box is full anyway: what follows is never seen.
  const TextExcess excess = textExcess(e.text, style, room);
  return SlideTextBlock(excess.overflows ? e.text.left(excess.enough) : e.text, style, e.textAlign, room.wrap);
}

bool textElementOverflowsInDesignSpace(const TextSlideElement& element, const Slide& slide) {
  return !textFitsAt(element, elementDesignBox(element.rect, slide), 1);
}

QFont slideTextFont(const SlideTextStyle& style) {
  installSlideFontSubstitutions();
  QFont font(style.fontFamily);
  const double size = std::clamp(finiteOr(style.fontSize, 0), 0.01, kMaxFontSize);
  font.setPointSizeF(size * kPointsPerPixel);
  font.setWeight(QFont::Weight(std::clamp(style.fontWeight, 100, 900)));
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  // Unhinted outlines keep the layout the same at every scale it is drawn at.
  font.setHintingPreference(QFont::PreferNoHinting);
  const double spacing = finiteOr(style.letterSpacing, 0);
  if (spacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return font;
}

SlideTextBlock::SlideTextBlock(const QString& text, const SlideTextStyle& style,
                               SlideTextAlign align, double wrapWidth)
    : wrapWidth_(std::max(finiteOr(wrapWidth, 1), 1.0)) {
  ++layoutCount;
  QString paragraph = text;
  paragraph.replace(u'\n', QChar::LineSeparator);
  layout_ = std::make_unique<QTextLayout>(paragraph, slideTextFont(style), referenceDevice());
  QTextOption option(alignmentOf(align));
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(Qt::LeftToRight);
  layout_->setTextOption(option);
  layout_->setCacheEnabled(true);

  // Each line gets lineHeight × size.
  const double fontSize = std::clamp(finiteOr(style.fontSize, 0), 0.01, kMaxFontSize);
  const double lineBox = std::max(finiteOr(style.lineHeight, 1.2), 0.0) * fontSize;
  double y = 0;
  double widest = 0;
  layout_->beginLayout();
  for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
    line.setLineWidth(wrapWidth_);
    line.setPosition(QPointF(0, y + textLineBaseline(line.ascent(), line.descent(), lineBox) - line.ascent()));
    y += lineBox;
    widest = std::max(widest, line.naturalTextWidth());
  }
  layout_->endLayout();
  size_ = QSizeF(widest, y);
}

SlideTextBlock::~SlideTextBlock() = default;

quint64 slideTextLayoutCount() { return layoutCount.load(); }

int SlideTextBlock::lineCount() const { return layout_->lineCount(); }

QStringList SlideTextBlock::lines() const {
  QStringList lines;
  const QString& text = layout_->text();
  lines.reserve(layout_->lineCount());
  for (int i = 0; i < layout_->lineCount(); ++i) {
    const QTextLine line = layout_->lineAt(i);
    int end = line.textStart() + line.textLength();
    while (end > line.textStart() && (text.at(end - 1).isSpace() || text.at(end - 1) == QChar::LineSeparator)) --end;
    lines.append(text.mid(line.textStart(), end - line.textStart()));
  }
  return lines;
}

void SlideTextBlock::draw(QPainter& painter, QPointF topLeft, const QColor& color) const {
  if (color.alpha() == 0) return;
  painter.save();
  painter.setPen(color);
  layout_->draw(&painter, topLeft);
  painter.restore();
}

}  // namespace tivro
