#pragma once
// Plays the change from one audience scene to the next on the window's own animation clock: cut,
// fade, dissolve, slide left and slide right, drawn from both finished pictures of the slides layer
// as the projector draws them, the window's other layers standing still beneath and above; a new scene during a transition restarts it from the scene that was coming in.
// UI thread.
#include <QImage>
#include <QObject>
#include <QRectF>
#include <memory>
#include <optional>

#include "features/output_management/ui/audience_output_layers.h"
#include "features/projection/models/audience_render_packet.h"
#include "features/slides/ui/canvas/slide_canvas_media.h"
#include "shared/settings/presentation_transition.h"
#include "platform/async/clock.h"
#include "platform/async/timer_source.h"

class QPainter;

namespace tivro {

// A scene ready to show: what it is and how it is drawn.
struct PreparedAudienceScene {
  AudiencePreparedSceneDescriptor descriptor{};
  AudienceSlideLayerInputs view{};

  bool operator==(const PreparedAudienceScene&) const = default;
};

class PreparedAudienceTransitionSurface : public QObject {
  Q_OBJECT

 public:
  PreparedAudienceTransitionSurface(SlideCanvasServices services, std::shared_ptr<Clock> clock,
                                    std::shared_ptr<TimerSource> timers, SlideCanvasMediaOptions options = {});
  ~PreparedAudienceTransitionSurface() override;

  // The view's new transition and scene; the first call only takes the scene.
  void configure(const PresentationTransition& transition, std::optional<PreparedAudienceScene> scene);
  void paint(QPainter& painter, const QRectF& box);

  const std::optional<PreparedAudienceScene>& currentScene() const;
  const std::optional<PreparedAudienceScene>& outgoingScene() const;
  const AudienceRenderPacket& renderPacket() const { return packet_; }
  bool isTransitioning() const { return outgoing_ != nullptr; }
  // 0..1 through the running transition (1 when none runs).
  double progress() const;

 signals:
  // Draw again: a frame of the transition is due, or a scene's media changed.
  void changed();

 private:
  struct Shown;
  std::unique_ptr<Shown> show(PreparedAudienceScene scene);
  void rebuildPacket();
  void start();
  void finish();
  void paintScene(QPainter& painter, const QRectF& box, Shown& shown);
  // The scene's slides layer finished at `box`'s size; clear without one.
  QImage picture(const QRectF& box, qreal ratio, Shown* shown);

  SlideCanvasServices services_;
  std::shared_ptr<Clock> clock_;
  std::shared_ptr<TimerSource> timers_;
  SlideCanvasMediaOptions options_;
  bool configured_ = false;
  PresentationTransition transition_{};
  std::unique_ptr<Shown> current_;
  std::unique_ptr<Shown> outgoing_;
  AudienceRenderPacket packet_{};
  qint64 startedAtMs_ = 0;
  TimerHandle tick_;
};

}  // namespace tivro
