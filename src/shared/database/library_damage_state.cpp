#include "shared/database/library_damage_state.h"

#include "shared/database/app_database_provider.h"

namespace tivro {

LibraryDamageState::LibraryDamageState(const std::shared_ptr<TivroDatabase>& database)
    : ValueController<std::optional<SqlDamage>>(database ? database->damage() : std::nullopt) {
  if (!database || state()) return;
  database->onDamage([this, alive = guard()](const SqlDamage& damage) {
    if (alive) setState(damage);
  });
}

const ControllerProvider<LibraryDamageState> libraryDamageProvider(
    [](Ref& ref) { return std::make_shared<LibraryDamageState>(ref.watch(appDatabaseProvider)); },
    {.name = "libraryDamage"});

QString libraryDamagedReason() {
  return QStringLiteral("The library is damaged, so nothing more is written to it");
}

}  // namespace tivro
