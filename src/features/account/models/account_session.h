#pragma once
// A signed-in account: the tokens the account service issued, when they expire and a few
// profile fields. Two JSON forms: the body the service sends, and the form the secret store keeps.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace tivro {

// A required member of a session body or stored session is missing or of the wrong kind.
class AccountSessionFormatError : public std::runtime_error {
 public:
  explicit AccountSessionFormatError(const QString& key);
};

struct AccountSessionCopy {
  bool emailVerified;
  std::optional<QString> displayName = std::nullopt;
};

struct AccountSession {
  QString accessToken{};
  qint64 accessExpiresAtEpochMs = 0;
  QString refreshToken{};
  qint64 refreshExpiresAtEpochMs = 0;
  QString userId{};
  QString email{};
  QString displayName{};
  bool emailVerified = false;
  QString organizationId{};  // "" when the account belongs to no church

  bool operator==(const AccountSession&) const = default;

  // Both throw AccountSessionFormatError.
  static AccountSession fromSessionBody(const nlohmann::ordered_json& body);
  static AccountSession fromJson(const nlohmann::ordered_json& stored);
  nlohmann::ordered_json toJson() const;

  AccountSession copyWith(const AccountSessionCopy& change) const;
  // For diagnostics; never shows a token.
  QString toString() const;
};

}  // namespace tivro
