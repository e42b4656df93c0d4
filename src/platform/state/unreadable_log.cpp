// Apart from stored_read.cpp so that the pure readers link without the log.
#include "platform/log/log.h"
#include "platform/state/stored_read.h"

#include <QMutex>
#include <QSet>

namespace tivro {

void logUnreadableOnce(QStringView event, const QString& key, const QString& reason) {
  static QMutex mutex;
  static QSet<QString> logged;
  {
    const QMutexLocker lock(&mutex);
    if (logged.contains(key)) return;
    logged.insert(key);
  }
  // The parser's words end with the text it last read: part of the stored value, so left out.
  const QString words = reason.section(QStringLiteral("; last read"), 0, 0);
  logWarning(event, {{QStringLiteral("key"), key}, {QStringLiteral("reason"), words}});
}

}  // namespace tivro
