#pragma once
#include <QString>
#include <QtGlobal>

namespace tivro {

// Next draw, uniform over 0..2^32-1, from the one process-wide generator behind every slide and
// element id. Seeded once at first use, so ids made in a tight loop never share a random part.
// Safe to call from any thread.
quint32 slideIdRandom();

// prefix + "_" + epoch microseconds + the random draw in lower-case hex without leading zeros.
QString generateSlideId(const QString& prefix = QStringLiteral("id"));

}  // namespace tivro
