#pragma once
// The result of scanning one ProPresenter source.
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "tivro_propresenter/src/model/pp_model.h"
#include "tivro_propresenter/src/source/pp_media_resolver.h"

namespace tivro {

struct PpScannedPresentation {
  PpPresentation presentation;
  QString library;
  QString fileName;
  std::shared_ptr<const PpMediaResolver> resolver;  // shared by the source's presentations
  std::optional<QString> relativePath;             // below the show folder

  QString title() const;
};

// Scanned presentations have identity: later stages key maps by these pointers.
using PpScannedPresentationPtr = std::shared_ptr<const PpScannedPresentation>;

struct PpScan {
  QList<PpScannedPresentationPtr> presentations;
  QList<PpPlaylist> playlists;
  qint64 mediaBytes = 0;
  QList<PpWarning> warnings;

  // The scanned presentation a playlist item plays, or null.
  PpScannedPresentationPtr presentationFor(const PpPresentationItem& item) const;
};

}  // namespace tivro
