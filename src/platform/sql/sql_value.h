#pragma once
#include <QByteArray>
#include <QString>

#include <concepts>
#include <exception>
#include <optional>
#include <variant>
#include <vector>

namespace tivro {

// One value bound to a statement or read from a result row: NULL, integer, real, text or blob.
// Booleans are stored as the integers 0 and 1.
class SqlValue {
 public:
  using Storage = std::variant<std::monostate, qint64, double, QString, QByteArray>;

  SqlValue() = default;
  SqlValue(std::nullptr_t) {}
  SqlValue(std::monostate) {}
  SqlValue(bool v) : v_(qint64(v ? 1 : 0)) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  SqlValue(T v) : v_(static_cast<qint64>(v)) {}
  template <std::floating_point T>
  SqlValue(T v) : v_(static_cast<double>(v)) {}
  SqlValue(QString v) : v_(std::move(v)) {}
  SqlValue(const char* v) : v_(QString::fromUtf8(v)) {}
  SqlValue(QByteArray v) : v_(std::move(v)) {}
  template <class T>
  SqlValue(const std::optional<T>& v) {
    if (v) *this = SqlValue(*v);
  }

  bool isNull() const { return v_.index() == 0; }
  bool isInteger() const { return v_.index() == 1; }
  bool isReal() const { return v_.index() == 2; }
  bool isText() const { return v_.index() == 3; }
  bool isBlob() const { return v_.index() == 4; }

  // Typed access; the caller checks the kind first.
  qint64 integer() const { return std::get<qint64>(v_); }
  double real() const { return std::get<double>(v_); }
  const QString& text() const { return std::get<QString>(v_); }
  const QByteArray& blob() const { return std::get<QByteArray>(v_); }

  const Storage& storage() const { return v_; }
  Storage& storage() { return v_; }

  // A readable form for messages: NULL, digits, the text itself, or x'..' for a blob.
  QString toString() const;

  bool operator==(const SqlValue&) const = default;

 private:
  Storage v_;
};

using SqlParams = std::vector<SqlValue>;

enum class SqlErrorKind {
  invalidData,  // a companion failed the integrity check; nothing was run
  sqlite,       // SQLite refused or failed the statement; its message is passed on unchanged
  badRow,       // a result row could not be read into its row class
  openFailed,   // the folder or the file could not be opened
  closed,       // the database was closed before the statement could run
  misuse,       // the layer was called wrongly (a finished transaction, a parameter count)
  stopped,      // the transaction or batch was stopped before it ended and rolled back
};

// The one error type of the SQL layer. It is created on the worker as a value and thrown only
// on the caller's thread.
class SqlError : public std::exception {
 public:
  SqlError(SqlErrorKind kind, QString message, int sqliteCode = 0);

  SqlErrorKind kind() const { return kind_; }
  const QString& message() const { return message_; }
  // SQLite's extended result code, or 0 when the error did not come from SQLite.
  int sqliteCode() const { return sqliteCode_; }
  // The file is damaged (SQLite found it corrupt or no database), or a write was refused
  // because it is.
  bool isDamage() const;
  // The file's disk is full or its folder or the file cannot be written: the message names the
  // folder, for the operator.
  bool isStorageRefusal() const;
  const char* what() const noexcept override { return what_.constData(); }

 private:
  SqlErrorKind kind_;
  QString message_;
  int sqliteCode_ = 0;
  QByteArray what_;
};

}  // namespace tivro
