#include "features/output_window_app/ui/prepared_audience_transition_surface.h"

#include <QPainter>
#include <chrono>
#include <cmath>

namespace tivro {

using namespace std::chrono_literals;

namespace {

constexpr auto kFrameInterval = 16ms;

std::optional<AudiencePreparedSceneDescriptor> descriptorOf(const std::optional<PreparedAudienceScene>& scene) {
  return scene ? std::optional(scene->descriptor) : std::nullopt;
}

}  // namespace

struct PreparedAudienceTransitionSurface::Shown {
  std::optional<PreparedAudienceScene> scene;
  std::unique_ptr<SlideCanvasMedia> media;
};

double audienceTransitionProgress(qint64 elapsedMs, qint64 durationMs) {
  if (durationMs <= 0) return 1;
  const double t = std::clamp(double(elapsedMs) / double(durationMs), 0.0, 1.0);
  return 1 - std::pow(1 - t, 3);
}

PreparedAudienceTransitionSurface::PreparedAudienceTransitionSurface(SlideCanvasServices services,
                                                                     std::shared_ptr<Clock> clock,
                                                                     std::shared_ptr<TimerSource> timers,
                                                                     SlideCanvasMediaOptions options)
    : services_(std::move(services)), clock_(std::move(clock)), timers_(std::move(timers)), options_(options) {}

PreparedAudienceTransitionSurface::~PreparedAudienceTransitionSurface() = default;

std::unique_ptr<PreparedAudienceTransitionSurface::Shown> PreparedAudienceTransitionSurface::show(
    PreparedAudienceScene scene) {
  // A scene with a new token starts with fresh media.
  auto shown = std::make_unique<Shown>();
  shown->scene = std::move(scene);
  shown->media = std::make_unique<SlideCanvasMedia>(services_, options_);
  connect(shown->media.get(), &SlideCanvasMedia::changed, this, &PreparedAudienceTransitionSurface::changed);
  return shown;
}

const std::optional<PreparedAudienceScene>& PreparedAudienceTransitionSurface::currentScene() const {
  static const std::optional<PreparedAudienceScene> none;
  return current_ ? current_->scene : none;
}

const std::optional<PreparedAudienceScene>& PreparedAudienceTransitionSurface::outgoingScene() const {
  static const std::optional<PreparedAudienceScene> none;
  return outgoing_ ? outgoing_->scene : none;
}

void PreparedAudienceTransitionSurface::rebuildPacket() {
  packet_ = prepareAudienceRenderPacket(descriptorOf(currentScene()), descriptorOf(outgoingScene()),
                                        AudienceRenderRealizationPath::toolkitFallback, transition_);
}

double PreparedAudienceTransitionSurface::progress() const {
  if (!outgoing_) return 1;
  return std::clamp(double(clock_->nowMs() - startedAtMs_) / double(std::max<qint64>(1, transition_.duration().count())),
                    0.0, 1.0);
}

void PreparedAudienceTransitionSurface::configure(const PresentationTransition& transition,
                                                  std::optional<PreparedAudienceScene> scene) {
  // The controller's duration follows the transition; a running transition keeps its start.
  transition_ = transition;
  if (!configured_) {
    configured_ = true;
    if (scene) current_ = show(std::move(*scene));
    rebuildPacket();
    return;
  }
  if (descriptorOf(currentScene()) == descriptorOf(scene)) {
    // The same scene with a new view (an edited text): no transition.
    if (current_ && scene) {
      current_->scene = std::move(scene);
    } else if (scene) {
      current_ = show(std::move(*scene));
    }
    rebuildPacket();
    emit changed();
    return;
  }
  std::unique_ptr<Shown> incoming = scene ? show(std::move(*scene)) : nullptr;
  if (transition.type == PresentationTransitionType::cut) {
    outgoing_.reset();
    current_ = std::move(incoming);
    tick_.cancel();
    rebuildPacket();
    emit changed();
    return;
  }
  // The scene that was coming in goes out; the one that was going out disappears at once.
  outgoing_ = std::move(current_);
  if (!outgoing_) outgoing_ = std::make_unique<Shown>();
  current_ = std::move(incoming);
  rebuildPacket();
  start();
  emit changed();
}

void PreparedAudienceTransitionSurface::start() {
  startedAtMs_ = clock_->nowMs();
  tick_ = timers_->periodic(kFrameInterval, [this] {
    if (progress() >= 1) {
      finish();
    } else {
      emit changed();
    }
  });
}

void PreparedAudienceTransitionSurface::finish() {
  tick_.cancel();
  outgoing_.reset();
  rebuildPacket();
  emit changed();
}

void PreparedAudienceTransitionSurface::paintScene(QPainter& painter, const QRectF& box, Shown& shown) {
  if (!shown.scene || !shown.media) return;
  AudienceSlideLayerView::paint(painter, box, shown.scene->view, *shown.media);
}

void PreparedAudienceTransitionSurface::paint(QPainter& painter, const QRectF& box) {
  const bool animated = packet_.transitionType != PresentationTransitionType::cut && outgoing_;
  if (!animated) {
    if (current_) paintScene(painter, box, *current_);
    return;
  }
  const double t = audienceTransitionProgress(clock_->nowMs() - startedAtMs_, transition_.duration().count());
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.save();
  painter.setOpacity(painter.opacity() * (1 - t));
  paintScene(painter, box, *outgoing_);
  painter.restore();
  if (current_) {
    painter.save();
    double offset = 0;
    if (packet_.transitionType == PresentationTransitionType::slideLeft) offset = (1 - t) * box.width();
    if (packet_.transitionType == PresentationTransitionType::slideRight) offset = -(1 - t) * box.width();
    painter.translate(offset, 0);
    painter.setOpacity(painter.opacity() * t);
    paintScene(painter, box, *current_);
    painter.restore();
  }
  painter.restore();
}

}  // namespace tivro

#include "moc_prepared_audience_transition_surface.cpp"
