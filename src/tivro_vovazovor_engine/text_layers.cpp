#include "tivro_vovazovor_engine/text_layers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "scene/text_line_box.h"
#include "tivro_vovazovor_engine/font_resolution.h"

namespace tivro_vovazovor_engine {

namespace {

// The coverage of a box larger than any texture would never be drawn whole anyway.
constexpr int kMaxCoverageSide = 16384;

float lineHeightFactor(const SceneLayer& layer) { return std::max(float(layer.lineHeight), 0.5f); }

// Canvas units between letters, kept in the range the slide text takes.
double letterSpacingOf(const SceneLayer& layer) {
  return std::isfinite(layer.letterSpacing) ? std::clamp(layer.letterSpacing, -128.0, 256.0) : 0.0;
}

}  // namespace

float DrawnTextSize(const SceneLayer& layer, float scale) {
  const float size = float(double(scale) * layer.fontSize);
  return std::isfinite(size) ? std::max(size, 2.0f) : 2.0f;
}

QString TextFormatKey(const SceneLayer& layer, float scale) {
  return layer.fontFamily + u'|' + QString::number(layer.fontWeight) + u'|' +
         QString::number(qint64(std::round(double(DrawnTextSize(layer, scale))))) + u'|' +
         QString::asprintf("%f", double(lineHeightFactor(layer))) + u'|' + (layer.italic ? u'1' : u'0') +
         (letterSpacingOf(layer) != 0 ? u'|' + QString::number(letterSpacingOf(layer), 'g', 9) : QString());
}

TextFormat MakeTextFormat(const SceneLayer& layer, float drawnSize) {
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
  const double size = std::isfinite(layer.fontSize) ? layer.fontSize : 0.0;
  if (spacing != 0 && size > 0) {
    format.font.setLetterSpacing(QFont::AbsoluteSpacing, spacing * double(drawnSize) / size);
  }
  const float factor = lineHeightFactor(layer);
  format.spacing = std::max(1.0f, factor * drawnSize);
  // As the slide canvas and the output layers set their lines.
  QImage probe(1, 1, QImage::Format_Alpha8);
  const QFontMetricsF metrics(format.font, &probe);
  const float baseline = float(tivro::textLineBaseline(metrics.ascent(), metrics.descent(), double(format.spacing)));
  format.baseline = std::clamp(baseline, 1.0f, format.spacing);
  return format;
}

const TextFormat& TextFormatCache::get(const SceneLayer& layer, float scale) {
  const QString key = TextFormatKey(layer, scale);
  if (auto found = entries_.find(key); found != entries_.end()) {
    ++hits_;
    found->second.lastUse = ++useCounter_;
    return found->second.format;
  }
  ++misses_;
  Entry entry{MakeTextFormat(layer, DrawnTextSize(layer, scale)), ++useCounter_};
  auto [it, inserted] = entries_.emplace(key, std::move(entry));
  trim();
  // The new entry is the most recent, so trimming never removes it.
  return it->second.format;
}

const TextFormat* TextFormatCache::peek(const QString& key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second.format;
}

void TextFormatCache::trim() {
  while (qsizetype(entries_.size()) > kTextFormatCapacity) {
    auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    entries_.erase(oldest);
    ++evictions_;
  }
}

TextAlign ParseTextAlign(const QString& align) {
  const QString word = ToLowerCopy(align);
  if (word == u"center") return TextAlign::Center;
  if (word == u"right" || word == u"end") return TextAlign::Trailing;
  return TextAlign::Leading;
}

TextVAlign ParseTextVAlign(const QString& valign) {
  const QString word = ToLowerCopy(valign);
  if (word == u"middle" || word == u"center") return TextVAlign::Center;
  if (word == u"bottom") return TextVAlign::Far;
  return TextVAlign::Near;
}

QImage RenderTextCoverage(const TextFormat& format, const QString& text, TextAlign align, TextVAlign valign,
                          bool underline, float boxWidth, float boxHeight, bool wrap) {
  if (text.isEmpty() || !std::isfinite(boxWidth) || !std::isfinite(boxHeight)) return {};
  const int width = std::clamp(int(std::ceil(std::max(boxWidth, 1.0f))), 1, kMaxCoverageSide);
  const int height = std::clamp(int(std::ceil(std::max(boxHeight, 1.0f))), 1, kMaxCoverageSide);
  QImage coverage(width, height, QImage::Format_Alpha8);
  coverage.fill(0);

  QString shaped = text;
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
    line.setPosition(QPointF(0, double(offset + float(i) * format.spacing + format.baseline) - line.ascent()));
  }
  QPainter painter(&coverage);
  painter.setPen(QColor(255, 255, 255));
  layout.draw(&painter, QPointF(0, 0));
  return coverage;
}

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

InkedCoverage RenderLayerCoverage(const TextFormat& format, const SceneLayer& layer, float boxWidth, float boxHeight) {
  return TrimToInk(RenderTextCoverage(format, layer.text, ParseTextAlign(layer.align), ParseTextVAlign(layer.valign),
                                      layer.underline, boxWidth, boxHeight));
}

QString TextCoverageCache::Key(const QString& formatKey, const TextFormat& format, const SceneLayer& layer,
                               float boxWidth, float boxHeight) {
  const TextAlign align = ParseTextAlign(layer.align);
  const TextVAlign valign = ParseTextVAlign(layer.valign);
  return formatKey + u'\x1f' + QString::number(double(format.size), 'g', 9) + u'\x1f' + QString::number(int(align)) +
         QString::number(int(valign)) + (layer.underline ? u'u' : u'-') + u'\x1f' +
         QString::number(double(boxWidth), 'g', 9) + u'x' + QString::number(double(boxHeight), 'g', 9) + u'\x1f' +
         layer.text;
}

InkedCoverage TextCoverageCache::get(const QString& formatKey, const TextFormat& format, const SceneLayer& layer,
                                     float boxWidth, float boxHeight) {
  const QString key = Key(formatKey, format, layer, boxWidth, boxHeight);
  if (std::optional<InkedCoverage> found = find(key)) return *found;
  const InkedCoverage coverage = RenderLayerCoverage(format, layer, boxWidth, boxHeight);
  insert(key, coverage);
  return coverage;
}

std::optional<InkedCoverage> TextCoverageCache::find(const QString& key) {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  order_.splice(order_.begin(), order_, found->second);
  return found->second->coverage;
}

void TextCoverageCache::insert(const QString& key, const InkedCoverage& coverage) {
  if (coverage.image.isNull() || entries_.count(key)) return;
  order_.push_front({key, coverage});
  entries_[key] = order_.begin();
  bytes_ += coverage.image.sizeInBytes();
  while (bytes_ > budget_ && order_.size() > 1) {
    bytes_ -= order_.back().coverage.image.sizeInBytes();
    entries_.erase(order_.back().key);
    order_.pop_back();
  }
}

void TextCoverageCache::clear() {
  order_.clear();
  entries_.clear();
  bytes_ = 0;
}

}  // namespace tivro_vovazovor_engine
