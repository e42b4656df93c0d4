#pragma once
// Decks built by the tests: the parts a test needs, zipped with libzip.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <ostream>
#include <optional>
#include <vector>

#include "support/zip_fixture.h"

// Readable failure output for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tivro::test {

inline constexpr const char* pptxNamespaces =
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";

struct DeckPart {
  QByteArray bytes;
  bool stored = false;  // written without compression
};

// Part names map to their bytes; names are written exactly as given (backslashes too).
class TestDeck {
 public:
  void set(const QString& name, const QByteArray& bytes, bool stored = false) { parts_[name] = {bytes, stored}; }
  void remove(const QString& name) { parts_.erase(name); }
  const std::map<QString, DeckPart>& parts() const { return parts_; }

  // Writes the archive with libzip and returns its path inside `dir`.
  QString write(const QTemporaryDir& dir, const QString& fileName = QStringLiteral("deck.pptx")) const;
  QByteArray bytes() const;

 private:
  std::map<QString, DeckPart> parts_;
};

// A deck of `slideCount` slides, each with its own XML body, sharing one layout, master and
// theme. `slideBodies[i]` goes inside <p:spTree>. The master's and layout's shape trees and
// the theme's colour scheme can be replaced.
struct DeckOptions {
  std::vector<QByteArray> slideBodies = {QByteArray()};
  QByteArray layoutBody;
  QByteArray masterBody;
  QByteArray masterTxStyles;
  QByteArray masterClrMap =
      R"(<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>)";
  QByteArray layoutExtra;  // after cSld in the layout (a clrMapOvr, say)
  QByteArray slideExtra;   // after cSld in each slide
  QByteArray themeColors;  // children of <a:clrScheme>; empty gives a small default scheme
  QByteArray themeFonts;   // children of <a:fontScheme>; empty gives Heading/Body fonts
  QByteArray defaultTextStyle;
  QByteArray slideSize = R"(<p:sldSz cx="9144000" cy="5143500"/>)";
};
TestDeck makeDeck(const DeckOptions& options = {});

}  // namespace tivro::test
