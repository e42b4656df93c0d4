/*
 * Builds the messages for a library file that can't be used and tells which SQLite errors point to
 * its contents. Each message passes through withDetailLast, with the advice as its first part and
 * SQLite's words as its second. libraryDamageText picks its wording from the recorded damage; the
 * other two texts serve a file that opened but couldn't be read in full.
 */
#include "shared/database/library_damage.h"

#include "platform/async/errors.h"

#include <QFileInfo>

namespace tivro {

namespace {

// " A copy … is kept at <copy>." or nothing when no copy could be made.
QString whereTheCopyIs(const QString& keptCopy, const QString& ofWhat) {
  if (keptCopy.isEmpty()) return {};
  // Both values are filled in one pass, so a path that itself contains %1 stays as it is.
  return QStringLiteral(" A copy of %1 as found is kept at %2.").arg(ofWhat, keptCopy);
}

}  // namespace

QString libraryDamageText(const SqlDamage& damage) {
  // Where the copy is and what to do come first; SQLite's words last, for whoever looks further.
  if (!damage.refusedJournal.isEmpty()) {
    // The file itself is sound: the advice keeps it.
    return withDetailLast(
        QStringLiteral("The journal %1 beside the library file %2 doesn’t belong to it, so the library was only "
                       "read and left as found; nothing is written to it.")
                .arg(damage.refusedJournal, damage.path) +
            whereTheCopyIs(damage.keptCopy, QStringLiteral("the file and its journal")) +
            QStringLiteral(" Quit, move the journal %1 out of its folder and start again: the library opens as it is.")
                .arg(damage.refusedJournal),
        damage.message);
  }
  // Without a kept copy the journal check below has no effect on the text, since whereTheCopyIs
  // then returns nothing.
  return withDetailLast(QStringLiteral("The library file %1 is damaged; nothing more is written to it.").arg(damage.path) +
                            whereTheCopyIs(damage.keptCopy,
                                           QFileInfo::exists(damage.keptCopy + QStringLiteral("-journal"))
                                               ? QStringLiteral("it, with the journal that was beside it,")
                                               : QStringLiteral("it")) +
                            QStringLiteral(" Quit, move the file out of its folder and start again: Tivro starts "
                                           "empty, ready for a backup."),
                        QStringLiteral("SQLite found: ") + damage.message);
}

QString libraryMissingTablesText(const QString& path, const QStringList& missing) {
  QStringList detail;
  // Worded like SQLite's own error: slides and libraries give "no such table: slides, no such
  // table: libraries".
  for (const QString& table : missing) detail << QStringLiteral("no such table: ") + table;
  return withDetailLast(QStringLiteral("Part of the library file %1 is missing: what it held can’t be read, and nothing "
                                       "can be saved there. Quit, move the file out of its folder and start again: Tivro "
                                       "starts empty, ready for a backup.")
                            .arg(path),
                        QStringLiteral("SQLite found: ") + detail.join(QStringLiteral(", ")));
}

bool isLibraryContentError(const SqlError& error) {
  // The low byte of an extended code is its primary code: 257 & 0xff is 1 and counts, while 261, a
  // form of SQLITE_BUSY, gives 5 and doesn't. The kind is tested first, because the number is a
  // SQLite code only for that kind.
  return error.kind() == SqlErrorKind::sqlite && (error.sqliteCode() & 0xff) == 1 /* SQLITE_ERROR */;
}

QString libraryUnreadableText(const QString& path, const QString& sqliteMessage) {
  return withDetailLast(QStringLiteral("Part of the library file %1 is missing or couldn’t be read, so Tivro can’t open "
                                       "it. Quit, move the file out of its folder and start again: Tivro starts empty, "
                                       "ready for a backup.")
                            .arg(path),
                        QStringLiteral("SQLite found: ") + sqliteMessage);
}

}  // namespace tivro
