#pragma once
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/library_scope/models/library_record.h"
#include "platform/async/clock.h"
#include "state/settings/app_settings_store.h"

namespace tivro {

inline const QString kLibrariesRegistryKey = QStringLiteral("libraries.registry");
inline const QString kLibrariesActiveKey = QStringLiteral("libraries.active");
inline const QString kLibrariesPendingKey = QStringLiteral("libraries.pending");

// The registry of known libraries, the active one and a pending switch, in three device-wide
// settings. Keeps no cache: every call reads the settings afresh. The read-modify-write calls
// (upsert, setActive, remove) are not serialised here; callers that may overlap queue them.
// Thread affinity: the UI thread.
class LibraryRegistryStore {
 public:
  explicit LibraryRegistryStore(std::shared_ptr<AppSettingsStore> settings,
                                std::shared_ptr<const Clock> clock = systemClock());

  // The records, the computer library first; an empty registry gets the computer record stored.
  // When the stored list couldn't be read: the computer library and the active one, by its id.
  QCoro::Task<QList<LibraryRecord>> list() const;
  // Why the stored list couldn’t be read, in the parser’s words; empty when it reads.
  QCoro::Task<QString> unreadableProblem() const;
  // The stored active id when it names a record (a list that couldn't be read names it: it holds
  // the library that was open), else "org.default".
  QCoro::Task<QString> activeWorkspaceId() const;
  QCoro::Task<> setActive(QString workspaceId) const;
  // upsert and remove write the list they hold; a stored registry that couldn't be read is first
  // copied to "libraries.registry.unreadable.<epoch ms>".
  QCoro::Task<> upsert(LibraryRecord record) const;
  QCoro::Task<> remove(QString workspaceId) const;

  QCoro::Task<std::optional<LibrarySwitch>> pendingSwitch() const;
  QCoro::Task<> setPendingSwitch(std::optional<LibrarySwitch> request) const;
  // Applies and clears a stored switch; a failure clears it too and is passed on.
  QCoro::Task<> applyPendingSwitch() const;

  // The stored records as stored; nothing added, nothing written.
  QCoro::Task<QList<LibraryRecord>> storedRecords() const;
  // Their workspace ids.
  QCoro::Task<QStringList> storedWorkspaceIds() const;

  LibraryRecord computerRecord() const;

 private:
  struct ReadRecords {
    QList<LibraryRecord> records;
    bool writable = true;  // false when the stored value is unreadable: never overwrite it by itself
    QString problem;       // why, in the parser's words
  };
  QCoro::Task<ReadRecords> read() const;
  QCoro::Task<> write(QList<LibraryRecord> records) const;

  std::shared_ptr<AppSettingsStore> settings_;
  std::shared_ptr<const Clock> clock_;
};

}  // namespace tivro
