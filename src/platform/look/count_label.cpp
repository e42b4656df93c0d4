/*
 * Turns a count into digits grouped in threes by commas.
 */
#include "platform/look/count_label.h"

#include <algorithm>

namespace tivro {

QString za4CountLabel(qint64 count) {
  QString digits = QString::number(std::max<qint64>(0, count));
  // Working from the right keeps the remaining positions valid: 1234567 gets a comma at 4, then at
  // 1. Stopping at 0 keeps 123 free of a leading comma.
  for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
  return digits;
}

}  // namespace tivro
