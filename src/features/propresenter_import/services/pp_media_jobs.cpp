/*
 * Brings media files into the library and makes the mapped slides show them. Jobs are grouped by
 * file identity, so a file used on many slides is imported once and its record then goes to every
 * slide of the group. Elements whose file wasn't found are removed first, before any copying.
 * Archive entries pass through a temporary file, while files with a path are imported directly.
 * All slide changes go through one method that merges them by deck and slide.
 */
#include "features/propresenter_import/services/pp_media_jobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <stdexcept>

#include "platform/async/worker_task.h"

#include "tivro_propresenter/src/source/pp_media_resolver.h"

namespace tivro {
namespace {

// A change to one slide of a deck.
struct PpSlidePatch {
  QString deckId;
  QString slideId;
  // Receives the slide as earlier patches of the same batch left it, so several changes to one
  // slide add up.
  std::function<Slide(const Slide&)> change;
};

// Has at least one job, since a group is created only when a job is about to join it; run() relies
// on that when it takes the first.
struct PpMediaGroup {
  QString identity;
  QList<PendingMediaJob> jobs;
};

// The temporary name of an archive entry: its group number and, when it has a plain one, the
// entry's extension.
QString ppTemporaryName(const PpMediaFile& file, int number) {
  // Archive names may use either slash. With number 3, "Media\clip.MP4" gives "3.MP4", while
  // "notes" or "clip." gives just "3". The number keeps two entries with the same name apart.
  const QString name = QString(file.name).replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString last = name.section(QLatin1Char('/'), -1);
  const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
  QString out = QString::number(number);
  static const QRegularExpression plain(QStringLiteral("^\\.[A-Za-z0-9]{1,8}$"));
  if (dot >= 0 && plain.match(last.mid(dot)).hasMatch()) out += last.mid(dot);
  return out;
}

// Extracts on a worker after checking that the entry fits on the temporary folder's disk.
void ppExtractChecked(const PpMediaFile& file, const QString& destination) {
  const QStorageInfo storage(QFileInfo(destination).absolutePath());
  // If the disk can't be queried or reports a negative amount, the check is passed over and the
  // extraction is tried.
  if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < file.size)
    throw std::runtime_error("There is not enough free disk space to unpack this media file.");
  extractPpMediaEntry(file, destination);
}

class PpMediaRun {
 public:
  PpMediaRun(std::function<bool()> isCancelled, std::shared_ptr<MediaImportService> media, PpMediaProgress progress,
             SqlSlidesRepository slides, QString temporaryFolder)
      : isCancelled_(std::move(isCancelled)),
        media_(std::move(media)),
        progress_(std::move(progress)),
        slides_(std::move(slides)),
        temporaryFolder_(std::move(temporaryFolder)) {}

  QCoro::Task<PpMediaResult> run(QList<PendingMediaJob> jobs) {
    QList<PpMediaGroup> groups;
    QHash<QString, qsizetype> byIdentity;
    QList<PpSlidePatch> removals;
    for (const PendingMediaJob& job : jobs) {
      if (!job.file) {
        // A background without a file needs no change, because there is no element to remove.
        if (job.pending.elementId) {
          const QString elementId = *job.pending.elementId;
          removals << PpSlidePatch{job.deckId, job.pending.slideId,
                                   [elementId](const Slide& slide) { return slide.removeElement(elementId); }};
        }
        continue;
      }
      const QString identity = job.file->identity();
      auto found = byIdentity.constFind(identity);
      if (found == byIdentity.constEnd()) {
        // Groups are remembered by index, not by address, because the list may move its items as
        // it grows. The size before appending is the new group's index.
        found = byIdentity.insert(identity, groups.size());
        groups << PpMediaGroup{identity, {}};
      }
      groups[*found].jobs << job;
    }

    // Runs before the first cancel check, so even a run cancelled at once has its elements without
    // files removed.
    co_await patch(removals);

    const int total = int(groups.size());
    int number = 0;
    for (; number < total; ++number) {
      if (isCancelled_ && isCancelled_()) {
        result_.cancelled = true;
        break;
      }
      const PpMediaGroup& group = groups[number];
      const PendingMediaJob& first = group.jobs.first();
      // The number says how many groups are behind, not including this one. Three files report 0,
      // 1 and 2 with their names and finally 3 with an empty name; cancelling before the third
      // ends with 2.
      report(number, total, first.file->name);
      // The first job decides for the whole group whether the file is imported as video or image.
      const std::optional<MediaItemRecord> record = co_await import(*first.file, first.pending.isVideo, number);
      // A file that failed has its warning already. Its slides stay as they are, and it counts as
      // progress but not as copied.
      if (!record) continue;
      QList<PpSlidePatch> shown;
      for (const PendingMediaJob& job : group.jobs) {
        const MediaItemRecord copied = *record;
        shown << PpSlidePatch{job.deckId, job.pending.slideId,
                              [job, copied](const Slide& slide) { return ppSlideWithMedia(slide, job, copied); }};
      }
      // Slides are written after each file, so cancelling later keeps the finished ones in place.
      co_await patch(shown);
      ++result_.copied;
    }
    report(number, total, QString());
    co_return result_;
  }

 private:
  void report(int done, int total, const QString& current) {
    if (progress_) progress_(done, total, current);
  }

