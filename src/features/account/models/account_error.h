#pragma once
// What an account request ends with: a value, or one of a closed set of error kinds.
#include <QString>
#include <optional>

#include "features/account/models/account_session.h"

namespace tivro {

enum class AccountErrorKind {
  invalidCredentials,
  weakPassword,
  invalidEmail,
  codeInvalid,
  codeExpired,
  rateLimited,
  refreshInvalid,
  unauthorized,
  alreadyVerified,
  offline,
  insecureUrl,
  server,
};

QString accountErrorKindName(AccountErrorKind kind);
// The kind for a service error code; exact and case-sensitive, `server` for anything unknown.
AccountErrorKind accountErrorKindForCode(const std::optional<QString>& code);

struct AccountError {
  AccountErrorKind kind = AccountErrorKind::server;
  std::optional<int> retryAfterSeconds{};  // only for rateLimited

  bool operator==(const AccountError&) const = default;
  QString toString() const;
};

template <class T>
struct AccountApiResult {
  std::optional<T> value{};
  std::optional<AccountError> error{};

  static AccountApiResult fail(AccountError e) { return {std::nullopt, e}; }
  static AccountApiResult ok(std::optional<T> v) { return {std::move(v), std::nullopt}; }
  bool operator==(const AccountApiResult&) const = default;
};

// Operations that succeed without a value.
struct AccountNoValue {
  bool operator==(const AccountNoValue&) const = default;
};
using AccountPlainResult = AccountApiResult<AccountNoValue>;

struct AccountProfile {
  std::optional<QString> displayName{};
  bool emailVerified = false;
  bool operator==(const AccountProfile&) const = default;
};

}  // namespace tivro
