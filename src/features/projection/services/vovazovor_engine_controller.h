#pragma once
// Drives one native projection engine host: initialises it as a child of a window or as its own
// top-level window, turns slides into scene descriptions (kept in a small cache), and per sync
// decides whether to resize, preload, show a scene at once or play a transition. It remembers
// what it last sent, so nothing is sent twice.
//
//   VovazovorEngineController engine(std::make_shared<DefaultVovazovorEnginePlatform>(messenger));
//   co_await engine.initStandalone(x, y, w, h, dpr);
//   if (engine.isReady()) co_await engine.sync({.scene = audience, .logicalSize = size, ...});
//
// Syncs are not serialised: the caller keeps them from overlapping. A shutdown, or the
// controller's destruction, stops a sync that is still waiting for the engine: it sends
// nothing more.
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/projection/models/vovazovor_audience_render_packet.h"
#include "features/projection/services/vovazovor_engine_platform.h"
#include "features/slides/models/slide.h"
#include "scene/audience_scene.h"
#include "scene/builders/vovazovor_scene_builder.h"

namespace tivro {

// What the last sync did. Times are whole milliseconds; 0 when nothing was sent.
struct VovazovorEngineSyncSnapshot {
  QString effectiveSceneId{};
  std::optional<AudienceRenderPacket> packet{};
  std::optional<VovazovorTransitionInstruction> transition{};
  std::optional<VovazovorSceneRealizationInput> realization{};
  qint64 resizeMs = 0;
  qint64 preloadMs = 0;
  qint64 applyMs = 0;

  bool operator==(const VovazovorEngineSyncSnapshot&) const = default;
};

struct VovazovorEngineSyncRequest {
  std::optional<AudienceRenderPacket> packet{};
  QStringList overlayLines{};  // drawn over the scene
  QList<Slide> upcomingSlides{};  // preloaded
  AudienceScene scene{};  // without a slide: the empty scene
  double devicePixelRatio = 1;
  QSizeF logicalSize{};
};

inline constexpr int kVovazovorSceneCacheLimit = 24;
inline constexpr int kVovazovorPreloadedIdLimit = 12;

// Thread affinity: the UI thread.
class VovazovorEngineController {
 public:
  explicit VovazovorEngineController(std::shared_ptr<VovazovorEnginePlatform> platform,
                                     VovazovorSceneBuilder builder = VovazovorSceneBuilder());
  ~VovazovorEngineController();
  VovazovorEngineController(const VovazovorEngineController&) = delete;
  VovazovorEngineController& operator=(const VovazovorEngineController&) = delete;

  bool isReady() const;
  std::optional<qint64> windowId() const;
  // "x,y,width,height,ratio" of a standalone host.
  std::optional<QString> standaloneKey() const;
  EncodableMap lastStats() const;
  VovazovorEngineSyncSnapshot lastSyncSnapshot() const;
  const VovazovorSceneBuilder& sceneBuilder() const;

  // Initialisation failures leave the controller not ready; they are not thrown.
  QCoro::Task<> init(qint64 windowId, double devicePixelRatio);
  // `displayId`: the display the window goes to, by its id; empty: the rectangle places it.
  QCoro::Task<> initStandalone(int x, int y, int widthPx, int heightPx, double devicePixelRatio,
                               QString displayId = {});

  // Nothing when not ready. Engine errors and scene-building errors are thrown.
  QCoro::Task<> sync(VovazovorEngineSyncRequest request);

  // Each does nothing when not ready; the first two send only a changed value.
  QCoro::Task<> setPreloadMode(int budgetMs);
  QCoro::Task<> setPerformanceMode(QString mode);
  QCoro::Task<> setDebug(bool showFpsOverlay);
  // The last statistics when not ready.
  QCoro::Task<EncodableMap> getStats();
  QCoro::Task<> bringToFront();
  QCoro::Task<std::optional<qint64>> getHostWindowHandle();

  // Forgets everything it remembered, stops listening, and shuts the engine down when ready
  // (engine errors are ignored). Never throws.
  QCoro::Task<> shutdown();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// A double as "1.0", "1.5", "2.25": the shortest form that reads back, with a fractional part.
QString decimalWithFraction(double value);

}  // namespace tivro
