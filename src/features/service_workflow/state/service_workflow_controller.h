#pragma once
#include <optional>

#include "features/account/state/current_workspace_scope.h"
#include "features/content/state/content_providers.h"
#include "features/service_workflow/models/service_workflow_state.h"
#include "features/slides/state/slides_providers.h"
#include "platform/state/state.h"

namespace tivro {

// What the show workspace has open. Thread affinity: the UI thread.
class ServiceWorkflowController : public StateController<ServiceWorkflowState> {
 public:
  ServiceWorkflowController() : StateController(ServiceWorkflowState{}) {}

  void openCollection(const WorkflowCollectionRef& collection);
  void focusCollection(const WorkflowCollectionRef& collection);
  // Focuses the given collection (else the reference's own) first, as a state of its own.
  void openPresentation(const std::optional<WorkflowCollectionRef>& collection,
                        const std::optional<QString>& playlistEntryId, const PresentationRef& presentation);
  void closePresentation();
  void renameActivePresentation(const QString& title);
  void setActivePresentationTransition(const PresentationTransition& transition);
};

// A new library session (switch or whole-content replacement) starts from nothing open.
extern const ControllerProvider<ServiceWorkflowController> serviceWorkflowProvider;

extern const Provider<std::optional<QString>> activePresentationIdProvider;

extern const Provider<std::optional<QString>> activeDeckIdProvider;

std::optional<QString> focusedPlaylistIdOf(const ServiceWorkflowState& state);

void feedActiveSlideDeck(Ref& ref, StreamSink<std::optional<SlideDeck>> sink);
void feedActivePlaylistEntries(Ref& ref, StreamSink<QList<ContentPlaylistEntryRecord>> sink);
AsyncValue<std::optional<ContentPlaylistEntryRecord>> activeServiceItemRecordOf(Ref& ref);

// The open deck, live; one single none while nothing with a deck is open.
inline const auto activeSlideDeckProvider =
    StreamProvider<std::optional<SlideDeck>>(feedActiveSlideDeck, {.name = "activeSlideDeck"});

// The entries of the focused playlist; one empty list when the focus is not a playlist.
extern const StreamProvider<QList<ContentPlaylistEntryRecord>> activePlaylistEntriesProvider;

extern const Provider<AsyncValue<std::optional<ContentPlaylistEntryRecord>>> activeServiceItemRecordProvider;

}  // namespace tivro
