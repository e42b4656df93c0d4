#pragma once
// One start through the boot steps on a real data folder, as the main window runs them.
#include "app/boot/bootstrap.h"
#include "app_test_support.h"
#include "shared/database/app_database_provider.h"
#include "shared/database/tivro_database.h"

#include <QString>
#include <optional>

namespace tivro::test {

// What one start through the boot steps ended with.
struct Start {
  std::optional<BootResult> result;
  QString error;  // the error card's text
  std::function<QCoro::Task<>()> close;

  std::shared_ptr<TivroDatabase> db() const { return result->container->read(appDatabaseProvider); }
  void end() {
    if (close) awaitTask(close());
    result.reset();
    drainEvents();
  }
};

// The boot as the main window runs it, on the data folder `folder`; only the Bible step is left
// out (installing the KJV takes seconds, and it runs after the library was opened).
inline Start startIn(const QString& folder, DatabaseStep bibles = {}) {
  qputenv("TIVRO_DATA_DIR", folder.toUtf8());
  BootProgress progress;
  LibraryUpdating updating;
  Start start;
  BootCollaborators with;
  with.registerExitHook = [&start](std::function<QCoro::Task<>()> c) { start.close = std::move(c); };
  with.ensureBundledPublicDomainTranslationsInstalled =
      bibles ? std::move(bibles) : [](std::shared_ptr<TivroDatabase>) -> QCoro::Task<> { co_return; };
  try {
    start.result = awaitTask(bootstrap({}, &progress, &updating, nullptr, std::move(with)), std::chrono::seconds(30));
  } catch (const std::exception& e) {
    start.error = QString::fromUtf8(e.what());
    if (start.close) awaitTask(start.close());
    start.close = {};
  }
  qunsetenv("TIVRO_DATA_DIR");
  drainEvents();
  return start;
}

}  // namespace tivro::test
