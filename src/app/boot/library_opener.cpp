#include "app/boot/library_opener.h"

#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

namespace tivro {

QCoro::Task<OpenedLibrary> openLibraryFile(QString databasePath, std::function<void()>) {
  sqlite3* db = nullptr;
  const QByteArray path = QFile::encodeName(databasePath);
  int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA user_version;", nullptr, nullptr, nullptr);
  const std::string message = rc == SQLITE_OK ? std::string() : (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("Could not open " + path.toStdString() + ": " + message);
  QFile::setPermissions(databasePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  co_return OpenedLibrary{std::make_shared<InMemorySettingsStore>(), {}};
}

}  // namespace tivro
