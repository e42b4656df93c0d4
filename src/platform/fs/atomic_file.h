#pragma once
#include <QByteArray>
#include <QString>

namespace tivro {

struct AtomicWriteResult {
  bool ok = false;
  QString error;  // empty on success
};

// Writes `data` to `path` through a temporary file in the same folder, flushed to disk and
// renamed over the target. On any failure the old file (if any) is left exactly as it was.
AtomicWriteResult writeFileAtomically(const QString& path, const QByteArray& data);

}  // namespace tivro
