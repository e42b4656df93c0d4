#pragma once
#include "platform/sql/sql_value.h"

#include <QString>

#include <concepts>
#include <optional>
#include <type_traits>

namespace tivro {

// How a column is stored and read: fixes its SQL type, its field type in row classes
// (QString, qint64, double, bool) and how its default is written.
enum class ColumnKind { text, integer, real, boolean };

struct ColumnDefinition {
  QString sqlName;    // lower snake_case
  QString fieldName;  // the SQL name in lower camelCase
  ColumnKind kind = ColumnKind::text;
  bool nullable = false;
  std::optional<SqlValue> sqlDefault;  // filled in by SQLite when an insert leaves the column out
  QString constraint;                  // SQL written after type, nullability and default
  bool autoNumbered = false;           // an INTEGER id with PRIMARY KEY AUTOINCREMENT

  // A NOT NULL column without SQL default that SQLite does not number itself.
  bool requiredOnInsert() const { return !nullable && !sqlDefault && !autoNumbered; }
  QString sqlType() const;
  // The default as SQL literal: quoted text with quotes doubled, digits, a decimal, 1 or 0.
  QString defaultLiteral() const;
  // `"name" TYPE NOT NULL DEFAULT x constraint`, as CREATE TABLE and ADD COLUMN write it.
  QString definitionSql() const;

  static QString fieldNameFor(const QString& sqlName);

  // Builders for table declarations. A boolean column gets its 0/1 check by itself.
  static ColumnDefinition notNull(QString sqlName, ColumnKind kind);
  static ColumnDefinition nullableColumn(QString sqlName, ColumnKind kind);
  static ColumnDefinition autoIncrementId(QString sqlName);
  ColumnDefinition withDefault(SqlValue value) &&;
  ColumnDefinition withConstraint(QString text) &&;
};

// The member type of companions: absent (the column takes no part in the statement), or
// present with a value, which may be null (writes NULL).
template <class T>
class ColumnValue {
 public:
  ColumnValue() = default;
  ColumnValue(std::nullopt_t) : present_(true) {}
  ColumnValue(std::optional<T> v) : present_(true), value_(std::move(v)) {}
  template <class U>
    requires(std::constructible_from<T, U &&> &&
             !std::same_as<std::remove_cvref_t<U>, ColumnValue> &&
             !std::same_as<std::remove_cvref_t<U>, std::nullopt_t> &&
             !std::same_as<std::remove_cvref_t<U>, std::optional<T>>)
  ColumnValue(U&& v) : present_(true), value_(T(std::forward<U>(v))) {}

  static ColumnValue absent() { return {}; }

  bool isPresent() const { return present_; }
  bool isNull() const { return present_ && !value_; }
  // The present value; empty for an absent member or a present null.
  const std::optional<T>& value() const { return value_; }

  bool operator==(const ColumnValue&) const = default;

 private:
  bool present_ = false;
  std::optional<T> value_;
};

// A condition written by code, with every value bound: `"deck_id" = ?` and its parameter.
struct SqlWhere {
  QString sql{};  // empty: every row
  SqlParams params{};

  friend SqlWhere operator&&(SqlWhere a, SqlWhere b);
  friend SqlWhere operator||(SqlWhere a, SqlWhere b);
};

// A column as seen through one table object: its definition and the table's aliased name.
class ColumnRef {
 public:
  ColumnRef(const ColumnDefinition* definition, QString qualifier)
      : definition_(definition), qualifier_(std::move(qualifier)) {}

  const ColumnDefinition& definition() const { return *definition_; }
  const QString& name() const { return definition_->sqlName; }
  const QString& qualifier() const { return qualifier_; }
  // The quoted name; qualified as "table"."column" where a statement involves several tables.
  QString sql(bool qualified = false) const;

  SqlWhere equals(SqlValue value, bool qualified = false) const;
  SqlWhere isNull(bool qualified = false) const;
  SqlWhere isNotNull(bool qualified = false) const;
  SqlWhere isIn(const SqlParams& values, bool qualified = false) const;

 private:
  const ColumnDefinition* definition_;
  QString qualifier_;
};

struct OrderTerm {
  ColumnRef column;
  bool descending = false;
};

// What a typed select of one table reads.
struct SqlQuery {
  SqlWhere where{};
  std::vector<OrderTerm> orderBy{};
  std::optional<qint64> limit{};
};

QString quoteIdentifier(const QString& name);

}  // namespace tivro
