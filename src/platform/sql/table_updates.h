#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace tivro {

enum class TableUpdateKind { unknown, insert, update, deletion };

// One reported change: a table and what happened in it (unknown for raw statements).
struct TableUpdate {
  QString table;
  TableUpdateKind kind = TableUpdateKind::unknown;
  bool operator==(const TableUpdate&) const = default;
};

using TableUpdates = std::vector<TableUpdate>;

// A change that SQLite makes by itself through a foreign key: a deletion in `table` leads to
// `result` in another table.
struct TableUpdateRule {
  QString table;
  TableUpdate result;
};

// Adds `update` unless the set already holds it.
void addUpdate(TableUpdates& set, const TableUpdate& update);

// Extends the reported set with the rules: a change of a rule's table whose kind is a deletion
// or unknown adds the rule's result; added changes are matched in turn until nothing is new.
TableUpdates withPropagatedUpdates(TableUpdates reported, const std::vector<TableUpdateRule>& rules);

// The tables named in a set, each once, in first-seen order.
QStringList updatedTables(const TableUpdates& set);

}  // namespace tivro
