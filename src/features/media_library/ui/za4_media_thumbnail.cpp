#include "features/media_library/ui/za4_media_thumbnail.h"

#include <QCache>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "features/backup/state/media_availability.h"
#include "features/backup/state/restore_state_provider.h"
#include "platform/os/memory_release.h"
#include "ui/za4/za4_metrics.h"

namespace tivro {
namespace {

constexpr TivroGlyph kDownloadingGlyph = 0xE043;
constexpr TivroGlyph kNotInBackupGlyph = 0xE031;
constexpr TivroGlyph kVideoGlyph = 0xE0B5;
constexpr TivroGlyph kOtherGlyph = 0xE057;
constexpr int kDecodeLimitMb = 256;
// Decoded pictures kept for the next tile of the same file, in KiB: a few screens of tiles.
constexpr int kDecodedCacheKb = 48 * 1024;

// A file is taken as unchanged while its time and size are.
struct PictureStamp {
  QDateTime modified;
  qint64 size = 0;
  bool operator==(const PictureStamp&) const = default;
};

struct DecodedPicture {
  PictureStamp stamp;
  QImage image;
};

QImage decodeFromFile(const QString& path, int width) {
  QImageReader reader(path);
  reader.setAllocationLimit(kDecodeLimitMb);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  const bool smaller = size.isValid() && size.width() > width && width > 0;
  const QSize target = smaller ? QSize(width, qMax(1, qRound(double(size.height()) * width / size.width()))) : QSize();
  // Scaling keeps a palette picture's format, dithering a 1-bit scan or logo into noise; those
  // are read whole and scaled in full colour.
  const QImage::Format format = reader.imageFormat();
  const bool palette = format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
  if (smaller && !palette) reader.setScaledSize(target);
  QImage image = reader.read();
  if (!smaller || !palette || image.isNull()) return image;
  image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Every change to the library lists it afresh and makes its tiles anew: without this, each
// imported page decoded every picture of the library again.
QCache<QString, DecodedPicture>& decodedPictures() {
  static QCache<QString, DecodedPicture> decoded(kDecodedCacheKb);
  return decoded;
}

int& picturesShown() {
  static int views = 0;
  return views;
}

QString decodedKey(const QString& path, int width) { return QString::number(width) + QLatin1Char('|') + path; }

PictureStamp stampOf(const QString& path) {
  const QFileInfo info(path);
  return {info.lastModified(), info.size()};
}

std::optional<QImage> knownPicture(const QString& path, int width, const PictureStamp& stamp) {
  const DecodedPicture* known = decodedPictures().object(decodedKey(path, width));
  if (known && known->stamp == stamp) return known->image;
  return std::nullopt;
}

void keepPicture(const QString& path, int width, const PictureStamp& stamp, const QImage& image) {
  const QString key = decodedKey(path, width);
  if (image.isNull()) {
    decodedPictures().remove(key);
    return;
  }
  const qint64 kb = std::max<qint64>(1, image.sizeInBytes() / 1024);
  decodedPictures().insert(key, new DecodedPicture{stamp, image}, int(std::min<qint64>(kb, kDecodedCacheKb)));
}

// Tiles decode here, never on the UI thread: a page-sized picture takes tens of milliseconds,
// and an import adds one tile per page. Apart from the global pool, so imports and other work
// queued there never wait behind pictures.
struct PictureDecoders : QThreadPool {
  PictureDecoders() { setMaxThreadCount(2); }
};

QThreadPool* pictureDecoders() {
  static PictureDecoders pool;
  return &pool;
}

}  // namespace

QImage decodeMediaPicture(const QString& path, int width) {
  const PictureStamp stamp = stampOf(path);
  if (std::optional<QImage> known = knownPicture(path, width, stamp)) return *known;
  QImage image = decodeFromFile(path, width);
  keepPicture(path, width, stamp, image);
  return image;
}

MediaPicturesShown::MediaPicturesShown() { ++picturesShown(); }

MediaPicturesShown::~MediaPicturesShown() {
  if (--picturesShown() > 0 || !QCoreApplication::instance()) return;
  // Looked at once the event that dropped the last view is done: a listing read again drops its
  // tiles and makes them anew, and those find their pictures still decoded.
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    if (picturesShown() > 0 || decodedPictures().isEmpty()) return;
    decodedPictures().clear();
    returnFreedMemory();
  });
}

int decodedMediaPictureCount() { return int(decodedPictures().count()); }

std::optional<QString> mediaPreviewPath(const MediaItemRecord& item) {
  if (item.type == MediaItemType::image) return item.filePath.trimmed();
  const QString still = item.thumbnailPath.value_or(QString()).trimmed();
  if (still.isEmpty()) return std::nullopt;
  return still;
}

MediaThumbnailShows mediaThumbnailShows(const MediaItemRecord& item, bool fileDownloading, bool fileNotInBackup,
                                        bool fileHere, bool previewHere) {
  if (fileDownloading) return MediaThumbnailShows::downloading;
  if (fileNotInBackup && !fileHere) return MediaThumbnailShows::notInBackup;
  const std::optional<QString> preview = mediaPreviewPath(item);
  if (preview && !preview->isEmpty() && previewHere) return MediaThumbnailShows::picture;
  return MediaThumbnailShows::glyph;
}

