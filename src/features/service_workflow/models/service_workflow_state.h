/*
 * Holds what the show workspace has open: a focused collection, a presentation and, when it came
 * from a playlist, the entry it was opened through. The controller replaces the whole state
 * through the change structs, in which an unset field leaves the old value.
 */
#pragma once
#include <QString>
#include <optional>

#include "shared/settings/presentation_transition.h"

namespace tivro {

enum class WorkflowCollectionKind { library, playlist, service, category };

// A default value still has the kind library, so "no collection" is expressed by an empty optional
// around it.
struct WorkflowCollectionRef {
  QString id{};
  QString name{};
  WorkflowCollectionKind kind = WorkflowCollectionKind::library;
  bool operator==(const WorkflowCollectionRef&) const = default;
};

enum class PresentationKind { none, song, presentation, announcement, countdown, media };

// Covers what can change while a presentation stays open; its ids and kind change by opening
// another.
struct PresentationRefChanges {
  std::optional<QString> title{};
  std::optional<PresentationTransition> transition{};
};

// The open presentation; the default value is the empty reference (nothing open).
struct PresentationRef {
  QString id{};
  QString deckId{};
  QString title{};
  QString collectionLabel{};
  PresentationKind kind = PresentationKind::none;
  PresentationTransition transition{};
  // Used as the focus when the caller opening the presentation names no collection.
  std::optional<WorkflowCollectionRef> collection{};

  bool operator==(const PresentationRef&) const = default;
  PresentationRef copyWith(const PresentationRefChanges& changes) const;
};

struct ServiceWorkflowStateChanges {
  std::optional<WorkflowCollectionRef> activeCollection{};
  std::optional<QString> activePlaylistEntryId{};
  std::optional<PresentationRef> activePresentation{};
  bool clearActivePlaylistEntryId = false;  // wins over the entry id given
};

struct ServiceWorkflowState {
  // Empty when the presentation wasn't opened through a playlist entry.
  std::optional<QString> activePlaylistEntryId{};
  std::optional<WorkflowCollectionRef> activeCollection{};
  PresentationRef activePresentation{};

  bool operator==(const ServiceWorkflowState&) const = default;
  ServiceWorkflowState copyWith(const ServiceWorkflowStateChanges& changes) const;

  std::optional<QString> selectedPresentationId() const;
  std::optional<QString> currentEditingDeckId() const;
};

}  // namespace tivro
