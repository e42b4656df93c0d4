/*
 * Looks values up in channel maps by key and kind, and parses colours and fit words. The find
 * functions share one lookup and differ in the kind they accept; the read functions report success
 * and write their result only then. Colours go through parseDrawnColor, which hands strings to
 * parseHexColor and masks integers itself.
 */
#include "scene/channel_reads.h"

#include <algorithm>
#include <cmath>

namespace tivro {
namespace {

const EncodableValue* lookup(const EncodableMap& map, const char* key) {
  const QString name = QString::fromUtf8(key);
  return map.find(QStringView(name));
}

// The kind must match exactly: a value held as int32 is not found by findInt64. readInteger and
// readNumber serve callers that take either width.
const EncodableValue* findKind(const EncodableMap& map, const char* key, EncodableKind kind) {
  const EncodableValue* value = lookup(map, key);
  return value && value->kind() == kind ? value : nullptr;
}

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

}  // namespace

const EncodableValue* findInt32(const EncodableMap& map, const char* key) {
  return findKind(map, key, EncodableKind::int32);
}
const EncodableValue* findInt64(const EncodableMap& map, const char* key) {
  return findKind(map, key, EncodableKind::int64);
}
const EncodableValue* findDouble(const EncodableMap& map, const char* key) {
  return findKind(map, key, EncodableKind::float64);
}
const EncodableValue* findBool(const EncodableMap& map, const char* key) {
  return findKind(map, key, EncodableKind::boolean);
}
const EncodableMap* findMap(const EncodableMap& map, const char* key) {
  const EncodableValue* value = lookup(map, key);
  return value ? value->asMap() : nullptr;
}
const QString* findString(const EncodableMap& map, const char* key) {
  const EncodableValue* value = lookup(map, key);
  return value ? value->asString() : nullptr;
}
const EncodableList* findList(const EncodableMap& map, const char* key) {
  const EncodableValue* value = lookup(map, key);
  return value ? value->asList() : nullptr;
}

bool readBool(const EncodableMap& map, const char* key, bool& out) {
  const EncodableValue* value = findBool(map, key);
  if (!value) return false;
  // findBool has checked the kind, so there is a value to dereference; on a miss, out keeps what
  // the caller put in it.
  out = *value->asBool();
  return true;
}

bool readNumber(const EncodableMap& map, const char* key, double& out) {
  const EncodableValue* value = lookup(map, key);
  if (!value) return false;
  const std::optional<double> number = value->asNumber();
  if (!number || !std::isfinite(*number)) return false;
  out = *number;
  return true;
}

bool readInteger(const EncodableMap& map, const char* key, qint64& out) {
  const EncodableValue* value = lookup(map, key);
  if (!value) return false;
  const std::optional<std::int64_t> number = value->asInteger();
  if (!number) return false;
  out = *number;
  return true;
}

// The colour is written only on success. Six digits get an opaque alpha, so "#336699" becomes
// 0xFF336699; a text that is neither six nor eight characters after the "#" is refused.
bool parseHexColor(const QString& text, DrawnColor& color) {
  QString digits = text.startsWith(u'#') ? text.mid(1) : text;
  if (digits.size() == 6) {
    digits.prepend(QStringLiteral("FF"));
  } else if (digits.size() != 8) {
    return false;
  }
  // As a formatted read of a hexadecimal number: leading blanks, a sign and "0x" are taken, and
  // reading stops at the first character that cannot continue the number.
  qsizetype i = 0;
  while (i < digits.size() && digits[i].isSpace()) ++i;
  bool negative = false;
  if (i < digits.size() && (digits[i] == u'+' || digits[i] == u'-')) negative = digits[i++] == u'-';
  // The prefix is skipped only when a hex digit follows it; otherwise its 0 is read as the whole
  // number. It counts toward the eight characters: "0x112233" gives 0x00112233.
  if (i + 2 < digits.size() && digits[i] == u'0' && (digits[i + 1] == u'x' || digits[i + 1] == u'X') &&
      hexDigit(digits[i + 2]) >= 0) {
    i += 2;
  }
  quint32 value = 0;
  bool any = false;
  for (; i < digits.size() && hexDigit(digits[i]) >= 0; ++i) {
    // At most eight digits get here, so the shifts fill the 32 bits without losing any: "80FF0000"
    // ends as 0x80FF0000.
    value = (value << 4) | quint32(hexDigit(digits[i]));
    any = true;
  }
  if (!any) return false;
  // A minus sign wraps within 32 bits: "-0000001" gives 0xFFFFFFFF.
  color = DrawnColor::fromArgb(negative ? quint32(0) - value : value);
  return true;
}

bool parseDrawnColor(const EncodableValue& value, DrawnColor& color) {
  // A string is settled here even when it does not parse; it is not tried as an integer.
  if (const QString* text = value.asString()) return parseHexColor(*text, color);
  if (const std::optional<std::int64_t> number = value.asInteger()) {
    color = DrawnColor::fromArgb(quint32(quint64(*number) & 0xFFFFFFFFu));
    return true;
  }
  return false;
}

DrawnFit parseDrawnFit(const QString& word) {
  const QString lower = lowerCaseAscii(word);
  if (lower == u"stretch" || lower == u"fill") return DrawnFit::Stretch;
  if (lower == u"contain" || lower == u"fittoscreen" || lower == u"fit_to_screen") return DrawnFit::Contain;
  // Unknown words, the empty one included, mean Cover.
  return DrawnFit::Cover;
}

QString lowerCaseAscii(const QString& text) {
  QString lower = text;
  for (QChar& c : lower) {
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
  }
  return lower;
}

}  // namespace tivro
