#pragma once
#include <QString>
#include <optional>

#include "platform/async/broadcast.h"
#include "platform/state/state.h"

namespace tivro {

struct AccountSession {
  std::optional<QString> organizationId{};
  QString displayName{};
  QString email{};

  bool operator==(const AccountSession&) const = default;
};

struct AccountState {
  std::optional<AccountSession> session{};

  bool operator==(const AccountState&) const = default;
};

enum class AccountEvent { signedIn, signedOut, sessionLost };

// The signed-in account as the rest of the program sees it: the session, and an event after each
// sign-in, sign-out or lost session (sent once the state holds the new session).
// Thread affinity: the UI thread.
class AccountController : public StateController<AccountState> {
 public:
  AccountController() : StateController(AccountState{}) {}

  Broadcast<AccountEvent>& events() { return events_; }

  // The account's sign-in, sign-out and refresh steps report here.
  void sessionChanged(std::optional<AccountSession> session, AccountEvent event) {
    setState({std::move(session)});
    events_.send(event);
  }

 private:
  Broadcast<AccountEvent> events_;
};

inline const auto accountControllerProvider = ControllerProvider<AccountController>(
    [](Ref&) { return std::make_shared<AccountController>(); }, {.name = "accountController"});

}  // namespace tivro
