#pragma once
// The two roads a passage takes to the screen. The transient road writes its verse slides into
// one unlisted deck and opens it as the active presentation, so the transport can preview it and
// take it live while nothing appears in the library. The library road makes a scripture
// presentation with its own copies of the slides, in a library and, when asked, the active
// playlist. Both open what they made without leaving the caller's activity; what is live stays.
#include "features/content/models/content_ids.h"
#include "features/content/models/content_models.h"
#include "features/media/models/media_item_record.h"
#include "features/slides/models/slide.h"
#include "platform/state/state.h"
#include "shared/settings/presentation_transition.h"

#include <QList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

struct CreatedPresentation {
  ContentPresentation presentation{};
};

struct TransientPresentationLoad {
  std::optional<QString> firstSlideId{};  // none for an empty slide list
};

// A passage as its verse rows are looked up; the verses run from the lower to the higher of the
// two numbers. `label` is the passage's reference label ("John 3:16-18").
struct ScripturePassageArgs {
  QString book{};
  qint64 chapter = 0;
  qint64 startVerse = 0;
  qint64 endVerse = 0;
  QString label{};
  QString version{};
};

// Keeps no state: each call reads the repositories, the workflow and the active template when
// it runs. Errors of those reach the caller; the steps commit one by one. UI thread only.
class ProductionActions {
 public:
  explicit ProductionActions(Ref ref) : ref_(ref) {}

  // None when the passage has no verses; then nothing is made or opened.
  QCoro::Task<std::optional<ContentPresentation>> createScripturePresentation(bool addToActivePlaylist,
                                                                             ScripturePassageArgs passage) const;
  QCoro::Task<std::optional<CreatedPresentation>> createScripturePresentationDetailed(
      bool addToActivePlaylist, ScripturePassageArgs passage) const;
  // Without a transition the open presentation's is used.
  QCoro::Task<std::optional<TransientPresentationLoad>> prepareTransientScripturePresentation(
      ScripturePassageArgs passage, std::optional<PresentationTransition> transition) const;
  QCoro::Task<TransientPresentationLoad> stageTransientScriptureDeck(QList<Slide> slides, QString label,
                                                                     std::optional<PresentationTransition> transition) const;

 private:
  Ref ref_;
};

extern const Provider<std::shared_ptr<ProductionActions>> productionActionsProvider;

// Fresh slide and element ids for a deck of its own; the input is left as it was.
QList<Slide> cloneSlidesForNewDeck(const QList<Slide>& slides);

// A video (by type, a known duration or its file name) fills the background as a video with its
// thumbnail as the still; anything else as the picture. Colour, margin and volume stay.
Slide applyMediaToSlideBackground(const Slide& slide, const MediaItemRecord& item);

}  // namespace tivro
