/*
 * Expands a compile-time list of member pointers into the conversions of a row and its companion.
 * TableSchema walks the Cols with fold expressions, and a running counter pairs each one with the
 * TableInfo column at the same position, so the Cols must be listed in declaration order.
 * Unwrapped strips the optional layer from a member type, and FieldCodec then converts the plain
 * type to and from SQL, JSON and text. The macros at the end bind the members of a concrete class
 * to these functions.
 */
#pragma once
// The shared rules of row and companion classes, written once: each table's source file lists
// its columns as pairs of row member and companion member, and TableSchema derives JSON,
// text form, hash, reading and the bound values from that list.
#include "platform/sql/table.h"

#include <QHashFunctions>
#include <QLocale>

#include <nlohmann/json.hpp>

namespace tivro {

namespace sqlschema {

// Recovers the type of a member from a pointer to it, since Col carries only the pointer.
template <class M>
struct MemberType;
template <class C, class T>
struct MemberType<T C::*> {
  using type = T;
};

// Splits a member type into its plain type and whether it may be empty; the plain type selects the
// codec, the flag selects the null handling.
template <class T>
struct Unwrapped {
  using type = T;
  static constexpr bool optional = false;
};
template <class T>
struct Unwrapped<std::optional<T>> {
  using type = T;
  static constexpr bool optional = true;
};
template <class T>
struct Unwrapped<ColumnValue<T>> {
  using type = T;
  static constexpr bool optional = true;
};

[[noreturn]] void throwBadValue(const TableInfo& info, int column, const SqlValue& value);
[[noreturn]] void throwNullInNotNull(const TableInfo& info, int column);
QString realText(double value);

// Left undefined on purpose of the lookup: a member whose type has no specialization fails to
// compile instead of being converted in some default way.
template <class T>
struct FieldCodec;

template <>
struct FieldCodec<QString> {
  static SqlValue toSql(const QString& v) { return v; }
  // Never throws: blobs are decoded as UTF-8 and other values use their text form.
  static QString fromSql(const SqlValue& v, const TableInfo&, int) {
    if (v.isText()) return v.text();
    if (v.isBlob()) return QString::fromUtf8(v.blob());
    return v.toString();
  }
  static nlohmann::ordered_json toJson(const QString& v) { return v.toStdString(); }
  static QString toText(const QString& v) { return v; }
};

template <>
struct FieldCodec<qint64> {
  static SqlValue toSql(qint64 v) { return v; }
  static qint64 fromSql(const SqlValue& v, const TableInfo& info, int column) {
    if (v.isInteger()) return v.integer();
    if (v.isReal()) return qint64(v.real());  // truncates toward zero
    // The whole trimmed text must be an integer: " 42 " gives 42, while "4.5" ends in
    // throwBadValue, as a blob does.
    if (v.isText()) {
      bool ok = false;
      const qint64 parsed = v.text().trimmed().toLongLong(&ok);
      if (ok) return parsed;
    }
    throwBadValue(info, column, v);
  }
  static nlohmann::ordered_json toJson(qint64 v) { return v; }
  static QString toText(qint64 v) { return QString::number(v); }
};

template <>
struct FieldCodec<double> {
  static SqlValue toSql(double v) { return v; }
  static double fromSql(const SqlValue& v, const TableInfo& info, int column) {
    if (v.isReal()) return v.real();
    if (v.isInteger()) return double(v.integer());
    // Reached only for values SQLite did not store as a number; text that does not parse
    // completely is an error, not zero.
    if (v.isText()) {
      bool ok = false;
      const double parsed = v.text().trimmed().toDouble(&ok);
      if (ok) return parsed;
    }
    throwBadValue(info, column, v);
  }
  static nlohmann::ordered_json toJson(double v) { return v; }
  static QString toText(double v) { return realText(v); }
};

template <>
struct FieldCodec<bool> {
  static SqlValue toSql(bool v) { return v; }
  static bool fromSql(const SqlValue& v, const TableInfo&, int) {
    if (v.isInteger()) return v.integer() != 0;
    if (v.isReal()) return v.real() != 0;
    // Text and blobs count as true whatever they contain. NULL does not get here, because
    // readField handles it first.
    return true;
  }
  static nlohmann::ordered_json toJson(bool v) { return v; }
  static QString toText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
};

template <class F>
QString fieldText(const F& field) {
  using U = Unwrapped<F>;
  if constexpr (U::optional) {
    return field ? FieldCodec<typename U::type>::toText(*field) : QStringLiteral("null");
  } else {
    return FieldCodec<F>::toText(field);
  }
}

template <class F>
size_t fieldHash(const F& field, size_t seed) {
  using U = Unwrapped<F>;
  if constexpr (U::optional) {
    // An empty field hashes a fixed number, so rows that are both null in this column still agree.
    return field ? ::qHash(*field, seed) : ::qHash(0x9e37u, seed);
  } else {
    return ::qHash(field, seed);
  }
}

// The shifted seed makes the result depend on order, so two rows with the values of two columns
// swapped normally hash differently.
inline size_t combineHash(size_t seed, size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

}  // namespace sqlschema

// One column of a table: the member of the row class and the member of the companion (none
// for a table without companion).
template <auto RowMember, auto CompanionMember = nullptr>
struct Col {
  static constexpr auto row = RowMember;
  static constexpr auto companion = CompanionMember;
};

// Member functions of a class template are instantiated only when used, so a table without
// companion can use the row functions while its Cols carry nullptr.
template <class Row, class Companion, class... Cols>
struct TableSchema {
  static nlohmann::ordered_json rowToJson(const TableInfo& info, const Row& row) {
    // ordered_json keeps insertion order, so the keys come out in declaration order.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    int i = 0;
    (addJson<Cols>(info, row, i++, json), ...);
    return json;
  }

