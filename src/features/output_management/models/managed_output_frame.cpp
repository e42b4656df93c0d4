#include "features/output_management/models/managed_output_frame.h"

#include <utility>

namespace tivro {

void swapRedBlueChannels(QByteArray& bytes) {
  char* data = bytes.data();  // detaches once, then works in place
  const qsizetype whole = bytes.size() / 4 * 4;
  for (qsizetype i = 0; i < whole; i += 4) std::swap(data[i], data[i + 2]);
}

}  // namespace tivro
