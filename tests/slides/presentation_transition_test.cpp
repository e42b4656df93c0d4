#include "shared/settings/presentation_transition.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

using Type = PresentationTransitionType;

TEST(PresentationTransition, StoredNamesAreReadLeniently) {
  const std::pair<std::optional<QString>, Type> cases[] = {
      {"fade", Type::fade},
      {"  FADE ", Type::fade},
      {"Dissolve", Type::dissolve},
      {"slide_left", Type::slideLeft},
      {"slideleft", Type::slideLeft},
      {"  SLIDE-LEFT  ", Type::slideLeft},
      {"slide_right", Type::slideRight},
      {"SlideRight", Type::slideRight},
      {"slide-right", Type::slideRight},
      {"cut", Type::cut},
      {"wipe", Type::cut},
      {"", Type::cut},
      {std::nullopt, Type::cut},
  };
  for (const auto& [text, type] : cases) {
    EXPECT_EQ(presentationTransitionTypeFromStorage(text), type)
        << text.value_or("<none>").toStdString();
  }
}

TEST(PresentationTransition, KeysAndLabelsPerType) {
  struct Row {
    Type type;
    const char* storage;
    const char* native;
    const char* label;
  };
  const Row rows[] = {
      {Type::cut, "cut", "cut", "Cut"},
      {Type::fade, "fade", "crossfade", "Fade"},
      {Type::dissolve, "dissolve", "crossfade", "Dissolve"},
      {Type::slideLeft, "slide_left", "pushleft", "Slide Left"},
      {Type::slideRight, "slide_right", "pushright", "Slide Right"},
  };
  for (const Row& row : rows) {
    const PresentationTransition t{row.type, 320};
    EXPECT_EQ(t.storageKey(), row.storage);
    EXPECT_EQ(t.nativeVovazovorKey(), row.native);
    EXPECT_EQ(presentationTransitionTypeLabel(row.type), row.label);
    EXPECT_EQ(presentationTransitionTypeFromStorage(t.storageKey()), row.type);
  }
}

TEST(PresentationTransition, DurationIsStoredAsGivenAndClampedWhenPlayed) {
  EXPECT_EQ(PresentationTransition::fromPersistence("fade", std::nullopt),
            (PresentationTransition{Type::fade, 320}));
  EXPECT_EQ(PresentationTransition::fromPersistence(std::nullopt, 50),
            (PresentationTransition{Type::cut, 50}));
  EXPECT_EQ(PresentationTransition{}.durationMs, 320);

  using std::chrono::milliseconds;
  EXPECT_EQ((PresentationTransition{Type::fade, 50}).duration(), milliseconds(120));
  EXPECT_EQ((PresentationTransition{Type::fade, 5000}).duration(), milliseconds(2000));
  EXPECT_EQ((PresentationTransition{Type::slideLeft, 700}).duration(), milliseconds(700));
  EXPECT_EQ((PresentationTransition{Type::cut, 800}).duration(), milliseconds(0));
  EXPECT_EQ((PresentationTransition{Type::cut, 5000}).clampedDurationMs(), 2000);

  const PresentationTransition t{Type::dissolve, 400};
  EXPECT_EQ(t.copyWith({.durationMs = 900}), (PresentationTransition{Type::dissolve, 900}));
  EXPECT_EQ(t.copyWith({.type = Type::cut}), (PresentationTransition{Type::cut, 400}));
}

}  // namespace
}  // namespace tivro