  static QString rowToString(const QString& className, const TableInfo& info, const Row& row) {
    QStringList parts;
    int i = 0;
    ((parts << info.columns()[std::size_t(i++)].fieldName + QLatin1String(": ") +
                   sqlschema::fieldText(row.*Cols::row)),
     ...);
    return className + QLatin1Char('(') + parts.join(QLatin1String(", ")) + QLatin1Char(')');
  }

  // Folds the fields in from left to right; each field is hashed with the original seed and h
  // carries the running result.
  static size_t rowHash(const Row& row, size_t seed) {
    size_t h = seed;
    ((h = sqlschema::combineHash(h, sqlschema::fieldHash(row.*Cols::row, seed))), ...);
    return h;
  }

  // The first column that cannot be read throws, so a partly filled row never reaches the caller.
  static Row readRow(const TableInfo& info, const RowReader& reader) {
    Row row{};
    int i = 0;
    (readField<Cols>(info, reader, i++, row), ...);
    return row;
  }

  // Absent members add neither a bit nor a value, so `out` is packed. With members 0 and 2
  // present, `present` gains binary 101 while `out` gains two values. Both arguments are added to,
  // not reset.
  static void appendValues(const Companion& c, std::vector<SqlValue>& out, PresentColumns& present) {
    int i = 0;
    (appendMember(c.*Cols::companion, i++, out, present), ...);
    // After the fold i equals the column count, which is the bit reserved for `rowid`.
    if constexpr (requires { c.rowid; }) appendMember(c.rowid, i, out, present);
  }

  static ColumnMap toColumns(const TableInfo& info, const Companion& c) {
    std::vector<SqlValue> values;
    PresentColumns present;
    appendValues(c, values, present);
    ColumnMap map;
    std::size_t next = 0;
    // Runs one step past the last column to reach `rowid`. With three columns and present bits
    // 1101, positions 0, 2 and 3 take values[0], values[1] and values[2]; `next` moves only on
    // present bits because the values are packed.
    for (int i = 0; i <= info.columnCount(); ++i) {
      if (!present.has(i)) continue;
      map.emplace_back(i < info.columnCount() ? info.columns()[std::size_t(i)].sqlName : QStringLiteral("rowid"),
                       values[next++]);
    }
    return map;
  }

  static QString companionToString(const QString& className, const TableInfo& info, const Companion& c) {
    QStringList parts;
    int i = 0;
    ((parts << info.columns()[std::size_t(i++)].fieldName + QLatin1String(": ") + memberText(c.*Cols::companion)),
     ...);
    if constexpr (requires { c.rowid; }) parts << QLatin1String("rowid: ") + memberText(c.rowid);
    return className + QLatin1Char('(') + parts.join(QLatin1String(", ")) + QLatin1Char(')');
  }

