#pragma once
// Whether the open library can take a change, for every control that would write into it.
#include "platform/sql/sqlite_connection.h"
#include "platform/state/state.h"
#include "shared/database/tivro_database.h"

#include <QString>

#include <memory>
#include <optional>

namespace tivro {

// Why nothing can be written into the open library: its file was found damaged, or its folder
// or file cannot be written to.
struct LibraryWriteBlock {
  QString reason;  // what the operator reads, where the controls that would write are off
  std::optional<SqlDamage> damage;
  bool operator==(const LibraryWriteBlock&) const = default;
};

// Nothing while the library can be changed. Nothing more is written to a damaged file, and a
// folder that cannot be written to would refuse each write in turn, so the controls that would
// write are drawn off and say why.
class LibraryDamageState : public ValueController<std::optional<LibraryWriteBlock>> {
 public:
  explicit LibraryDamageState(const std::shared_ptr<TivroDatabase>& database);
};

extern const ControllerProvider<LibraryDamageState> libraryDamageProvider;

// What a control drawn off for the damage says where the operator looks.
QString libraryDamagedReason();
// Why a library at `path` cannot be changed because its folder or file cannot be written to;
// empty when both can.
QString libraryNotWritableReason(const QString& path);

}  // namespace tivro
