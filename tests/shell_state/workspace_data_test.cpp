/*
 * Checks how the workspace's view data is put together from the workflow, the deck and the
 * runtime. The builder tests fill a WorkspaceDataInputs by hand, with openSong and loaded
 * preparing the deck part, and pass it to buildWorkspaceViewData without a container. The last
 * test reads the same data through tivroWorkspaceDataProvider in a ShellFixture container, to see
 * it follow an opened item and a moved cue.
 */
#include "features/shell_state/workspace/workspace_view_data.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

const QString kDot = QStringLiteral(" \u00B7 ");

// The id must equal the deckId the tests open, since a deck with another id gives no cards.
SlideDeck threeSlides() {
  SlideDeck deck;
  deck.id = "deck";
  deck.slides = {Slide{.id = "a", .order = 0, .name = "One"}, Slide{.id = "b", .order = 1, .name = "Two"},
                 Slide{.id = "c", .order = 2, .name = "Three"}};
  return deck;
}

// Slots are built only when heldOpenDeck finds a deck for the open id; otherwise the slot list
// keeps its default. The title is padded so that the header test can see it trimmed.
WorkspaceDataInputs openSong(HeldDeck deck) {
  WorkspaceDataInputs in;
  in.workflow.activePresentation = {.id = "p", .deckId = "deck", .title = " Amazing Grace ", .kind = PresentationKind::song};
  in.deck = std::move(deck);
  if (const SlideDeck* held = heldOpenDeck(in.deck, in.workflow.currentEditingDeckId())) in.slotList = buildSongSlots(held->slides);
  in.openType = PresentationType::song;
  return in;
}

HeldDeck loaded(std::optional<SlideDeck> deck) {
  return {AsyncValue<std::optional<SlideDeck>>::data(deck), deck};
}

// With nothing open the title falls back to Show, and the subtitle is the trimmed collection name
// followed by the air state.
TEST(WorkspaceViewData, NothingOpen) {
  WorkspaceDataInputs in;
  in.deck = loaded(std::nullopt);
  in.workflow.activeCollection = WorkflowCollectionRef{.id = "l", .name = " Main ", .kind = WorkflowCollectionKind::library};
  TivroWorkspaceViewData data = buildWorkspaceViewData(in);
  EXPECT_FALSE(data.hasPresentation);
  EXPECT_FALSE(data.hasPrimaryContent());
  EXPECT_EQ(data.headerTitle, "Show");
  EXPECT_EQ(data.headerSubtitle, "Main" + kDot + "nothing on air" + kDot + "outputs on standby");
  EXPECT_EQ(data.emptyTitle, "No presentation open");
  // A live slide id alone counts as on air, though no item is open and no deck holds x.
  in.runtime.liveSlideId = "x";
  EXPECT_EQ(buildWorkspaceViewData(in).headerSubtitle, "Main" + kDot + "on air");
}

TEST(WorkspaceViewData, OpenSongInAPlaylist) {
  WorkspaceDataInputs in = openSong(loaded(threeSlides()));
  in.workflow.activeCollection = WorkflowCollectionRef{.id = "pl", .name = "Sunday", .kind = WorkflowCollectionKind::playlist};
  in.workflow.activePlaylistEntryId = "e3";
  const auto entry = [](const char* id, PlaylistEntryType type = PlaylistEntryType::presentation) {
    return ContentPlaylistEntryRecord{.entry = {.id = id, .entryType = type}};
  };
  // Headers are not counted as items: of these five entries only e1, e3 and e4 are, so e3 is item
  // 2 of 3.
  in.playlistEntries = QList{entry("h", PlaylistEntryType::header), entry("e1"), entry("h2", PlaylistEntryType::header),
                             entry("e3"), entry("e4")};
  in.runtime.liveSlideId = "b";
  in.runtime.previewSlideId = "c";
  TivroWorkspaceViewData data = buildWorkspaceViewData(in);
  EXPECT_EQ(data.headerTitle, "Amazing Grace");
  EXPECT_EQ(data.headerSubtitle, "Songs" + kDot + "3 slides" + kDot + "Sunday, item 2 of 3");
  EXPECT_EQ(data.openItemTitle, "Amazing Grace");
  ASSERT_EQ(data.cards.size(), 3);
  EXPECT_EQ(data.cardState(1), TivroWorkspaceCardState::live);
  EXPECT_EQ(data.cardState(2), TivroWorkspaceCardState::preview);
  EXPECT_EQ(data.cards[0].deckId, "deck");

  // An author wins over the kind; an entry no longer listed drops the position.
  in.song = Song{.details = {.author = "J. Newton"}};
  in.workflow.activePlaylistEntryId = "gone";
  EXPECT_EQ(buildWorkspaceViewData(in).headerSubtitle, "J. Newton" + kDot + "3 slides" + kDot + "Sunday");
}

