#pragma once
#include <memory>
#include <optional>

#include "features/account/state/account_controller.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "platform/async/serial_queue.h"
#include "platform/state/state.h"

namespace tivro {

// True exactly while a library switch waits for the outputs to clear.
extern const StateProvider<bool> librarySwitchPendingProvider;

// Switches the active library on account events and restore requests. Never while anything is
// on air: a request made then waits (also in "libraries.pending", across a restart) and is
// applied when air clears. Only the latest request counts.
// Thread affinity: the UI thread.
class LibrarySelector : public std::enable_shared_from_this<LibrarySelector> {
 public:
  explicit LibrarySelector(Ref ref) : ref_(ref) {}

  // Subscribes to the account events and the on-air flag; runs once.
  void start();
  void requestChurchLibrary(QString organizationId, QString label);

 private:
  struct Request {
    qint64 serial = 0;
    LibrarySwitch target{};
  };

  void onEvent(AccountEvent event);
  void request(LibrarySwitch target);
  void persist(std::optional<LibrarySwitch> target);
  void enqueue(Request request);
  static QCoro::Task<> apply(std::shared_ptr<LibrarySelector> self, Request request);
  bool deferIfOnAir(const Request& request);
  void setPending(std::optional<Request> request);
  void applyPending();
  bool onAir() const;

  Ref ref_;
  bool started_ = false;
  std::optional<Request> deferred_;
  qint64 counter_ = 0;
  SerialQueue applyQueue_;
  SerialQueue persistQueue_;
  BroadcastSubscription events_;
};

extern const Provider<std::shared_ptr<LibrarySelector>> librarySelectorProvider;

}  // namespace tivro
