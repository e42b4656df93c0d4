#pragma once
#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <vector>

class QCoreApplication;

namespace tivro {

// The application's exit request: what must run before the process may end (closing the
// database, flushing the window placement). The runner awaits run() and then exits.
// Thread affinity: the application's thread.
class AppExitRequest : public QObject {
  Q_OBJECT

 public:
  using Hook = std::function<QCoro::Task<void>()>;

  // The request object of `app`, made on first use and owned by it.
  static AppExitRequest& of(QCoreApplication* app);

  // Hooks stay registered until the process ends.
  void addHook(Hook hook);
  // Runs every hook side by side and completes when all have; a hook bounds its own time.
  QCoro::Task<void> run();

 private:
  explicit AppExitRequest(QObject* parent) : QObject(parent) {}
  std::vector<Hook> hooks_;
};

// Runs `callback` and completes when it completes or after `limit`, whichever comes first.
// A failure, thrown at once or reported later, is swallowed: it never delays or stops the exit.
QCoro::Task<void> runWithinLimit(std::function<QCoro::Task<void>()> callback, std::chrono::milliseconds limit);

}  // namespace tivro
