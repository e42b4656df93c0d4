/*
 * Parses RTF bytes in a single pass into paragraphs of styled runs, and holds the text helpers
 * used on the result. The main loop sends each byte to group, control or literal handling; visible
 * characters all pass through emitChar(), which styles them, and endParagraph() turns the
 * collected runs into a paragraph. Character formatting is saved at each opening brace and
 * restored at the closing one, while paragraph formatting lives in the parser and survives braces.
 * Font and colour tables must precede the text that refers to them, because styles are resolved as
 * each character arrives.
 */
#include "tivro_propresenter/src/rtf/rtf_reader.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace tivro {

QString rtfAlignText(RtfAlign align) {
  switch (align) {
    case RtfAlign::left: return QStringLiteral("RtfAlign.left");
    case RtfAlign::center: return QStringLiteral("RtfAlign.center");
    case RtfAlign::right: return QStringLiteral("RtfAlign.right");
    case RtfAlign::justify: return QStringLiteral("RtfAlign.justify");
  }
  // Reached only by a value outside the enum.
  return {};
}

RtfRun RtfRun::withText(QString newText) const {
  RtfRun copy = *this;
  copy.text = std::move(newText);
  return copy;
}

// Leaves the text out of the comparison. The parser relies on this to decide whether a character
// extends the last run or starts another.
bool RtfRun::sameStyle(const RtfRun& other) const {
  return font == other.font && size == other.size && bold == other.bold && italic == other.italic &&
         underline == other.underline && color == other.color;
}

QString RtfParagraph::text() const {
  QString out;
  for (const RtfRun& run : runs) out += run.text;
  return out;
}

// Paragraphs are joined with the same character that a line control word puts inside a paragraph,
// so the two kinds of break look alike in the result.
QString RtfText::plainText() const {
  QStringList lines;
  lines.reserve(paragraphs.size());
  for (const RtfParagraph& paragraph : paragraphs) lines << paragraph.text();
  return lines.join(QLatin1Char('\n'));
}

std::optional<RtfParagraph> RtfText::firstParagraph() const {
  if (paragraphs.isEmpty()) return std::nullopt;
  return paragraphs.first();
}

// U+FEFF, the zero-width no-break space, is not a space to Qt but shows nothing either, so it is
// added here.
bool ppIsSpace(QChar c) { return c.isSpace() || c.unicode() == 0xFEFF; }

QString ppTrimmed(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && ppIsSpace(text[start])) ++start;
  while (end > start && ppIsSpace(text[end - 1])) --end;
  return text.mid(start, end - start);
}

// An empty string counts as blank.
bool ppIsBlank(const QString& text) {
  for (QChar c : text) {
    if (!ppIsSpace(c)) return false;
  }
  return true;
}

// Picks the run with the most non-space characters: "Hi " weighs 2 and "there" weighs 5, so the
// second wins. Ties go to the earlier run. If all runs are blank the first is returned; only text
// without runs gives nothing.
std::optional<RtfRun> RtfText::dominantRun() const {
  const RtfRun* best = nullptr;
  qsizetype bestWeight = -1;
  for (const RtfParagraph& paragraph : paragraphs) {
    for (const RtfRun& run : paragraph.runs) {
      qsizetype weight = 0;
      for (QChar c : run.text) weight += ppIsSpace(c) ? 0 : 1;
      if (!best || weight > bestWeight) {
        best = &run;
        bestWeight = weight;
      }
    }
  }
  if (!best) return std::nullopt;
  return *best;
}

