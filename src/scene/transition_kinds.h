#pragma once
// Every kind of transition the program offers, described once: how it is stored, the engine's
// word for it, its label in the choice lists and captions, and whether it plays over a duration.
// The stored settings, the choice lists, the captions and the engine's words all read this table.
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

#include "scene/drawn_transition.h"

namespace tivro {

// The order is the table's and the choice lists' order.
enum class PresentationTransitionType { cut, fade, dissolve, slideLeft, slideRight };

// Durations as stored are clamped to these when played.
inline constexpr qint64 kDefaultTransitionDurationMs = 320;
inline constexpr qint64 kMinTransitionDurationMs = 120;
inline constexpr qint64 kMaxTransitionDurationMs = 2000;

struct TransitionKind {
  PresentationTransitionType type;
  const char* storageKey;
  // Older stored forms: without the separator and with a hyphen.
  std::array<const char*, 2> olderStorageKeys;
  const char* engineKey;  // one of the engine's words (drawn::ParseTransitionStyle)
  const char* label;
  bool timed;  // plays over its duration; a cut has none
};

inline constexpr std::array<TransitionKind, 5> kTransitionKinds = {{
    {PresentationTransitionType::cut, "cut", {}, "cut", "Cut", false},
    {PresentationTransitionType::fade, "fade", {}, "crossfade", "Fade", true},
    {PresentationTransitionType::dissolve, "dissolve", {}, "crossfade", "Dissolve", true},
    {PresentationTransitionType::slideLeft, "slide_left", {"slideleft", "slide-left"}, "pushleft", "Slide Left", true},
    {PresentationTransitionType::slideRight, "slide_right", {"slideright", "slide-right"}, "pushright", "Slide Right",
     true},
}};

const TransitionKind& transitionKindOf(PresentationTransitionType type);
// The kind stored as `key` (trimmed, any letter case, older forms too); none when unknown.
std::optional<PresentationTransitionType> transitionTypeFromStorageKey(const QString& key);
// How the engine and the toolkit draw it.
drawn::TransitionStyle transitionStyleOf(PresentationTransitionType type);

}  // namespace tivro
