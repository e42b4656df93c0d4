#pragma once
// A plug-in faked behind its method channel and event channel: answers every method on the
// platform end of a messenger pair and records each call. Methods succeed with null unless an
// answer is set (by method, or by the hook for one call); a held method keeps its replies until
// `releaseHeld`.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/channel/binary_messenger.h"
#include "platform/channel/event_channel.h"
#include "platform/channel/method_channel.h"

namespace tivro::test {

class FakePluginChannel {
 public:
  FakePluginChannel(const char* channel, const char* eventsChannel) {
    auto [app, platform] = BinaryMessenger::createPair();
    app_ = std::move(app);
    platform_ = std::move(platform);
    channel_ = std::make_unique<MethodChannel>(*platform_, QString::fromLatin1(channel));
    channel_->setMethodCallHandler([this](const MethodCall& call, const MethodReply& reply) {
      calls.append(call);
      std::optional<MethodResult> result = answerFor ? answerFor(call) : std::nullopt;
      if (!result) result = answers.value(call.method, MethodResult::success());
      if (held.contains(call.method)) {
        pending_.append({reply, *result});
      } else {
        reply.answer(*result);
      }
    });
    events_ = std::make_unique<EventChannel>(*platform_, QString::fromLatin1(eventsChannel));
    events_->setStreamHandler({
        .onListen = [this](const EncodableValue&, const EventSink& sink) -> std::optional<MethodError> {
          sink_ = sink;
          return std::nullopt;
        },
        .onCancel = [this](const EncodableValue&) -> std::optional<MethodError> {
          sink_.reset();
          return std::nullopt;
        },
    });
  }
  FakePluginChannel(const FakePluginChannel&) = delete;
  FakePluginChannel& operator=(const FakePluginChannel&) = delete;

  BinaryMessenger& appMessenger() { return *app_; }

  QList<MethodCall> calls;
  QHash<QString, MethodResult> answers;  // by method
  std::function<std::optional<MethodResult>(const MethodCall&)> answerFor;  // before `answers`
  QSet<QString> held;

  QStringList methods() const {
    QStringList names;
    for (const MethodCall& call : calls) names.append(call.method);
    return names;
  }
  // The arguments of the `index`-th call of `method` (negative: from the end).
  EncodableValue argumentsOf(const QString& method, int index = -1) const {
    QList<EncodableValue> found;
    for (const MethodCall& call : calls) {
      if (call.method == method) found.append(call.arguments);
    }
    if (index < 0) index += int(found.size());
    return index >= 0 && index < found.size() ? found[index] : EncodableValue();
  }
  int count(const QString& method) const { return int(methods().count(method)); }
  void releaseHeld() {
    const auto pending = std::exchange(pending_, {});
    for (const auto& [reply, result] : pending) reply.answer(result);
  }
  int heldCount() const { return int(pending_.size()); }

  // Sends an event; false while nobody listens.
  bool sendEvent(const EncodableValue& event) {
    if (!listening()) return false;
    sink_->success(event);
    return true;
  }
  bool listening() const { return sink_ && sink_->isActive(); }

 private:
  std::unique_ptr<BinaryMessenger> app_;
  std::unique_ptr<BinaryMessenger> platform_;
  std::unique_ptr<MethodChannel> channel_;
  std::unique_ptr<EventChannel> events_;
  std::optional<EventSink> sink_;
  QList<std::pair<MethodReply, MethodResult>> pending_;
};

}  // namespace tivro::test
