#pragma once
// SQL text of the statements the layer builds from table objects. Only identifiers from the
// table declarations and placeholders are written; every value is bound.
#include "platform/sql/table.h"

namespace tivro {

enum class InsertMode { insert, insertOrIgnore };

// `present` holds the bits of PresentColumns; the bit after the last column is `rowid`.
QString insertSql(const TableInfo& info, quint64 present, InsertMode mode);
// INSERT ... ON CONFLICT (target) DO UPDATE SET c = "excluded".c for every other present column.
QString upsertSql(const TableInfo& info, quint64 present, const std::vector<int>& target);
QString updateSql(const TableInfo& info, quint64 present, const QString& where);
QString deleteSql(const TableInfo& info, const QString& where);
// SELECT of every declared column by name; appends the limit to `params` when there is one.
QString selectSql(const TableInfo& info, const SqlQuery& query, SqlParams& params);

}  // namespace tivro
