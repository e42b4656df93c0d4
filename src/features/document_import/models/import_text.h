#pragma once
// White space as the text imports see it: Unicode white space and the byte-order mark, which
// editors leave at the start of files and QString::trimmed() keeps.
#include <QChar>
#include <QByteArray>
#include <QString>
#include <optional>

namespace tivro {

inline bool isImportTextSpace(QChar c) { return c.isSpace() || c.unicode() == 0xFEFF; }

// `text` without white space or byte-order marks at either end.
QString trimImportText(const QString& text);

// CR LF and lone CR become LF.
QString unifyLineEnds(QString text);

// Strict UTF-8: the text, or the reason the bytes are not UTF-8.
struct DecodedImportText {
  QString text{};
  std::optional<QString> error{};
};
DecodedImportText decodeImportTextStrict(const QByteArray& bytes);

}  // namespace tivro
