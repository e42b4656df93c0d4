/*
 * Turns the JSON array stored for a slide into elements, along two routes. PlainReader walks the
 * UTF-16 text once and builds text boxes directly; at the first thing it does not handle it gives
 * up, and readPlainTextBoxes drops the partial list. readStoredSlideElements then starts over with
 * parseStoredElements, which goes through parsed JSON and also settles blank, null and unreadable
 * text. Both routes must give the same elements, so the defaults and conversions here have to
 * change together with SlideElement::fromJson. The two functions that return a bare list drop the
 * failure in elementsOrNone.
 */
#include "features/slides/models/slide_elements_text.h"

#include <array>
#include <charconv>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "features/slides/models/slide_json.h"

namespace tivro {
namespace {

// The keys a text box is read from, in the order the program writes them.
enum class Key {
  // The value is both the index into kKeys and the bit number in readTextBox's `seen`, so a new
  // entry needs its name at the same place in kKeys and a case in the switch.
  id,
  type,
  rect,
  rotation,
  opacity,
  visible,
  locked,
  lockRatio,
  text,
  fontFamily,
  fontSize,
  fontWeight,
  color,
  align,
  lineHeight,
  letterSpacing,
  backgroundColor,
  backgroundPadding,
  backgroundMedia,
  blurSigma,
  shadowColor,
  shadowOffsetX,
  shadowOffsetY,
  italic,
  underline,
  autoFit,
  templateBoxId,
};
// Slot i names Key(i): rect is slot 2 in both lists. The order is also the guess for the next key,
// so text written in this order is matched without a search.
constexpr std::array<std::u16string_view, 27> kKeys = {
    u"id",          u"type",          u"rect",          u"rotation",          u"opacity",
    u"visible",     u"locked",        u"lockRatio",     u"text",              u"fontFamily",
    u"fontSize",    u"fontWeight",    u"color",         u"align",             u"lineHeight",
    u"letterSpacing", u"backgroundColor", u"backgroundPadding", u"backgroundMedia", u"blurSigma",
    u"shadowColor", u"shadowOffsetX", u"shadowOffsetY", u"italic",            u"underline",
    u"autoFit",     u"templateBoxId",
};

// A JSON number as the JSON reader keeps it: a whole number without fraction or exponent is an
// integer, any other a double.
struct Number {
  // Says which of the two fields below holds the value; the other stays 0.
  bool integer = false;
  qint64 whole = 0;
  double real = 0;
  // Whole numbers beyond 2^53 may be rounded here, which is why integer() reads `whole` directly.
  double asDouble() const { return integer ? double(whole) : real; }
};

// Must stop on the same characters as the vector test in plainRunEnd, since this one handles the
// tail of fewer than eight characters, and the whole text where SSE2 is absent.
constexpr bool isSpecial(char16_t c) {
  return c == u'"' || c == u'\\' || c < 0x20 || (c >= 0xD800 && c <= 0xDFFF);
}

// The first quote, backslash, control character or surrogate from `at` on, or `end`.
const char16_t* plainRunEnd(const char16_t* at, const char16_t* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi16(u'"');
  const __m128i backslash = _mm_set1_epi16(u'\\');
  const __m128i lastControl = _mm_set1_epi16(0x1F);
  // The top five bits of a UTF-16 unit are 11011 exactly for 0xD800..0xDFFF, so one mask and one
  // compare cover both halves of a surrogate pair.
  const __m128i surrogateBits = _mm_set1_epi16(short(0xF800));
  const __m128i surrogate = _mm_set1_epi16(short(0xD800));
  const __m128i zero = _mm_setzero_si128();
  // Loads only full blocks of eight units, so nothing past `end` is read.
  while (end - at >= 8) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(c, quote), _mm_cmpeq_epi16(c, backslash));
    // SSE2 has no unsigned 16-bit compare. Subtracting with saturation gives 0 exactly for units
    // up to 0x1F: 0x0A becomes 0, while 0x20 becomes 1.
    hit = _mm_or_si128(hit, _mm_cmpeq_epi16(_mm_subs_epu16(c, lastControl), zero));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi16(_mm_and_si128(c, surrogateBits), surrogate));
    // The mask has two bits for each 16-bit unit, hence the halving: a first hit in unit 3 sets
    // bits 6 and 7, and 6 / 2 is 3.
    if (const int mask = _mm_movemask_epi8(hit)) return at + __builtin_ctz(unsigned(mask)) / 2;
    at += 8;
  }
