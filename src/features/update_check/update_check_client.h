#pragma once
// Asks the maker's service for the newest version and the oldest one still supported.
#include <QUrl>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/update_check/service_exchange.h"
#include "features/update_check/update_check_state.h"

namespace tivro {

// The update endpoint beside the check-in address: same scheme, host and explicit port, path
// "/update". None for an address without scheme or host, or one the checks never contact.
std::optional<QUrl> updateEndpointFrom(const QString& serviceAddress);

class UpdateCheckClient {
 public:
  explicit UpdateCheckClient(QUrl endpoint, ServiceLimits limits = {})
      : endpoint_(std::move(endpoint)), limits_(limits) {}
  virtual ~UpdateCheckClient() = default;

  // None for every failure: nothing reachable, a time-out, another status than 2xx, a body
  // that is not a JSON object.
  virtual QCoro::Task<std::optional<UpdateInfo>> fetch();

  // What the versions of a 2xx body are; none when it is not a JSON object in UTF-8.
  static std::optional<UpdateInfo> parse(const QByteArray& body);

  const QUrl& endpoint() const { return endpoint_; }

 private:
  QUrl endpoint_;
  ServiceLimits limits_;
};

}  // namespace tivro
