#pragma once
// How libraries, playlists, categories and presentations are named when they are opened into
// the service workflow, and the titles given to new and copied items.
#include <QStringList>
#include <optional>

#include "features/content/models/content_models.h"
#include "features/service_workflow/models/service_workflow_state.h"

namespace tivro {

// The default library reads "Unsorted" only where `focused` asks for it.
WorkflowCollectionRef libraryCollectionRef(const ContentLibrary& library, bool focused = false);
WorkflowCollectionRef playlistCollectionRef(const ContentPlaylist& playlist);
WorkflowCollectionRef categoryCollectionRef(LibraryCategory category);
std::optional<LibraryCategory> categoryOfCollection(const WorkflowCollectionRef& collection);

// The trimmed title, or "Untitled item".
QString presentationDisplayTitle(const ContentPresentation& presentation);
PresentationKind openedKindOf(PresentationType type);
// `title` overrides the presentation's display title when not blank.
PresentationRef openedPresentationRef(const ContentPresentation& presentation, const WorkflowCollectionRef& collection,
                                      const QString& title = {});

// `base` when no trimmed title in `taken` equals it, else "base N" with the first free N from 2.
QString firstFreeTitle(const QString& base, const QStringList& taken);
QString newItemTitle(const QStringList& taken);
QString duplicateItemTitle(const ContentPresentation& source, const QStringList& taken);

}  // namespace tivro