#endif
  while (at != end && !isSpecial(*at)) ++at;
  return at;
}

// A decimal without exponent whose digits fit a double exactly, divided by a power of ten that
// is exact too: the quotient is the correctly rounded value, as the JSON reader's is.
std::optional<double> shortDecimal(const char16_t* at, const char16_t* end) {
  // Powers of ten up to 1e22 are exact as doubles; a larger one would bring in a second rounding.
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // Reads a character at once, so the range must not be empty; readNumber has already checked the
  // number's form.
  const bool negative = *at == u'-';
  if (negative) ++at;
  qint64 digits = 0;
  int count = 0;
  // Stays -1 until the point is met, then counts the digits after it.
  int fraction = -1;
  for (; at != end; ++at) {
    if (*at == u'.') {
      fraction = 0;
      continue;
    }
    // An exponent ends up here and leaves the number to from_chars.
    if (*at < u'0' || *at > u'9') return std::nullopt;
    // Fifteen digits stay below 2^53, so `digits` converts to double without loss. Leading zeros
    // count too, which only sends a few more numbers to the slower way.
    if (++count > 15) return std::nullopt;
    digits = digits * 10 + (*at - u'0');
    if (fraction >= 0) ++fraction;
  }
  // For 1.25 the digits are 125 and the fraction 2, giving 125 / 100.
  const double value = double(digits) / kPowers[fraction < 0 ? 0 : fraction];
  // The sign goes on last, so that -0.0 keeps its negative zero.
  return negative ? -value : value;
}

// One pass over the text; every step answers false where the text leaves the plain form.
class PlainReader {
 public:
  // Keeps pointers into `text` and copies nothing, so the characters must outlive the reader.
  explicit PlainReader(QStringView text)
      : at_(reinterpret_cast<const char16_t*>(text.utf16())), end_(at_ + text.size()) {}

  // Elements read before a refusal stay in `out`; the caller has to discard them when this answers
  // false.
  bool readArray(QList<SlideElement>& out) {
    skipSpace();
    if (!take(u'[')) return false;
    skipSpace();
    if (take(u']')) return atEnd();
    for (;;) {
      TextSlideElement element;
      // An opening brace is required here, so a comma right before the closing bracket is refused,
      // as is any item that is not an object.
      if (!readTextBox(element)) return false;
      out << SlideElement(std::move(element));
      skipSpace();
      if (take(u']')) return atEnd();
      if (!take(u',')) return false;
      skipSpace();
    }
  }

 private:
  // Only white space may follow the closing bracket; anything else refuses the whole text.
  bool atEnd() {
    skipSpace();
    return at_ == end_;
  }

  void skipSpace() {
    while (at_ != end_ && (*at_ == u' ' || *at_ == u'\n' || *at_ == u'\r' || *at_ == u'\t')) ++at_;
  }

