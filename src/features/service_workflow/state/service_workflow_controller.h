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
inline const auto serviceWorkflowProvider = ControllerProvider<ServiceWorkflowController>(
    [](Ref& ref) {
      ref.watch(librarySessionKeyProvider);
      return std::make_shared<ServiceWorkflowController>();
    },
    {.name = "serviceWorkflow"});

inline const auto activePresentationIdProvider = Provider<std::optional<QString>>(
    [](Ref& ref) { return ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::selectedPresentationId)); },
    {.name = "activePresentationId"});

inline const auto activeDeckIdProvider = Provider<std::optional<QString>>(
    [](Ref& ref) { return ref.watch(serviceWorkflowProvider.select(&ServiceWorkflowState::currentEditingDeckId)); },
    {.name = "activeDeckId"});

std::optional<QString> focusedPlaylistIdOf(const ServiceWorkflowState& state);

void feedActiveSlideDeck(Ref& ref, StreamSink<std::optional<SlideDeck>> sink);
void feedActivePlaylistEntries(Ref& ref, StreamSink<QList<ContentPlaylistEntryRecord>> sink);
AsyncValue<std::optional<ContentPlaylistEntryRecord>> activeServiceItemRecordOf(Ref& ref);

// The open deck, live; one single none while nothing with a deck is open.
inline const auto activeSlideDeckProvider =
    StreamProvider<std::optional<SlideDeck>>(feedActiveSlideDeck, {.name = "activeSlideDeck"});

// The entries of the focused playlist; one empty list when the focus is not a playlist.
inline const auto activePlaylistEntriesProvider =
    StreamProvider<QList<ContentPlaylistEntryRecord>>(feedActivePlaylistEntries, {.name = "activePlaylistEntries"});

inline const auto activeServiceItemRecordProvider = Provider<AsyncValue<std::optional<ContentPlaylistEntryRecord>>>(
    activeServiceItemRecordOf, {.name = "activeServiceItemRecord"});

}  // namespace tivro
