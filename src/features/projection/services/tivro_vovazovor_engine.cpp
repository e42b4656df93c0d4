/*
 * Wraps the projection engine's method channel in typed coroutines and exposes its event stream.
 * Each request packs its arguments into a map, goes through call() and waits for the reply; a
 * failure comes out at the co_await. Only getStats and getHostWindowHandle read the reply, the
 * others drop it. The class stores no scene or window state and does not enforce an order of
 * calls, so sequencing is up to the caller.
 */
#include "features/projection/services/tivro_vovazovor_engine.h"

namespace tivro {

TivroVovazovorEngine::TivroVovazovorEngine(BinaryMessenger& messenger)
    : channel_(messenger, QString::fromLatin1(kVovazovorEngineChannel)),
      events_(messenger, QString::fromLatin1(kVovazovorEngineEventsChannel)) {}

// A plain function that hands on the task of invokeOrThrow, so errors reach whoever awaits it.
QCoro::Task<EncodableValue> TivroVovazovorEngine::call(QString method, EncodableValue arguments) {
  return invokeOrThrow(channel_, std::move(method), std::move(arguments));
}

// QCoro tasks start at once, so the request is already under way before the co_await. The named
// task keeps it alive until the reply arrives.
QCoro::Task<> TivroVovazovorEngine::init(qint64 windowId, double devicePixelRatio) {
  auto sent = call("init", EncodableMap{{"windowId", std::int64_t(windowId)}, {"devicePixelRatio", devicePixelRatio}});
  co_await sent;
}

QCoro::Task<> TivroVovazovorEngine::initStandalone(int x, int y, int widthPx, int heightPx, double devicePixelRatio,
                                                   QString displayId) {
  // The explicit 32-bit casts fix the integer type the map carries. The rectangle is sent as
  // given, and negative x or y can be valid on a virtual screen.
  EncodableMap args{{"x", std::int32_t(x)},
                    {"y", std::int32_t(y)},
                    {"widthPx", std::int32_t(widthPx)},
                    {"heightPx", std::int32_t(heightPx)},
                    {"devicePixelRatio", devicePixelRatio}};
  // An empty id is left out rather than sent as an empty string, so the engine sees no displayId
  // key at all.
  if (!displayId.isEmpty()) args.set(QStringLiteral("displayId"), EncodableValue(displayId));
  auto sent = call("initStandalone", std::move(args));
  co_await sent;
}

// preloadOnly is fixed to false here; scenes to be prepared ahead go through preloadScenes.
QCoro::Task<> TivroVovazovorEngine::setScene(EncodableMap scene) {
  auto sent = call("setScene", EncodableMap{{"scene", std::move(scene)}, {"preloadOnly", false}});
  co_await sent;
}

QCoro::Task<> TivroVovazovorEngine::transitionTo(EncodableMap nextScene, QString type, int durationMs) {
  auto sent = call("transitionTo", EncodableMap{{"nextScene", std::move(nextScene)},
                                                {"type", std::move(type)},
                                                {"durationMs", std::int32_t(durationMs)}});
  co_await sent;
}

QCoro::Task<> TivroVovazovorEngine::preloadScenes(EncodableList scenes) {
  auto sent = call("preloadScenes", EncodableMap{{"scenes", std::move(scenes)}});
  co_await sent;
}

QCoro::Task<> TivroVovazovorEngine::setAudienceLayers(std::optional<EncodableMap> under,
                                                     std::optional<EncodableMap> over) {
  // A layer that is none has no key in the map, so passing none for both sends an empty map, and
  // that request is still made.
  EncodableMap args;
  if (under) args.set("under", std::move(*under));
  if (over) args.set("over", std::move(*over));
  auto sent = call("setAudienceLayers", std::move(args));
  co_await sent;
}

QCoro::Task<> TivroVovazovorEngine::resize(int widthPx, int heightPx, double devicePixelRatio) {
  auto sent = call("resize", EncodableMap{{"widthPx", std::int32_t(widthPx)},
                                          {"heightPx", std::int32_t(heightPx)},
                                          {"devicePixelRatio", devicePixelRatio}});
  co_await sent;
}

// The budget is sent even when enabled is false.
QCoro::Task<> TivroVovazovorEngine::setPreloadMode(bool enabled, int budgetMs) {
  auto sent = call("setPreloadMode", EncodableMap{{"enabled", enabled}, {"budgetMs", std::int32_t(budgetMs)}});
  co_await sent;
}

QCoro::Task<> TivroVovazovorEngine::setPerformanceMode(QString mode) {
  auto sent = call("setPerformanceMode", EncodableMap{{"mode", std::move(mode)}});
  co_await sent;
}

// Only the overlay can be switched from here; frame time logging is sent as off with each call.
QCoro::Task<> TivroVovazovorEngine::setDebug(bool showFpsOverlay) {
  auto sent = call("setDebug", EncodableMap{{"showFpsOverlay", showFpsOverlay}, {"logFrameTimes", false}});
  co_await sent;
}

QCoro::Task<EncodableMap> TivroVovazovorEngine::getStats() {
  auto sent = call("getStats");
  const EncodableValue reply = co_await sent;
  // The pointer refers into `reply`, which therefore has to live until the map is copied out. A
  // reply of another type gives an empty map too, just like null.
  const EncodableMap* stats = reply.asMap();
  co_return stats ? *stats : EncodableMap{};
}

QCoro::Task<std::optional<qint64>> TivroVovazovorEngine::getHostWindowHandle() {
  auto sent = call("getHostWindowHandle");
  const EncodableValue reply = co_await sent;
  const std::optional<std::int64_t> handle = reply.asInteger();
  // Rebuilt explicitly because qint64 and std::int64_t may be different types of the same width. A
  // reply that is not an integer gives none.
  co_return handle ? std::optional<qint64>(*handle) : std::nullopt;
}

QCoro::Task<> TivroVovazovorEngine::bringToFront() {
  auto sent = call("bringToFront");
  co_await sent;
}

QCoro::Task<> TivroVovazovorEngine::shutdown() {
  auto sent = call("shutdown");
  co_await sent;
}

// Events are passed on unfiltered, so the listener has to tell the types apart itself.
EventSubscription TivroVovazovorEngine::listen(EventListener listener) { return events_.listen(std::move(listener)); }

}  // namespace tivro
