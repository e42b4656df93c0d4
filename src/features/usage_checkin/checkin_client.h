#pragma once
// Tells the maker's service that this installation is in use.
#include <QUrl>
#include <optional>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "features/update_check/service_exchange.h"

namespace tivro {

// The address as the build gives it (path, query and port kept); none when empty, not an
// address, or one the checks never contact.
std::optional<QUrl> checkinEndpointFrom(const QString& serviceAddress);

struct CheckinResponse {
  std::optional<QString> latest;
  bool operator==(const CheckinResponse&) const = default;
};

class CheckinClient {
 public:
  explicit CheckinClient(QUrl endpoint, ServiceLimits limits = {}) : endpoint_(std::move(endpoint)), limits_(limits) {}
  virtual ~CheckinClient() = default;

  // A response whenever the service accepted the check-in (any 2xx with a UTF-8 body); none when
  // it was not accepted.
  virtual QCoro::Task<std::optional<CheckinResponse>> send(nlohmann::ordered_json payload);

  // What an accepting body says: a "latest" string of a JSON object, or nothing. None for a body
  // that is not UTF-8.
  static std::optional<CheckinResponse> parse(const QByteArray& body);

  const QUrl& endpoint() const { return endpoint_; }

 private:
  QUrl endpoint_;
  ServiceLimits limits_;
};

}  // namespace tivro
