#pragma once
// Carries out an import plan: stores the chosen presentations (with their decks and songs) and
// rebuilds the chosen playlists in the target library, finding earlier imports by external id.
// Collects the media still to copy, the new section presets and the warnings. Catches nothing:
// a repository error ends the run and what was written before stays.
#include <QSet>
#include <functional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "features/content/data/sql_content_repository.h"
#include "features/propresenter_import/models/pp_import_plan.h"
#include "features/slides/data/sql_slides_repository.h"

namespace tivro {

// `content` and `slides` are bound to the plan's target; `presets` are the target's presets in
// force; `inUse` holds the ids of what is on air, in preview or open.
QCoro::Task<PpTextImportResult> writePpTextImport(PpImportPlan plan, SqlContentRepository content, QSet<QString> inUse,
                                                  std::function<bool()> isCancelled,
                                                  std::vector<SongSectionPreset> presets, SqlSlidesRepository slides);

}  // namespace tivro
