#include "features/account/services/account_session_store.h"

namespace tivro {

QCoro::Task<std::optional<AccountSession>> AccountSessionStore::load() {
  try {
    const std::optional<QString> text = co_await secrets_->read(QString::fromLatin1(kKey));
    if (!text || text->isEmpty()) co_return std::nullopt;
    const auto json = nlohmann::ordered_json::parse(text->toStdString(), nullptr, false);
    if (!json.is_object()) co_return std::nullopt;
    co_return AccountSession::fromJson(json);
  } catch (...) {
    co_return std::nullopt;
  }
}

QCoro::Task<bool> AccountSessionStore::save(AccountSession session) {
  try {
    const QString text = QString::fromStdString(session.toJson().dump());
    const SecureSecretWriteResult result = co_await secrets_->write(QString::fromLatin1(kKey), text);
    co_return result.ok;
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<> AccountSessionStore::clear() {
  try {
    co_await secrets_->remove(QString::fromLatin1(kKey));
  } catch (...) {
  }
}

const Provider<std::shared_ptr<AccountSessionStore>> accountSessionStoreProvider(
    [](Ref& ref) { return std::make_shared<AccountSessionStore>(ref.watch(secureSecretStoreProvider)); },
    {.name = "accountSessionStore"});

}  // namespace tivro
