#include "tivro_vovazovor_engine/tivro_vovazovor_engine_plugin.h"

#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/log/log.h"
#include "platform/os/window_handles.h"
#include "tivro_vovazovor_engine/gl_hosts.h"

namespace tivro_vovazovor_engine {

using tivro::EncodableMap;
using tivro::EncodableValue;
using tivro::MethodCall;
using tivro::MethodResult;

namespace {

constexpr std::chrono::milliseconds kFrameTimerPeriod{16};

class SteadyClock final : public tivro::Clock {
 public:
  qint64 nowMs() const override { return nowUs() / 1000; }
  qint64 nowUs() const override {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

EngineOptions withDefaults(EngineOptions options) {
  if (!options.hostFactory) options.hostFactory = OpenGlHostFactory();
  if (!options.clock) options.clock = std::make_shared<SteadyClock>();
  if (!options.timers) options.timers = tivro::systemTimers();
  if (!options.logLine) {
    options.logLine = [](const QString& line) {
      std::fputs(line.toUtf8().constData(), stderr);
      std::fflush(stderr);
    };
  }
  if (!options.decoder) options.decoder = DecodeImageFile;
  return options;
}

MethodResult failure(const char* code, const char* message) {
  return MethodResult::failure(QString::fromLatin1(code), QString::fromUtf8(message));
}

}  // namespace

TivroVovazovorEnginePlugin::TivroVovazovorEnginePlugin(tivro::BinaryMessenger& messenger, EngineOptions options)
    : options_(withDefaults(std::move(options))),
      imageCache_(cacheUseCounter_, options_.decoder),
      textFormatCache_(cacheUseCounter_),
      stats_(options_.clock->nowUs()) {
  channel_ = std::make_unique<tivro::MethodChannel>(messenger, QString::fromLatin1(kEngineChannel));
  channel_->setMethodCallHandler(
      [this](const MethodCall& call, const tivro::MethodReply& reply) { reply.answer(HandleMethodCall(call)); });
  eventChannel_ = std::make_unique<tivro::EventChannel>(messenger, QString::fromLatin1(kEngineEventsChannel));
  eventChannel_->setStreamHandler({
      .onListen = [this](const EncodableValue&, const tivro::EventSink& sink) -> std::optional<tivro::MethodError> {
        std::lock_guard lock(mutex_);
        eventSink_ = sink;
        return std::nullopt;
      },
      .onCancel = [this](const EncodableValue&) -> std::optional<tivro::MethodError> {
        std::lock_guard lock(mutex_);
        eventSink_.reset();
        return std::nullopt;
      },
  });
}

TivroVovazovorEnginePlugin::~TivroVovazovorEnginePlugin() {
  std::lock_guard lock(mutex_);
  channel_->setMethodCallHandler(nullptr);
  Shutdown();
}

MethodResult TivroVovazovorEnginePlugin::HandleMethodCall(const MethodCall& call) {
  std::lock_guard lock(mutex_);
  const QString& method = call.method;
  const EncodableMap* args = call.arguments.asMap();
  auto mapRequired = [] { return failure("invalid_args", "Expected map arguments."); };

  if (method == u"shutdown") {
    Shutdown();
    return MethodResult::success();
  }
  if (method == u"init" || method == u"initStandalone") {
    if (!args) return mapRequired();
    return init(*args, method == u"initStandalone");
  }
  if (!initialized_) return failure("not_initialized", "init must be called first.");

  if (method == u"getHostWindowHandle") {
    return MethodResult::success(hostAlive() ? EncodableValue(std::int64_t(host_->handle())) : EncodableValue());
  }
  if (method == u"bringToFront") {
    BringToFront();
    return MethodResult::success();
  }
  if (method == u"getStats") return MethodResult::success(BuildStatistics());
  if (method == u"getDisplayStatus") return MethodResult::success(BuildDisplayStatus());

  static const QStringList mapMethods{
      QStringLiteral("setScene"),       QStringLiteral("transitionTo"),       QStringLiteral("preloadScenes"),
      QStringLiteral("resize"),         QStringLiteral("setVsyncEnabled"),    QStringLiteral("setPreloadMode"),
      QStringLiteral("setPerformanceMode"), QStringLiteral("setDebug")};
  if (!mapMethods.contains(method)) return MethodResult::notImplemented();
  if (!args) return mapRequired();

  if (method == u"setScene") return showScene(*args, "scene", "scene map is required.");
  if (method == u"transitionTo") {
    // The transition's word and duration are read with their defaults; until transitions are
    // drawn, the next scene is shown at once.
    return showScene(*args, "nextScene", "nextScene map is required.");
  }
  if (method == u"preloadScenes") {
    if (const tivro::EncodableList* scenes = FindList(*args, "scenes")) {
      for (const EncodableValue& element : *scenes) {
        if (const EncodableMap* map = element.asMap()) {
          Scene scene;
          ParseScene(*map, scene);
          QueueScenePreload(scene);
        }
      }
    }
    RunPreloadStep(preloadBudgetMs_);
    return MethodResult::success();
  }
  if (method == u"resize") return resize(*args);
  if (method == u"setVsyncEnabled") {
    if (!ReadBool(*args, "enabled", vsyncEnabled_)) return failure("invalid_args", "enabled is required.");
    return MethodResult::success();
  }
  if (method == u"setPreloadMode") {
    bool enabled = true;
    ReadBool(*args, "enabled", enabled);
    qint64 budget = preloadBudgetMs_;
    ReadInteger(*args, "budgetMs", budget);
    preloadEnabled_ = enabled;
    preloadBudgetMs_ = int(std::clamp<qint64>(budget, 2, 48));
    return MethodResult::success();
  }
  if (method == u"setPerformanceMode") {
    const QString* mode = FindString(*args, "mode");
    setPerformanceMode(mode ? *mode : QStringLiteral("quality"));
    return MethodResult::success();
  }
  // setDebug
  ReadBool(*args, "showFpsOverlay", showFpsOverlay_);
  ReadBool(*args, "logFrameTimes", logFrameTimes_);
  RequestRedraw();
  return MethodResult::success();
}

MethodResult TivroVovazovorEnginePlugin::init(const EncodableMap& args, bool standaloneCall) {
  qint64 windowId = 0;
  if (!standaloneCall && !ReadInteger(args, "windowId", windowId)) {
    return failure("invalid_args", "windowId is required.");
  }
  double ratio = 1.0;
  ReadNumber(args, "devicePixelRatio", ratio);
  devicePixelRatio_ = ratio > 0 ? ratio : 1.0;

  if (!standaloneCall) {
    QWidget* parent = windowId != 0 ? tivro::WindowHandleRegistry::instance().widget(windowId) : nullptr;
    if (!parent) return failure("invalid_window", "No window found for supplied windowId.");
    parentWindow_ = parent;
    standalone_ = false;
  } else {
    qint64 x = 0, y = 0, width = 0, height = 0;
    const bool valid = ReadInteger(args, "x", x) && ReadInteger(args, "y", y) && ReadInteger(args, "widthPx", width) &&
                       ReadInteger(args, "heightPx", height) && width > 0 && height > 0;
    if (!valid) return failure("invalid_args", "Valid x, y, widthPx, and heightPx are required.");
    parentWindow_ = nullptr;
    standalone_ = true;
    hostRect_ = QRect(std::int32_t(x), std::int32_t(y), int(std::min<qint64>(width, INT32_MAX)),
                      int(std::min<qint64>(height, INT32_MAX)));
  }

  QString reason;
  if (!EnsureHostWindow(reason)) {
    tivro::logWarning(u"engine.hostFailed", {{QStringLiteral("reason"), reason}});
    return standaloneCall ? failure("window_error", "Failed to create native standalone projector host.")
                          : failure("window_error", "Failed to create native projector host.");
  }
  initialized_ = true;
  SendTypedEvent("ready", {});
  SendDisplayEvent();
  RequestRedraw();
  return MethodResult::success();
}

MethodResult TivroVovazovorEnginePlugin::showScene(const EncodableMap& args, const char* key, const char* error) {
  const EncodableMap* map = FindMap(args, key);
  if (!map) return failure("invalid_scene", error);
  Scene scene;
  ParseScene(*map, scene);
  bool preloadOnly = false;
  if (std::string_view(key) == "scene") ReadBool(args, "preloadOnly", preloadOnly);
  QueueScenePreload(scene);
  RunPreloadStep(preloadBudgetMs_);
  if (!preloadOnly) {
    currentScene_ = std::move(scene);
    hasScene_ = true;
    RebuildPinnedMediaKeys();
    UpdateLayeredMode();
    UpdateFrameTimer();
    RequestRedraw();
  }
  return MethodResult::success();
}

MethodResult TivroVovazovorEnginePlugin::resize(const EncodableMap& args) {
  qint64 width = 0, height = 0;
  ReadInteger(args, "widthPx", width);
  ReadInteger(args, "heightPx", height);
  double ratio = devicePixelRatio_;
  ReadNumber(args, "devicePixelRatio", ratio);
  devicePixelRatio_ = ratio > 0 ? ratio : 1.0;
  if (hostAlive() && width >= 1 && height >= 1) {
    if (standalone_) {
      hostRect_.setWidth(int(std::min<qint64>(width, INT32_MAX)));
      hostRect_.setHeight(int(std::min<qint64>(height, INT32_MAX)));
      ApplyHostPlacement();
    } else {
      host_->resizeChild(QSize(int(std::min<qint64>(width, 65535)), int(std::min<qint64>(height, 65535))));
    }
  }
  RequestRedraw();
  return MethodResult::success();
}

void TivroVovazovorEnginePlugin::setPerformanceMode(const QString& mode) {
  performanceMode_ = ToLowerCopy(mode);
  if (performanceMode_ == u"lowspec") {
    imageCache_.setBudget(kLowSpecImageBudget);
    preloadBudgetMs_ = std::min(preloadBudgetMs_, 10);
  } else if (performanceMode_ == u"balanced") {
    imageCache_.setBudget(kBalancedImageBudget);
    preloadBudgetMs_ = std::min(preloadBudgetMs_, 18);
  } else if (performanceMode_ == u"performance") {
    imageCache_.setBudget(kBalancedImageBudget);
    preloadBudgetMs_ = std::min(preloadBudgetMs_, 12);
  } else {
    imageCache_.setBudget(kQualityImageBudget);
  }
  RebuildPinnedMediaKeys();
  imageCache_.enforceBudget(pinnedMediaKeys_);
}

bool TivroVovazovorEnginePlugin::EnsureHostWindow(QString& error) {
  if (hostAlive()) {
    ApplyHostPlacement();
    return true;
  }
  if (!standalone_ && !parentWindow_) {
    error = QStringLiteral("the parent window is gone");
    return false;
  }
  host_.reset();
  hostCreatedStandalone_ = standalone_;
  host_ = options_.hostFactory({.standalone = standalone_, .parent = parentWindow_, .rectPx = hostRect_, .client = this},
                               error);
  if (!host_) return false;
  ApplyHostPlacement();
  UpdateLayeredMode();
  return true;
}

void TivroVovazovorEnginePlugin::ApplyHostPlacement() {
  if (!hostAlive()) return;
  if (standalone_) {
    host_->placeStandalone(QRect(hostRect_.topLeft(), QSize(std::max(hostRect_.width(), 1), std::max(hostRect_.height(), 1))));
  } else if (parentWindow_) {
    host_->coverParent();
  }
}

void TivroVovazovorEnginePlugin::BringToFront() {
  if (hostAlive()) host_->raise();
}

void TivroVovazovorEnginePlugin::UpdateLayeredMode() {
  if (!hostAlive()) return;
  const bool wanted = hasScene_ && currentScene_.externalNativeBackgroundVideo;
  if (layeredMode_ == wanted) {
    BringToFront();
    return;
  }
  if (!hostCreatedStandalone_) host_->setLayered(wanted);
  layeredMode_ = wanted;
  BringToFront();
  RequestRedraw();
}

void TivroVovazovorEnginePlugin::RequestRedraw() {
  if (hostAlive()) host_->requestRedraw();
}

void TivroVovazovorEnginePlugin::UpdateFrameTimer() {
  frameTimer_.cancel();
  const bool needed = (hasScene_ && SceneNeedsAnimation(currentScene_)) || !preloadQueue_.empty();
  if (!needed || !hostAlive()) return;
  // One request per refresh of the display the host stands on.
  std::chrono::milliseconds period = kFrameTimerPeriod;
  if (const std::optional<DisplayInfo> display = host_->display(); display && display->refreshRate > 1) {
    period = std::chrono::milliseconds(std::max<qint64>(1, std::llround(1000.0 / display->refreshRate)));
  }
  frameTimer_ = options_.timers->periodic(period, [this] {
    std::lock_guard lock(mutex_);
    RequestRedraw();
  });
}

void TivroVovazovorEnginePlugin::Shutdown() {
  layeredMode_ = false;
  hasScene_ = false;
  currentScene_ = Scene();
  preloadQueue_.clear();
  pinnedMediaKeys_.clear();
  textFormatCache_.clear();
  coverageCache_.clear();
  ReleaseDeviceResources();
  frameTimer_.cancel();
  host_.reset();
  parentWindow_ = nullptr;
  standalone_ = false;
  hostRect_ = QRect(0, 0, 1, 1);
  initialized_ = false;
}

void TivroVovazovorEnginePlugin::ReleaseDeviceResources() {
  if (hostAlive()) host_->releaseDevice();
  imageCache_.clear();
}

void TivroVovazovorEnginePlugin::QueueScenePreload(const Scene& scene) { preloadQueue_.push_back(scene); }

void TivroVovazovorEnginePlugin::RunPreloadStep(int) {
  // Media load at once: every queued scene's pictures and text formats are made now.
  const qint64 start = options_.clock->nowUs();
  const QSize size = hostAlive() ? host_->sizePx() : QSize();
  while (!preloadQueue_.empty()) {
    const Scene scene = preloadQueue_.front();
    RebuildPinnedMediaKeys();
    if (!scene.background.imagePath.isEmpty()) GetImageBitmap(scene.background.imagePath);
    // Text formats at the size the scene will be drawn.
    const float layerScale =
        size.isValid() ? CanvasScale(CanvasRectInTarget(float(size.width()), float(size.height()), scene), scene) : 1.0f;
    for (const SceneLayer& layer : scene.layers) {
      if (layer.kind == LayerKind::Image) GetImageBitmap(layer.path);
      if (layer.kind == LayerKind::Text) textFormatCache_.get(layer, layerScale);
    }
    preloadQueue_.pop_front();
  }
  RebuildPinnedMediaKeys();
  preloadBudgetUsedMs_ = double(options_.clock->nowUs() - start) / 1000.0;
}

void TivroVovazovorEnginePlugin::RebuildPinnedMediaKeys() {
  std::vector<QString> keys;
  if (hasScene_) AddSceneMediaKeys(currentScene_, keys);
  for (const Scene& scene : preloadQueue_) AddSceneMediaKeys(scene, keys);
  pinnedMediaKeys_ = std::set<QString>(keys.begin(), keys.end());
}

QImage TivroVovazovorEnginePlugin::GetImageBitmap(const QString& path) {
  const int maxSide = hostAlive() ? host_->maxTextureSize() : 0;
  return imageCache_.get(path, hostAlive(), maxSide, [this] {
    RebuildPinnedMediaKeys();
    return pinnedMediaKeys_;
  });
}

void TivroVovazovorEnginePlugin::SendEvent(EncodableMap event) {
  if (eventSink_ && eventSink_->isActive()) eventSink_->success(EncodableValue(std::move(event)));
}

void TivroVovazovorEnginePlugin::SendTypedEvent(const char* type, const EncodableMap& fields) {
  EncodableMap event{{EncodableValue("type"), EncodableValue(type)}};
  for (const auto& [key, value] : fields) event.set(key, value);
  SendEvent(std::move(event));
}

void TivroVovazovorEnginePlugin::SendDisplayEvent() { SendTypedEvent("display", BuildDisplayStatus()); }

EncodableMap TivroVovazovorEnginePlugin::BuildDisplayStatus() const {
  QString displayId = QStringLiteral("windows_monitor");
  double refreshRate = stats_.refreshRateEstimate();
  const bool windowKnown = hostAlive() && (standalone_ || parentWindow_);
  if (windowKnown) {
    if (const std::optional<DisplayInfo> display = host_->display()) {
      if (!display->name.isEmpty()) displayId = display->name;
      if (display->refreshRate > 1) refreshRate = display->refreshRate;
    }
  }
  const QSize size = hostAlive() ? host_->sizePx() : QSize();
  return {
      {EncodableValue("displayId"), EncodableValue(displayId)},
      {EncodableValue("devicePixelRatio"), EncodableValue(devicePixelRatio_)},
      {EncodableValue("refreshRate"), EncodableValue(refreshRate)},
      {EncodableValue("windowWidthPx"), EncodableValue(std::int32_t(size.width() >= 1 ? size.width() : 0))},
      {EncodableValue("windowHeightPx"), EncodableValue(std::int32_t(size.height() >= 1 ? size.height() : 0))},
  };
}

EncodableMap TivroVovazovorEnginePlugin::BuildStatistics() const {
  auto count = [](auto value) { return EncodableValue(std::int64_t(value)); };
  return {
      {EncodableValue("fps"), EncodableValue(stats_.fps())},
      {EncodableValue("avgFrameMs"), EncodableValue(stats_.avgFrameMs())},
      {EncodableValue("droppedFrames"), count(stats_.droppedFrames())},
      {EncodableValue("gpuTimeMs"), EncodableValue(0.0)},
      {EncodableValue("imageCacheBytes"), count(imageCache_.bytes())},
      {EncodableValue("imageCacheItems"), count(imageCache_.items())},
      {EncodableValue("imageCacheHits"), count(imageCache_.hits())},
      {EncodableValue("imageCacheMisses"), count(imageCache_.misses())},
      {EncodableValue("imageCacheEvictions"), count(imageCache_.evictions())},
      {EncodableValue("textCacheItems"), count(textFormatCache_.items())},
      {EncodableValue("textCacheHits"), count(textFormatCache_.hits())},
      {EncodableValue("textCacheMisses"), count(textFormatCache_.misses())},
      {EncodableValue("textCacheEvictions"), count(textFormatCache_.evictions())},
      {EncodableValue("preloadQueueDepth"), count(preloadQueue_.size())},
      {EncodableValue("preloadBudgetMs"), count(preloadBudgetMs_)},
      {EncodableValue("preloadBudgetUsedMs"), EncodableValue(preloadBudgetUsedMs_)},
  };
}

void TivroVovazovorEnginePlugin::RecordFrameTime(double frameMs) {
  if (logFrameTimes_) options_.logLine(FrameTimeLogLine(frameMs));
  if (stats_.record(frameMs, options_.clock->nowUs())) {
    SendTypedEvent("stats", BuildStatistics());
  }
}

void TivroVovazovorEnginePlugin::hostPaint(FrameSurface& surface) {
  std::lock_guard lock(mutex_);
  RenderFrame(surface);
}

void TivroVovazovorEnginePlugin::hostResized() {
  std::lock_guard lock(mutex_);
  SendDisplayEvent();
  if (layeredMode_ || hostCreatedStandalone_) RequestRedraw();
}

void TivroVovazovorEnginePlugin::hostDisplayChanged() {
  std::lock_guard lock(mutex_);
  ApplyHostPlacement();
  SendDisplayEvent();
  RequestRedraw();
}

}  // namespace tivro_vovazovor_engine

extern "C" void TivroVovazovorEnginePluginRegisterWithRegistrar(tivro::PluginRegistrar* registrar) {
  if (!registrar) return;
  registrar->addPlugin(
      std::make_unique<tivro_vovazovor_engine::TivroVovazovorEnginePlugin>(registrar->messenger()));
}