TEST(WorkspaceViewData, LoadingAndFailures) {
  using Async = AsyncValue<std::optional<SlideDeck>>;
  const auto failure = std::make_exception_ptr(std::runtime_error("disk gone"));
  // Loading the first time: no cards. A failure with no data gives an error line.
  TivroWorkspaceViewData first = buildWorkspaceViewData(openSong({Async::loading(), std::nullopt}));
  EXPECT_TRUE(first.isLoading);
  EXPECT_TRUE(first.cards.isEmpty());
  EXPECT_FALSE(first.loadError);
  EXPECT_TRUE(buildWorkspaceViewData(openSong({Async::error(failure), std::nullopt})).loadError.has_value());
  // A later failure keeps the earlier cards and shows no error.
  const TivroWorkspaceViewData later =
      buildWorkspaceViewData(openSong({Async::error(failure), std::optional<SlideDeck>(threeSlides())}));
  EXPECT_EQ(later.cards.size(), 3);
  EXPECT_FALSE(later.loadError);
  // The deck held from the item open before is not this one's: its cards never show here.
  SlideDeck before = threeSlides();
  // Only the id differs, so these slides would make three cards if the deck were taken for the
  // open item's.
  before.id = "other";
  const TivroWorkspaceViewData other = buildWorkspaceViewData(openSong({Async::error(failure), std::optional<SlideDeck>(before)}));
  EXPECT_TRUE(other.cards.isEmpty());
  EXPECT_TRUE(other.loadError.has_value());
  EXPECT_FALSE(buildWorkspaceViewData(openSong({Async::loading(), std::optional<SlideDeck>(before)})).hasPrimaryContent());
}

TEST(WorkspaceViewData, KindLabels) {
  EXPECT_EQ(showHeaderKindLabel(PresentationType::song), LibraryCategory(LibraryCategory::songs).label());
  EXPECT_EQ(showHeaderKindLabel(PresentationType::presentation), LibraryCategory(LibraryCategory::presentations).label());
  EXPECT_FALSE(showHeaderKindLabel(PresentationType::countdown));
  EXPECT_FALSE(showHeaderKindLabel(PresentationType::media));
  EXPECT_FALSE(showHeaderKindLabel(std::nullopt));
  // A title of blanks counts as missing and gives the placeholder.
  EXPECT_EQ(presentationTitle({.title = "  "}), "Untitled item");
}

class WorkspaceDataHolder : public test::ShellFixture {};

TEST_F(WorkspaceDataHolder, FollowsTheOpenDeckAndTheRuntime) {
  // SetUp has already made a container, but an override must be given when one is built, so
  // start() runs again. The deck is sent whatever is open; its id matches the item opened below.
  start({activeSlideDeckProvider.overrideWith(
      [](Ref&, StreamSink<std::optional<SlideDeck>> sink) { sink.add(threeSlides()); })});
  container_->read(serviceWorkflowProvider.controller())
      .openPresentation(std::nullopt, std::nullopt,
                        {.id = "p", .deckId = "deck", .title = "Welcome", .kind = PresentationKind::presentation});
  const TivroWorkspaceViewData before = read(tivroWorkspaceDataProvider);
  container_->read(presentationRuntimeProvider.controller()).selectSlide("c");
  const TivroWorkspaceViewData data = read(tivroWorkspaceDataProvider);
  EXPECT_TRUE(data.hasPresentation);
  ASSERT_EQ(data.cards.size(), 3);
  EXPECT_EQ(data.cardState(2), TivroWorkspaceCardState::selected);
  // A cue that moves leaves the deck's cards as they were: the same list, not one made again.
  EXPECT_EQ(data.cards.constData(), before.cards.constData());
  // The kind comes from the item's stored type as the sidebar lists it; it lists nothing here.
  EXPECT_EQ(data.headerSubtitle, "3 slides");
}

}  // namespace
}  // namespace tivro
