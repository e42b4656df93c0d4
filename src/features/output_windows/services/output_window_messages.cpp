/*
 * Builds and parses the maps that the main window and its output windows exchange, so both ends
 * agree on keys and role names. Each parser checks types before it uses a value, and turns
 * malformed input into false or no request.
 */
#include "features/output_windows/services/output_window_messages.h"

namespace tivro {

WindowConfiguration outputWindowConfiguration(ManagedOutputRole role) {
  WindowConfiguration configuration;
  configuration.arguments = nlohmann::ordered_json{{"type", kOutputWindowType.toStdString()},
                                                   {"role", managedOutputRoleName(role).toStdString()}};
  configuration.hiddenAtLaunch = true;
  return configuration;
}

EncodableValue outputWindowReadyReply(ManagedOutputRole role) {
  return EncodableMap{{"ready", true}, {"role", managedOutputRoleName(role)}};
}

// A missing or null role is accepted, but a role that is present must be a string naming the
// expected one; a number there fails.
bool isOutputWindowReadyReply(const MethodResult& reply, ManagedOutputRole role) {
  if (!reply.isSuccess()) return false;
  const EncodableMap* map = reply.value.asMap();
  if (!map) return false;
  const EncodableValue* ready = map->find(u"ready");
  if (!ready || ready->asBool() != true) return false;
  const EncodableValue* replyRole = map->find(u"role");
  if (!replyRole || replyRole->isNull()) return true;
  const QString* name = replyRole->asString();
  return name && *name == managedOutputRoleName(role);
}

EncodableValue outputCloseRequestArguments(ManagedOutputRole role, const QString& windowId) {
  return EncodableMap{{"role", managedOutputRoleName(role)}, {"windowId", windowId}};
}

std::optional<OutputCloseRequest> outputCloseRequest(const MethodCall& call) {
  if (call.method != kOutputRequestCloseMethod) return std::nullopt;
  const QString* roleName = call.arguments.value(u"role").asString();
  if (!roleName) return std::nullopt;
  std::optional<ManagedOutputRole> role;
  for (const ManagedOutputRole candidate : kManagedOutputRoles) {
    if (*roleName == managedOutputRoleName(candidate)) role = candidate;
  }
  // An unknown role name rejects the whole request, whereas a missing windowId only leaves that
  // field empty.
  if (!role) return std::nullopt;
  OutputCloseRequest request{.role = *role};
  if (const QString* windowId = call.arguments.value(u"windowId").asString()) request.windowId = *windowId;
  return request;
}

// The first test matters when both ids are empty: they would compare equal, and a request without
// an id would close a role that has no current window. With current "7", only a requested "7"
// passes.
bool outputCloseRequestIsFor(const std::optional<QString>& currentWindowId,
                             const std::optional<QString>& requestedWindowId) {
  return currentWindowId && requestedWindowId == currentWindowId;
}

EncodableValue outputCloseReply(bool closed) { return EncodableMap{{"closed", closed}}; }

}  // namespace tivro