  // Follows rowHash, but also tells an absent member from one that is present and null.
  static size_t companionHash(const Companion& c, size_t seed) {
    size_t h = seed;
    ((h = sqlschema::combineHash(h, memberHash(c.*Cols::companion, seed))), ...);
    if constexpr (requires { c.rowid; }) h = sqlschema::combineHash(h, memberHash(c.rowid, seed));
    return h;
  }

 private:
  template <class C>
  static void addJson(const TableInfo& info, const Row& row, int i, nlohmann::ordered_json& json) {
    using F = typename sqlschema::MemberType<std::remove_cv_t<decltype(C::row)>>::type;
    using U = sqlschema::Unwrapped<F>;
    const auto& field = row.*C::row;
    // JSON uses the field name, whereas toColumns uses the SQL name.
    const std::string key = info.columns()[std::size_t(i)].fieldName.toStdString();
    if constexpr (U::optional) {
      // An empty field keeps its key and is written as JSON null.
      json[key] = field ? sqlschema::FieldCodec<typename U::type>::toJson(*field) : nlohmann::ordered_json();
    } else {
      json[key] = sqlschema::FieldCodec<F>::toJson(field);
    }
  }

  template <class C>
  static void readField(const TableInfo& info, const RowReader& reader, int i, Row& row) {
    using F = typename sqlschema::MemberType<std::remove_cv_t<decltype(C::row)>>::type;
    using U = sqlschema::Unwrapped<F>;
    const SqlValue* value = reader.value(i);
    // A missing value pointer is treated like a stored NULL: optional members become empty and
    // others throw.
    if (!value || value->isNull()) {
      if constexpr (U::optional) {
        row.*C::row = std::nullopt;
      } else {
        sqlschema::throwNullInNotNull(info, i);
      }
    } else {
      row.*C::row = sqlschema::FieldCodec<typename U::type>::fromSql(*value, info, i);
    }
  }

  template <class T>
  static void appendMember(const ColumnValue<T>& member, int i, std::vector<SqlValue>& out, PresentColumns& present) {
    if (!member.isPresent()) return;
    present.add(i, member.isNull());
    // A present null still pushes an entry, which keeps the values in step with the present bits.
    out.push_back(member.isNull() ? SqlValue() : sqlschema::FieldCodec<T>::toSql(*member.value()));
  }

  template <class T>
  static QString memberText(const ColumnValue<T>& member) {
    // Keeps an absent member apart from a null one, which prints as "Value(null)".
    if (!member.isPresent()) return QStringLiteral("Value.absent()");
    return QLatin1String("Value(") + sqlschema::fieldText(member.value()) + QLatin1Char(')');
  }

  template <class T>
  static size_t memberHash(const ColumnValue<T>& member, size_t seed) {
    // The fixed number for absent differs from the one fieldHash uses for null.
    return member.isPresent() ? sqlschema::fieldHash(member.value(), seed) : ::qHash(0x51edu, seed);
  }
};

}  // namespace tivro

// Defines the members that every row class declares: toJson, toString, read, and its qHash.
#define TIVRO_DEFINE_ROW(RowClass, Schema, info)                                                       \
  nlohmann::ordered_json RowClass::toJson() const { return Schema::rowToJson(info(), *this); }        \
  QString RowClass::toString() const { return Schema::rowToString(QLatin1String(#RowClass), info(), *this); } \
  RowClass RowClass::read(const RowReader& reader) { return Schema::readRow(info(), reader); }        \
  size_t qHash(const RowClass& row, size_t seed) { return Schema::rowHash(row, seed); }

// Defines the members that every companion declares: appendValues, toColumns, toString, qHash.
#define TIVRO_DEFINE_COMPANION(CompanionClass, Schema, info)                                           \
  void CompanionClass::appendValues(std::vector<SqlValue>& out, PresentColumns& present) const {       \
    Schema::appendValues(*this, out, present);                                                         \
  }                                                                                                    \
  ColumnMap CompanionClass::toColumns() const { return Schema::toColumns(info(), *this); }            \
  QString CompanionClass::toString() const {                                                           \
    return Schema::companionToString(QLatin1String(#CompanionClass), info(), *this);                   \
  }                                                                                                    \
  size_t qHash(const CompanionClass& companion, size_t seed) { return Schema::companionHash(companion, seed); }
