#pragma once
#include <QList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/library_scope/data/library_registry_store.h"
#include "platform/state/loaded_store.h"
#include "platform/state/state.h"

namespace tivro {

struct LibraryRegistryState {
  QList<LibraryRecord> libraries{};  // computer record first
  QString activeWorkspaceId = kComputerWorkspaceId;
  // Unreadable (with why) when the stored list couldn't be read: the library that was open then
  // stays open and no switch is made.
  LoadedStore load{};

  bool operator==(const LibraryRegistryState&) const = default;

  // What the operator is told of a list that couldn't be read: which library is open, and that
  // switching waits. Empty when it reads.
  QString unreadableText() const;

  // The record of the active library, or none.
  std::optional<LibraryRecord> active() const;
  // Without a database: the computer library alone, loaded.
  static LibraryRegistryState computerOnly();
};

// The registry as it is stored; with `applyPendingSwitch` a stored switch is applied first (its
// failure is swallowed).
QCoro::Task<LibraryRegistryState> loadLibraryRegistryState(std::shared_ptr<AppSettingsStore> settings,
                                                           bool applyPendingSwitch = false,
                                                           std::shared_ptr<const Clock> clock = systemClock());

// Holds the registry as live state; every change is written first and then read back whole.
// Thread affinity: the UI thread.
class LibraryRegistryController : public StateController<LibraryRegistryState> {
 public:
  LibraryRegistryController(std::shared_ptr<AppSettingsStore> settings, LibraryRegistryState initial,
                            std::shared_ptr<const Clock> clock = systemClock());

  QCoro::Task<> load();
  // Only a registered workspace becomes active, and none while the list couldn't be read.
  QCoro::Task<> activate(QString workspaceId);
  QCoro::Task<> add(LibraryRecord record);
  // Forgets a church library's record (never the computer library's); its rows stay as they are.
  QCoro::Task<> remove(QString workspaceId);
  // Records an organisation on the computer library; false when that organisation already has
  // a library of its own here, or without a database.
  QCoro::Task<bool> linkComputerLibrary(QString organizationId);

 private:
  std::shared_ptr<AppSettingsStore> settings_;
  std::shared_ptr<const Clock> clock_;
};

// The state the start-up loaded, when it ran the boot step.
extern const Provider<std::optional<LibraryRegistryState>> libraryRegistryInitialStateProvider;

std::shared_ptr<LibraryRegistryController> makeLibraryRegistryController(Ref& ref);

extern const ControllerProvider<LibraryRegistryController> libraryRegistryProvider;

}  // namespace tivro
