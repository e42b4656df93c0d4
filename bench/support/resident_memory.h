#pragma once
// The process's own memory figures, for the memory benchmarks.
#include <QFile>

namespace tivro::bench {

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"), -1 when unreadable.
inline qint64 procStatusKb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

inline double residentMb() { return double(procStatusKb("VmRSS:")) / 1024; }

}  // namespace tivro::bench
