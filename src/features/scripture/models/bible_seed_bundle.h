#pragma once
// The seed bundle: a JSON document of whole translations with their verse rows. The program
// ships one as an asset; cloud backup writes and restores translations in the same form.
#include <QString>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <vector>

namespace tivro {

// A bundle that cannot be read or imported; the message is meant for the operator.
class BibleFormatError : public std::runtime_error {
 public:
  explicit BibleFormatError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// Members of the wrong kind throw BibleFormatError. Text members read any value but null as
// its text; numbers must be finite and fit 32 bits (a fraction is cut toward zero).
struct BibleSeedVerseRow {
  QString book;
  int chapter = 0;
  int verse = 0;
  QString verseText;

  bool operator==(const BibleSeedVerseRow&) const = default;
  static BibleSeedVerseRow fromJson(const nlohmann::ordered_json& json);
};

struct BibleTranslationSeed {
  QString id;
  QString version;
  QString displayName;
  QString source;
  bool bundled = false;
  bool publicDomain = false;
  std::vector<BibleSeedVerseRow> rows;

  bool operator==(const BibleTranslationSeed&) const = default;
  static BibleTranslationSeed fromJson(const nlohmann::ordered_json& json);
};

struct BibleSeedBundle {
  std::vector<BibleTranslationSeed> translations;

  bool operator==(const BibleSeedBundle&) const = default;
  static BibleSeedBundle fromJson(const nlohmann::ordered_json& json);
  // Parses the text first; text that is not JSON, or not a JSON object, fails with the
  // parser's words.
  static BibleSeedBundle fromText(const QByteArray& utf8);
};

}  // namespace tivro
