/*
 * Holds the scene on show and, during a transition, the one leaving, each with its own media.
 * configure compares descriptors to choose between a quiet update, a cut and a timed transition; a
 * periodic tick then asks for repaints until the clock says the time is up. paint draws the
 * current scene directly when nothing is moving, and otherwise mixes two finished pictures. A
 * non-null outgoing_ is what marks a running transition, and the packet must be rebuilt whenever
 * either scene or the transition changes.
 */
#include "features/output_window_app/ui/prepared_audience_transition_surface.h"

#include <QPainter>
#include <chrono>

#include "scene/drawn_transition.h"

namespace tivro {

using namespace std::chrono_literals;

namespace {

// About 62 repaints a second. Progress is read from the clock, so late ticks cost frames but do
// not stretch the transition.
constexpr auto kFrameInterval = 16ms;

std::optional<AudiencePreparedSceneDescriptor> descriptorOf(const std::optional<PreparedAudienceScene>& scene) {
  return scene ? std::optional(scene->descriptor) : std::nullopt;
}

}  // namespace

// Scene and media live and die together, so the leaving scene can still be drawn from its own
// media while the next one loads. An instance with both empty stands for "nothing was shown".
struct PreparedAudienceTransitionSurface::Shown {
  std::optional<PreparedAudienceScene> scene;
  std::unique_ptr<SlideCanvasMedia> media;
};

PreparedAudienceTransitionSurface::PreparedAudienceTransitionSurface(SlideCanvasServices services,
                                                                     std::shared_ptr<Clock> clock,
                                                                     std::shared_ptr<TimerSource> timers,
                                                                     SlideCanvasMediaOptions options)
    : services_(std::move(services)), clock_(std::move(clock)), timers_(std::move(timers)), options_(options) {}

// Defined here because Shown is incomplete in the header and unique_ptr needs the full type to
// delete it.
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

// The reference points into current_ or at a shared empty value, so don't hold it across a
// configure call.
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

// With a start at 1000 and a duration of 400, a clock of 1100 gives 0.25. The minimum of 1 avoids
// dividing by a zero duration, and the clamp covers late ticks and a clock that steps back.
double PreparedAudienceTransitionSurface::progress() const {
  if (!outgoing_) return 1;
  return std::clamp(double(clock_->nowMs() - startedAtMs_) / double(std::max<qint64>(1, transition_.duration().count())),
                    0.0, 1.0);
}

void PreparedAudienceTransitionSurface::configure(const PresentationTransition& transition,
                                                  std::optional<PreparedAudienceScene> scene) {
  // The controller's duration follows the transition; a running transition keeps its start.
  transition_ = transition;
  // Nothing is animated or signalled on the first call. An empty first scene still counts, so the
  // next one comes in with a transition.
  if (!configured_) {
    configured_ = true;
    if (scene) current_ = show(std::move(*scene));
    rebuildPacket();
    return;
  }
  // Only descriptors are compared, and two absent scenes count as equal. A transition already
  // running carries on.
  if (descriptorOf(currentScene()) == descriptorOf(scene)) {
    // The same scene with a new view (an edited text): no transition.
    if (current_ && scene) {
      // The media object is kept; going through show would replace it with a new one.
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
    // A cut also ends a transition still under way, so both its leaving scene and its tick have to
    // go.
    outgoing_.reset();
    current_ = std::move(incoming);
    tick_.cancel();
    rebuildPacket();
    emit changed();
    return;
  }
  // The scene that was coming in goes out; the one that was going out disappears at once.
  outgoing_ = std::move(current_);
  // A null outgoing_ would read as no transition, so an empty placeholder lets the first scene
  // come in over a clear picture.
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

// The leaving scene goes before the packet is rebuilt, so the last repaint takes the direct path
// in paint.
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

// A box of 1280 by 720 at ratio 1.5 gives a 1920 by 1080 image. Setting the ratio on the image
// lets the scene be painted in logical units, from the origin instead of the box's position.
QImage PreparedAudienceTransitionSurface::picture(const QRectF& box, qreal ratio, Shown* shown) {
  QImage image((box.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  // Clear where the slide draws nothing: the media beneath shows through as on the projector.
  image.fill(Qt::transparent);
  if (shown) {
    QPainter painter(&image);
    paintScene(painter, QRectF(QPointF(0, 0), box.size()), *shown);
  }
  return image;
}

void PreparedAudienceTransitionSurface::paint(QPainter& painter, const QRectF& box) {
  const bool animated = packet_.transitionType != PresentationTransitionType::cut && outgoing_;
  if (!animated) {
    if (current_) paintScene(painter, box, *current_);
    return;
  }
  // The slides layer's two pictures, moved or mixed as the projector draws them at this moment,
  // between the still layers the window draws beneath and above.
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // Either picture may be clear: the first when nothing was shown before, the second when the
  // scene leaves for nothing.
  drawn::PaintTransitionLayer(painter, box, picture(box, ratio, outgoing_.get()), picture(box, ratio, current_.get()),
                              transitionStyleOf(packet_.transitionType), progress());
}

}  // namespace tivro

#include "moc_prepared_audience_transition_surface.cpp"
