/*
 * Turns typed reference text into a book, a chapter and optional verses, or into an error code
 * with a message for the operator. The text is normalised by the catalogue, the book alias is cut
 * from its front, and the rest is split by shape before its digits become numbers. Shape errors
 * are therefore found before range errors. A successful result carries the reference's own label
 * as its message.
 */
#include "features/scripture/models/scripture_reference_parser.h"

#include <limits>

namespace tivro {

using namespace Qt::StringLiterals;
namespace {

// QChar::isDigit would also accept digits of other scripts, for which subtracting u'0' in numberOf
// gives wrong values.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The ASCII digits at `pos`; advances past them. Empty when there are none.
QStringView digitsAt(QStringView text, qsizetype& pos) {
  const qsizetype start = pos;
  while (pos < text.size() && isDigit(text[pos])) ++pos;
  // The result is a view into the caller's text, which must outlive it.
  return text.sliced(start, pos - start);
}

// A digit string as a 64-bit number; none when it does not fit.
std::optional<qint64> numberOf(QStringView digits) {
  qint64 value = 0;
  for (const QChar c : digits) {
    const int d = c.unicode() - u'0';
    // The test comes before the multiplication, since signed overflow is undefined. With
    // 922337203685477580 read so far, a further 7 just reaches the 64-bit maximum, while an 8
    // returns none.
    if (value > (std::numeric_limits<qint64>::max() - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  return value;
}

// The rest after the book, split as chapter [":" start ["-" end]]; none for any other shape.
struct VerseParts {
  QStringView chapter, start, end;
  bool hasVerse = false, hasEnd = false;
};

// "3", "3:16" and "3:16-18" are accepted; "3:", "3:16-" and "3:16-18:2" are not. The parts stay
// digit strings here, so 0 or an oversized number passes this step.
std::optional<VerseParts> splitVerseParts(QStringView rest) {
  VerseParts parts;
  qsizetype pos = 0;
  parts.chapter = digitsAt(rest, pos);
  if (parts.chapter.isEmpty()) return std::nullopt;
  if (pos == rest.size()) return parts;
  if (rest[pos] != u':') return std::nullopt;
  ++pos;
  parts.start = digitsAt(rest, pos);
  if (parts.start.isEmpty()) return std::nullopt;
  parts.hasVerse = true;
  if (pos == rest.size()) return parts;
  if (rest[pos] != u'-') return std::nullopt;
  ++pos;
  parts.end = digitsAt(rest, pos);
  if (parts.end.isEmpty() || pos != rest.size()) return std::nullopt;
  parts.hasEnd = true;
  return parts;
}

// "3 16" and "3 16-18" are read as "3:16" and "3:16-18"; only that exact shape.
QString withVerseColon(QString rest) {
  const qsizetype space = rest.indexOf(u' ');
  if (space <= 0) return rest;
  QString candidate = rest;
  // Only the first blank is replaced. "3 16-18" becomes "3:16-18" and is taken, but "3 16 18"
  // becomes "3:16 18", fails the split and is returned unchanged.
  candidate[space] = u':';
  const std::optional<VerseParts> parts = splitVerseParts(candidate);
  return parts && parts->hasVerse ? candidate : rest;
}

const QString kEmpty = u"Enter a Bible reference."_s;
const QString kUnknownBook = u"Unknown book. Try a standard Bible book name or abbreviation."_s;
const QString kMissingChapter = u"Add a chapter number to the reference."_s;
const QString kMalformed = u"Use Chapter, Chapter:Verse, or Chapter:Start-End."_s;
const QString kInvalidChapter = u"Chapter numbers must be 1 or greater."_s;
const QString kInvalidVerse = u"Verse numbers must be 1 or greater."_s;
const QString kReversed = u"Start verse must be before end verse."_s;

}  // namespace

QString ScriptureReference::label() const {
  QString text = bookName + u' ' + QString::number(chapter);
  // A chapter reference ends here; a range below always takes the hyphen, so the label can be
  // parsed again.
  if (kind == ScriptureReferenceKind::chapterOnly || !startVerse) return text;
  text += u':' + QString::number(*startVerse);
  if (kind == ScriptureReferenceKind::verseRange && endVerse) text += u'-' + QString::number(*endVerse);
  return text;
}

ScriptureParseResult ScriptureParseResult::success(ScriptureReference reference) {
  ScriptureParseResult result;
  // The label is read first, because the next line moves the reference's strings out.
  result.message_ = reference.label();
  result.reference_ = std::move(reference);
  return result;
}

ScriptureParseResult ScriptureParseResult::failure(ScriptureParseErrorCode code, QString message) {
  ScriptureParseResult result;
  result.errorCode_ = code;
  result.message_ = std::move(message);
  return result;
}

ScriptureParseResult ScriptureReferenceParser::parse(const QString& text) const {
  using Code = ScriptureParseErrorCode;
  const QString normalized = ScriptureBookCatalog::normalizeReferenceInput(text);
  if (normalized.isEmpty()) return ScriptureParseResult::failure(Code::emptyInput, kEmpty);
  const std::optional<ScriptureBookMatch> match = catalog_->matchInput(normalized);
  if (!match) return ScriptureParseResult::failure(Code::unknownBook, kUnknownBook);

  // The alias length fits the normalised text exactly, because matchInput compared the alias with
  // that same text.
  QString rest = normalized.mid(match->alias.size());
  qsizetype lead = 0;
  while (lead < rest.size() && rest[lead].isSpace()) ++lead;
  rest = withVerseColon(rest.mid(lead));
  if (rest.isEmpty()) return ScriptureParseResult::failure(Code::missingChapter, kMissingChapter);

  const std::optional<VerseParts> parts = splitVerseParts(rest);
  if (!parts) {
    // A rest that starts with a digit has a chapter but a bad shape, as in "john 3:"; otherwise,
    // as in "john abc", no chapter was given. The emptiness check above is what allows front().
    return isDigit(rest.front()) ? ScriptureParseResult::failure(Code::malformedVerseSyntax, kMalformed)
                                 : ScriptureParseResult::failure(Code::missingChapter, kMissingChapter);
  }
  ScriptureReference reference{match->book->id, match->book->name};
  const std::optional<qint64> chapter = numberOf(parts->chapter);
  // Chapter 0 and a number too large for 64 bits get the same error. No upper limit by book is
  // applied, so "john 99" parses.
  if (!chapter || *chapter < 1) return ScriptureParseResult::failure(Code::invalidChapter, kInvalidChapter);
  reference.chapter = *chapter;
  if (!parts->hasVerse) return ScriptureParseResult::success(std::move(reference));

  const std::optional<qint64> start = numberOf(parts->start);
  // An end too large to read counts as absent.
  const std::optional<qint64> endRead = parts->hasEnd ? numberOf(parts->end) : std::nullopt;
  const bool hasEnd = endRead.has_value();
  const qint64 end = endRead.value_or(0);
  if (!start || *start < 1 || (hasEnd && end < 1))
    return ScriptureParseResult::failure(Code::invalidVerse, kInvalidVerse);
  // Equal ends pass, so "3:16-16" is accepted.
  if (hasEnd && end < *start) return ScriptureParseResult::failure(Code::reversedVerseRange, kReversed);
  reference.startVerse = *start;
  // A single verse stores its number as both start and end, so callers can treat it as a range of
  // one.
  reference.endVerse = hasEnd ? end : *start;
  // The kind follows what was read, not whether the ends differ: "3:16-16" stays a verseRange and
  // is labelled with both numbers.
  reference.kind = hasEnd ? ScriptureReferenceKind::verseRange : ScriptureReferenceKind::singleVerse;
  return ScriptureParseResult::success(std::move(reference));
}

}  // namespace tivro
