/*
 * Draws the preview of one media item and, for a video, turns player state into a moving picture
 * with play, clock and scrub controls. The item goes to the still picture and to the playback
 * object, and refresh() then reads the controller back and decides what the frame holds. Playback
 * changes arrive through the changed signal and take the same route, so refresh() is the one place
 * where both meet. Operator actions run the other way, from the transport row's callbacks into the
 * playback object.
 */
#include "features/media_library/ui/za4_media_preview.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "features/media_library/ui/za4_media_thumbnail.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_slider.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

constexpr TivroGlyph kPreviewVideoGlyph = 0xE051;
constexpr TivroGlyph kPreviewImageGlyph = 0xE057;
constexpr TivroGlyph kPreviewPlayGlyph = 0xE083;
constexpr TivroGlyph kPreviewPauseGlyph = 0xE07F;
constexpr double kPreviewRadius = 8;
// Big enough for the details panel at any scale, small enough to decode at once.
constexpr int kPreviewDecodeWidth = 960;

// The player's latest picture, centred at the video's own shape (16:9 while unknown).
class MediaPreviewVideoView final : public Za4Widget {
 public:
  // The opaque attribute tells Qt not to clear the background first, so paintEvent() has to fill
  // the whole rectangle before it may return early.
  explicit MediaPreviewVideoView(QWidget* parent) : Za4Widget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
  void show(const QImage& frame, double aspectRatio) {
    frame_ = frame;
    aspect_ = aspectRatio > 0 ? aspectRatio : 16.0 / 9.0;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const Za4Theme t = theme();
    p.fillRect(rect(), t.color(&Za4Colors::slideBg));
    if (frame_.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A shape of 16:9 in a 400 by 300 widget scales to 400 by 225, which leaves bands of 37.5
    // above and below.
    const QSizeF box = QSizeF(aspect_, 1).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target((width() - box.width()) / 2, (height() - box.height()) / 2, box.width(), box.height());
    p.drawImage(target, frame_);
  }

 private:
  QImage frame_;
  double aspect_ = 16.0 / 9.0;
};

}  // namespace

// Frame

