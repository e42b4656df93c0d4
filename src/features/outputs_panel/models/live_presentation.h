#pragma once
// The name of the presentation what is live comes from, whichever presentation is open: every
// view that names what is live reads it, so none loses the name when another one is opened.
#include "features/presentation_runtime/models/presentation_frame.h"
#include "features/service_workflow/models/service_workflow_state.h"
#include "platform/state/state.h"

#include <QList>
#include <QString>
#include <optional>

namespace tivro {

struct ContentPresentation;

// The open presentation when the frame is of it, else the library's entry for its presentation;
// none when the frame names no presentation that is known.
std::optional<PresentationRef> presentationOfFrame(const std::optional<PresentationFrame>& frame, const PresentationRef& open,
                                                   const QList<ContentPresentation>& library);

// The live slide in words, the same in every view: its title (unless it is `skipTitle`) and where
// it stands, "Slide 3 of 8" where its place is known, else the frame's own words ("Slide 3").
QString liveSlideWords(const PresentationFrame& frame, std::optional<qsizetype> position = std::nullopt, qsizetype count = 0,
                       const QString& skipTitle = {});

// Where the audience's live slide stands: a position only when it is of the open presentation.
struct LiveSlidePlace {
  std::optional<qsizetype> position;  // 1-based
  qsizetype count = 0;
  bool operator==(const LiveSlidePlace&) const = default;
};
extern const Provider<LiveSlidePlace> liveSlidePlaceProvider;

// Of the audience's live frame.
extern const Provider<std::optional<PresentationRef>> livePresentationProvider;

}  // namespace tivro
