/*
 * Collects reported table changes without duplicates and follows foreign-key rules from one table
 * to the next.
 */
#include "platform/sql/table_updates.h"

#include <algorithm>

namespace tivro {

void addUpdate(TableUpdates& set, const TableUpdate& update) {
  if (std::find(set.begin(), set.end(), update) == set.end()) set.push_back(update);
}

TableUpdates withPropagatedUpdates(TableUpdates reported, const std::vector<TableUpdateRule>& rules) {
  TableUpdates extended;
  for (const TableUpdate& u : reported) addUpdate(extended, u);
  // `extended` grows while it is walked, so later additions are matched as well.
  for (std::size_t i = 0; i < extended.size(); ++i) {
    // A copy, because addUpdate may reallocate `extended` while the rules are walked.
    const TableUpdate current = extended[i];
    // An unknown change might have been a deletion, so it triggers the rules too. Rules that form
    // a cycle still end, since addUpdate refuses repeats.
    if (current.kind != TableUpdateKind::deletion && current.kind != TableUpdateKind::unknown) continue;
    for (const TableUpdateRule& rule : rules)
      if (rule.table == current.table) addUpdate(extended, rule.result);
  }
  return extended;
}

QStringList updatedTables(const TableUpdates& set) {
  QStringList tables;
  for (const TableUpdate& u : set)
    if (!tables.contains(u.table)) tables << u.table;
  return tables;
}

}  // namespace tivro
