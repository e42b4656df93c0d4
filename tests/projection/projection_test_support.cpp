#include "projection/projection_test_support.h"

#include "features/projection/services/tivro_vovazovor_engine.h"

namespace tivro::test {

Slide plainSlide(const QString& id, qint64 updatedAt) {
  Slide slide;
  slide.id = id;
  slide.updatedAt = updatedAt;
  return slide;
}

TextSlideElement textElement(const QString& id, const QString& text, SlideRect rect) {
  TextSlideElement element;
  element.id = id;
  element.text = text;
  element.rect = rect;
  element.autoFit = false;
  return element;
}

FakeEngineChannel::FakeEngineChannel() {
  auto [app, platform] = BinaryMessenger::createPair();
  app_ = std::move(app);
  platform_ = std::move(platform);
  channel_ = std::make_unique<MethodChannel>(*platform_, QString::fromLatin1(kVovazovorEngineChannel));
  channel_->setMethodCallHandler([this](const MethodCall& call, const MethodReply& reply) {
    calls.append(call);
    const MethodResult result = answers.value(call.method, MethodResult::success());
    if (held.contains(call.method)) {
      pending_.append({reply, result});
    } else {
      reply.answer(result);
    }
  });
  events_ = std::make_unique<EventChannel>(*platform_, QString::fromLatin1(kVovazovorEngineEventsChannel));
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

FakeEngineChannel::~FakeEngineChannel() = default;

QStringList FakeEngineChannel::methods() const {
  QStringList names;
  for (const MethodCall& call : calls) names.append(call.method);
  return names;
}

EncodableValue FakeEngineChannel::argumentsOf(const QString& method, int index) const {
  QList<EncodableValue> found;
  for (const MethodCall& call : calls) {
    if (call.method == method) found.append(call.arguments);
  }
  if (index < 0) index += int(found.size());
  return index >= 0 && index < found.size() ? found[index] : EncodableValue();
}

int FakeEngineChannel::count(const QString& method) const { return int(methods().count(method)); }

void FakeEngineChannel::releaseHeld() {
  const auto pending = std::exchange(pending_, {});
  for (const auto& [reply, result] : pending) reply.answer(result);
}

bool FakeEngineChannel::sendEvent(const EncodableValue& event) {
  if (!listening()) return false;
  sink_->success(event);
  return true;
}

bool FakeEngineChannel::listening() const { return sink_ && sink_->isActive(); }

}  // namespace tivro::test
