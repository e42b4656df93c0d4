/*
 * Reads seed bundle JSON into plain structs, from the text down through bundle and translations to
 * verse rows. Small helpers fetch the members and settle what an absent, null or oddly typed value
 * becomes. Text and flags are read leniently, while numbers that cannot be held in an int raise
 * BibleFormatError. Checks on content, such as known books or positive verse numbers, are left to
 * normalizeBibleTranslation.
 */
#include "features/scripture/models/bible_seed_bundle.h"

#include <QByteArray>

#include "platform/async/outside_read.h"

#include <cmath>
#include <limits>

namespace tivro {

using Json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;
namespace {

// A missing key and an explicit null both give nullptr, so the readers below treat them alike.
const Json* memberOf(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

// A value that is not a string is kept as its JSON text: the number 42 becomes "42" and true
// becomes "true".
QString textOf(const Json& object, const char* key) {
  const Json* v = memberOf(object, key);
  if (!v) return {};
  if (v->is_string()) return QString::fromStdString(v->get_ref<const std::string&>());
  return QString::fromStdString(v->dump());
}

// Nothing but a JSON true counts; the string "true" or the number 1 reads as false.
bool flagOf(const Json& object, const char* key) {
  const Json* v = memberOf(object, key);
  return v && v->is_boolean() && v->get<bool>();
}

[[noreturn]] void unreadable(const char* key) {
  throw BibleFormatError(u"Bible seed bundle has an unreadable \"%1\" value."_s.arg(QLatin1String(key)));
}

// No cast of an out-of-range double: that would be undefined, not merely wrong.
int numberOf(const Json& object, const char* key) {
  const Json* v = memberOf(object, key);
  // An absent chapter or verse becomes 0 here, which the normalizer later rejects as below 1.
  if (!v) return 0;
  constexpr qint64 lo = std::numeric_limits<int>::min();
  constexpr qint64 hi = std::numeric_limits<int>::max();
  // Unsigned values go first because the library's integer test accepts them too, and one above
  // the signed 64-bit maximum would not survive being read as signed.
  if (v->is_number_unsigned()) {
    const auto n = v->get<std::uint64_t>();
    if (n > std::uint64_t(hi)) unreadable(key);
    return int(n);
  }
  if (v->is_number_integer()) {
    const auto n = v->get<std::int64_t>();
    if (n < lo || n > hi) unreadable(key);
    return int(n);
  }
  if (v->is_number_float()) {
    // Cutting the fraction before the range test lets 2147483647.9 pass as 2147483647, while
    // 2147483648.0 is refused.
    const double d = std::trunc(v->get<double>());
    if (!std::isfinite(d) || d < double(lo) || d > double(hi)) unreadable(key);
    return int(d);
  }
  // Strings, booleans, arrays and objects end here, so a chapter written as "3" in quotes is
  // refused.
  unreadable(key);
}

// The object entries of an array member; other entries are skipped, other values give none.
template <class F>
void forEachObject(const Json& object, const char* key, F f) {
  const Json* v = memberOf(object, key);
  if (!v || !v->is_array()) return;
  for (const Json& e : *v)
    if (e.is_object()) f(e);
}

}  // namespace

BibleSeedVerseRow BibleSeedVerseRow::fromJson(const Json& json) {
  return {textOf(json, "book"), numberOf(json, "chapter"), numberOf(json, "verse"), textOf(json, "verse_text")};
}

BibleTranslationSeed BibleTranslationSeed::fromJson(const Json& json) {
  BibleTranslationSeed seed{textOf(json, "id"),           textOf(json, "version"),   textOf(json, "display_name"),
                            textOf(json, "source"),       flagOf(json, "bundled"),   flagOf(json, "public_domain"),
                            {}};
  if (const Json* rows = memberOf(json, "rows"); rows && rows->is_array()) seed.rows.reserve(rows->size());
  forEachObject(json, "rows", [&](const Json& row) { seed.rows.push_back(BibleSeedVerseRow::fromJson(row)); });
  return seed;
}

BibleSeedBundle BibleSeedBundle::fromJson(const Json& json) {
  BibleSeedBundle bundle;
  if (!json.is_object()) throw BibleFormatError(u"Bible seed bundle must be a JSON object."_s);
  forEachObject(json, "translations",
                [&](const Json& t) { bundle.translations.push_back(BibleTranslationSeed::fromJson(t)); });
  return bundle;
}

BibleSeedBundle BibleSeedBundle::fromText(const QByteArray& utf8) {
  // Parsing and conversion both run inside the first callable; the second builds the error from
  // the reason it is handed.
  return readOutside<BibleFormatError>([&] { return fromJson(Json::parse(utf8.begin(), utf8.end())); },
                                       [](const QString& why) {
                                         return BibleFormatError(u"Bible seed bundle is not valid JSON (%1)."_s.arg(why));
                                       });
}

}  // namespace tivro
