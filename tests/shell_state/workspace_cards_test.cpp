#include "features/shell_state/workspace/workspace_card_data.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

// Verse, chorus, verse 2, chorus: the chorus slide comes up twice.
QList<SongSlot> repeatedChorus() {
  const QList<Slide> slides = {Slide{.id = "v1", .order = 0, .name = "Verse 1"},
                               Slide{.id = "ch", .order = 1, .name = "Chorus",
                                     .background = {.imageMediaKey = "pic"}},
                               Slide{.id = "v2", .order = 2, .name = "Verse 2", .elements = {TextSlideElement{}}}};
  Song song;
  song.sections = {{.id = "s1", .slideIds = {"v1"}}, {.id = "s2", .slideIds = {"ch"}}, {.id = "s3", .slideIds = {"v2"}}};
  song.arrangements = {{.id = "a", .sectionIds = {"s1", "s2", "s3", "s2"}}};
  song.defaultArrangementId = "a";
  return buildSongSlots(slides, {.song = song, .arrangementId = "a"});
}

TEST(WorkspaceCards, RepeatedSlidesHaveCardsOfTheirOwn) {
  const QList<MediaItemRecord> media = {{.mediaKey = "pic", .type = MediaItemType::image, .filePath = "/m/ch.png"}};
  using S = TivroWorkspaceCardState;
  const struct {
    PresentationRuntimeState runtime;
    QList<S> states;
  } cases[] = {
      {{}, {S::neutral, S::neutral, S::neutral, S::neutral}},
      // A bare slide id takes the first slot showing the slide.
      {{.selectedSlideId = "ch"}, {S::neutral, S::selected, S::neutral, S::neutral}},
      {{.selectedSlotKey = "ch~1"}, {S::neutral, S::neutral, S::neutral, S::selected}},
      {{.previewSlotKey = "ch~1", .liveSlotKey = "ch~1"}, {S::neutral, S::neutral, S::neutral, S::live}},
      {{.previewSlideId = "v2", .liveSlideId = "v1"}, {S::live, S::neutral, S::preview, S::neutral}},
      {{.selectedSlideId = "gone"}, {S::neutral, S::neutral, S::neutral, S::neutral}},
      // A key no slot has falls back to the first slot showing its slide.
      {{.selectedSlotKey = "ch~7"}, {S::neutral, S::selected, S::neutral, S::neutral}},
  };
  const TivroWorkspaceDeckCards deck = buildWorkspaceDeckCards(repeatedChorus(), "deck", media);
  for (const auto& c : cases) {
    // The walk over the slots and the deck's tables find the same cues.
    for (const WorkspaceCuePositions& cues :
         {workspaceCuePositions(repeatedChorus(), c.runtime), workspaceCuePositions(deck, c.runtime)}) {
      QList<S> states;
      for (int i = 0; i < 4; ++i) states.append(cues.stateAt(i));
      EXPECT_EQ(states, c.states);
    }
  }
  const QList<TivroWorkspaceCardData>& cards = deck.cards;
  ASSERT_EQ(cards.size(), 4);
  EXPECT_EQ(cards[1].key, "ch");
  EXPECT_EQ(cards[3].key, "ch~1");
  EXPECT_EQ(cards[3].title, "Chorus");
  EXPECT_EQ(cards[3].imagePath, "/m/ch.png");
  EXPECT_EQ(cards[3].deckId, "deck");
  EXPECT_EQ(cards[3].style, TivroWorkspaceCardStyle::black);  // a keyed background alone is no media
  EXPECT_EQ(cards[2].style, TivroWorkspaceCardStyle::standard);
  EXPECT_EQ(cards[3].slot->index, 3);
}

}  // namespace
}  // namespace tivro
