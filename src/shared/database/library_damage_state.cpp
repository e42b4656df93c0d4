/*
 * Works out why the open library can't be written to and keeps the answer as state. The block is
 * computed when the controller is made, from recorded damage first and file permissions second.
 * Damage found later arrives through onDamage and replaces it, while permissions are not looked at
 * again.
 */
#include "shared/database/library_damage_state.h"

#include "shared/database/app_database_provider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tivro {
namespace {

bool writable(const QString& path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }

std::optional<LibraryWriteBlock> blockOf(const std::shared_ptr<TivroDatabase>& database) {
  if (!database) return std::nullopt;
  if (database->damage()) return LibraryWriteBlock{libraryDamagedReason(), database->damage()};
  const QString reason = libraryNotWritableReason(database->path());
  if (!reason.isEmpty()) return LibraryWriteBlock{reason, std::nullopt};
  return std::nullopt;
}

}  // namespace

LibraryDamageState::LibraryDamageState(const std::shared_ptr<TivroDatabase>& database)
    : ValueController<std::optional<LibraryWriteBlock>>(blockOf(database)) {
  // Damage already in the state needs no listener. A block for permissions still gets one, so that
  // later damage can take its place.
  if (!database || (state() && state()->damage)) return;
  // The callback may run after this controller is gone; the guard keeps it from touching a
  // destroyed object.
  database->onDamage([this, alive = guard()](const SqlDamage& damage) {
    if (alive) setState(LibraryWriteBlock{libraryDamagedReason(), damage});
  });
}

const ControllerProvider<LibraryDamageState> libraryDamageProvider(
    [](Ref& ref) { return std::make_shared<LibraryDamageState>(ref.watch(appDatabaseProvider)); },
    {.name = "libraryDamage"});

QString libraryDamagedReason() {
  return QStringLiteral("The library is damaged, so nothing more is written to it");
}

QString libraryNotWritableReason(const QString& path) {
  if (path.isEmpty()) return {};
  const QFileInfo file(path);
  const QString folder = file.absolutePath();
  // A folder not made yet is made with the file, by whoever may write its parent.
  if (!QFileInfo::exists(folder)) return {};
  // The folder counts as well as the file, because SQLite creates its journal there. A file that
  // doesn't exist yet is no obstacle in a writable folder.
  if (writable(folder) && (!file.exists() || writable(file.absoluteFilePath()))) return {};
  return QStringLiteral("The folder %1 or the library file in it can’t be written to, so nothing in the library "
                        "can be changed")
      .arg(QDir::toNativeSeparators(folder));
}

}  // namespace tivro
