#pragma once
// What the operator is told when the library file turns out to be damaged.
#include "platform/sql/sqlite_connection.h"

#include <QString>

namespace tivro {

// Names the file, where its copy is kept and what can be done, then SQLite's own words, short.
QString libraryDamageText(const SqlDamage& damage);

}  // namespace tivro
