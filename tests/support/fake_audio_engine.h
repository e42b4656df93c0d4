#pragma once
// An audio engine that only records what it is told: every call as a line ("open /a.wav",
// "volume 0.8", "play"), the output level, and the device. A test can hold open() until it
// releases it, make it fail, and send state events itself.
#include <QStringList>
#include <memory>
#include <optional>

#include "features/media/services/audio_engine.h"
#include "platform/async/detail/completion.h"
#include "platform/async/errors.h"

namespace tivro::test {

class FakeAudioEngine final : public AudioEngine {
 public:
  using Gate = tivro::detail::Completion<std::monostate>;

  BroadcastSubscription states(std::function<void(const AudioEngineState&)> listener) override {
    return events_.listen(std::move(listener));
  }
  QCoro::Task<QList<AudioDeviceInfo>> devices() override { co_return listed; }
  QCoro::Task<> setDevice(std::optional<QString> deviceId) override {
    device = deviceId;
    calls << QStringLiteral("device ") + deviceId.value_or(QStringLiteral("auto"));
    co_return;
  }
  QCoro::Task<> open(QString filePath) override {
    calls << QStringLiteral("open ") + filePath;
    if (holdOpens) {
      auto gate = std::make_shared<Gate>();
      heldOpens.push_back(gate);
      co_await *gate;
    }
    if (openFailure) throw std::logic_error(openFailure->toStdString());
  }
  QCoro::Task<> play() override {
    calls << QStringLiteral("play");
    send({.playing = true, .position = last.position, .duration = std::chrono::seconds(3)});
    co_return;
  }
  QCoro::Task<> pause() override {
    calls << QStringLiteral("pause");
    send({.playing = false, .position = last.position, .duration = last.duration});
    co_return;
  }
  QCoro::Task<> stop() override {
    calls << QStringLiteral("stop");
    send({});
    co_return;
  }
  QCoro::Task<> seek(std::chrono::microseconds position) override {
    calls << QStringLiteral("seek %1").arg(position.count());
    co_return;
  }
  QCoro::Task<> setVolume(double v) override {
    volume = v;
    calls << QStringLiteral("volume %1").arg(v);
    co_return;
  }
  QCoro::Task<> setLooping(bool looping) override {
    calls << (looping ? QStringLiteral("loop on") : QStringLiteral("loop off"));
    co_return;
  }
  QCoro::Task<> dispose() override {
    calls << QStringLiteral("dispose");
    co_return;
  }

  void send(const AudioEngineState& state) {
    last = state;
    events_.send(state);
  }
  // Lets the oldest held open() go on.
  void releaseOpen() {
    if (heldOpens.empty()) return;
    auto gate = heldOpens.front();
    heldOpens.erase(heldOpens.begin());
    gate->setValue({});
  }
  // Only the calls from the given one on.
  QStringList callsSince(qsizetype from) const { return calls.mid(from); }

  QStringList calls;
  QList<AudioDeviceInfo> listed{{QStringLiteral("auto"), QStringLiteral("Autoselect device")},
                                {QStringLiteral("hdmi"), QStringLiteral("HDMI")}};
  std::optional<QString> device;
  double volume = 1.0;
  bool holdOpens = false;
  std::vector<std::shared_ptr<Gate>> heldOpens;
  std::optional<QString> openFailure;
  AudioEngineState last{};

 private:
  Broadcast<AudioEngineState> events_;
};

}  // namespace tivro::test
