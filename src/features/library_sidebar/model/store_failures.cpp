#include "features/library_sidebar/model/store_failures.h"

#include "platform/log/log.h"
#include "shared/utils/error_words.h"

namespace tivro {
namespace {

QCoro::Task<> watchWrite(ProviderContainer* container, StoreFailureSource source, QCoro::Task<> task, QString what) {
  try {
    co_await std::move(task);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    logError(QStringLiteral("Couldn’t ") + what, error);
    container->read(storeFailureProvider.controller())
        .setState(StoreFailureNote{.source = source,
                                   .title = QStringLiteral("Couldn’t ") + what,
                                   .cause = errorInWords(error, QStringLiteral("The library was left as it was."))});
  }
}

}  // namespace

void runStoreWrite(ProviderContainer& container, StoreFailureSource source, QCoro::Task<> task, QString what) {
  watchWrite(&container, source, std::move(task), std::move(what));
}

void dismissStoreFailure(ProviderContainer& container, StoreFailureSource source) {
  const std::optional<StoreFailureNote> note = container.read(storeFailureProvider);
  if (note && note->source == source) container.read(storeFailureProvider.controller()).setState(std::nullopt);
}

}  // namespace tivro
