#pragma once
// The NDI sender worker: a thread of its own that owns the NDI sender and sends the latest
// frame at the sender's frame rate (the runtime's send blocks until the frame's slot). The UI
// side tells it to start, stop or end and drops a new frame into it whenever the picture
// changes; both sides talk only through messages, handled one at a time in arrival order.
//
//   auto runtime = container.read(ndiSenderRuntimeProvider);
//   auto sub = runtime->events().listen([](const NdiSenderRuntimeEvent& e) { ... });
//   co_await runtime->start(NdiFrameRatePreset::fps2997, "Tivro - Audience");
//   co_await runtime->updateFrame(frame);
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/output_windows/ndi/ndi_native_bridge.h"
#include "platform/async/broadcast.h"
#include "platform/state/providers.h"
#include "state/settings/ndi_output_settings.h"

class QThread;

namespace tivro {

enum class NdiSenderFrameFormat { rgba8888, bgra8888 };

struct NdiSenderFrame {
  qint64 width = 0;
  qint64 height = 0;
  qint64 frameRateNumerator = 30000;
  qint64 frameRateDenominator = 1001;
  QByteArray bytes;  // 4 bytes per pixel, rows top to bottom
  NdiSenderFrameFormat format = NdiSenderFrameFormat::bgra8888;
};

enum class NdiSenderRuntimeEventType { started, stopped, frameCount, error };

struct NdiSenderRuntimeEvent {
  NdiSenderRuntimeEventType type = NdiSenderRuntimeEventType::started;
  std::optional<qint64> count{};
  std::optional<QString> message{};
  bool operator==(const NdiSenderRuntimeEvent&) const = default;
};

// The period of a frame rate in microseconds, rounded: 33,367 for 30000/1001.
qint64 ndiFrameIntervalUs(qint64 numerator, qint64 denominator);
// When frame number `tick` of a frame rate is due, in nanoseconds after frame 0, rounded.
qint64 ndiTickOffsetNs(qint64 tick, qint64 numerator, qint64 denominator);
// A copy with bytes 0 and 2 of every whole 4-byte group exchanged.
QByteArray rgbaToBgra(const QByteArray& bytes);

class NdiSenderRuntime {
 public:
  virtual ~NdiSenderRuntime() = default;
  virtual Broadcast<NdiSenderRuntimeEvent>& events() = 0;
  virtual QCoro::Task<> start(NdiFrameRatePreset preset, QString name) = 0;
  virtual QCoro::Task<> updateFrame(NdiSenderFrame frame) = 0;
  // Only when a worker exists.
  virtual QCoro::Task<> stop() = 0;
  // Ends the worker; a later start or frame starts a new one.
  virtual void releaseResources() = 0;
  virtual void dispose() = 0;
};

using NdiBridgeFactory = std::function<std::unique_ptr<NdiNativeBridge>()>;

class NdiSenderWorker;

// Messages to the worker: maps with "type" "start" ("name", "frameRateNumerator",
// "frameRateDenominator"), "frame" ("width", "height", the two rates, "bytes", "format"), "stop"
// and "dispose". From it: "started", "stopped", "frameCount" ("count"), "error" ("message").
class WorkerNdiSenderRuntime final : public QObject, public NdiSenderRuntime {
  Q_OBJECT
 public:
  explicit WorkerNdiSenderRuntime(NdiBridgeFactory bridges = {});
  ~WorkerNdiSenderRuntime() override;

  Broadcast<NdiSenderRuntimeEvent>& events() override { return events_; }
  QCoro::Task<> start(NdiFrameRatePreset preset, QString name) override;
  QCoro::Task<> updateFrame(NdiSenderFrame frame) override;
  QCoro::Task<> stop() override;
  void releaseResources() override;
  void dispose() override;

  bool hasWorker() const { return worker_ != nullptr; }
  // Posts any message, for callers that speak the protocol directly.
  void sendCommand(QVariantMap message);
  // A message from the worker; anything malformed is dropped.
  void handleWorkerMessage(const QVariant& message);

 private:
  void ensureWorker();

  NdiBridgeFactory bridges_;
  Broadcast<NdiSenderRuntimeEvent> events_;
  QThread* thread_ = nullptr;
  QPointer<NdiSenderWorker> worker_;
  bool disposed_ = false;
};

// Lives on the worker thread.
class NdiSenderWorker : public QObject {
  Q_OBJECT
 public:
  explicit NdiSenderWorker(NdiBridgeFactory bridges);
  ~NdiSenderWorker() override;
  void handle(const QVariantMap& message);

 signals:
  void reply(QVariant message);

 private:
  void stopSender();
  void publish();
  void scheduleNextTick();
  void send(QVariantMap message) { emit reply(QVariant(std::move(message))); }

  NdiBridgeFactory bridges_;
  std::unique_ptr<NdiNativeBridge> bridge_;
  std::optional<NdiSenderHandle> sender_;
  class QTimer* timer_ = nullptr;
  QByteArray latest_;
  qint64 width_ = 0;
  qint64 height_ = 0;
  qint64 numerator_ = 30000;
  qint64 denominator_ = 1001;
  qint64 published_ = 0;
  std::optional<qint64> lastReportNs_;
  qint64 scheduleNumerator_ = 30000;
  qint64 scheduleDenominator_ = 1001;
  qint64 scheduleStartNs_ = 0;
  qint64 tick_ = 0;
};

extern const Provider<std::shared_ptr<NdiNativeBridge>> ndiNativeBridgeProvider;

extern const Provider<std::shared_ptr<NdiSenderRuntime>> ndiSenderRuntimeProvider;

}  // namespace tivro
