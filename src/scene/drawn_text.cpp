/*
 * Turns a text layer into an 8-bit picture of its glyph coverage, placing each line by its
 * baseline. The layer's family words and weight are resolved to a face, MakeTextFormat builds a
 * font, line spacing and baseline for one drawn size, and RenderLayerCoverage lays the text out
 * with that format and trims the picture to its ink. The format has to exist before anything is
 * rendered, and one format can serve many texts and boxes. No call leaves state behind for the
 * next, so a caller that wants to reuse formats has to hold them itself.
 */
#include "scene/drawn_text.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "scene/channel_reads.h"
#include "scene/text_line_box.h"

namespace tivro::drawn {

namespace {

// Has to stay in lower case: IsAssetFontFamily lowers the family first and then compares letter
// for letter.
const QString kTypeface = QStringLiteral("vuv ozor");

QString face(const char* name) { return QString::fromLatin1(name); }

// The coverage of a box larger than any texture would never be drawn whole anyway.
constexpr int kMaxCoverageSide = 16384;

// A smaller factor is raised to 0.5, so 0.3 at a drawn size of 40 sets baselines 20 pixels apart,
// not 12.
float lineHeightFactor(const DrawnLayer& layer) { return std::max(float(layer.lineHeight), 0.5f); }

// Canvas units between letters, kept in the range the slide text takes.
double letterSpacingOf(const DrawnLayer& layer) {
  // The finite test is needed because NaN would pass through the clamp unchanged. 300 becomes 256,
  // and NaN becomes 0, which means no spacing.
  return std::isfinite(layer.letterSpacing) ? std::clamp(layer.letterSpacing, -128.0, 256.0) : 0.0;
}

QString lowerCopy(const QString& text) { return lowerCaseAscii(text); }

}  // namespace

// Family words match whole, in any letter case. Some weights are tested as ranges and others
// exactly: in the first family 250 gives Light and 500 gives Medium, while 550 falls through to
// the plain face, where MakeTextFormat still sets the weight on the font.
QString ResolveFontFamily(const QString& family, int weight) {
  const QString text = family.isEmpty() ? QStringLiteral("Inter") : family;
  const QString word = text.toLower();
  if (word == u"vuv ozor") {
    if (weight <= 100) return face("VUV Ozor Thin");
    if (weight <= 200) return face("VUV Ozor ExtraLight");
    if (weight <= 300) return face("VUV Ozor Light");
    if (weight == 500) return face("VUV Ozor Medium");
    if (weight == 600) return face("VUV Ozor SemiBold");
    if (weight == 800) return face("VUV Ozor ExtraBold");
    if (weight >= 900) return face("VUV Ozor Black");
    return face("VUV Ozor");
  }
  if (word == u"vuv ozor condensed") {
    if (weight == 500) return face("VUV Ozor Medium Cn");
    if (weight == 600) return face("VUV Ozor SemiBold Cn");
    return face("VUV Ozor Cn");
  }
  if (word == u"vuv ozor caps") {
    if (weight == 600) return face("VUV Ozor SemiBold CAPS");
    if (weight >= 700) return face("VUV Ozor Bold CAPS");
    return face("VUV Ozor Medium CAPS");
  }
  if (word == u"vuv ozor condensed caps") {
    return weight >= 700 ? face("VUV Ozor Bold Cn CAPS") : face("VUV Ozor Medium Cn CAPS");
  }
  static const std::pair<const char*, const char*> kAnyWeight[] = {
      {"vuv ozor backslant", "VUV Ozor Backslant"},   {"vuv ozor mono digits", "VUV Ozor MonoDigits"},
      {"vuv ozor outline", "VUV Ozor Outline"},       {"vuv ozor rounded", "VUV Ozor Rounded"},
      {"vuv ozor slab", "VUV Ozor Slab"},             {"vuv ozor wide", "VUV Ozor ExtraBold Wd"},
      {"vuv ozor wide outline", "VUV Ozor ExtraBold Wd Outline"},
  };
  for (const auto& [words, result] : kAnyWeight) {
    if (word == QLatin1String(words)) return face(result);
  }
  // Returned in the letter case it came in, so a face name that is already resolved, such as "VUV
  // Ozor Thin", passes through unchanged.
  return text;
}

bool IsAssetFontFamily(const QString& family) { return family.toLower().startsWith(kTypeface); }

// A family outside the shipped typeface is returned without asking the font database. Otherwise
// the first installed substitute wins, those of the requested words being tried before those of
// the resolved face.
QString AvailableFamily(const QString& resolved, const QString& requested) {
  if (!IsAssetFontFamily(resolved) || QFontDatabase::hasFamily(resolved)) return resolved;
  for (const QString& words : {requested, resolved}) {
    if (words.isEmpty()) continue;
    for (const QString& substitute : QFont::substitutes(words)) {
      if (QFontDatabase::hasFamily(substitute)) return substitute;
    }
  }
  return QStringLiteral("Inter");
}

float DrawnTextSize(const DrawnLayer& layer, float scale) {
  const float size = float(double(scale) * layer.fontSize);
  return std::isfinite(size) ? std::max(size, 2.0f) : 2.0f;
}

// The size is rounded, so 47.6 and 48.4 share a key; TextFormat::size tells them apart. Alignment
// and underline are left out because RenderTextCoverage takes them separately and the format does
// not depend on them.
QString TextFormatKey(const DrawnLayer& layer, float scale) {
  return layer.fontFamily + u'|' + QString::number(layer.fontWeight) + u'|' +
         QString::number(qint64(std::round(double(DrawnTextSize(layer, scale))))) + u'|' +
         QString::asprintf("%f", double(lineHeightFactor(layer))) + u'|' + (layer.italic ? u'1' : u'0') +
         (letterSpacingOf(layer) != 0 ? u'|' + QString::number(letterSpacingOf(layer), 'g', 9) : QString());
}

TextFormat MakeTextFormat(const DrawnLayer& layer, float drawnSize) {
  TextFormat format;
  format.size = drawnSize;
  format.font.setFamilies(
      {AvailableFamily(ResolveFontFamily(layer.fontFamily, layer.fontWeight), layer.fontFamily)});
  format.font.setWeight(QFont::Weight(std::clamp(layer.fontWeight, 100, 950)));
  format.font.setItalic(layer.italic);
  // Laid out on 96 dpi pictures, where a point is 4/3 of a pixel: fractional pixel sizes survive.
  format.font.setPointSizeF(double(drawnSize) * 72.0 / 96.0);
  format.font.setHintingPreference(QFont::PreferNoHinting);
  format.font.setStyleStrategy(QFont::PreferAntialias);
  // The space between letters grows with the text, in target pixels as the slide text sets it.
  const double spacing = letterSpacingOf(layer);
  // A font size that is zero, negative or not finite leaves the spacing unset, which also avoids
  // dividing by zero. A spacing of 2 at font size 40 becomes 4 pixels when drawn at 80.
  const double size = std::isfinite(layer.fontSize) ? layer.fontSize : 0.0;
  if (spacing != 0 && size > 0) {
    format.font.setLetterSpacing(QFont::AbsoluteSpacing, spacing * double(drawnSize) / size);
  }
  const float factor = lineHeightFactor(layer);
  format.spacing = std::max(1.0f, factor * drawnSize);
  // As the slide canvas and the output layers set their lines.
  QImage probe(1, 1, QImage::Format_Alpha8);
  // Measured against a picture, not the screen, so that the metrics have the same resolution as
  // the coverage picture the text is drawn into.
  const QFontMetricsF metrics(format.font, &probe);
  const float baseline = float(textLineBaseline(metrics.ascent(), metrics.descent(), double(format.spacing)));
  // The spacing was raised to at least 1 above, so the bounds of this clamp cannot cross.
  format.baseline = std::clamp(baseline, 1.0f, format.spacing);
  return format;
}

TextAlign ParseTextAlign(const QString& align) {
  const QString word = lowerCopy(align);
  if (word == u"center") return TextAlign::Center;
  if (word == u"right" || word == u"end") return TextAlign::Trailing;
  return TextAlign::Leading;
}

TextVAlign ParseTextVAlign(const QString& valign) {
  const QString word = lowerCopy(valign);
  if (word == u"middle" || word == u"center") return TextVAlign::Center;
  if (word == u"bottom") return TextVAlign::Far;
  return TextVAlign::Near;
}

// Lines are broken first and placed afterwards, because vertical alignment needs their number. The
// picture's sides are rounded up and capped, while the layout keeps the exact box: a width of
// 100.2 gives 101 pixels but wraps at 100.2.
QImage RenderTextCoverage(const TextFormat& format, const QString& text, TextAlign align, TextVAlign valign,
                          bool underline, float boxWidth, float boxHeight, bool wrap) {
  if (text.isEmpty() || !std::isfinite(boxWidth) || !std::isfinite(boxHeight)) return {};
  const int width = std::clamp(int(std::ceil(std::max(boxWidth, 1.0f))), 1, kMaxCoverageSide);
  const int height = std::clamp(int(std::ceil(std::max(boxHeight, 1.0f))), 1, kMaxCoverageSide);
  QImage coverage(width, height, QImage::Format_Alpha8);
  coverage.fill(0);

  QString shaped = text;
  // The pair goes first, or its carriage return would stay in the text. QTextLayout breaks at the
  // line separator, not at a newline, even with wrapping off.
  shaped.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shaped.replace(u'\n', QChar::LineSeparator);
  QFont font = format.font;
  font.setUnderline(underline);
  QTextLayout layout(shaped, font, &coverage);
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  option.setAlignment(align == TextAlign::Center     ? Qt::AlignHCenter
                      : align == TextAlign::Trailing ? Qt::AlignRight
                                                     : Qt::AlignLeft);
  layout.setTextOption(option);
  layout.beginLayout();
  int lines = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(boxWidth, 1.0f));
    ++lines;
  }
  layout.endLayout();

  const float total = float(lines) * format.spacing;
  const float offset = valign == TextVAlign::Center ? (boxHeight - total) / 2
                       : valign == TextVAlign::Far  ? boxHeight - total
                                                    : 0.0f;
  for (int i = 0; i < lines; ++i) {
    QTextLine line = layout.lineAt(i);
    // A line is positioned by its top, so its own ascent is taken off to put the baseline where
    // the format wants it. A line made taller by a fallback font therefore keeps its baseline in
    // step with the others.
    line.setPosition(QPointF(0, double(offset + float(i) * format.spacing + format.baseline) - line.ascent()));
  }
  QPainter painter(&coverage);
  painter.setPen(QColor(255, 255, 255));
  layout.draw(&painter, QPointF(0, 0));
  return coverage;
}

