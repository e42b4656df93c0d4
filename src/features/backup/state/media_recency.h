#pragma once
// How recently each media item of a snapshot was used: the latest time of a slide (or its
// deck) whose background or elements name the item's key or file path, else the item's own
// update time. Uploads and downloads go most recent first.
#include <QHash>
#include <QString>
#include <vector>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "features/backup/data/library_snapshot.h"

namespace tivro {

using MediaRecency = QHash<QString, qint64>;  // media key to epoch milliseconds

// Pure; the rows need only the members it reads.
MediaRecency mediaRecency(const LibrarySnapshot::Rows& decks, const LibrarySnapshot::Rows& slides,
                          const LibrarySnapshot::Rows& mediaRows);
// The same on a worker, from a snapshot that stays unchanged until the task ends.
QCoro::Task<MediaRecency> snapshotMediaRecency(const LibrarySnapshot& snapshot);

// Most recent first, then by media key.
bool uploadsBefore(const MediaRecency& recency, const QString& keyA, const QString& keyB);

}  // namespace tivro
