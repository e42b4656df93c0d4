#pragma once
// Owns the native video players of one output: the slide's background video (two slots, for a
// cross-fade), the audience media layer's video, the live slide's visible video elements, and
// paused players for the videos of the next slides. Each sync brings the players to what the
// scene needs and sends a player only what changed since its last call.
//
//   VovazovorVideoController video(std::make_shared<DefaultVovazovorVideoPlatform>(messenger));
//   co_await video.init(hostWindow, {.detached = true, .screenX = x, .screenY = y});
//   co_await video.sync({.slide = live, .useNativeBackgroundVideo = true, .canvasSize = size});
//
// Syncs run one after another in call order. init, clear and shutdown do not wait for a sync
// that is running; that sync stops at its next channel reply and sends nothing more.
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/output_management/models/audience_layer_models.h"
#include "features/projection/services/vovazovor_video_platform.h"
#include "features/slides/models/slide.h"
#include "platform/async/timer_source.h"

namespace tivro {

inline const QString kVideoBackgroundPlayerId = QStringLiteral("video:background");
inline const QString kVideoBackgroundSlotBPlayerId = QStringLiteral("video:background-b");
inline const QString kVideoMediaLayerPlayerId = QStringLiteral("video:audience-media-layer");
inline const QString kVideoPreloadPlayerPrefix = QStringLiteral("video:preload:");

struct VovazovorVideoMetadata {
  QString playerId{};
  QString path{};
  int width = 0;
  int height = 0;
  double frameRate = 0;

  bool operator==(const VovazovorVideoMetadata&) const = default;

  // Missing keys read as empty or 0; width and height are cut to whole pixels.
  static VovazovorVideoMetadata fromEvent(const EncodableMap& event);
};

// What the last sync did; times in whole milliseconds.
struct VovazovorVideoSyncSnapshot {
  qint64 totalMs = 0;
  qint64 prewarmMs = 0;
  int activePlayerCount = 0;
  int totalBindingCount = 0;
  int prewarmedPlayerCount = 0;
  int activeElementCount = 0;
  int preloadSlideCount = 0;
  int maxPreloadPlayers = 0;
  bool usedBackgroundVideo = false;
  bool usedAudienceMediaLayer = false;
  int disposedPlayerCount = 0;

  bool operator==(const VovazovorVideoSyncSnapshot&) const = default;
  EncodableMap toLogFields() const;
};

// What one player was last sent; a value changes only after its call succeeded.
struct VideoBinding {
  std::optional<QString> path{};
  std::optional<QRectF> rect{};  // physical pixels
  std::optional<QString> fit{};
  bool loop = false;
  double volume = 1.0;
  bool playing = false;
  bool prewarm = false;
};

struct VovazovorVideoSyncRequest {
  std::optional<AudienceMediaLayerContent> mediaLayer{};  // played when it is a video
  int maxPreloadPlayers = 0;
  QList<Slide> preloadSlides{};  // upcoming, in order
  std::optional<Slide> slide{};  // live
  bool useNativeBackgroundVideo = false;
  QSizeF canvasSize{};  // physical pixels of the window's area
  int backgroundFadeMs = 0;  // 0: the background changes without a fade
};

struct VovazovorVideoInitOptions {
  bool detached = false;
  int screenX = 0;
  int screenY = 0;
};

// Two rectangles within half a pixel on every edge and size count as the same.
bool videoRectNearEqual(const QRectF& a, const QRectF& b);
// The fit sent for a video element.
QString videoElementFitValue(SlideElementFit fit);

// Thread affinity: the UI thread.
class VovazovorVideoController {
 public:
  using MediaPresent = std::function<bool(const QString& path)>;

  VovazovorVideoController(std::shared_ptr<VovazovorVideoPlatform> platform, MediaPresent isMediaPresent,
                           std::shared_ptr<TimerSource> timers = systemTimers());
  ~VovazovorVideoController();
  VovazovorVideoController(const VovazovorVideoController&) = delete;
  VovazovorVideoController& operator=(const VovazovorVideoController&) = delete;

  bool isAvailable() const;
  bool backgroundFading() const;
  // Called with the new value whenever backgroundFading() changes.
  void setBackgroundFadingListener(std::function<void(bool)> listener);
  VovazovorVideoSyncSnapshot lastSyncSnapshot() const;
  QSet<QString> nativeElementIds() const;
  // Wanted by the last sync but not on disk yet.
  QSet<QString> awaitedVideoPaths() const;
  std::optional<VovazovorVideoMetadata> backgroundVideoMetadata() const;
  QString backgroundPlayerId() const;
  // The players that exist, in the order they were made.
  QStringList playerIds() const;
  std::optional<VideoBinding> bindingFor(const QString& playerId) const;

  // A repeated call with the same window and placement does nothing; a failure leaves the
  // controller unavailable and is not thrown.
  QCoro::Task<> init(qint64 windowId, VovazovorVideoInitOptions options = {});
  // Completes when this sync has run; throws when it failed.
  QCoro::Task<> sync(VovazovorVideoSyncRequest request);
  QCoro::Task<> clear();
  // Disposes every player and forgets everything. Never throws.
  QCoro::Task<> shutdown();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tivro
