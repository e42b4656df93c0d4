#include "features/account/services/account_session_store.h"

#include "platform/log/log.h"
#include "platform/state/stored_read.h"

namespace tivro {

QCoro::Task<std::optional<AccountSession>> AccountSessionStore::load() {
  try {
    const std::optional<QString> text = co_await secrets_->read(QString::fromLatin1(kKey));
    if (!text || text->isEmpty()) co_return std::nullopt;
    // A session that can't be read signs nobody in; the entry stays for the next sign-in to replace.
    // The parser's words quote the text, so only the kind of fault is logged: it holds tokens.
    const StoredRead<StoredJson> json = parseStoredJson(QString::fromLatin1(kKey), text);
    if (!json.hasValue() || !json.value().is_object()) {
      logWarning(u"account.sessionUnreadable",
                 {{QStringLiteral("reason"), json.hasValue() ? QStringLiteral("not a JSON object") : QStringLiteral("not JSON")}});
      co_return std::nullopt;
    }
    co_return AccountSession::fromJson(json.value());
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
