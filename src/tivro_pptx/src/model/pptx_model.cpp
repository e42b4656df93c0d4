/*
 * Gives the slide model's values their text forms, hash functions and exception messages. The
 * toString methods build on two formatters, formatShortestDouble and formatColor, and the drawing
 * code uses the same two, the first of them inside its canonical text. A change to the number
 * format therefore reaches the content hashes of drawings as well as the printed values. The qHash
 * overloads chain their fields through the seed to go with the structs' defaulted equality.
 */
#include "tivro_pptx/src/model/pptx_model.h"

#include <charconv>
#include <cmath>

namespace tivro {

namespace {

// The presence flag is hashed as well, so an absent value and a present zero feed different input
// to the hash.
template <typename T>
size_t hashOptional(const std::optional<T>& value, size_t seed) {
  return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString fourNumbers(const char* name, double a, double b, double c, double d) {
  return QStringLiteral("%1(%2, %3, %4, %5)")
      .arg(QLatin1String(name), formatShortestDouble(a), formatShortestDouble(b),
           formatShortestDouble(c), formatShortestDouble(d));
}

}  // namespace

QString formatShortestDouble(double value) {
  // NaN and infinities are handled before to_chars, which would spell them in its own way, and the
  // ".0" rule below would then add to that.
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  // Large enough for the longest fixed form: the smallest doubles need over 320 places after the
  // point, while values below 1e21 have at most 21 digits before it.
  char buffer[400];
  const bool exponent = std::fabs(value) >= 1e21;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    exponent ? std::chars_format::scientific : std::chars_format::fixed);
  std::string text(buffer, result.ptr);
  // Marks whole numbers as doubles: 3 becomes "3.0" and 0.25 stays as it is. The exponent form,
  // such as 1e+21, is left alone.
  if (!exponent && text.find('.') == std::string::npos) text += ".0";
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString formatColor(std::optional<quint32> color) {
  // Leading zeros drop out, so a colour with zero alpha prints shorter: 0x00FF0000 gives "ff0000"
  // and 0xFFFF0000 gives "ffff0000".
  return color ? QString::number(*color, 16) : QStringLiteral("null");
}

QString toString(PptxAlign value) {
  // Indexed by the enumerator's value, so the names must follow the order of the enum. An
  // enumerator added without a name here would read past the end of the array.
  static const char* names[] = {"left", "center", "right", "justify"};
  return QStringLiteral("PptxAlign.") + QLatin1String(names[int(value)]);
}

QString toString(PptxShapeKind value) {
  static const char* names[] = {"rectangle", "roundedRectangle", "ellipse"};
  return QStringLiteral("PptxShapeKind.") + QLatin1String(names[int(value)]);
}

QString toString(PptxWarningKind value) {
  // The order must match PptxWarningKind entry by entry; a new kind inserted in the middle of the
  // enum needs its name at the same place.
  static const char* names[] = {"chart", "smartArt", "table", "media", "embeddedObject",
                                "animation", "transition", "drawnAsPicture",
                                "unsupportedShape", "mixedStyles", "simplified",
                                "hiddenSlide", "unreadablePicture", "oversizedPart",
                                "pictureFill", "patternFill", "pictureShape"};
  return QStringLiteral("PptxWarningKind.") + QLatin1String(names[int(value)]);
}

QString PptxRect::toString() const { return fourNumbers("PptxRect", x, y, w, h); }

QString PptxCrop::toString() const { return fourNumbers("PptxCrop", left, top, right, bottom); }

QString PptxRunStyle::toString() const {
  return QStringLiteral("PptxRunStyle(%1, %2 pt, bold: %3, italic: %4, underline: %5, color: %6)")
      .arg(font.value_or(QStringLiteral("null")),
           sizePt ? formatShortestDouble(*sizePt) : QStringLiteral("null"), boolText(bold),
           boolText(italic), boolText(underline), formatColor(color));
}

QString PptxBackground::toString() const {
  return QStringLiteral("PptxBackground(color: %1, picture: %2)")
      .arg(formatColor(color), picture.value_or(QStringLiteral("null")));
}

QString PptxWarning::toString() const {
  // The qualification is needed because the member toString hides the free functions of that name
  // inside the class.
  const QString kindText = tivro::toString(kind);
  if (detail.isEmpty()) return QStringLiteral("PptxWarning(%1)").arg(kindText);
  return QStringLiteral("PptxWarning(%1, %2)").arg(kindText, detail);
}

QString PptxText::toString() const {
  // Shows the length in UTF-16 units instead of the text, so a character outside the basic plane
  // counts as two.
  return QStringLiteral("PptxText(%1 chars, %2)").arg(text.size()).arg(style.toString());
}

QString PptxShape::toString() const {
  return QStringLiteral("PptxShape(%1, fill: %2)").arg(tivro::toString(kind), formatColor(fill));
}

QString PptxPicture::toString() const {
  return QStringLiteral("PptxPicture(%1, crop: %2)").arg(partName, crop.toString());
}

size_t qHash(const PptxRect& value, size_t seed) noexcept {
  return qHashMulti(seed, value.x, value.y, value.w, value.h);
}

size_t qHash(const PptxCrop& value, size_t seed) noexcept {
  return qHashMulti(seed, value.left, value.top, value.right, value.bottom);
}

// Each step's result seeds the next one, so a field's position matters as well as its value. Hash
// just fields that operator== compares; otherwise equal styles could land in different buckets.
size_t qHash(const PptxRunStyle& value, size_t seed) noexcept {
  size_t h = hashOptional(value.font, seed);
  h = hashOptional(value.sizePt, h);
  h = qHashMulti(h, value.bold, value.italic, value.underline);
  return hashOptional(value.color, h);
}

size_t qHash(const PptxBackground& value, size_t seed) noexcept {
  // The innermost call runs first: colour, then picture name, then checksum.
  return hashOptional(value.pictureCrc32, hashOptional(value.picture, hashOptional(value.color, seed)));
}

size_t qHash(const PptxWarning& value, size_t seed) noexcept {
  return qHashMulti(seed, int(value.kind), value.detail);
}

// message_ has to be declared before what_, because textForm reads it while what_ is being
// initialised. Keeping the UTF-8 bytes as a member lets what() return a pointer that stays valid
// as long as the exception does.
PptxFormatException::PptxFormatException(QString message)
    : message_(std::move(message)), what_(textForm().toUtf8()) {}

// Only the message differs from the base class, so a handler for PptxFormatException catches this
// one too. An entry a.xml with limit 1000 reads "a.xml is larger than 1000 bytes."
PptxEntryTooLargeException::PptxEntryTooLargeException(const QString& entryName, qint64 limit)
    : PptxFormatException(entryName + QStringLiteral(" is larger than ") + QString::number(limit) +
                          QStringLiteral(" bytes.")) {}

}  // namespace tivro
