#pragma once
// Removing a church library from this computer. Guarded: never the computer library, never while
// anything is on air, and only once the library's cloud backup is complete and current, so the
// local copy can go without losing anything.
//
//   co_await ref.read(libraryDeletionProvider)(u"church.grace"_s);
//
// The library is left first (the computer library becomes active), then its rows, scoped settings
// and registry record go in one transaction, the backup forgets it, and last the media files no
// other library uses are deleted.
// Thread affinity: the UI thread.
#include <QString>
#include <functional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "platform/state/state.h"

namespace tivro {

enum class LibraryDeletionRefusal { onAir, backupNotUpToDate };
// "LibraryDeletionRefusal.onAir", "LibraryDeletionRefusal.backupNotUpToDate".
QString toString(LibraryDeletionRefusal refusal);

// Its text form is "LibraryDeletionRefused(LibraryDeletionRefusal.onAir)" and so on.
class LibraryDeletionRefused : public std::runtime_error {
 public:
  explicit LibraryDeletionRefused(LibraryDeletionRefusal refusal);
  LibraryDeletionRefusal refusal() const { return refusal_; }

 private:
  LibraryDeletionRefusal refusal_;
};

// Whether the backup would let the library go now; follows the backup engine's state.
extern const ProviderFamily<bool, QString> libraryDeletionAllowedProvider;

// Returns when the library may be deleted. Throws ArgumentError for the computer library and
// LibraryDeletionRefused while anything is on air or the backup is not up to date.
void checkLibraryDeletable(Ref& ref, const QString& workspaceId);

// Deletes the church library; without a database it does nothing. A refusal changes nothing
// (when raised after leaving the library, only the active library has changed); a database
// failure rolls the removal back and passes on; a media file that cannot be deleted is skipped.
QCoro::Task<> deleteChurchLibrary(Ref ref, QString workspaceId);

using LibraryDeletion = std::function<QCoro::Task<>(QString workspaceId)>;
// The sign-out dialog's way in.
extern const Provider<LibraryDeletion> libraryDeletionProvider;

}  // namespace tivro
