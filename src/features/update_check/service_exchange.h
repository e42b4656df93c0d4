#pragma once
// One request to the maker's service and its whole answer, for the update check and the usage
// check-in. Each exchange has a network manager of its own that is thrown away afterwards, so
// the connection is closed at once instead of idling in a pool. Redirects are not followed,
// certificates are always checked, and nothing the service sends is run.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace tivro {

struct ServiceLimits {
  std::chrono::milliseconds connect{10000};   // until the request has gone out
  std::chrono::milliseconds exchange{10000};  // connect, send and read together
  qint64 maxBody = 1024 * 1024;               // a longer answer counts as a failure
  bool operator==(const ServiceLimits&) const = default;
};

struct ServiceRequest {
  QByteArray method = "GET";
  QUrl url;
  QByteArray body = {};  // sent as JSON in UTF-8 when not empty
};

// The body of a 2xx answer that arrived whole, within the limits; none for every other outcome
// (unreachable, refused address, time-out, another status, an answer cut off or too long).
// `what` names the feature in the log, which never holds a body.
QCoro::Task<std::optional<QByteArray>> exchangeWithService(ServiceRequest request, ServiceLimits limits,
                                                           QString what);

// The body as text when it is valid UTF-8.
std::optional<std::string> serviceText(const QByteArray& body);
// A string member of a parsed answer; absent when missing or of another type.
std::optional<QString> serviceString(const nlohmann::ordered_json& answer, const char* key);

}  // namespace tivro
