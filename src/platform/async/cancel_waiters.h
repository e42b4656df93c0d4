#pragma once
// Fails waiters whose owner is going with OperationCancelled, on a later event-loop turn: a
// waiter resumed inside the owner's destructor would touch what is half destroyed. UI thread only.
#include "platform/async/detail/completion.h"

#include <memory>
#include <variant>
#include <vector>

namespace tivro {

void cancelWaitersLater(std::vector<std::shared_ptr<detail::Completion<std::monostate>>> waiters);

}  // namespace tivro
