#pragma once
// What the operator is told when the library file turns out to be damaged.
#include "platform/sql/sqlite_connection.h"

#include <QString>
#include <QStringList>

namespace tivro {

// Names the file, where its copy is kept and what can be done, then SQLite's own words, short.
QString libraryDamageText(const SqlDamage& damage);
// A library file that opened but whose contents the start could not read (a table missing, say):
// the sentence and the advice first, SQLite's words last.
QString libraryUnreadableText(const QString& path, const QString& sqliteMessage);
// The file opened, but lacks the tables `missing`: what they hold is named, and the advice.
QString libraryMissingTablesText(const QString& path, const QStringList& missing);
// SQLite's plain error on a statement of the start's own (no such table or column): the file's
// contents are not what the library holds, unlike a busy file or a refused write.
bool isLibraryContentError(const SqlError& error);

}  // namespace tivro
