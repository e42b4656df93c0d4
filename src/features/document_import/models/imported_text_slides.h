#pragma once
// The text slides that imported and pasted text becomes: white bold centred text on black,
// long lines rebalanced so they fit the box.
#include <QList>
#include <QStringList>

#include "features/slides/models/slide.h"

namespace tivro {

// A trimmed, non-empty line: unchanged up to 36 characters, else packed word by word into lines
// of at most 28 characters (a longer single word keeps a line of its own).
QStringList wrapImportedTextLine(const QString& line);

// Line ends unified, each line trimmed, blank lines dropped and long lines wrapped.
QString formatImportedSlideText(const QString& text);

// One imported text slide per text, ordered and named ("Item N") from `firstOrder`.
QList<Slide> buildImportedTextSlides(const QStringList& texts, qint64 firstOrder = 0);

}  // namespace tivro