  bool take(char16_t c) {
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  // Matches a prefix only. In "nullx" the x is left standing, and the caller then refuses it
  // because it wants a comma or a closing brace.
  bool takeWord(std::u16string_view word) {
    if (std::size_t(end_ - at_) < word.size() || std::u16string_view(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // A key holds no escapes.
  bool readKey(std::u16string_view& key) {
    if (!take(u'"')) return false;
    const char16_t* start = at_;
    at_ = plainRunEnd(at_, end_);
    // A backslash, control character or surrogate in the key also stops the run, and ends the
    // direct reading here.
    if (at_ == end_ || *at_ != u'"') return false;
    key = std::u16string_view(start, std::size_t(at_ - start));
    ++at_;
    skipSpace();
    if (!take(u':')) return false;
    skipSpace();
    return true;
  }

  // The text between the quotes as it stands, escapes and all; `escapes` counts them.
  bool readRaw(std::u16string_view& raw, qsizetype& escapes) {
    if (!take(u'"')) return false;
    const char16_t* start = at_;
    escapes = 0;
    for (;;) {
      at_ = plainRunEnd(at_, end_);
      if (at_ == end_) return false;
      const char16_t c = *at_;
      if (c == u'"') break;
      if (c < 0x20) return false;
      if (c == u'\\') {
        // A backslash as the last character has no partner to look at.
        if (end_ - at_ < 2) return false;
        switch (at_[1]) {
          case u'"': case u'\\': case u'/': case u'b': case u'f': case u'n': case u'r': case u't': break;
          default: return false;  // escaped code points go to the JSON reader
        }
        ++escapes;
        // Steps over both characters, so an escaped quote is not taken for the end of the string.
        at_ += 2;
        continue;
      }
      if (c >= 0xD800 && c <= 0xDFFF) {
        // A pair of surrogates is one code point; a lone one is not text.
        if (c >= 0xDC00 || end_ - at_ < 2 || at_[1] < 0xDC00 || at_[1] > 0xDFFF) return false;
        at_ += 2;
        continue;
      }
      ++at_;
    }
    raw = std::u16string_view(start, std::size_t(at_ - start));
    ++at_;
    return true;
  }

  // Needs `raw` and `escapes` as readRaw gave them, since neither the count nor the pairs are
  // checked again.
  static QString unescaped(std::u16string_view raw, qsizetype escapes) {
    if (escapes == 0) return QString(reinterpret_cast<const QChar*>(raw.data()), qsizetype(raw.size()));
    // Each accepted escape is two characters that become one, so the length is known beforehand:
    // a\nb is four units with one escape and gives three. A wrong count would write outside the
    // buffer or leave part of it unset.
    QString out(qsizetype(raw.size()) - escapes, Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != u'\\') {
        *to++ = raw[i];
        continue;
      }
      // The step to the next character stays inside `raw`, because readRaw accepts a backslash
      // only together with its partner.
      switch (raw[++i]) {
        case u'b': *to++ = u'\b'; break;
        case u'f': *to++ = u'\f'; break;
        case u'n': *to++ = u'\n'; break;
        case u'r': *to++ = u'\r'; break;
        case u't': *to++ = u'\t'; break;
        default: *to++ = raw[i]; break;  // the quote, the backslash and the slash stand for themselves
      }
    }
    return out;
  }

  // Takes the longest JSON number at the cursor and leaves what follows to the caller. Whole
  // numbers become integers; the others try shortDecimal first and then from_chars.
  bool readNumber(Number& out) {
    const char16_t* start = at_;
    take(u'-');
    if (at_ == end_) return false;
    // JSON allows no digits after a leading zero. For 01 the cursor stops at the 1, where the
    // caller finds no comma or brace and refuses.
    if (*at_ == u'0') {
      ++at_;
    } else if (*at_ >= u'1' && *at_ <= u'9') {
      while (at_ != end_ && *at_ >= u'0' && *at_ <= u'9') ++at_;
    } else {
      return false;
    }
    bool whole = true;
    if (at_ != end_ && *at_ == u'.') {
      whole = false;
      ++at_;
      // JSON wants at least one digit after the point, so "1." is refused.
      if (!digits()) return false;
    }
    if (at_ != end_ && (*at_ == u'e' || *at_ == u'E')) {
      whole = false;
      ++at_;
      if (at_ != end_ && (*at_ == u'+' || *at_ == u'-')) ++at_;
      if (!digits()) return false;
    }
    const std::ptrdiff_t length = at_ - start;
    if (whole) {
      // Up to 18 digits always fit; longer ones the JSON reader may keep unsigned or as a double.
      const bool negative = *start == u'-';
      if (length - (negative ? 1 : 0) > 18) return false;
      qint64 value = 0;
      for (const char16_t* d = start + (negative ? 1 : 0); d != at_; ++d) value = value * 10 + (*d - u'0');
      out = {.integer = true, .whole = negative ? -value : value};
      return true;
    }
    if (const std::optional<double> quick = shortDecimal(start, at_)) {
      out = {.integer = false, .real = *quick};
      return true;
    }
    // from_chars works on char, not UTF-16. The narrowing below loses nothing, as the checks above
    // admit only digits, signs, the point and e or E.
    std::array<char, 40> ascii{};
    if (length > std::ptrdiff_t(ascii.size())) return false;
    for (std::ptrdiff_t i = 0; i < length; ++i) ascii[std::size_t(i)] = char(start[i]);
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + length, value);
    // A value out of range for a double, such as 1e999, is an error here and goes to the JSON
    // reader.
    if (error != std::errc() || end != ascii.data() + length) return false;
    out = {.integer = false, .real = value};
    return true;
  }

  bool digits() {
    const char16_t* start = at_;
    while (at_ != end_ && *at_ >= u'0' && *at_ <= u'9') ++at_;
    return at_ != start;
  }

  // Null reads as absent.
  bool readOptionalString(std::optional<QString>& out) {
    // `out` stays empty, so the caller's default applies just as for a missing key.
    if (takeWord(u"null")) return true;
    std::u16string_view raw;
    qsizetype escapes = 0;
    if (!readRaw(raw, escapes)) return false;
    out = unescaped(raw, escapes);
    return true;
  }

  // A string only compared: kept as it stands when it holds no escapes.
  bool readOptionalWord(std::optional<std::u16string_view>& out, std::optional<QString>& escaped) {
    if (takeWord(u"null")) return true;
    std::u16string_view raw;
    qsizetype escapes = 0;
    if (!readRaw(raw, escapes)) return false;
    if (escapes == 0) {
      out = raw;
    } else {
      // The view in `out` points into `escaped`, so the caller must keep that string alive and
      // unchanged for as long as it uses the view.
      escaped = unescaped(raw, escapes);
      out = std::u16string_view(reinterpret_cast<const char16_t*>(escaped->utf16()), std::size_t(escaped->size()));
    }
    return true;
  }

  bool readOptionalNumber(std::optional<Number>& out) {
    if (takeWord(u"null")) return true;
    Number value;
    if (!readNumber(value)) return false;
    out = value;
    return true;
  }

  // The literal only; null is no literal.
  bool readBoolLiteral(std::optional<bool>& out) {
    if (takeWord(u"true")) {
      out = true;
    } else if (takeWord(u"false")) {
      out = false;
    } else if (!takeWord(u"null")) {
      return false;
    }
    return true;
  }

  static double number(const std::optional<Number>& value, double fallback) {
    return value ? value->asDouble() : fallback;
  }

  // A weight written 600 is taken as it is, while 600.0 was kept as a double and goes through
  // slide_json::integerPart.
  static qint64 integer(const std::optional<Number>& value, qint64 fallback) {
    if (!value) return fallback;
    return value->integer ? value->whole : slide_json::integerPart(value->real);
  }

  // Defaults and size limits repeat those in SlideRect::fromJson; a change in one must be made in
  // the other.
  bool readRect(SlideRect& out) {
    if (takeWord(u"null")) {
      out = SlideRect{};
      return true;
    }
    if (!take(u'{')) return false;
    std::array<std::optional<Number>, 4> values;
    std::array<bool, 4> seen{};
    skipSpace();
    if (!take(u'}')) {
      for (;;) {
        std::u16string_view key;
        if (!readKey(key)) return false;
        const std::size_t index = key == u"x" ? 0 : key == u"y" ? 1 : key == u"w" ? 2 : key == u"h" ? 3 : 4;
        // Unknown and repeated keys both end the direct reading, so what they mean is decided by
        // the JSON reader alone.
        if (index == 4 || seen[index]) return false;
        seen[index] = true;
        if (!readOptionalNumber(values[index])) return false;
        skipSpace();
        if (take(u'}')) break;
        if (!take(u',')) return false;
        skipSpace();
      }
    }
    // A missing or null width becomes 0.2, a stored 0 becomes 0.0005 and a stored 3 becomes 1. The
    // position is not limited.
    out = {number(values[0], 0), number(values[1], 0), SlideRect::storedSize(number(values[2], 0.2), 0.2),
           SlideRect::storedSize(number(values[3], 0.1), 0.1)};
    return true;
  }

  // Collects all values in locals first and fills `e` only once the whole object is accepted,
  // because keys may come in any order and type can rule the element out.
  bool readTextBox(TextSlideElement& e) {
    if (!take(u'{')) return false;
    std::optional<QString> id, text, backgroundMedia, templateBoxId;
    std::optional<std::u16string_view> type, fontFamily, align;
    // These own the characters the views above may point to, so they must live as long as those.
    std::optional<QString> typeText, fontFamilyText, alignText;  // where they held escapes
    std::optional<Number> rotation, opacity, fontSize, fontWeight, color, lineHeight, letterSpacing,
        backgroundColor, backgroundPadding, blurSigma, shadowColor, shadowOffsetX, shadowOffsetY;
    std::optional<bool> visible, locked, lockRatio, italic, underline, autoFit;
    SlideRect rect{};
    // One bit for each key already met; the 27 keys fit into 32 bits.
    quint32 seen = 0;
    // The slot after the last key. If type is left out, rect misses slot 1, the search finds it in
    // slot 2, and the next guess is slot 3.
    std::size_t expected = 0;
    skipSpace();
    if (take(u'}')) return false;  // no id
    for (;;) {
      std::u16string_view name;
      if (!readKey(name)) return false;
      std::size_t index = expected < kKeys.size() && kKeys[expected] == name ? expected : kKeys.size();
      for (std::size_t k = 0; index == kKeys.size() && k < kKeys.size(); ++k)
        if (kKeys[k] == name) index = k;
      // A key counts as met even when its value was null, so a second one is refused in that case
      // too.
      if (index == kKeys.size() || (seen & (1u << index))) return false;
      seen |= 1u << index;
      expected = index + 1;
      bool read = false;
      switch (Key(index)) {
        case Key::id: read = readOptionalString(id); break;
        case Key::type: read = readOptionalWord(type, typeText); break;
        case Key::rect: read = readRect(rect); break;
        case Key::rotation: read = readOptionalNumber(rotation); break;
        case Key::opacity: read = readOptionalNumber(opacity); break;
        case Key::visible: read = readBoolLiteral(visible); break;
        case Key::locked: read = readBoolLiteral(locked); break;
        case Key::lockRatio: read = readBoolLiteral(lockRatio); break;
        case Key::text: read = readOptionalString(text); break;
        case Key::fontFamily: read = readOptionalWord(fontFamily, fontFamilyText); break;
        case Key::fontSize: read = readOptionalNumber(fontSize); break;
        case Key::fontWeight: read = readOptionalNumber(fontWeight); break;
        case Key::color: read = readOptionalNumber(color); break;
        case Key::align: read = readOptionalWord(align, alignText); break;
        case Key::lineHeight: read = readOptionalNumber(lineHeight); break;
        case Key::letterSpacing: read = readOptionalNumber(letterSpacing); break;
        case Key::backgroundColor: read = readOptionalNumber(backgroundColor); break;
        case Key::backgroundPadding: read = readOptionalNumber(backgroundPadding); break;
        case Key::backgroundMedia: read = readOptionalString(backgroundMedia); break;
        case Key::blurSigma: read = readOptionalNumber(blurSigma); break;
        case Key::shadowColor: read = readOptionalNumber(shadowColor); break;
        case Key::shadowOffsetX: read = readOptionalNumber(shadowOffsetX); break;
        case Key::shadowOffsetY: read = readOptionalNumber(shadowOffsetY); break;
        case Key::italic: read = readBoolLiteral(italic); break;
        case Key::underline: read = readBoolLiteral(underline); break;
        case Key::autoFit: read = readBoolLiteral(autoFit); break;
        case Key::templateBoxId: read = readOptionalString(templateBoxId); break;
      }
      if (!read) return false;
      skipSpace();
      if (take(u'}')) break;
      if (!take(u',')) return false;
      skipSpace();
    }
    // Reached for a missing id and for a null one; an empty string is accepted as an id.
    if (!id) return false;  // a fresh id is made by the JSON reader's path
    // The exact name skips the costlier comparison. Otherwise spaces and case are ignored, so "
    // Image " is left to the JSON reader, while an unknown type is still read as a text box.
    if (type && *type != u"text") {
      const QString kind = QStringView(type->data(), qsizetype(type->size())).trimmed().toString().toLower();
      if (kind == u"image" || kind == u"video" || kind == u"shape") return false;
    }
    e.id = std::move(*id);
    e.rect = rect;
    e.rotation = number(rotation, 0);
    e.opacity = number(opacity, 1);
    e.visible = visible.value_or(true);
    e.locked = locked.value_or(false);
    e.lockRatio = lockRatio.value_or(false);
    e.text = text.value_or(QString());
    // A missing family and this one both leave the field as TextSlideElement sets it, so the
    // literal has to match that initial value.
    if (fontFamily && *fontFamily != u"VUV Ozor")  // else the default, without a copy
      e.fontFamily = QString(reinterpret_cast<const QChar*>(fontFamily->data()), qsizetype(fontFamily->size()));
    e.fontSize = number(fontSize, 56);
    e.fontWeightValue = integer(fontWeight, 600);
    // The literal is unsigned, so the fallback is 4294967295 and not -1.
    e.colorValue = integer(color, 0xFFFFFFFF);
    e.textAlign = align ? slideTextAlignFromName(QStringView(align->data(), qsizetype(align->size())))
                        : SlideTextAlign::center;
    e.lineHeight = number(lineHeight, 1.2);
    e.letterSpacing = number(letterSpacing, 0);
    e.backgroundColorValue = integer(backgroundColor, 0);
    e.backgroundPadding = number(backgroundPadding, 8);
    e.backgroundMediaPath = backgroundMedia.value_or(QString());
    e.blurSigma = number(blurSigma, 0);
    e.shadowColorValue = integer(shadowColor, 0);
    e.shadowOffsetX = number(shadowOffsetX, 0);
    e.shadowOffsetY = number(shadowOffsetY, 0);
    e.italic = italic.value_or(false);
    e.underline = underline.value_or(false);
    e.autoFit = autoFit.value_or(true);
    // Stays optional, unlike the text and the media path, so a missing id can be told from an
    // empty one.
    e.templateBoxId = std::move(templateBoxId);
    return true;
  }

  // Must be declared before `end_`, whose initializer uses it; members are initialized in order of
  // declaration.
  const char16_t* at_;
  const char16_t* end_;
};

}  // namespace

std::optional<QList<SlideElement>> readPlainTextBoxes(QStringView text) {
  QList<SlideElement> out;
  PlainReader reader(text);
  // The reader may have filled part of `out`; returning none keeps a half-read list from reaching
  // the caller.
  if (!reader.readArray(out)) return std::nullopt;
  return out;
}

namespace {

using Elements = QList<SlideElement>;

// Handles any text, including what the direct reading refused, and starts again from the
// beginning.
StoredRead<Elements> parseStoredElements(const QString& key, QStringView text) {
  const QString stored = text.toString();
  // Blank text is not valid JSON, so it has to be caught before the parse to count as an empty
  // list.
  if (stored.trimmed().isEmpty()) return StoredRead<Elements>::of(key, {});
  const StoredRead<StoredJson> json = parseStoredJson(key, stored);
  // There is no JSON to walk; `map` only changes the read to the element type, and its function
  // supplies the matching signature.
  if (!json.hasValue()) return json.map([](const StoredJson&) { return Elements{}; });
  if (json.value().is_null()) return StoredRead<Elements>::of(key, {});
  if (!json.value().is_array()) return StoredRead<Elements>::unreadable(key, stored, QStringLiteral("not a list"));
  Elements out;
  // A throw while reading one element makes the whole list unreadable; elements already collected
  // are dropped rather than returned as if complete.
  try {
    for (const auto& item : json.value())
      if (item.is_object()) out << SlideElement::fromJson(item);
  } catch (const std::exception& e) {
    return StoredRead<Elements>::unreadable(key, stored, QString::fromUtf8(e.what()));
  }
  return StoredRead<Elements>::of(key, std::move(out));
}

// An unreadable list and an empty one look the same after this, so a caller that has to tell them
// apart needs readStoredSlideElements.
Elements elementsOrNone(const StoredRead<Elements>& read) { return read.hasValue() ? read.value() : Elements{}; }

}  // namespace

StoredRead<QList<SlideElement>> readStoredSlideElements(const QString& key, QStringView text) {
  // Blank text and a bare null fail at the opening bracket, so they too are settled by the second
  // route.
  if (std::optional<Elements> plain = readPlainTextBoxes(text)) return StoredRead<Elements>::of(key, std::move(*plain));
  return parseStoredElements(key, text);
}

QString storedSlideElementsKey(const QString& slideName) { return QStringLiteral("contents of slide “%1”").arg(slideName); }

QList<SlideElement> parseSlideElementsText(QStringView text) {
  // The key would only appear in a failure, which elementsOrNone discards.
  return elementsOrNone(parseStoredElements(QStringLiteral("slide elements"), text));
}

QList<SlideElement> readSlideElementsText(QStringView text) {
  return elementsOrNone(readStoredSlideElements(QStringLiteral("slide elements"), text));
}

}  // namespace tivro
