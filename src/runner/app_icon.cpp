#include "runner/app_icon.h"

namespace tivro::runner {

const QList<int>& appIconSizes() {
  static const QList<int> sizes{16, 24, 32, 48, 64, 128, 256};
  return sizes;
}

QIcon appIcon() {
  QIcon icon;
  for (const int size : appIconSizes())
    icon.addFile(QStringLiteral(":/tivro/icons/tivro-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace tivro::runner
