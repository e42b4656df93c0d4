#pragma once
// Where the fonts the program ships are: the design system loads them, and the projection
// engine resolves its text families from the same files.
#include <QStringList>

namespace tivro {

// Folders searched, in order: the data folder beside the executable and the build's own.
QStringList bundledFontFolders();

}  // namespace tivro
