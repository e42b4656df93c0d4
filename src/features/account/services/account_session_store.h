#pragma once
// Keeps the one current session in the secret store under "account.session.v2"; nothing else
// holds it between runs. No call throws.
#include "features/account/models/account_session.h"
#include "features/account/services/secure_secret_store.h"

namespace tivro {

class AccountSessionStore {
 public:
  static constexpr auto kKey = "account.session.v2";

  explicit AccountSessionStore(std::shared_ptr<SecureSecretStore> secrets) : secrets_(std::move(secrets)) {}
  virtual ~AccountSessionStore() = default;

  // An entry that cannot be read as a session gives none and is left as it is.
  QCoro::Task<std::optional<AccountSession>> load();
  QCoro::Task<bool> save(AccountSession session);
  QCoro::Task<> clear();

 private:
  std::shared_ptr<SecureSecretStore> secrets_;
};

extern const Provider<std::shared_ptr<AccountSessionStore>> accountSessionStoreProvider;

}  // namespace tivro
