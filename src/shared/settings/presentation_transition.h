#pragma once
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>

#include "scene/transition_kinds.h"

namespace tivro {

struct PresentationTransitionChanges {
  std::optional<PresentationTransitionType> type{};
  std::optional<qint64> durationMs{};
};

struct PresentationTransition {
  PresentationTransitionType type = PresentationTransitionType::cut;
  qint64 durationMs = kDefaultTransitionDurationMs;  // as stored; clamped only when played

  bool operator==(const PresentationTransition&) const = default;

  QString storageKey() const;
  // Key of the native projection engine; fade and dissolve both play as "crossfade".
  QString nativeVovazovorKey() const;
  qint64 clampedDurationMs() const;
  // Zero for a cut, else the clamped duration.
  std::chrono::milliseconds duration() const;
  drawn::TransitionStyle style() const { return transitionStyleOf(type); }

  PresentationTransition copyWith(const PresentationTransitionChanges& changes) const;

  static PresentationTransition fromPersistence(const std::optional<QString>& storedType,
                                                std::optional<qint64> storedDurationMs);
};

// Trimmed, lower-cased; also takes the older forms without separator and with a hyphen.
// Anything unknown is a cut.
PresentationTransitionType presentationTransitionTypeFromStorage(
    const std::optional<QString>& text);
QString presentationTransitionTypeLabel(PresentationTransitionType type);

}  // namespace tivro
