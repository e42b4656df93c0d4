#include "app/boot/library_opener.h"

#include "shared/database/library_damage.h"
#include "shared/database/tivro_database.h"

#include <QFile>
#include <QFileInfo>

namespace tivro {

namespace {
// Takes its own reference, so the database outlives the std::function that started the close.
QCoro::Task<> closeLibraryDatabase(std::shared_ptr<TivroDatabase> db) { co_await db->close(); }
}  // namespace

QCoro::Task<OpenedLibrary> openLibraryFile(QString databasePath, std::function<void()> onUpgradeStarted) {
  std::shared_ptr<TivroDatabase> db = TivroDatabase::openAtPath(databasePath, std::move(onUpgradeStarted));
  // The first statement opens the file and creates or upgrades the schema; a failure throws
  // SQLite's own message to the boot step.
  const QString probe = QStringLiteral("PRAGMA user_version");
  try {
    co_await db->select(probe);
  } catch (const SqlError& e) {
    if (e.isDamage() && db->damage()) throw std::runtime_error(libraryDamageText(*db->damage()).toStdString());
    // Anything else (a busy file, a full disk) is told in SQLite's words, which say so.
    if (!isLibraryContentError(e)) throw;
    throw std::runtime_error(libraryUnreadableText(QFileInfo(databasePath).absoluteFilePath(), e.message()).toStdString());
  }
  QFile::setPermissions(databasePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  OpenedLibrary opened{db, {}, db};
  opened.close = [db] { return closeLibraryDatabase(db); };
  co_return opened;
}

}  // namespace tivro
