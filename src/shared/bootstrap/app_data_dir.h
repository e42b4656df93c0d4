#pragma once
// The one folder per user that everything the program writes lives in:
// ~/.local/share/Tivro/Tivro, or TIVRO_DATA_DIR when set (tests, portable use).
#include <QString>
#include <qcoro/qcorotask.h>

namespace tivro {

class AppDataDir {
 public:
  virtual ~AppDataDir() = default;
  virtual QCoro::Task<QString> supportDirectoryPath() const;

  // The same, without waiting (for code that runs before the event loop).
  static QString resolveNow();
};

}  // namespace tivro
