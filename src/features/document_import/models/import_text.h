#pragma once
// White space as the text imports see it: Unicode white space and the byte-order mark, which
// editors leave at the start of files and QString::trimmed() keeps.
#include <QChar>
#include <QString>

namespace tivro {

inline bool isImportTextSpace(QChar c) { return c.isSpace() || c.unicode() == 0xFEFF; }

// `text` without white space or byte-order marks at either end.
QString trimImportText(const QString& text);

// CR LF and lone CR become LF.
QString unifyLineEnds(QString text);

}  // namespace tivro
