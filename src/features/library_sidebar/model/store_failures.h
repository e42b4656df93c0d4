#pragma once
// Writes the library views start without waiting, and the one failure the operator is shown
// for them: a failed write is logged, leaves a note that its view shows until dismissed, and is
// told in the window's message bar.
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "platform/state/state.h"

namespace tivro {

enum class StoreFailureSource { library, templates };

struct StoreFailureNote {
  StoreFailureSource source = StoreFailureSource::library;
  QString title{};  // "Couldn’t rename the folder"
  QString cause{};
  bool operator==(const StoreFailureNote&) const = default;
};

extern const StateProvider<std::optional<StoreFailureNote>> storeFailureProvider;

// Runs `task`; when it fails, the note says "Couldn’t " + `what` and the error in words.
void runStoreWrite(ProviderContainer& container, StoreFailureSource source, QCoro::Task<> task, QString what);
void dismissStoreFailure(ProviderContainer& container, StoreFailureSource source);

}  // namespace tivro