Za4MediaPreviewFrame::Za4MediaPreviewFrame(QWidget* child, QWidget* parent) : Za4Widget(parent) {
  setObjectName(QStringLiteral("za4-media-preview-frame"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  QSizePolicy policy = sizePolicy();
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setChild(child);
}

// The replaced child is hidden but stays parented here, so the still and the video view can be
// swapped back and forth. Setting the same child again does nothing. Reparenting hides a widget in
// Qt, hence the explicit show().
void Za4MediaPreviewFrame::setChild(QWidget* child) {
  if (child_ == child) return;
  if (child_) child_->hide();
  child_ = child;
  if (child_) {
    child_->setParent(this);
    child_->setGeometry(areaRect());
    child_->show();
  }
  update();
}

QRect Za4MediaPreviewFrame::areaRect() const { return rect().adjusted(1, 1, -1, -1); }

// The 1 px border on both sides is taken off before the ratio is applied and added back after: a
// width of 322 gives 320 * 9 / 16 + 2 = 182.
int Za4MediaPreviewFrame::heightForWidth(int width) const { return qRound((width - 2) * 9.0 / 16.0) + 2; }
QSize Za4MediaPreviewFrame::sizeHint() const { return {320, heightForWidth(320)}; }
QSize Za4MediaPreviewFrame::minimumSizeHint() const { return {64, heightForWidth(64)}; }

void Za4MediaPreviewFrame::resizeEvent(QResizeEvent*) {
  if (child_) child_->setGeometry(areaRect());
}

void Za4MediaPreviewFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Za4Theme t = theme();
  p.setPen(QPen(t.color(&Za4Colors::sep), 1));
  p.setBrush(t.color(&Za4Colors::slideBg));
  // The half pixel inset puts the 1 px pen on whole pixels inside the widget instead of straddling
  // its edge.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.px(kPreviewRadius), t.px(kPreviewRadius));
}

// Still

Za4MediaPreviewStill::Za4MediaPreviewStill(const MediaItemRecord& item, QWidget* parent) : Za4Widget(parent) {
  setObjectName(QStringLiteral("za4-media-preview-still"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setItem(item);
}

// Decoding runs on the calling thread, so it is done just when the path differs from the last one.
// The item is stored in either case, because its type picks the glyph.
void Za4MediaPreviewStill::setItem(const MediaItemRecord& item) {
  item_ = item;
  const std::optional<QString> path = existingMediaPreviewPath(item_);
  if (path != decodedPath_) {
    // The old picture stays until the new one is ready; a file that does not decode shows the glyph.
    decodedPath_ = path;
    picture_ = path ? decodeMediaPicture(*path, kPreviewDecodeWidth) : QImage();
  }
  update();
}

void Za4MediaPreviewStill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
  const Za4Theme t = theme();
  const QRectF box = rect();
  p.fillRect(box, t.color(&Za4Colors::slideBg));
  if (!picture_.isNull()) {
    // The picture covers the box and the clip cuts the rest: 800 by 800 in a 320 by 180 box
    // becomes 320 by 320, with 70 lost at the top and at the bottom.
    const QSizeF scaled = QSizeF(picture_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    p.setClipRect(box);
    p.drawImage(QRectF(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2, scaled.width(),
                       scaled.height()),
                picture_);
    return;
  }
  const double size = t.px(32);
  za4PaintGlyph(p, QRectF(box.center().x() - size / 2, box.center().y() - size / 2, size, size),
                item_.type == MediaItemType::video ? kPreviewVideoGlyph : kPreviewImageGlyph, t.color(&Za4Colors::text3));
}

// Transport

Za4MediaTransportRow::Za4MediaTransportRow(QWidget* parent) : Za4Widget(parent) {
  setObjectName(QStringLiteral("za4-media-preview-transport"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  play_ = new Za4IconButton(kPreviewPlayGlyph, QStringLiteral("Play preview"), Za4ControlSize::small, this);
  play_->setObjectName(QStringLiteral("za4-media-preview-play"));
  row->addWidget(play_);
  Za4TextStyle clock = Za4Type::mono;
  clock.tabularFigures = true;
  position_ = new Za4TextView(QString(), clock, &Za4Colors::text, this);
  duration_ = new Za4TextView(QString(), clock, &Za4Colors::text3, this);
  row->addWidget(position_);
  row->addWidget(duration_);
  scrub_ = new Za4Slider(0, 0, 1, Za4SliderStyle::mediaScrub, this);
  scrub_->setObjectName(QStringLiteral("za4-media-preview-scrub"));
  row->addWidget(scrub_, 1);
  setValue({}, {}, {});
}

void Za4MediaTransportRow::setValue(const MediaPreviewPlayerValue& value, std::function<void()> onToggle,
                                    std::function<void(qint64)> onSeek) {
  // The tap handler reads this member when it fires, so it must hold the new callback before the
  // button is wired.
  onToggle_ = std::move(onToggle);
  play_->setIcon(value.playing ? kPreviewPauseGlyph : kPreviewPlayGlyph);
  play_->setLabel(value.playing ? QStringLiteral("Pause preview") : QStringLiteral("Play preview"));
  if (onToggle_) {
    play_->setOnTap([this] {
      if (onToggle_) onToggle_();
    });
  } else {
    play_->setOnTap({});
  }
  // The duration is raised to at least 0 first, since std::clamp needs an upper bound not below
  // its lower one. A position of 12500 in a duration of 12000 puts the bar at 12000.
  const qint64 duration = std::max<qint64>(value.durationMs, 0);
  const qint64 position = std::clamp<qint64>(value.positionMs, 0, duration);
  const QString positionClock = za4MediaClock(value.positionMs);
  const QString durationClock = za4MediaClock(duration);
  position_->setText(positionClock);
  duration_->setText(QStringLiteral(" / ") + durationClock);
  // During a drag the range and value are left alone, or player updates would pull the handle away
  // from the operator. An unknown duration gives the range 0 to 1, so that it is not empty.
  if (!scrub_->isDragging()) {
    scrub_->setRange(0, duration < 1 ? 1 : double(duration));
    scrub_->setValue(double(position));
  }
  if (onSeek && duration > 0) {
    scrub_->setOnChanged([onSeek](double ms) { onSeek(qRound64(ms)); });
  } else {
    scrub_->setOnChanged({});
  }
  scrub_->setAccessibleName(QStringLiteral("Scrub, ") + positionClock + QStringLiteral(" of ") + durationClock);
}

QString Za4MediaTransportRow::clockText() const { return position_->text() + duration_->text(); }

// Preview

Za4MediaPreview::Za4MediaPreview(const MediaItemRecord& item, MediaPreviewControllerFactory players, QWidget* parent)
    : Za4Widget(parent), playback_(new MediaPreviewPlayback(std::move(players), this)) {
  setObjectName(QStringLiteral("za4-media-preview"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  still_ = new Za4MediaPreviewStill(item, this);
  video_ = new MediaPreviewVideoView(this);
  video_->hide();
  frame_ = new Za4MediaPreviewFrame(still_, this);
  column->addWidget(frame_);
  transport_ = new Za4MediaTransportRow(this);
  column->addWidget(transport_);
  // refresh() uses the still, the video view, the frame and the transport row, so the connection
  // and the first setItem() come after all four exist.
  connect(playback_, &MediaPreviewPlayback::changed, this, &Za4MediaPreview::refresh);
  setItem(item);
}

// The playback is disposed of while this object is still whole; as a child object it is deleted
// later, by the base destructor.
Za4MediaPreview::~Za4MediaPreview() { playback_->dispose(); }

void Za4MediaPreview::setItem(const MediaItemRecord& item) {
  still_->setItem(item);
  playback_->sync(item);
  refresh();
}

// The still remains in the frame until the controller reports itself initialized. The cast holds
// because the constructor puts a MediaPreviewVideoView in video_.
void Za4MediaPreview::refresh() {
  const std::optional<MediaItemRecord>& item = playback_->item();
  const bool isVideo = item && item->type == MediaItemType::video;
  MediaPreviewController* controller = playback_->controller();
  const MediaPreviewPlayerValue value = controller ? controller->value() : MediaPreviewPlayerValue{};
  showsVideo_ = controller && value.initialized;
  if (showsVideo_) static_cast<MediaPreviewVideoView*>(video_)->show(controller->frame(), value.aspectRatio);
  frame_->setChild(showsVideo_ ? video_ : static_cast<QWidget*>(still_));
  transport_->setVisible(isVideo);
  if (!isVideo) return;
  MediaPreviewPlayback* playback = playback_;
  const auto toggle = [playback] { playback->toggle(); };
  // Before a player exists the clock takes the length from the record and play is already offered,
  // but seeking waits for an initialized controller.
  if (!controller) {
    transport_->setValue({.durationMs = item->durationMs.value_or(0)}, toggle, {});
  } else {
    std::function<void(qint64)> seek;
    if (value.initialized) seek = [playback](qint64 ms) { playback->seekTo(ms); };
    transport_->setValue(value, toggle, seek);
  }
}

}  // namespace tivro

#include "moc_za4_media_preview.cpp"
