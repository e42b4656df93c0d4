/*
 * Keeps the state a canvas needs from one frame to the next, in five hash maps keyed by slot.
 * Between beginFrame and endFrame the lookups put their prefixed keys into touched_, and endFrame
 * erases the entries whose key is not there. Whatever arrives late (a decoded picture, an awaited
 * file, a thumbnail path) emits changed, and the next frame then reads the new state. awaitMedia
 * keeps the fade timer running and endFrame decides on the poll timer.
 */
#include "features/slides/ui/canvas/slide_canvas_media.h"

#include <qcoro/qcorotask.h>

#include <algorithm>

#include "platform/media/local_media_file.h"
#include "features/media/services/video_thumbnail_service.h"

namespace tivro {

namespace {

constexpr qint64 kFadeMs = 400;
constexpr int kPresencePollMs = 1000;
constexpr int kFadeTickMs = 16;

class FileMediaPresence final : public SlideMediaPresence {
 public:
  SlideMediaAvailability presenceOf(const QString& path) const override {
    return isLocalMediaFile(path) ? SlideMediaAvailability::present : SlideMediaAvailability::absent;
  }
};

// Slot names per kind of state, so one element's picture and player do not collide.
QString awaitKey(const QString& slot) { return QStringLiteral("await:") + slot; }
// touched_ is one set for all five maps, so without the prefixes a picture drawn in a slot would
// also keep that slot's player alive.
QString pictureKey(const QString& slot) { return QStringLiteral("picture:") + slot; }
QString playerKey(const QString& slot) { return QStringLiteral("player:") + slot; }
QString stillKey(const QString& slot) { return QStringLiteral("still:") + slot; }
QString layerKey(const QString& slot) { return QStringLiteral("layer:") + slot; }

template <class Map>
void dropUntouched(Map& map, const QSet<QString>& touched) {
  for (auto it = map.begin(); it != map.end();) {
    it = touched.contains(it.key()) ? std::next(it) : map.erase(it);
  }
}

}  // namespace

std::shared_ptr<SlideMediaPresence> fileSlideMediaPresence() {
  return std::make_shared<FileMediaPresence>();
}

SlideCanvasServices SlideCanvasServices::createDefault() {
  return {std::make_shared<SlideImageCache>(), std::make_shared<VideoThumbnailService>(),
          fileSlideMediaPresence()};
}

SlideCanvasMedia::SlideCanvasMedia(SlideCanvasServices services, SlideCanvasMediaOptions options)
    : services_(std::move(services)), options_(options) {
  // Filled in before the connect below, which needs a cache object. videoThumbnails may stay null;
  // videoStill checks for that.
  if (!services_.images) services_.images = std::make_shared<SlideImageCache>();
  if (!services_.presence) services_.presence = fileSlideMediaPresence();
  clock_.start();
  presencePoll_.setInterval(kPresencePollMs);
  connect(&presencePoll_, &QTimer::timeout, this, &SlideCanvasMedia::pollPresence);
  fadeTick_.setInterval(kFadeTickMs);
  connect(&fadeTick_, &QTimer::timeout, this, &SlideCanvasMedia::changed);
  connect(services_.images.get(), &SlideImageCache::pictureReady, this, [this](const QString& path) {
    // The cache can be shared by several canvases, so this one redraws just for paths its own
    // slots hold. One signal is enough, since the redraw looks up each picture again.
    for (const PictureSlot& slot : std::as_const(pictures_)) {
      if (slot.path == path) {
        emit changed();
        return;
      }
    }
  });
}

SlideCanvasMedia::~SlideCanvasMedia() = default;

void SlideCanvasMedia::beginFrame() {
  touched_.clear();
  fadeTick_.stop();
}

void SlideCanvasMedia::endFrame() {
  dropUntouched(awaited_, touched_);
  dropUntouched(pictures_, touched_);
  dropUntouched(stills_, touched_);
  dropUntouched(players_, touched_);
  dropUntouched(layers_, touched_);
  touched_.clear();
  const bool waiting = std::any_of(awaited_.cbegin(), awaited_.cend(),
                                   [](const AwaitedState& s) { return s.seenAbsent && s.arrivedAtMs < 0; });
  // Starting an active timer restarts its interval, so frames drawn every 16 ms during another
  // slot's fade would put off the 1000 ms poll each time.
  if (waiting && !presencePoll_.isActive()) presencePoll_.start();
  if (!waiting) presencePoll_.stop();
}

SlideCanvasMedia::Awaited SlideCanvasMedia::awaitMedia(const QString& slot, const QString& path,
                                                       bool missingMarker) {
  const QString trimmed = path.trimmed();
  if (trimmed.isEmpty()) return {};
  const QString key = awaitKey(slot);
  touch(key);
  AwaitedState& state = awaited_[key];
  // A new path starts from nothing; otherwise the slot would inherit the old file's absence and
  // fade in a file that was there all along.
  if (state.path != trimmed) state = AwaitedState{trimmed};
  const SlideMediaAvailability presence = services_.presence->presenceOf(trimmed);
  if (presence == SlideMediaAvailability::present) {
    const qint64 now = clock_.elapsed();
    // Set once, in the first frame that finds the file after an absence. A file present from the
    // start keeps -1 and shows at full opacity.
    if (state.seenAbsent && state.arrivedAtMs < 0) state.arrivedAtMs = now;
    double opacity = 1;
    if (options_.fadeIn && state.arrivedAtMs >= 0) {
      // With arrival at 5000 ms, a frame at 5000 gives 0, one at 5100 gives 100 / 400 = 0.25, and
      // from 5400 on it stays 1.
      opacity = std::clamp(double(now - state.arrivedAtMs) / kFadeMs, 0.0, 1.0);
      if (opacity < 1) fadeTick_.start();
    }
    return {Awaited::Show::media, opacity};
  }
  state.seenAbsent = true;
  state.arrivedAtMs = -1;
  const bool marker = missingMarker && presence == SlideMediaAvailability::absent;
  return {marker ? Awaited::Show::missing : Awaited::Show::placeholder, 1};
}

QStringList SlideCanvasMedia::awaitedPaths() const {
  QStringList paths;
  for (const AwaitedState& state : std::as_const(awaited_)) {
    if (state.seenAbsent && state.arrivedAtMs < 0) paths << state.path;
  }
  return paths;
}

// Leaves the state alone: the redraw it asks for calls awaitMedia, which records the arrival and
// starts the fade.
void SlideCanvasMedia::pollPresence() {
  for (const AwaitedState& state : std::as_const(awaited_)) {
    if (state.seenAbsent && state.arrivedAtMs < 0 &&
        services_.presence->presenceOf(state.path) == SlideMediaAvailability::present) {
      emit changed();
      return;
    }
  }
}

SlideCanvasMedia::Picture SlideCanvasMedia::picture(const QString& slot, const QString& path) {
  const QString key = pictureKey(slot);
  touch(key);
  const QString trimmed = path.trimmed();
  PictureSlot& state = pictures_[key];
  state.path = trimmed;
  const SlideImageCache::Lookup lookup = services_.images->lookup(trimmed, options_.decode);
  switch (lookup.status) {
    case SlideImageCache::Status::ready:
      state.shown = lookup.picture;
      return {lookup.status, lookup.picture};
    case SlideImageCache::Status::decoding:
      return {lookup.status, state.shown};
    case SlideImageCache::Status::failed:
      // Forgets the older picture, so a later decode in this slot does not bring it back after a
      // failure.
      state.shown.reset();
      return {lookup.status, nullptr};
  }
  return {};
}

// The slot owns the player. The returned pointer holds until an endFrame whose frame did not ask
// for this slot, so fetch it anew each frame.
VideoBackgroundPlayer* SlideCanvasMedia::videoPlayer(const QString& slot, const VideoBackgroundInputs& inputs) {
  if (!options_.playVideo) return nullptr;
  const QString key = playerKey(slot);
  touch(key);
  auto it = players_.find(key);
  if (it != players_.end()) {
    it.value()->setInputs(inputs);
    return it.value().get();
  }
  auto player = std::make_shared<VideoBackgroundPlayer>(inputs);
  connect(player.get(), &VideoBackgroundPlayer::changed, this, &SlideCanvasMedia::changed);
  players_.insert(key, player);
  return player.get();
}

SlideCanvasMedia::Still SlideCanvasMedia::videoStill(const QString& slot, const QString& videoPath,
                                                     const std::optional<QString>& thumbnailPath) {
  const QString key = stillKey(slot);
  touch(key);
  auto it = stills_.find(key);
  if (it != stills_.end() && it->videoPath == videoPath && it->thumbnailPath == thumbnailPath) {
    return it->state;
  }
  // The token tells this lookup from earlier ones in the slot: if the video changes from A (token
  // 1) to B (token 2), A's late answer finds token 2 and is dropped.
  StillSlot state{videoPath, thumbnailPath, ++stillTokens_, {}};
  const QString thumbnail = thumbnailPath.value_or(QString()).trimmed();
  const QString video = videoPath.trimmed();
  const bool lookUp = thumbnail.isEmpty() && !video.isEmpty() && services_.videoThumbnails;
  if (!thumbnail.isEmpty()) state.state.picturePath = thumbnail;
  state.state.pending = lookUp;
  const quint64 token = state.token;
  // Must be in the map before the lookup starts, as a callback that runs at once searches for it
  // there. For the same reason the return below reads the map, not the local copy.
  stills_.insert(key, state);
  if (lookUp) {
    // May finish at once, when the picture is already on disk.
    QCoro::connect(services_.videoThumbnails->ensureThumbnailForVideo(video), this,
                   [this, key, token](std::optional<QString> path) {
                     auto found = stills_.find(key);
                     if (found == stills_.end() || found->token != token) return;
                     found->state = Still{false, std::move(path)};
                     emit changed();
                   });
  }
  return stills_.value(key).state;
}

QImage SlideCanvasMedia::cachedLayer(const QString& slot, const QString& key,
                                     const std::function<QImage()>& draw) {
  const QString name = layerKey(slot);
  touch(name);
  LayerSlot& layer = layers_[name];
  // A null image does not count as cached, so draw runs again on the next call even with the same
  // key.
  if (layer.key != key || layer.image.isNull()) layer = LayerSlot{key, draw()};
  return layer.image;
}

}  // namespace tivro

#include "moc_slide_canvas_media.cpp"
