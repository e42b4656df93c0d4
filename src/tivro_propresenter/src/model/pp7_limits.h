#pragma once
// The largest ProPresenter 7 file read: the scanner reads no more of a file, and the decoder
// refuses a larger input.
#include <QtGlobal>

namespace tivro {

// Real files, artwork and RTF included, stay far below this.
inline constexpr qsizetype kPp7MaxFileBytes = 50 * 1024 * 1024;

}  // namespace tivro
