// Apart from stored_read.cpp so that the pure readers link without the log.
#include "platform/log/log.h"
#include "platform/state/stored_read.h"

#include <QMutex>
#include <QSet>

namespace tivro {

void logUnreadableOnce(QStringView event, const QString& key, const QString& reason) {
  // The parser's words end with the text it last read: part of the stored value, so left out.
  const QString words = reason.section(QStringLiteral("; last read"), 0, 0);
  // Once per key and fault: a reader that runs on every pass says it once, new damage again.
  static QMutex mutex;
  static QSet<QString> logged;
  {
    const QMutexLocker lock(&mutex);
    const QString seen = key + u'\n' + words;
    if (logged.contains(seen)) return;
    logged.insert(seen);
  }
  logWarning(event, {{QStringLiteral("key"), key}, {QStringLiteral("reason"), words}});
}

}  // namespace tivro
