/*
 * Applies partial changes to the immutable-style workflow values and derives the open ids from
 * them. In both copies an unset field means "keep", so a change can't empty the active collection
 * this way.
 */
#include "features/service_workflow/models/service_workflow_state.h"

namespace tivro {

PresentationRef PresentationRef::copyWith(const PresentationRefChanges& c) const {
  PresentationRef copy = *this;
  if (c.title) copy.title = *c.title;
  if (c.transition) copy.transition = *c.transition;
  return copy;
}

ServiceWorkflowState ServiceWorkflowState::copyWith(const ServiceWorkflowStateChanges& c) const {
  ServiceWorkflowState copy = *this;
  if (c.activeCollection) copy.activeCollection = c.activeCollection;
  if (c.activePlaylistEntryId) copy.activePlaylistEntryId = c.activePlaylistEntryId;
  // Runs after the entry id is assigned, which is what lets the flag win.
  if (c.clearActivePlaylistEntryId) copy.activePlaylistEntryId.reset();
  if (c.activePresentation) copy.activePresentation = *c.activePresentation;
  return copy;
}

// The kind decides whether something is open, not whether the id is empty.
std::optional<QString> ServiceWorkflowState::selectedPresentationId() const {
  if (activePresentation.kind == PresentationKind::none) return std::nullopt;
  return activePresentation.id;
}

std::optional<QString> ServiceWorkflowState::currentEditingDeckId() const {
  if (activePresentation.kind == PresentationKind::none) return std::nullopt;
  return activePresentation.deckId;
}

}  // namespace tivro