Za4MediaThumbnail::Za4MediaThumbnail(ProviderContainer& container, MediaItemRecord item, int cacheWidth, QWidget* parent)
    : Za4Widget(parent), container_(container), item_(std::move(item)), cacheWidth_(cacheWidth) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const QString file = item_.filePath.trimmed();
  // Only whether this file is still on its way matters here.
  downloads_ = container_.listen(
      mediaAvailabilityProvider.select([file](const QSet<QString>& pending) { return pending.contains(file); }),
      [this](bool) { refresh(); });
  // And whether the restore found it missing from the backup.
  notInBackup_ = container_.listen(
      restoreStateProvider.select([file](const RestoreState& s) { return s.notInBackup.contains(file); }),
      [this](bool) { refresh(); });
  refresh();
}

Za4MediaThumbnail::~Za4MediaThumbnail() { wanted_->store(false); }

void Za4MediaThumbnail::setItem(MediaItemRecord item) {
  item_ = std::move(item);
  refresh();
}

void Za4MediaThumbnail::refresh() {
  const QSet<QString> pending = container_.read(mediaAvailabilityProvider);
  const QString file = item_.filePath.trimmed();
  const std::optional<QString> preview = mediaPreviewPath(item_);
  const std::shared_ptr<MediaPresence> presence = container_.read(mediaPresenceProvider);
  const bool previewHere = preview && !preview->isEmpty() && (!presence || presence->isHere(*preview));
  const bool notInBackup = container_.read(restoreStateProvider).notInBackup.contains(file);
  const bool fileHere = !notInBackup || (presence ? presence->isHere(file) : QFileInfo::exists(file));
  shows_ = mediaThumbnailShows(item_, pending.contains(file), notInBackup, fileHere, previewHere);
  if (shows_ == MediaThumbnailShows::picture && decodedPath_ != *preview) {
    decodedPath_ = *preview;
    startDecoding(*preview);
  }
  if (shows_ == MediaThumbnailShows::picture && picture_.isNull() && !decoder_) shows_ = MediaThumbnailShows::glyph;
  update();
}

void Za4MediaThumbnail::startDecoding(const QString& path) {
  delete decoder_;  // a picture no longer wanted is not shown when it comes
  const PictureStamp stamp = stampOf(path);
  if (std::optional<QImage> known = knownPicture(path, cacheWidth_, stamp)) {
    picture_ = *known;
    return;
  }
  picture_ = QImage();
  auto* decoder = new QFutureWatcher<QImage>(this);
  decoder_ = decoder;
  connect(decoder, &QFutureWatcherBase::finished, this, [this, decoder, path, stamp] {
    const QImage image = decoder->result();
    decoder->deleteLater();
    decoder_ = nullptr;
    keepPicture(path, cacheWidth_, stamp, image);
    picture_ = image;
    refresh();
  });
  const int width = cacheWidth_;
  // Tiles made and dropped before their turn (a listing read again) cost nothing.
  const std::shared_ptr<const std::atomic_bool> wanted = wanted_;
  decoder->setFuture(QtConcurrent::run(pictureDecoders(), [path, width, wanted] {
    return wanted->load() ? decodeFromFile(path, width) : QImage();
  }));
}

void Za4MediaThumbnail::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
  const Za4Theme t = theme();
  const QRectF box = rect();
  if (shows_ == MediaThumbnailShows::picture) {
    // Cover the box, cropping what overflows.
    const QSizeF scaled = QSizeF(picture_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2, scaled.width(),
                        scaled.height());
    p.setClipRect(box);
    p.drawImage(target, picture_);
    return;
  }
  if (shows_ == MediaThumbnailShows::glyph) {
    const double size = t.px(20);
    const QRectF glyph(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
    za4PaintGlyph(p, glyph, item_.type == MediaItemType::video ? kVideoGlyph : kOtherGlyph, t.color(&Za4Colors::text3));
    return;
  }
  // Waiting: glyph, gap and text in a centred column.
  p.fillRect(box, t.color(&Za4Colors::s2));
  const bool large = box.width() >= t.px(140) && box.height() >= t.px(64);
  const double glyphSize = t.px(large ? 22 : 16);
  const double gap = t.px(large ? 6 : 2);
  const QFont font = t.font(large ? Za4Type::callout : Za4Type::label);
  const QFontMetricsF metrics(font);
  const QString text = shows_ == MediaThumbnailShows::downloading ? QStringLiteral("Downloading")
                                                                  : QStringLiteral("Not in your backup");
  const double textHeight = std::min(metrics.height() * 2, metrics.boundingRect(box.adjusted(4, 0, -4, 0), Qt::TextWordWrap | Qt::AlignHCenter, text).height());
  const double top = box.center().y() - (glyphSize + gap + textHeight) / 2;
  za4PaintGlyph(p, QRectF(box.center().x() - glyphSize / 2, top, glyphSize, glyphSize),
                shows_ == MediaThumbnailShows::downloading ? kDownloadingGlyph : kNotInBackupGlyph, t.color(&Za4Colors::text2));
  p.setFont(font);
  p.setPen(t.color(&Za4Colors::text2));
  const QRectF textBox(box.left() + 4, top + glyphSize + gap, box.width() - 8, textHeight);
  p.drawText(textBox, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, metrics.elidedText(text, Qt::ElideRight, textBox.width() * 2));
}

}  // namespace tivro

#include "moc_za4_media_thumbnail.cpp"
