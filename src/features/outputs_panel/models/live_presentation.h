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

// Of the audience's live frame.
extern const Provider<std::optional<PresentationRef>> livePresentationProvider;

}  // namespace tivro
