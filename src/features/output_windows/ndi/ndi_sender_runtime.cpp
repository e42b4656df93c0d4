/*
 * Runs NDI sending on a dedicated thread behind a message protocol. The UI-side object turns each
 * call into a map posted to the worker, which keeps the latest picture and sends it again on every
 * tick until it is stopped. Replies travel back through a queued signal and become events. A start
 * clears the stored picture, so frames have to follow it. The worker makes its own bridge, and
 * only the worker's thread uses it.
 */
#include "features/output_windows/ndi/ndi_sender_runtime.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cmath>

#include "features/output_management/models/managed_output_frame.h"

namespace tivro {
namespace {

// Stands in only when a start message carries no name at all; an empty name is passed on as it is.
const QString kDefaultSenderName = QStringLiteral("Tivro - Audience");

QVariantMap typed(const char* type) { return {{QStringLiteral("type"), QString::fromLatin1(type)}}; }

// Looks at the stored type, not at whether the value converts: a double, a bool or the string "30"
// is refused.
bool isInteger(const QVariant& value) {
  const int id = value.typeId();
  return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt || id == QMetaType::ULongLong;
}

// The steady clock keeps ticks and report times unaffected when the system time is set.
qint64 steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Bridge errors are told apart first because their text() adds a prefix that what() lacks.
QString failureText(const std::exception& error) {
  if (const auto* bridge = dynamic_cast<const NdiBridgeError*>(&error)) return bridge->text();
  return QString::fromStdString(error.what());
}

}  // namespace

// For 30000/1001 the quotient is 33,366.67, which rounds to 33,367. A numerator of zero or less
// gives 0 instead of a division by zero.
qint64 ndiFrameIntervalUs(qint64 numerator, qint64 denominator) {
  if (numerator <= 0) return 0;
  return qint64(std::llround(double(denominator) * 1'000'000.0 / double(numerator)));
}

qint64 ndiTickOffsetNs(qint64 tick, qint64 numerator, qint64 denominator) {
  if (numerator <= 0) return 0;
  // At 30000/1001 the product passes the 64-bit range after about 9.2 million ticks, some 85
  // hours, hence the 128-bit type. Adding half the numerator rounds to nearest: tick 1 is due at
  // 33,366,667 ns.
  const __int128 scaled = __int128(tick) * denominator * 1'000'000'000;
  return qint64((scaled + numerator / 2) / numerator);
}

QByteArray rgbaToBgra(const QByteArray& bytes) {
  // Building from pointer and size makes a deep copy, so the swap never writes into an array
  // shared with the UI side.
  QByteArray copy(bytes.constData(), bytes.size());
  swapRedBlueChannels(copy);
  return copy;
}

// UI side

WorkerNdiSenderRuntime::WorkerNdiSenderRuntime(NdiBridgeFactory bridges) : bridges_(std::move(bridges)) {
  if (!bridges_) bridges_ = [] { return std::make_unique<LoadedNdiNativeBridge>(); };
}

WorkerNdiSenderRuntime::~WorkerNdiSenderRuntime() { releaseResources(); }

// Starts the thread on the first command, and again on the first one after releaseResources has
// emptied thread_.
void WorkerNdiSenderRuntime::ensureWorker() {
  if (thread_) return;
  thread_ = new QThread;
  thread_->setObjectName(QStringLiteral("tivro_ndi_sender"));
  // Created without a parent, because moveToThread refuses an object that has one; the thread's
  // finished signal deletes it instead.
  auto* worker = new NdiSenderWorker(bridges_);
  worker->moveToThread(thread_);
  connect(thread_, &QThread::finished, worker, &QObject::deleteLater);
  connect(worker, &NdiSenderWorker::reply, this, &WorkerNdiSenderRuntime::handleWorkerMessage, Qt::QueuedConnection);
  worker_ = worker;
  thread_->start();
}

// The call is queued with the worker as its context, so it runs on the worker's thread and is
// dropped if the worker is destroyed first.
void WorkerNdiSenderRuntime::sendCommand(QVariantMap message) {
  ensureWorker();
  NdiSenderWorker* worker = worker_;
  QMetaObject::invokeMethod(worker, [worker, message = std::move(message)] { worker->handle(message); },
                            Qt::QueuedConnection);
}

// The task completes once the message is posted, not when the sender runs; success or failure
// arrives later as a started or error event.
QCoro::Task<> WorkerNdiSenderRuntime::start(NdiFrameRatePreset preset, QString name) {
  QVariantMap message = typed("start");
  message.insert(QStringLiteral("name"), name);
  message.insert(QStringLiteral("frameRateNumerator"), qint64(ndiFrameRateNumerator(preset)));
  message.insert(QStringLiteral("frameRateDenominator"), qint64(ndiFrameRateDenominator(preset)));
  sendCommand(std::move(message));
  co_return;
}

QCoro::Task<> WorkerNdiSenderRuntime::updateFrame(NdiSenderFrame frame) {
  QVariantMap message = typed("frame");
  message.insert(QStringLiteral("width"), frame.width);
  message.insert(QStringLiteral("height"), frame.height);
  message.insert(QStringLiteral("frameRateNumerator"), frame.frameRateNumerator);
  message.insert(QStringLiteral("frameRateDenominator"), frame.frameRateDenominator);
  // Shared, not copied: neither side writes into it, and the worker converts into a copy.
  message.insert(QStringLiteral("bytes"), frame.bytes);
  message.insert(QStringLiteral("format"), frame.format == NdiSenderFrameFormat::rgba8888 ? QStringLiteral("rgba8888")
                                                                                           : QStringLiteral("bgra8888"));
  sendCommand(std::move(message));
  co_return;
}

QCoro::Task<> WorkerNdiSenderRuntime::stop() {
  if (thread_) sendCommand(typed("stop"));
  co_return;
}

void WorkerNdiSenderRuntime::releaseResources() {
  if (!thread_) return;
  // Emptying thread_ first makes a second call return at once and lets a later command build a new
  // thread.
  QThread* thread = std::exchange(thread_, nullptr);
  NdiSenderWorker* worker = worker_;
  worker_ = nullptr;
  if (worker) {
    // Replies sent from here on are cut off, so the "stopped" and zero count that the dispose step
    // produces raise no event.
    disconnect(worker, nullptr, this, nullptr);
    // Disposal and quit share one queued call, which runs after the messages already waiting.
    // Quitting directly from here could end the event loop before the sender was destroyed.
    QMetaObject::invokeMethod(
        worker,
        [worker, thread] {
          worker->handle(typed("dispose"));
          thread->quit();
        },
        Qt::QueuedConnection);
  }
  // The worker destroys its sender and deinitialises the library; a runtime that hangs there is
  // left to finish on its own rather than killed mid-call.
  if (thread->wait(QDeadlineTimer(1000))) {
    delete thread;
  } else {
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  }
}

void WorkerNdiSenderRuntime::dispose() {
  releaseResources();
  // Replies queued before the disconnect can still be delivered; the flag makes
  // handleWorkerMessage drop them.
  disposed_ = true;
}

void WorkerNdiSenderRuntime::handleWorkerMessage(const QVariant& message) {
  if (disposed_ || message.typeId() != QMetaType::QVariantMap) return;
  const QVariantMap map = message.toMap();
  const QString type = map.value(QStringLiteral("type")).toString();
  if (type == QLatin1String("started")) {
    events_.send({.type = NdiSenderRuntimeEventType::started});
  } else if (type == QLatin1String("stopped")) {
    events_.send({.type = NdiSenderRuntimeEventType::stopped});
  } else if (type == QLatin1String("frameCount")) {
    const QVariant count = map.value(QStringLiteral("count"));
    if (isInteger(count)) events_.send({.type = NdiSenderRuntimeEventType::frameCount, .count = count.toLongLong()});
  } else if (type == QLatin1String("error")) {
    const QVariant text = map.value(QStringLiteral("message"));
    // Trimming only tests for blank text; the event carries the message untrimmed.
    if (text.typeId() == QMetaType::QString && !text.toString().trimmed().isEmpty())
      events_.send({.type = NdiSenderRuntimeEventType::error, .message = text.toString()});
  }
}

// Worker side

NdiSenderWorker::NdiSenderWorker(NdiBridgeFactory bridges) : bridges_(std::move(bridges)) {}

NdiSenderWorker::~NdiSenderWorker() = default;

// The bridge is made by the first message rather than in the constructor, which puts its creation
// on the worker's thread.
void NdiSenderWorker::handle(const QVariantMap& message) {
  if (!bridge_) bridge_ = bridges_();
  const QString type = message.value(QStringLiteral("type")).toString();
  if (type == QLatin1String("start")) {
    // Runs even when nothing was sending, so every start is answered by "stopped" and a zero count
    // before "started" or an error.
    stopSender();
    try {
      const QVariant name = message.value(QStringLiteral("name"));
      const QVariant numerator = message.value(QStringLiteral("frameRateNumerator"));
      const QVariant denominator = message.value(QStringLiteral("frameRateDenominator"));
      // A missing field takes its default further down, while one of the wrong type fails the
      // whole start with an error reply.
      if ((name.isValid() && name.typeId() != QMetaType::QString) || (numerator.isValid() && !isInteger(numerator)) ||
          (denominator.isValid() && !isInteger(denominator)))
        throw std::invalid_argument("The start message is malformed.");
      numerator_ = numerator.isValid() ? numerator.toLongLong() : 30000;
      denominator_ = denominator.isValid() ? denominator.toLongLong() : 1001;
      if (numerator_ <= 0 || denominator_ <= 0) throw std::invalid_argument("The frame rate is not positive.");
      // sender_ is filled only if creation returns. After a failure it stays empty and the timer
      // stays stopped, so nothing is sent.
      sender_ = bridge_->createSender(name.isValid() ? name.toString() : kDefaultSenderName);
    } catch (const std::exception& error) {
      send({{QStringLiteral("type"), QStringLiteral("error")}, {QStringLiteral("message"), failureText(error)}});
      return;
    }
    published_ = 0;
    lastReportNs_.reset();
    // Made once and kept for later starts. Being single-shot, it is armed again only after publish
    // returns, so a send that blocks cannot pile up timeouts.
    if (!timer_) {
      timer_ = new QTimer(this);
      timer_->setTimerType(Qt::PreciseTimer);
      timer_->setSingleShot(true);
      connect(timer_, &QTimer::timeout, this, [this] {
        publish();
        scheduleNextTick();
      });
    }
    // The tick rate is fixed here for the life of the sender. Later frames may change numerator_
    // and denominator_, which are announced with the picture but do not move the schedule.
    scheduleNumerator_ = numerator_;
    scheduleDenominator_ = denominator_;
    scheduleStartNs_ = steadyNs();
    tick_ = 0;
    publish();
    scheduleNextTick();
    send(typed("started"));
    send({{QStringLiteral("type"), QStringLiteral("frameCount")}, {QStringLiteral("count"), qint64(0)}});
  } else if (type == QLatin1String("frame")) {
    const QVariant w = message.value(QStringLiteral("width"));
    const QVariant h = message.value(QStringLiteral("height"));
    const QVariant n = message.value(QStringLiteral("frameRateNumerator"));
    const QVariant d = message.value(QStringLiteral("frameRateDenominator"));
    const QVariant bytes = message.value(QStringLiteral("bytes"));
    // A refused frame gets no reply and leaves the previous picture in place.
    if (!isInteger(w) || !isInteger(h) || !isInteger(n) || !isInteger(d) || bytes.typeId() != QMetaType::QByteArray) return;
    const qint64 width = w.toLongLong();
    const qint64 height = h.toLongLong();
    const QByteArray data = bytes.toByteArray();
    // A frame the sender would read past, or one with no pixels, is never kept.
    if (width <= 0 || height <= 0 || data.size() != width * height * 4) return;
    width_ = width;
    height_ = height;
    numerator_ = n.toLongLong();
    denominator_ = d.toLongLong();
    // RGBA is converted once on arrival, not on every tick; BGRA data is shared as it came.
    latest_ = message.value(QStringLiteral("format")).toString() == QLatin1String("rgba8888") ? rgbaToBgra(data) : data;
  } else if (type == QLatin1String("stop")) {
    stopSender();
  } else if (type == QLatin1String("dispose")) {
    // The sender has to be destroyed before shutdown deinitialises the library it belongs to.
    stopSender();
    try {
      bridge_->shutdown();
    } catch (const std::exception&) {
      // Ending anyway: nothing is left to send.
    }
  }
}

void NdiSenderWorker::stopSender() {
  if (timer_) timer_->stop();
  if (sender_) {
    try {
      bridge_->destroySender(*sender_);
    } catch (const std::exception&) {
    }
    // Reset even if destroying failed, so the old handle is never used again.
    sender_.reset();
  }
  latest_ = QByteArray();
  width_ = 0;
  height_ = 0;
  published_ = 0;
  lastReportNs_.reset();
  send(typed("stopped"));
  send({{QStringLiteral("type"), QStringLiteral("frameCount")}, {QStringLiteral("count"), qint64(0)}});
}

// Ticks are aimed at absolute times from the start, so the millisecond timer never makes the
// rate drift from the one announced (29.97p is 33.367 ms a frame, not 33).
void NdiSenderWorker::scheduleNextTick() {
  // An empty sender_ is what ends the chain of single-shot ticks.
  if (!sender_) return;
  const qint64 now = steadyNs();
  const qint64 elapsed = now - scheduleStartNs_;
  ++tick_;
  // After a stall, skip the ticks that are already a whole period late instead of sending a burst.
  const qint64 period = ndiTickOffsetNs(1, scheduleNumerator_, scheduleDenominator_);
  // At 30000/1001 with 180 ms elapsed and tick 2 due at 66.7 ms, the delay exceeds one period.
  // 5.39 periods have passed, so the next tick becomes 6, due at 200.2 ms.
  if (period > 0 && elapsed - ndiTickOffsetNs(tick_, scheduleNumerator_, scheduleDenominator_) > period)
    tick_ = qint64(__int128(elapsed) * scheduleNumerator_ / (__int128(scheduleDenominator_) * 1'000'000'000)) + 1;
  const qint64 remaining = ndiTickOffsetNs(tick_, scheduleNumerator_, scheduleDenominator_) - elapsed;
  // Rounds to the nearest millisecond, 20.2 ms becoming 20; an overdue tick fires at once.
  timer_->start(int(std::max<qint64>(0, (remaining + 500'000) / 1'000'000)));
}

void NdiSenderWorker::publish() {
  if (!sender_ || latest_.isEmpty()) return;
  try {
    bridge_->sendVideoFrame({width_, height_, numerator_, denominator_, latest_}, *sender_);
    ++published_;
    const qint64 now = steadyNs();
    // The first frame is reported at once and later counts at least a second apart: at 29.97
    // frames a second, 1 and then about 31.
    if (!lastReportNs_ || now - *lastReportNs_ >= 1'000'000'000) {
      send({{QStringLiteral("type"), QStringLiteral("frameCount")}, {QStringLiteral("count"), published_}});
      lastReportNs_ = now;
    }
  } catch (const std::exception& error) {
    // A failed send is reported but not counted, and it ends only this tick: the timer handler
    // still schedules the next.
    send({{QStringLiteral("type"), QStringLiteral("error")}, {QStringLiteral("message"), failureText(error)}});
  }
}

const Provider<std::shared_ptr<NdiNativeBridge>> ndiNativeBridgeProvider(
    [](Ref&) -> std::shared_ptr<NdiNativeBridge> { return std::make_shared<LoadedNdiNativeBridge>(); },
    {.name = "ndiNativeBridge"});

const Provider<std::shared_ptr<NdiSenderRuntime>> ndiSenderRuntimeProvider(
    [](Ref& ref) -> std::shared_ptr<NdiSenderRuntime> {
      auto runtime = std::make_shared<WorkerNdiSenderRuntime>();
      // The weak pointer keeps the callback from prolonging the runtime's life. If other owners
      // remain, dispose still ends the worker; if none do, the destructor already has.
      ref.onDispose([weak = std::weak_ptr(runtime)] {
        if (auto r = weak.lock()) r->dispose();
      });
      return runtime;
    },
    {.name = "ndiSenderRuntime"});

}  // namespace tivro

#include "moc_ndi_sender_runtime.cpp"
