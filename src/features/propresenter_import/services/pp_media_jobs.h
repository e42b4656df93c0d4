#pragma once
// Copies each media file an import's slides show into the media library once, then writes the
// library's path (and, for backgrounds, its media key) into every slide that shows it. Media
// that were not found lose their placeholder elements. One file at a time; archive entries are
// extracted on a worker into the caller's temporary folder first.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "features/media_library/services/media_import_service.h"
#include "features/propresenter_import/models/pp_import_plan.h"
#include "features/slides/data/sql_slides_repository.h"

namespace tivro {

// (groups done, groups in all, name of the file in hand: empty in the last report)
using PpMediaProgress = std::function<void(int done, int total, const QString& current)>;

// Throws only for errors reading or storing slides (or from `progress`); a file that cannot be
// copied is an `unreadable` warning.
QCoro::Task<PpMediaResult> runPpMediaJobs(QList<PendingMediaJob> jobs, std::function<bool()> isCancelled,
                                          std::shared_ptr<MediaImportService> media, PpMediaProgress progress,
                                          SqlSlidesRepository slides, QString temporaryFolder);

// The slide showing the imported media: a background takes path and key, an element its path.
Slide ppSlideWithMedia(const Slide& slide, const PendingMediaJob& job, const MediaItemRecord& record);

}  // namespace tivro
