#pragma once
// Tokens of the older dark look, from which the legacy theme takes its field defaults.
#include <QColor>

namespace tivro {

struct TivroInputDecoration {
  bool dense = true;
  bool filled = true;
  double radius = 6;
  double borderWidth = 1;
  QColor border;          // normal and enabled
  double focusedBorderWidth = 2;
  QColor focusedBorder;
};

struct TivroTokens {
  static TivroInputDecoration inputDecoration();
};

}  // namespace tivro