namespace {

// Windows-1252 assigns printable characters to 0x80-0x9F where Latin-1 has controls; the five
// codes it leaves open stay as they are.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Outside 0x80 to 0x9F the byte equals its code point, so 0xE9 stays U+00E9.
char32_t fromCp1252(int code) {
  if (code >= 0x80 && code <= 0x9F) return kCp1252High[size_t(code - 0x80)];
  return char32_t(code);
}

// Open groups beyond this are skipped whole: real documents nest a handful of levels, and the
// saved states are the only memory a deep nest costs.
constexpr qsizetype kMaxGroupDepth = 512;

// Stops the parser from any depth. parseRtf() catches it, so it never reaches a caller.
struct BadRtf : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Table { none, fonts, colors };

// Everything a group can change and its closing brace undoes. A nested group starts as a copy, so
// skip is inherited by all groups inside a skipped one. Font -1 matches no table entry, and
// halfPoints 0 means that no size was given.
struct State {
  qint64 fontNumber = -1;
  qint64 halfPoints = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  qint64 colorIndex = 0;
  qint64 uc = 1;
  bool skip = false;
  Table table = Table::none;
};

// Groups opened by these words hold data other than body text. The match is exact, including case.
bool isSkippedDestination(const QByteArray& word) {
  static const QList<QByteArray> names = {
      "stylesheet", "info",    "listtable", "listoverridetable", "pict",       "header",
      "footer",     "object",  "filetbl",   "revtbl",            "themedata",  "colorschememapping",
      "latentstyles", "datastore", "xmlnstbl", "rsidtbl",         "generator", "mmathPr",
      "listtext"};
  return names.contains(word);
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads from a view, so the bytes must outlive the parser. The result is moved out, which makes
// each parser good for one parse().
class RtfParser {
 public:
  explicit RtfParser(QByteArrayView bytes) : bytes_(bytes) {}

  RtfText parse() {
    while (pos_ < bytes_.size()) {
      const char b = bytes_[pos_++];
      // Bare line breaks in RTF are only source layout; paragraphs end through control words.
      if (b == '\r' || b == '\n') continue;
      if (b == '\\') {
        control();
      } else if (b == '{') {
        openGroup();
      } else if (b == '}') {
        closeGroup();
      } else {
        literal(uchar(b));
      }
    }
    // The last paragraph need not be closed in the file, so it is closed here. If it was, this
    // adds an empty one, which is then trimmed with any other empty paragraphs at the end. Empty
    // paragraphs in the middle stay as blank lines.
    endParagraph();
    while (!paragraphs_.isEmpty() && paragraphs_.last().runs.isEmpty()) paragraphs_.removeLast();
    return RtfText{std::move(paragraphs_)};
  }

 private:
  // The state is saved before it is changed, so the table of the outer group is found on the stack
  // from now on. In {\fonttbl{\f0 Arial;}} the inner group has no table of its own, yet
  // activeTable() still reports fonts.
  void openGroup() {
    if (stack_.size() >= kMaxGroupDepth) {
      skipGroup();
      return;
    }
    stack_.push_back(state_);
    state_.table = Table::none;
    if (insideTable()) state_.skip = true;
  }

  // Consumes a group that is nested too deep, up to and including its closing brace.
  void skipGroup() {
    // Starts at 1 because the group's opening brace has already been read.
    qsizetype depth = 1;
    while (pos_ < bytes_.size() && depth > 0) {
      const char b = bytes_[pos_++];
      if (b == '\\') {
        // Steps over the escaped byte, so \{ and \} do not disturb the count.
        if (pos_ < bytes_.size()) ++pos_;
      } else if (b == '{') {
        ++depth;
      } else if (b == '}') {
        --depth;
      }
    }
  }

  void closeGroup() {
    // Saves a last font whose name lacks the closing semicolon before the table's state is gone.
    if (state_.table == Table::fonts) finishFont();
    // A closing brace without an opening one is ignored.
    if (!stack_.isEmpty()) {
      state_ = stack_.last();
      stack_.removeLast();
    }
  }

  bool insideTable() const {
    for (const State& saved : stack_) {
      if (saved.table != Table::none) return true;
    }
    return false;
  }

  // The innermost table wins, whether set in this group or in one around it.
  Table activeTable() const {
    if (state_.table != Table::none) return state_.table;
    for (qsizetype i = stack_.size() - 1; i >= 0; --i) {
      if (stack_[i].table != Table::none) return stack_[i].table;
    }
    return Table::none;
  }

  // Runs with the backslash already consumed. A word consists of letters, an optional minus,
  // digits and one optional space: \fs48 followed by a space and text gives the word fs with 48,
  // and the space is dropped.
  void control() {
    if (pos_ >= bytes_.size()) return;
    const char c = bytes_[pos_];
    if (isLetter(c)) {
      const qsizetype start = pos_;
      while (pos_ < bytes_.size() && isLetter(bytes_[pos_])) ++pos_;
      const QByteArray name = bytes_.sliced(start, pos_ - start).toByteArray();
      bool negative = false;
      if (pos_ < bytes_.size() && bytes_[pos_] == '-') {
        negative = true;
        ++pos_;
      }
      std::optional<qint64> parameter;
      while (pos_ < bytes_.size() && isDigit(bytes_[pos_])) {
        const qint64 digit = bytes_[pos_++] - '0';
        const qint64 value = parameter.value_or(0);
        // Checked before multiplying, because signed overflow is undefined behaviour in C++.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) throw BadRtf("parameter overflow");
        parameter = value * 10 + digit;
      }
      // A minus without digits leaves the parameter empty, so the word gets its default.
      if (parameter && negative) parameter = -*parameter;
      // Only one space belongs to the word; a second one is text.
      if (pos_ < bytes_.size() && bytes_[pos_] == ' ') ++pos_;
      word(name, parameter);
      return;
    }
    ++pos_;
    switch (c) {
      // A backslash before a line break ends the paragraph, just as the par word does.
      case '\r':
      case '\n':
        if (!state_.skip) endParagraph();
        break;
      case '\'': {
        // Too few bytes are left for two hex digits. Otherwise both are consumed even if they are
        // not hex, and then nothing is emitted: \'e9 gives 14 * 16 + 9 = 233, which is é.
        if (bytes_.size() - pos_ < 2) break;
        const int high = hexValue(bytes_[pos_]);
        const int low = hexValue(bytes_[pos_ + 1]);
        pos_ += 2;
        if (high >= 0 && low >= 0) emitChar(fromCp1252(high * 16 + low));
        break;
      }
      // Marks an optional destination. The rest of the group is skipped, and the closing brace
      // restores the former state.
      case '*': state_.skip = true; break;
      case '\\':
      case '{':
      case '}': literal(uchar(c)); break;
      case '_': emitChar(0x2011); break;
      case '~': emitChar(0x00A0); break;
      default: break;
    }
  }

  // Table words are handled before the skip test, because tables set skip themselves to keep their
  // contents out of the text; testing skip first would leave them empty.
  void word(const QByteArray& name, std::optional<qint64> parameter) {
    const Table table = activeTable();
    if (table == Table::colors) {
      if (name == "red" || name == "green" || name == "blue") {
        const qint64 value = parameter.value_or(0);
        (name == "red" ? red_ : name == "green" ? green_ : blue_) = value;
        componentSeen_ = true;
      }
      return;
    }
    if (table == Table::fonts) {
      if (name == "f") {
        // A new font number begins the next entry, so the previous name must be stored first.
        finishFont();
        definingFont_ = parameter.value_or(0);
      }
      return;
    }
    if (state_.skip) return;
    if (name == "fonttbl") {
      state_.table = Table::fonts;
      state_.skip = true;
      definingFont_ = -1;
      fontName_.clear();
    } else if (name == "colortbl") {
      state_.table = Table::colors;
      state_.skip = true;
      componentSeen_ = false;
    } else if (name == "par") {
      endParagraph();
    } else if (name == "line") {
      emitChar(0x000A);
    } else if (name == "tab") {
      emitChar(0x0009);
    } else if (name == "pard") {
      // Paragraph settings carry over from one paragraph to the next until this word resets them.
      align_.reset();
      lineHeight_.reset();
      letterSpacing_.reset();
      slValue_ = 0;
    } else if (name == "plain") {
      state_.bold = state_.italic = state_.underline = false;
    } else if (name == "ql") {
      align_ = RtfAlign::left;
    } else if (name == "qc") {
      align_ = RtfAlign::center;
    } else if (name == "qr") {
      align_ = RtfAlign::right;
    } else if (name == "qj") {
      align_ = RtfAlign::justify;
    } else if (name == "f") {
      state_.fontNumber = parameter.value_or(0);
    } else if (name == "fs") {
      // Sizes come in half points, so the default of 24 is 12 points.
      state_.halfPoints = parameter.value_or(24);
    } else if (name == "b") {
      // The bare word switches on and a 0 switches off; italic and underline follow the same rule.
      state_.bold = parameter.value_or(1) != 0;
    } else if (name == "i") {
      state_.italic = parameter.value_or(1) != 0;
    } else if (name == "ul") {
      state_.underline = parameter.value_or(1) != 0;
    } else if (name == "ulnone") {
      state_.underline = false;
    } else if (name == "cf") {
      state_.colorIndex = parameter.value_or(0);
    } else if (name == "sl") {
      slValue_ = parameter.value_or(0);
    } else if (name == "slmult") {
      // Uses the value of the preceding sl word, where 240 stands for single spacing:
      // \sl360\slmult1 gives 1.5. Zero and negative spacings leave the line height as it was.
      if (parameter == 1 && slValue_ > 0) lineHeight_ = double(slValue_) / 240.0;
    } else if (name == "expndtw") {
      // Given in twentieths of a point: 40 becomes 2 points.
      letterSpacing_ = double(parameter.value_or(0)) / 20.0;
    } else if (name == "uc") {
      state_.uc = parameter.value_or(1);
    } else if (name == "u") {
      qint64 code = parameter.value_or(0);
      // Values are written as signed 16-bit numbers, so those above 32767 appear negative: -10179
      // becomes 55357.
      if (code < 0) code += 65536;
      if (code < 0 || code > 0x10FFFF) throw BadRtf("not a code point");
      emitChar(char32_t(code));
      dropCount_ = state_.uc;
    } else if (isSkippedDestination(name)) {
      state_.skip = true;
    }
  }

  // Sends a plain byte to the table being read, or to the text if there is none.
  void literal(uchar c) {
    const Table table = activeTable();
    if (table == Table::fonts) {
      if (c == ';') {
        finishFont();
      } else {
        fontName_ += QChar(c);
      }
      return;
    }
    if (table == Table::colors) {
      if (c == ';') {
        // Stays empty when no component was named, as for the usual first semicolon. It is stored
        // all the same so that later indexes fit: in {\colortbl;\red255\green0\blue0;} index 1 is
        // 0xFFFF0000.
        std::optional<quint32> entry;
        if (componentSeen_) {
          const auto byte = [](qint64 v) { return quint32(std::clamp<qint64>(v, 0, 255)); };
          entry = 0xFF000000u | byte(red_) << 16 | byte(green_) << 8 | byte(blue_);
        }
        colors_.push_back(entry);
        red_ = green_ = blue_ = 0;
        componentSeen_ = false;
      }
      return;
    }
    if (!state_.skip) emitChar(fromCp1252(c));
  }

  // Can be called repeatedly for one font: the name is cleared each time, and an empty name stores
  // nothing. A number defined twice keeps the later name.
  void finishFont() {
    const QString name = ppTrimmed(fontName_);
    if (definingFont_ >= 0 && !name.isEmpty()) fonts_.insert(definingFont_, name);
    fontName_.clear();
  }

  void endParagraph() {
    paragraphs_.push_back(RtfParagraph{std::move(runs_), align_, lineHeight_, letterSpacing_});
    // Assigned anew because a moved-from list has no guaranteed content.
    runs_ = {};
  }

  void emitChar(char32_t code) {
    // Tested before the drop count, so characters in skipped groups do not use it up.
    if (state_.skip) return;
    if (dropCount_ >= 1) {
      --dropCount_;
      return;
    }
    RtfRun style;
    if (const auto font = fonts_.constFind(state_.fontNumber); font != fonts_.cend()) style.font = *font;
    if (state_.halfPoints >= 1) style.size = double(state_.halfPoints) / 2.0;
    style.bold = state_.bold;
    style.italic = state_.italic;
    style.underline = state_.underline;
    // Index 0 means the automatic colour, so it leaves the colour unset, as does an index past the
    // table.
    if (state_.colorIndex > 0 && state_.colorIndex < colors_.size()) style.color = colors_[state_.colorIndex];
    // Neighbouring characters of equal style share a run, even across group borders.
    if (runs_.isEmpty() || !runs_.last().sameStyle(style)) runs_.push_back(std::move(style));
    QString& text = runs_.last().text;
    // Code points above U+FFFF need two UTF-16 units: U+1F600 becomes D83D DE00.
    if (QChar::requiresSurrogates(code)) {
      text += QChar(QChar::highSurrogate(code));
      text += QChar(QChar::lowSurrogate(code));
    } else {
      text += QChar(char16_t(code));
    }
  }

  QByteArrayView bytes_;
  qsizetype pos_ = 0;
  State state_;
  QList<State> stack_;
  QHash<qint64, QString> fonts_;
  QList<std::optional<quint32>> colors_;
  qint64 definingFont_ = -1;
  QString fontName_;
  qint64 red_ = 0;
  qint64 green_ = 0;
  qint64 blue_ = 0;
  // Tells an entry that names black from an empty one, as both have all components at 0.
  bool componentSeen_ = false;
  QList<RtfParagraph> paragraphs_;
  QList<RtfRun> runs_;
  std::optional<RtfAlign> align_;
  // Held until slmult says how to read it.
  qint64 slValue_ = 0;
  std::optional<double> lineHeight_;
  std::optional<double> letterSpacing_;
  qint64 dropCount_ = 0;
};

}  // namespace

// Returns an empty result, never a partial one, if the header is missing or parsing fails, so
// callers see blank text. The size is tested first because taking five bytes requires that many.
RtfText parseRtf(QByteArrayView bytes) {
  if (bytes.size() < 5 || bytes.first(5) != QByteArrayView("{\\rtf")) return {};
  try {
    return RtfParser(bytes).parse();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace tivro
