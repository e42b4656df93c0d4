/*
 * Sends placement requests over one method channel and reduces each outcome to a plain value. The
 * public calls all pass through call(), which turns an error reply, a missing handler or an
 * exception into a logged warning and nullopt; getPlacement() and callForBool() then check the
 * kind of the answer. The display ids are read when a request is built, so a change to them
 * reaches only requests started afterwards.
 */
#include "app/launch/main_window_placement.h"

#include "platform/async/errors.h"
#include "platform/log/log.h"

namespace tivro {
namespace {

void warnPlacement(const QString& method, const QString& message) {
  logWarning(u"launch.placement", {{"call", method + QLatin1Char(' ') + message}});
}

QString kindName(const EncodableValue& value) {
  // Indexed by the numeric value of the kind, so the names must stay in the order of
  // EncodableValue's kinds, with one entry for each.
  static const char* const names[] = {"null", "bool", "int", "int64", "double", "String", "Uint8List",
                                      "Int32List", "Int64List", "Float32List", "Float64List", "List", "Map"};
  return QString::fromLatin1(names[static_cast<int>(value.kind())]);
}

EncodableValue displayList(const QStringList& ids) {
  EncodableList list;
  for (const QString& id : ids) list.emplace_back(id);
  return EncodableValue(std::move(list));
}

}  // namespace

MainWindowPlacement::MainWindowPlacement(BinaryMessenger& messenger)
    : channel_(std::make_shared<MethodChannel>(messenger, QString::fromLatin1(kMainWindowPlacementChannel))) {}

QCoro::Task<std::optional<EncodableValue>> MainWindowPlacement::call(QString method, EncodableValue arguments) const {
  // The coroutine frame keeps its own reference, so the channel outlives the wait even if this
  // object is destroyed meanwhile.
  auto channel = channel_;
  try {
    const MethodResult result = co_await channel->invokeMethod(method, std::move(arguments));
    if (result.isSuccess()) co_return result.value;
    const QString reason = result.isError() ? result.error.code + QStringLiteral(": ") + result.error.message
                                            : QStringLiteral("not implemented");
    warnPlacement(method, QStringLiteral("failed: ") + reason);
  } catch (...) {
    warnPlacement(method, QStringLiteral("failed: ") + exceptionText(std::current_exception()));
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> MainWindowPlacement::getPlacement() const {
  const auto answer = co_await call(QStringLiteral("getPlacement"), {});
  // Null is an ordinary answer and gives no warning; a failed call has already been logged by
  // call().
  if (!answer || answer->isNull()) co_return std::nullopt;
  if (const QString* text = answer->asString()) co_return *text;
  warnPlacement(QStringLiteral("getPlacement"), QStringLiteral("expected a String, got ") + kindName(*answer));
  co_return std::nullopt;
}

QCoro::Task<bool> MainWindowPlacement::callForBool(QString method, EncodableValue arguments) const {
  const auto answer = co_await call(method, std::move(arguments));
  if (!answer || answer->isNull()) co_return false;
  if (const auto value = answer->asBool()) co_return *value;
  warnPlacement(method, QStringLiteral("expected a bool, got ") + kindName(*answer));
  co_return false;
}

QCoro::Task<bool> MainWindowPlacement::applyPlacement(QString placement) const {
  // The argument has two shapes: the bare placement string when no output displays are set, else a
  // map with the string under "placement" and the ids beside it.
  if (outputDisplays_.isEmpty()) return callForBool(QStringLiteral("applyPlacement"), EncodableValue(std::move(placement)));
  EncodableMap arguments;
  arguments.set(EncodableValue("placement"), EncodableValue(std::move(placement)));
  arguments.set(EncodableValue("outputDisplays"), displayList(outputDisplays_));
  return callForBool(QStringLiteral("applyPlacement"), EncodableValue(std::move(arguments)));
}

QCoro::Task<bool> MainWindowPlacement::applyCentred() const {
  EncodableMap size;
  // The decimal point makes both numbers doubles, which decides the kind that is encoded.
  size.set(EncodableValue("width"), EncodableValue(1280.0));
  size.set(EncodableValue("height"), EncodableValue(800.0));
  if (!outputDisplays_.isEmpty()) size.set(EncodableValue("outputDisplays"), displayList(outputDisplays_));
  return callForBool(QStringLiteral("applyCentred"), EncodableValue(std::move(size)));
}

QCoro::Task<> MainWindowPlacement::setLaunchMode(bool on) const {
  co_await call(QStringLiteral("setLaunchMode"), EncodableValue(on));
}

}  // namespace tivro
