#pragma once
// Breaking a long line of slide text into shorter ones, word by word.
#include <QStringList>

namespace tivro {

// Greedy packing: words joined by single spaces while the line stays within `maxLength`
// characters; a word longer than that keeps a line of its own.
QStringList packWordsIntoLines(const QStringList& words, qsizetype maxLength);

}  // namespace tivro
