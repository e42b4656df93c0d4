#include "shared/settings/presentation_transition.h"

#include <algorithm>
#include <array>

namespace tivro {
namespace {

struct TransitionNames {
  const char* storage;
  const char* native;
  const char* label;
};

const std::array<TransitionNames, 5> kTransitionNames = {{
    {"cut", "cut", "Cut"},
    {"fade", "crossfade", "Fade"},
    {"dissolve", "crossfade", "Dissolve"},
    {"slide_left", "pushleft", "Slide Left"},
    {"slide_right", "pushright", "Slide Right"},
}};

const TransitionNames& namesOf(PresentationTransitionType type) {
  return kTransitionNames[static_cast<size_t>(type)];
}

}  // namespace

QString PresentationTransition::storageKey() const {
  return QString::fromLatin1(namesOf(type).storage);
}

QString PresentationTransition::nativeVovazovorKey() const {
  return QString::fromLatin1(namesOf(type).native);
}

qint64 PresentationTransition::clampedDurationMs() const {
  return std::clamp(durationMs, kMinTransitionDurationMs, kMaxTransitionDurationMs);
}

std::chrono::milliseconds PresentationTransition::duration() const {
  if (type == PresentationTransitionType::cut) return std::chrono::milliseconds(0);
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
  const QString key = text->trimmed().toLower();
  if (key == u"fade") return PresentationTransitionType::fade;
  if (key == u"dissolve") return PresentationTransitionType::dissolve;
  if (key == u"slide_left" || key == u"slideleft" || key == u"slide-left") {
    return PresentationTransitionType::slideLeft;
  }
  if (key == u"slide_right" || key == u"slideright" || key == u"slide-right") {
    return PresentationTransitionType::slideRight;
  }
  return PresentationTransitionType::cut;
}

QString presentationTransitionTypeLabel(PresentationTransitionType type) {
  return QString::fromLatin1(namesOf(type).label);
}

}  // namespace tivro
