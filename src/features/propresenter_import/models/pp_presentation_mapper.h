#pragma once
// Turns one read ProPresenter presentation into this program's slides, song and presentation
// fields. Pure: no file, no database; it only draws new content ids and reads the clock.
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "features/content/models/content_models.h"
#include "features/slides/models/slide.h"
#include "features/songs/models/song.h"
#include "shared/settings/presentation_settings.h"
#include "tivro_propresenter/src/model/pp_model.h"

namespace tivro {

// One picture or video a mapped slide shows whose file is still to be copied.
struct PendingMedia {
  QString slideId;
  std::optional<QString> elementId;  // none: the slide's background
  PpMediaRef media;
  bool isVideo = false;
};

struct MappedPresentation {
  QString title;
  PresentationType type = PresentationType::presentation;
  PresentationTransition transition;
  QString externalId;
  QList<Slide> slides;
  std::optional<Song> song;
  QList<PendingMedia> media;
  QList<PpWarning> warnings;
  QStringList unmatchedSectionNames;
  QHash<QString, QString> arrangementIds;  // ProPresenter arrangement uuid -> new arrangement id
};

// "pp7:" and the upper-cased uuid; an item without uuid is told apart by the digest of its
// bytes ("pp7:NOID-" and the upper-case SHA-1), so two such items never meet under one id.
QString ppExternalId(const QString& uuid, const QString& sha1);
QString ppExternalId(const PpPresentation& presentation);
QString ppExternalId(const PpPlaylist& playlist);

// The family a PostScript-style font name stands for ("TimesNewRomanPSMT" -> "Times New Roman
// PS"); none for a blank name.
std::optional<QString> ppFontFamily(const std::optional<QString>& fontName);

PresentationTransition ppTransition(const std::optional<PpTransition>& transition);

MappedPresentation mapPpPresentation(const PpPresentation& presentation, const std::vector<SongSectionPreset>& presets,
                                     const QString& title);

}  // namespace tivro
