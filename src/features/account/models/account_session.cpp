/*
 * Reads and writes the JSON forms of a signed-in account. Both factory functions run the same
 * parse() and differ only in the keys for the access expiry and the user id; toJson() writes the
 * keys that fromJson() reads, so the two must change together. Tokens and expiry times are
 * required and throw when absent, while profile texts fall back to an empty string and the
 * verified flag to false.
 */
#include "features/account/models/account_session.h"

#include <cmath>
#include <limits>

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

QString textOf(const Json& object, const char* key) {
  const auto it = object.find(key);
  // A value of the wrong kind is treated like a missing one, so a number under "email" gives an
  // empty text.
  if (it == object.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

QString requiredToken(const Json& object, const char* key) {
  const QString text = textOf(object, key);
  // An empty token counts as missing too.
  if (text.isEmpty()) throw AccountSessionFormatError(QString::fromLatin1(key));
  return text;
}

qint64 requiredTime(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) throw AccountSessionFormatError(QString::fromLatin1(key));
  if (it->is_number_integer()) return it->get<qint64>();
  if (it->is_number_unsigned()) return qint64(std::min<quint64>(it->get<quint64>(), quint64(std::numeric_limits<qint64>::max())));
  const double value = std::trunc(it->get<double>());
  // Converting a double outside the qint64 range is undefined behaviour, so values from 9.2e18,
  // just under the limit of about 9.22e18, saturate instead. Smaller ones only lose their
  // fraction: 1700.9 gives 1700.
  if (value >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (value <= -9.2e18) return std::numeric_limits<qint64>::min();
  return qint64(value);
}

bool exactlyTrue(const Json& object, const char* key) {
  const auto it = object.find(key);
  // The text "true" or the number 1 does not count as verified.
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

AccountSession parse(const Json& object, const char* accessExpiryKey, const char* userIdKey) {
  // Anything but an object is reported as lacking the first required key.
  if (!object.is_object()) throw AccountSessionFormatError(QStringLiteral("accessToken"));
  AccountSession s;
  s.accessToken = requiredToken(object, "accessToken");
  s.accessExpiresAtEpochMs = requiredTime(object, accessExpiryKey);
  s.refreshToken = requiredToken(object, "refreshToken");
  s.refreshExpiresAtEpochMs = requiredTime(object, "refreshExpiresAtEpochMs");
  s.userId = textOf(object, userIdKey);
  s.email = textOf(object, "email");
  s.displayName = textOf(object, "displayName");
  s.emailVerified = exactlyTrue(object, "emailVerified");
  s.organizationId = textOf(object, "organizationId");
  return s;
}

}  // namespace

// The message carries the key but not the value, so it cannot reveal a token.
AccountSessionFormatError::AccountSessionFormatError(const QString& key)
    : std::runtime_error(QStringLiteral("Missing or invalid \"%1\".").arg(key).toStdString()) {}

AccountSession AccountSession::fromSessionBody(const Json& body) { return parse(body, "expiresAtEpochMs", "subjectUserId"); }

AccountSession AccountSession::fromJson(const Json& stored) { return parse(stored, "accessExpiresAtEpochMs", "userId"); }

Json AccountSession::toJson() const {
  Json out = Json::object();
  out["accessToken"] = accessToken.toStdString();
  out["accessExpiresAtEpochMs"] = accessExpiresAtEpochMs;
  out["refreshToken"] = refreshToken.toStdString();
  out["refreshExpiresAtEpochMs"] = refreshExpiresAtEpochMs;
  out["userId"] = userId.toStdString();
  out["email"] = email.toStdString();
  out["displayName"] = displayName.toStdString();
  out["emailVerified"] = emailVerified;
  out["organizationId"] = organizationId.toStdString();
  return out;
}

AccountSession AccountSession::copyWith(const AccountSessionCopy& change) const {
  AccountSession next = *this;
  // The flag is always replaced, but the name only when one is given; an empty string clears it.
  next.emailVerified = change.emailVerified;
  if (change.displayName) next.displayName = *change.displayName;
  return next;
}

QString AccountSession::toString() const {
  return QStringLiteral("AccountSession(email: %1, verified: %2)").arg(email, emailVerified ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace tivro