// Each row is scanned inward from both ends. The scan from the right needs no bound, since the row
// is already known to hold an inked pixel. Ink in columns 2 to 5 of rows 1 and 2 gives a 4 × 2
// picture at offset (2, 1). A picture of another format comes back whole, at offset zero.
InkedCoverage TrimToInk(const QImage& coverage) {
  if (coverage.isNull() || coverage.format() != QImage::Format_Alpha8) return {coverage, {}};
  int left = coverage.width(), right = -1, top = -1, bottom = -1;
  for (int y = 0; y < coverage.height(); ++y) {
    const uchar* row = coverage.constScanLine(y);
    int first = 0;
    while (first < coverage.width() && row[first] == 0) ++first;
    if (first == coverage.width()) continue;
    int last = coverage.width() - 1;
    while (row[last] == 0) --last;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0) return {};
  const QRect ink(QPoint(left, top), QPoint(right, bottom));
  if (ink == coverage.rect()) return {coverage, {}};
  return {coverage.copy(ink), ink.topLeft()};
}

QString LayerText(const DrawnLayer& layer) { return layer.lines.isEmpty() ? layer.text : layer.lines.join(u'\n'); }

InkedCoverage RenderLayerCoverage(const TextFormat& format, const DrawnLayer& layer, float boxWidth, float boxHeight) {
  // Given lines are drawn as they were broken: wrapping them again at this size could break one
  // more and push the text out of its box.
  return TrimToInk(RenderTextCoverage(format, LayerText(layer), ParseTextAlign(layer.align),
                                      ParseTextVAlign(layer.valign), layer.underline, boxWidth, boxHeight,
                                      layer.lines.isEmpty()));
}

}  // namespace tivro::drawn
