#pragma once
// The program's sans-serif faces as plain values: the design system draws its controls with them
// and the output layers their text, so models that measure text use the same face.
#include <QStringList>

namespace tivro {

// The UI family, then the system's sans serif when the bundled font is absent.
QStringList uiFontFamilies();

}  // namespace tivro
