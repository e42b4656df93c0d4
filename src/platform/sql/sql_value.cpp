/*
 * Turns values into message text and sorts SQLite failures into damage and refused storage.
 */
#include "platform/sql/sql_value.h"

#include <QLocale>

namespace tivro {

QString SqlValue::toString() const {
  // The cases follow the order of the alternatives in Storage; reordering those would make
  // std::get throw here.
  switch (v_.index()) {
    case 1: return QString::number(integer());
    case 2: return QString::number(real(), 'g', QLocale::FloatingPointShortest);
    case 3: return text();
    case 4: return QStringLiteral("x'%1'").arg(QString::fromLatin1(blob().toHex()));
    default: return QStringLiteral("NULL");
  }
}

// what_ is built from message_, since the parameter is already moved from; message_ must stay
// declared before it.
SqlError::SqlError(SqlErrorKind kind, QString message, int sqliteCode)
    : kind_(kind), message_(std::move(message)), sqliteCode_(sqliteCode), what_(message_.toUtf8()) {}

bool SqlError::isDamage() const {
  // The low byte of an extended code is its primary code: 267 & 0xff gives 11.
  const int primary = sqliteCode_ & 0xff;
  return primary == 11 /* SQLITE_CORRUPT */ || primary == 26 /* SQLITE_NOTADB */;
}

bool SqlError::isStorageRefusal() const {
  const int primary = sqliteCode_ & 0xff;
  return primary == 13 /* SQLITE_FULL */ || primary == 8 /* SQLITE_READONLY */ || primary == 3 /* SQLITE_PERM */ ||
         primary == 14 /* SQLITE_CANTOPEN */;
}

}  // namespace tivro
