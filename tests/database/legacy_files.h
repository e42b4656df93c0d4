#pragma once
// Database files as older versions of the program left them, written here from the steps the
// upgrade takes: each version lacks the tables and columns that a later step adds.
#include <QString>

#include <map>

namespace tivro::test {

struct LegacyRows {
  int perTable = 3;                 // rows in every table not named below
  std::map<QString, int> overrides;  // table name -> rows
  int count(const QString& table) const {
    const auto it = overrides.find(table);
    return it == overrides.end() ? perTable : it->second;
  }
};

// Writes `path` at schema `version` (1 to 12; a higher one is a current file stamped with it).
// Text ids are "<table>_<n>"; row 0 of every table with a workspace has none (the legacy
// rows), the others belong to "church.a". Deck 2 has no presentation.
void writeLegacyFile(const QString& path, int version, const LegacyRows& rows = {});

}  // namespace tivro::test
