#include "features/library_sidebar/model/store_failures.h"

#include "platform/log/log.h"
#include "shared/utils/error_words.h"
#include "state/messages/shell_messages.h"

namespace tivro {
namespace {

// `alive` holds while the container does: a write may end after its window went.
QCoro::Task<> watchWrite(ProviderContainer* container, ControllerBase::Guard alive, StoreFailureSource source,
                         QCoro::Task<> task, QString what) {
  try {
    co_await std::move(task);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    logError(QStringLiteral("Couldn’t ") + what, error);
    if (!alive) co_return;
    const StoreFailureNote note{.source = source,
                                .title = QStringLiteral("Couldn’t ") + what,
                                .cause = errorInWords(error, QStringLiteral("The library was left as it was."))};
    container->read(storeFailureProvider.controller()).setState(note);
    // The note may sit in a collapsed rail; the message bar says it where the operator looks.
    showShellMessage(*container, note.title + QStringLiteral(". ") + note.cause);
  }
}

}  // namespace

void runStoreWrite(ProviderContainer& container, StoreFailureSource source, QCoro::Task<> task, QString what) {
  // The note's holder lives as long as the container, so its guard tells whether the container does.
  const ControllerBase::Guard alive = container.read(storeFailureProvider.controller()).guard();
  watchWrite(&container, alive, source, std::move(task), std::move(what));
}

void dismissStoreFailure(ProviderContainer& container, StoreFailureSource source) {
  const std::optional<StoreFailureNote> note = container.read(storeFailureProvider);
  if (note && note->source == source) container.read(storeFailureProvider.controller()).setState(std::nullopt);
}

const StateProvider<std::optional<StoreFailureNote>> storeFailureProvider(
    [](Ref&) { return std::nullopt; }, {.name = "storeFailure"});

}  // namespace tivro
