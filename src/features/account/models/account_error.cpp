/*
 * Translates error kinds to names and service codes to kinds by searching two fixed tables. Both
 * lookups fall back to `server`, so callers get an answer for any input.
 */
#include "features/account/models/account_error.h"

#include <array>
#include <utility>

namespace tivro {
namespace {

using K = AccountErrorKind;

// A kind without a row here would be named "server", so a new enum value needs a row and a larger
// array size.
constexpr std::array<std::pair<K, const char*>, 12> kNames = {{
    {K::invalidCredentials, "invalidCredentials"},
    {K::weakPassword, "weakPassword"},
    {K::invalidEmail, "invalidEmail"},
    {K::codeInvalid, "codeInvalid"},
    {K::codeExpired, "codeExpired"},
    {K::rateLimited, "rateLimited"},
    {K::refreshInvalid, "refreshInvalid"},
    {K::unauthorized, "unauthorized"},
    {K::alreadyVerified, "alreadyVerified"},
    {K::offline, "offline"},
    {K::insecureUrl, "insecureUrl"},
    {K::server, "server"},
}};

// No code leads to offline, insecureUrl or server: the API client sets the first two itself, and
// server is also the fallback for a missing or unknown code.
constexpr std::array<std::pair<const char*, K>, 9> kCodes = {{
    {"invalid_credentials", K::invalidCredentials},
    {"weak_password", K::weakPassword},
    {"invalid_email", K::invalidEmail},
    {"code_invalid", K::codeInvalid},
    {"code_expired", K::codeExpired},
    {"rate_limited", K::rateLimited},
    {"refresh_invalid", K::refreshInvalid},
    {"unauthorized", K::unauthorized},
    {"already_verified", K::alreadyVerified},
}};

}  // namespace

QString accountErrorKindName(AccountErrorKind kind) {
  for (const auto& [k, name] : kNames)
    if (k == kind) return QString::fromLatin1(name);
  return QStringLiteral("server");
}

AccountErrorKind accountErrorKindForCode(const std::optional<QString>& code) {
  if (!code) return K::server;
  for (const auto& [text, kind] : kCodes)
    if (*code == QLatin1String(text)) return kind;
  return K::server;
}

QString AccountError::toString() const {
  const QString seconds = retryAfterSeconds ? QString::number(*retryAfterSeconds) : QStringLiteral("null");
  return QStringLiteral("AccountError(%1, retryAfter: %2)").arg(accountErrorKindName(kind), seconds);
}

}  // namespace tivro