  // Standard exceptions from unpacking or importing turn into a warning and an empty result, so
  // one bad file doesn't stop the others. Errors while slides are written aren't caught here and
  // end the run.
  QCoro::Task<std::optional<MediaItemRecord>> import(PpMediaFile file, bool isVideo, int number) {
    std::optional<QString> temporary;
    std::optional<MediaItemRecord> record;
    try {
      QString source;
      if (file.path) {
        source = *file.path;
      } else {
        const QDir folder(temporaryFolder_);
        const QString path = QDir::cleanPath(folder.absoluteFilePath(ppTemporaryName(file, number)));
        // The cleaned path must lie directly in the temporary folder; any other result is refused
        // before something is written.
        if (QFileInfo(path).absolutePath() != QDir::cleanPath(folder.absolutePath()))
          throw std::runtime_error(("Bad media name " + file.name).toStdString());
        temporary = path;
        // On a worker that hands the extraction's own error back, so the warning says what went wrong.
        const auto extract = [file, path] { ppExtractChecked(file, path); };
        QCoro::Task<> extraction = onWorker(extract);
        co_await std::move(extraction);
        source = path;
      }
      MediaImportOptions options;
      options.preferredType = isVideo ? MediaItemType::video : MediaItemType::image;
      options.preferredName = file.name;
      options.displayNameOverride = file.name;
      // For an archive entry the identity is recorded, since the temporary path is gone once the
      // import is over.
      options.recordSourcePath = file.path ? *file.path : QStringLiteral("pp:") + file.identity();
      record = co_await media_->importFile(source, options);
    } catch (const std::exception& error) {
      result_.warnings << PpWarning{PpWarningKind::unreadable, file.name, ppErrorText(error)};
    }
    // Stands after the try block so that it runs on success and failure alike. The file may not
    // exist if the extraction failed early.
    if (temporary && QFile::exists(*temporary)) QFile::remove(*temporary);
    co_return record;
  }

  // Each slide is read once however many changes it takes, and each deck's changed slides are
  // written in one update.
  QCoro::Task<> patch(QList<PpSlidePatch> patches) {
    QStringList decks;
    QHash<QString, QList<qsizetype>> byDeck;
    // Groups patch indexes by deck and keeps the decks in order of first appearance. Three patches
    // for slide A and one for slide B of the same deck cause two reads and one update with [A, B].
    for (qsizetype i = 0; i < patches.size(); ++i) {
      if (!byDeck.contains(patches[i].deckId)) decks << patches[i].deckId;
      byDeck[patches[i].deckId] << i;
    }
    for (const QString& deckId : decks) {
      QStringList order;
      QHash<QString, Slide> changed;
      QSet<QString> gone;
      for (const qsizetype i : byDeck.value(deckId)) {
        const PpSlidePatch& p = patches[i];
        // A slide that couldn't be read is remembered, so its further patches are dropped without
        // asking the database again.
        if (gone.contains(p.slideId)) continue;
        auto slide = changed.find(p.slideId);
        if (slide == changed.end()) {
          const std::optional<Slide> read = co_await slides_.getSlide(p.slideId);
          if (!read) {
            gone.insert(p.slideId);
            continue;
          }
          slide = changed.insert(p.slideId, *read);
          order << p.slideId;
        }
        *slide = p.change(*slide);
      }
      QList<Slide> write;
      for (const QString& id : order) write << changed.value(id);
      co_await slides_.updateSlides(deckId, std::move(write));
    }
  }

  std::function<bool()> isCancelled_;
  std::shared_ptr<MediaImportService> media_;
  PpMediaProgress progress_;
  SqlSlidesRepository slides_;
  QString temporaryFolder_;
  PpMediaResult result_;
};

}  // namespace

// Returns a changed copy and touches no database. A job without an element id sets the slide's
// background, with looping turned on for video; otherwise the element with that id gets the new
// file path.
Slide ppSlideWithMedia(const Slide& slide, const PendingMediaJob& job, const MediaItemRecord& record) {
  if (!job.pending.elementId) {
    SlideBackgroundChanges changes;
    if (job.pending.isVideo) {
      changes.videoPath = std::optional<QString>(record.filePath);
      changes.videoMediaKey = std::optional<QString>(record.mediaKey);
      changes.videoLoop = true;
    } else {
      changes.imagePath = std::optional<QString>(record.filePath);
      changes.imageMediaKey = std::optional<QString>(record.mediaKey);
    }
    SlideChanges slideChanges;
    slideChanges.background = slide.background.copyWith(changes);
    return slide.copyWith(slideChanges);
  }
  const QString& elementId = *job.pending.elementId;
  bool found = false;
  QList<SlideElement> elements;
  for (const SlideElement& element : slide.elements) {
    if (element.id() != elementId) {
      elements << element;
      continue;
    }
    found = true;
    if (const auto* image = element.as<ImageSlideElement>()) elements << image->copyWith({.filePath = record.filePath});
    else if (const auto* video = element.as<VideoSlideElement>()) elements << video->copyWith({.filePath = record.filePath});
    else elements << element;
  }
  // The element may no longer be on the slide; then the slide is returned unchanged.
  if (!found) return slide;
  SlideChanges slideChanges;
  slideChanges.elements = elements;
  return slide.copyWith(slideChanges);
}

QCoro::Task<PpMediaResult> runPpMediaJobs(QList<PendingMediaJob> jobs, std::function<bool()> isCancelled,
                                          std::shared_ptr<MediaImportService> media, PpMediaProgress progress,
                                          SqlSlidesRepository slides, QString temporaryFolder) {
  // Lives in this coroutine's frame until the awaited run is done, because the run's task works on
  // its members.
  PpMediaRun run(std::move(isCancelled), std::move(media), std::move(progress), std::move(slides),
                 std::move(temporaryFolder));
  PpMediaResult result = co_await run.run(std::move(jobs));
  co_return result;
}

}  // namespace tivro
