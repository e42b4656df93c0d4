/*
 * Separates the controller's decisions from the channel that carries them out, so that the
 * controller can run on another implementation. The controller starts a host with one of the two
 * init calls, then listens for events and sends sizes, layers and scenes, and calls shutdown
 * before it starts another host. Calls are asynchronous, and the controller awaits each one before
 * it records the result.
 */
#pragma once
// What the engine controller needs of the native projection engine. The default forwards to the
// engine's channel; a failed call throws.
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/projection/services/tivro_vovazovor_engine.h"

namespace tivro {

class VovazovorEnginePlatform {
 public:
  virtual ~VovazovorEnginePlatform() = default;

  virtual QCoro::Task<> init(qint64 windowId, double devicePixelRatio) = 0;
  // `displayId` names the display the rectangle covers: the window goes there by it.
  virtual QCoro::Task<> initStandalone(int x, int y, int widthPx, int heightPx, double devicePixelRatio,
                                       QString displayId) = 0;
  virtual QCoro::Task<> setScene(EncodableMap scene) = 0;
  // The scene comes fully encoded. The controller calls this only when a slide is on screen and
  // the next scene has another id; otherwise it uses setScene, which takes no transition.
  virtual QCoro::Task<> transitionTo(EncodableMap nextScene, QString type, int durationMs) = 0;
  virtual QCoro::Task<> preloadScenes(EncodableList scenes) = 0;
  // An unset layer means there is none. The controller passes both each time, so a layer that has
  // gone is reported by its absence.
  virtual QCoro::Task<> setAudienceLayers(std::optional<EncodableMap> under, std::optional<EncodableMap> over) = 0;
  // Physical pixels: the controller has already multiplied the logical size by the ratio.
  virtual QCoro::Task<> resize(int widthPx, int heightPx, double devicePixelRatio) = 0;
  virtual QCoro::Task<> setPreloadMode(bool enabled, int budgetMs) = 0;
  virtual QCoro::Task<> setPerformanceMode(QString mode) = 0;
  virtual QCoro::Task<> setDebug(bool showFpsOverlay) = 0;
  virtual QCoro::Task<EncodableMap> getStats() = 0;
  virtual QCoro::Task<std::optional<qint64>> getHostWindowHandle() = 0;
  virtual QCoro::Task<> bringToFront() = 0;
  virtual QCoro::Task<> shutdown() = 0;
  // The caller keeps the returned subscription; the controller cancels it before it shuts the host
  // down.
  virtual EventSubscription listen(EventListener listener) = 0;
};

// Adds no state or checks of its own: each override passes its arguments to the engine method of
// the same name, and errors reach the caller through the returned task.
class DefaultVovazovorEnginePlatform final : public VovazovorEnginePlatform {
 public:
  explicit DefaultVovazovorEnginePlatform(BinaryMessenger& messenger) : engine_(messenger) {}

  QCoro::Task<> init(qint64 windowId, double dpr) override { return engine_.init(windowId, dpr); }
  QCoro::Task<> initStandalone(int x, int y, int w, int h, double dpr, QString displayId) override {
    return engine_.initStandalone(x, y, w, h, dpr, std::move(displayId));
  }
  QCoro::Task<> setScene(EncodableMap scene) override { return engine_.setScene(std::move(scene)); }
  QCoro::Task<> transitionTo(EncodableMap next, QString type, int durationMs) override {
    return engine_.transitionTo(std::move(next), std::move(type), durationMs);
  }
  QCoro::Task<> preloadScenes(EncodableList scenes) override { return engine_.preloadScenes(std::move(scenes)); }
  QCoro::Task<> setAudienceLayers(std::optional<EncodableMap> under, std::optional<EncodableMap> over) override {
    return engine_.setAudienceLayers(std::move(under), std::move(over));
  }
  QCoro::Task<> resize(int w, int h, double dpr) override { return engine_.resize(w, h, dpr); }
  QCoro::Task<> setPreloadMode(bool enabled, int budgetMs) override { return engine_.setPreloadMode(enabled, budgetMs); }
  QCoro::Task<> setPerformanceMode(QString mode) override { return engine_.setPerformanceMode(std::move(mode)); }
  QCoro::Task<> setDebug(bool show) override { return engine_.setDebug(show); }
  QCoro::Task<EncodableMap> getStats() override { return engine_.getStats(); }
  QCoro::Task<std::optional<qint64>> getHostWindowHandle() override { return engine_.getHostWindowHandle(); }
  QCoro::Task<> bringToFront() override { return engine_.bringToFront(); }
  QCoro::Task<> shutdown() override { return engine_.shutdown(); }
  EventSubscription listen(EventListener listener) override { return engine_.listen(std::move(listener)); }

 private:
  TivroVovazovorEngine engine_;
};

}  // namespace tivro
