/*
 * Builds the update URL from the check-in address, sends one GET through exchangeWithService and
 * reads two version strings from the answer. Failure in transport or parsing becomes an empty
 * optional, so the caller learns that it failed but not why.
 */
#include "features/update_check/update_check_client.h"

#include <QUrlQuery>

#include "features/update_check/service_address.h"

namespace tivro {

std::optional<QUrl> updateEndpointFrom(const QString& serviceAddress) {
  const QUrl address(serviceAddress.trimmed(), QUrl::StrictMode);
  if (!address.isValid() || address.scheme().isEmpty() || address.host().isEmpty()) return std::nullopt;
  // Built afresh, so the path, query and user info stay behind: an address with port 8443 and path
  // "/checkin" keeps the port and gets "/update".
  QUrl endpoint;
  endpoint.setScheme(address.scheme());
  endpoint.setHost(address.host());
  if (address.port() != -1) endpoint.setPort(address.port());
  endpoint.setPath(QStringLiteral("/update"));
  if (!isServiceAddress(endpoint)) return std::nullopt;
  return endpoint;
}

QCoro::Task<std::optional<UpdateInfo>> UpdateCheckClient::fetch() {
  QUrl url = endpoint_;
  QUrlQuery query;
  // The service answers per platform.
  query.addQueryItem(QStringLiteral("platform"), QStringLiteral("linux"));
  url.setQuery(query);
  ServiceRequest request{.method = "GET", .url = url};
  const std::optional<QByteArray> body = co_await exchangeWithService(request, limits_, QStringLiteral("updateCheck.failed"));
  if (!body) co_return std::nullopt;
  co_return parse(*body);
}

std::optional<UpdateInfo> UpdateCheckClient::parse(const QByteArray& body) {
  const std::optional<std::string> text = serviceText(body);
  if (!text) return std::nullopt;
  // With exceptions turned off, malformed text yields a discarded value.
  const nlohmann::ordered_json answer = nlohmann::ordered_json::parse(*text, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) return std::nullopt;
  // A missing or non-string member is an absent version, not a failed fetch.
  return UpdateInfo{.latest = serviceString(answer, "latest"), .minimum = serviceString(answer, "minimum")};
}

}  // namespace tivro
