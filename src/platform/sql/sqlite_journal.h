#pragma once

#include <QString>

namespace tivro {

// Whether the rollback journal at `journalPath` was written for the database file at `filePath`
// as it is now, read from the journal's headers and records without SQLite. A journal whose
// page 1 is from another change count, or whose page size or first record does not fit the file,
// is another file's: rolling it back would write another file's pages into this one. A journal
// SQLite would apply nothing from (no header, no records) fits.
bool journalFitsFile(const QString& filePath, const QString& journalPath);

}  // namespace tivro
