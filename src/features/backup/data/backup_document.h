#pragma once
// The backup's small JSON documents in device-wide settings rows (the download queue, the
// not-in-backup lists, the pending Bible installs, where a library came from). Reading is
// tolerant, as the backup needs it to go on: text that is not JSON of the document's kind reads as
// nothing and is logged once. The write that then replaces it keeps that text aside first, so it is
// never lost; an empty document deletes the row.
#include "platform/state/stored_read.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

class AppSettingsStore;

// The document stored as `text`, or none for no text, blank text and text that can't be read.
std::optional<StoredJson> readBackupDocument(const QString& key, const std::optional<QString>& text, StoredJson::value_t kind);

// Stores `document` under `key`; none, an empty array and an empty object delete the row.
QCoro::Task<> writeBackupDocument(AppSettingsStore& store, QString key, std::optional<StoredJson> document,
                                  StoredJson::value_t kind);

}  // namespace tivro
