/*
 * Answers lookups in the transition table by enum value or stored word, and turns a kind into the
 * engine's style through its row.
 */
#include "scene/transition_kinds.h"

namespace tivro {

const TransitionKind& transitionKindOf(PresentationTransitionType type) {
  const auto index = static_cast<std::size_t>(type);
  // The enum value is the row number, so enum and table must keep one order; a value past the end
  // gets the first row, the cut.
  return index < kTransitionKinds.size() ? kTransitionKinds[index] : kTransitionKinds[0];
}

std::optional<PresentationTransitionType> transitionTypeFromStorageKey(const QString& key) {
  const QString word = key.trimmed().toLower();
  for (const TransitionKind& kind : kTransitionKinds) {
    if (word == QLatin1String(kind.storageKey)) return kind.type;
    for (const char* older : kind.olderStorageKeys) {
      if (older && word == QLatin1String(older)) return kind.type;
    }
  }
  return std::nullopt;
}

drawn::TransitionStyle transitionStyleOf(PresentationTransitionType type) {
  return drawn::ParseTransitionStyle(QString::fromLatin1(transitionKindOf(type).engineKey));
}

}  // namespace tivro
