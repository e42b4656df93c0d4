/*
 * Sets the two border colours and leaves the other fields at their struct defaults.
 */
#include "ui/foundation/tivro_tokens.h"

namespace tivro {

TivroInputDecoration TivroTokens::inputDecoration() {
  TivroInputDecoration d;
  d.border = QColor::fromRgba(0xFF1D232B);
  d.focusedBorder = QColor::fromRgba(0xFF2DB9D4);
  return d;
}

}  // namespace tivro
