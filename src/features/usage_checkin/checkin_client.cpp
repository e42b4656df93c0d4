/*
 * Checks the configured service address, posts the check-in payload as JSON and reads the newest
 * version from the answer, keeping "not accepted" (no response) apart from "accepted without a
 * version" (a response with an empty latest).
 */
#include "features/usage_checkin/checkin_client.h"

#include "features/update_check/service_address.h"

namespace tivro {

std::optional<QUrl> checkinEndpointFrom(const QString& serviceAddress) {
  const QString text = serviceAddress.trimmed();
  if (text.isEmpty()) return std::nullopt;
  // Strict mode keeps Qt from repairing malformed text into an address nobody configured.
  const QUrl endpoint(text, QUrl::StrictMode);
  if (!isServiceAddress(endpoint)) return std::nullopt;
  return endpoint;
}

QCoro::Task<std::optional<CheckinResponse>> CheckinClient::send(nlohmann::ordered_json payload) {
  ServiceRequest request{.method = "POST", .url = endpoint_, .body = QByteArray::fromStdString(payload.dump())};
  const std::optional<QByteArray> body = co_await exchangeWithService(request, limits_, QStringLiteral("usageCheckin.failed"));
  if (!body) co_return std::nullopt;
  co_return parse(*body);
}

std::optional<CheckinResponse> CheckinClient::parse(const QByteArray& body) {
  const std::optional<std::string> text = serviceText(body);
  if (!text) return std::nullopt;
  // With exceptions turned off, a body such as "ok" yields a discarded value instead of a throw.
  const nlohmann::ordered_json answer = nlohmann::ordered_json::parse(*text, nullptr, false);
  // Any other body is still an acceptance, only without a version.
  return CheckinResponse{.latest = answer.is_discarded() ? std::nullopt : serviceString(answer, "latest")};
}

}  // namespace tivro
