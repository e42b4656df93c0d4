#pragma once
// The native projection engine's channel, one call per method. A call that fails (an error
// answer, or no engine on the other end) throws MethodCallError.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <qcoro/qcorotask.h>

#include "platform/channel/event_channel.h"
#include "platform/channel/method_call_error.h"
#include "platform/channel/method_channel.h"

namespace tivro {

inline constexpr char kVovazovorEngineChannel[] = "tivro_vovazovor_engine";
inline constexpr char kVovazovorEngineEventsChannel[] = "tivro_vovazovor_engine/events";

// Thread affinity: the messenger's thread.
class TivroVovazovorEngine {
 public:
  explicit TivroVovazovorEngine(BinaryMessenger& messenger);

  // As a child of the window `windowId`.
  QCoro::Task<> init(qint64 windowId, double devicePixelRatio);
  // As its own top-level window over a rectangle of the virtual screen, in physical pixels.
  // Without `displayId` (empty) the rectangle alone places the window.
  QCoro::Task<> initStandalone(int x, int y, int widthPx, int heightPx, double devicePixelRatio, QString displayId = {});
  QCoro::Task<> setScene(EncodableMap scene);
  QCoro::Task<> transitionTo(EncodableMap nextScene, QString type, int durationMs);
  QCoro::Task<> preloadScenes(EncodableList scenes);
  // The scenes drawn beneath and over the live one; none for either leaves it empty.
  QCoro::Task<> setAudienceLayers(std::optional<EncodableMap> under, std::optional<EncodableMap> over);
  QCoro::Task<> resize(int widthPx, int heightPx, double devicePixelRatio);
  QCoro::Task<> setPreloadMode(bool enabled, int budgetMs);
  QCoro::Task<> setPerformanceMode(QString mode);
  QCoro::Task<> setDebug(bool showFpsOverlay);
  // A null answer is an empty map.
  QCoro::Task<EncodableMap> getStats();
  QCoro::Task<std::optional<qint64>> getHostWindowHandle();
  QCoro::Task<> bringToFront();
  QCoro::Task<> shutdown();

  // The engine's events: maps whose "type" is "ready", "display" or "stats".
  EventSubscription listen(EventListener listener);

 private:
  QCoro::Task<EncodableValue> call(QString method, EncodableValue arguments = {});

  MethodChannel channel_;
  EventChannel events_;
};

}  // namespace tivro
