#include "features/content/models/content_ids.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace tivro {

QString generateContentId(const QString& prefix) {
  // One process-wide generator: ids made within one millisecond must not share their random part.
  const quint32 random = QRandomGenerator::global()->generate();
  return prefix + u'_' + QString::number(QDateTime::currentMSecsSinceEpoch()) + u'_' +
         QStringLiteral("%1").arg(random, 8, 16, QLatin1Char('0'));
}

bool isUnlistedDeckId(const QString& deckId) {
  return deckId == kTransientScriptureDeckId || deckId.startsWith(u"scripture_template_") ||
         deckId.startsWith(u"slide_template_");
}

}  // namespace tivro
