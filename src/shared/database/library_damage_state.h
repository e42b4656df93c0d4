#pragma once
// Whether the open library was found damaged, for every control that would write into it.
#include "platform/sql/sqlite_connection.h"
#include "platform/state/state.h"
#include "shared/database/tivro_database.h"

#include <memory>
#include <optional>

namespace tivro {

// The damage the open library's file was found with, once found; nothing while it is sound.
// Nothing more is written to a damaged file, so the controls that would write are drawn off.
class LibraryDamageState : public ValueController<std::optional<SqlDamage>> {
 public:
  explicit LibraryDamageState(const std::shared_ptr<TivroDatabase>& database);
};

extern const ControllerProvider<LibraryDamageState> libraryDamageProvider;

// What a control drawn off for the damage says where the operator looks.
QString libraryDamagedReason();

}  // namespace tivro
