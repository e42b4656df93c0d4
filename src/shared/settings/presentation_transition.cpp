#include "shared/settings/presentation_transition.h"

#include <algorithm>

namespace tivro {

QString PresentationTransition::storageKey() const {
  return QString::fromLatin1(transitionKindOf(type).storageKey);
}

QString PresentationTransition::nativeVovazovorKey() const {
  return QString::fromLatin1(transitionKindOf(type).engineKey);
}

qint64 PresentationTransition::clampedDurationMs() const {
  return std::clamp(durationMs, kMinTransitionDurationMs, kMaxTransitionDurationMs);
}

std::chrono::milliseconds PresentationTransition::duration() const {
  if (!transitionKindOf(type).timed) return std::chrono::milliseconds(0);
  return std::chrono::milliseconds(clampedDurationMs());
}

PresentationTransition PresentationTransition::copyWith(
    const PresentationTransitionChanges& c) const {
  return {c.type.value_or(type), c.durationMs.value_or(durationMs)};
}

PresentationTransition PresentationTransition::fromPersistence(
    const std::optional<QString>& storedType, std::optional<qint64> storedDurationMs) {
  return {presentationTransitionTypeFromStorage(storedType),
          storedDurationMs.value_or(kDefaultTransitionDurationMs)};
}

PresentationTransitionType presentationTransitionTypeFromStorage(
    const std::optional<QString>& text) {
  if (!text) return PresentationTransitionType::cut;
  return transitionTypeFromStorageKey(*text).value_or(PresentationTransitionType::cut);
}

QString presentationTransitionTypeLabel(PresentationTransitionType type) {
  return QString::fromLatin1(transitionKindOf(type).label);
}

}  // namespace tivro
