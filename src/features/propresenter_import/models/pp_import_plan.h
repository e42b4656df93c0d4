#pragma once
// An import as the preview hands it to the writer, and what the writer and the media step
// hand on to the report.
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "features/propresenter_import/models/pp_presentation_mapper.h"
#include "tivro_propresenter/src/source/pp_scan.h"

namespace tivro {

enum class PpDuplicatePolicy { skip, update, keepBoth };

struct PpImportPlan {
  PpScan scan;
  QSet<QString> libraries;  // ProPresenter library names to import
  QSet<QString> playlists;  // uuids of the playlists to import
  QString target;           // workspace id to import into
  PpDuplicatePolicy duplicatePolicy = PpDuplicatePolicy::skip;
};

// One media copy still to do for a stored presentation.
struct PendingMediaJob {
  QString deckId;
  PendingMedia pending;
  std::optional<PpMediaFile> file;  // none: not found
};

struct PpTextImportResult {
  int created = 0;
  int updated = 0;
  int songs = 0;
  int playlists = 0;
  QList<PendingMediaJob> mediaJobs;
  std::vector<SongSectionPreset> newPresets;
  QList<PpWarning> warnings;
  bool cancelled = false;
};

struct PpMediaResult {
  int copied = 0;
  QList<PpWarning> warnings;
  bool cancelled = false;
};

}  // namespace tivro
