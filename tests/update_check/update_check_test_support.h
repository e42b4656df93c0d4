#pragma once
// Small helpers of the update check's tests.
#include <QDateTime>

#include "shared/bootstrap/app_data_dir.h"

namespace tivro::test {

// Epoch milliseconds of an ISO 8601 text.
inline qint64 at(const char* iso) {
  return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

// A data folder the test chooses.
struct FixedDataDir : AppDataDir {
  QString path;
  QCoro::Task<QString> supportDirectoryPath() const override { co_return path; }
};

}  // namespace tivro::test
