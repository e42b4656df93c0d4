/*
 * Checks the functions that decide the workspace's header text, a card's style and state, and the
 * deck's error line. They take plain values, so no container or clock is needed. Apart from the
 * card state, which is called directly, each is tested by a table of inputs beside their expected
 * results.
 */
#include "features/shell_state/workspace/show_workspace_header.h"
#include "features/shell_state/workspace/workspace_cards.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

// With an item open, the subtitle joins the author or else the kind, the slide count, and the
// collection with its position. With none open, it joins the collection and the air state.
TEST(ShowWorkspaceHeader, TitlesCountsAndPositions) {
  const QString dot = QStringLiteral(" \u00B7 ");
  // Blank text counts as absent. A slide count of 0 is shown while an unset one adds nothing, and
  // an entry position without a collection title is dropped.
  const struct {
    ShowWorkspaceHeaderInput input;
    const char* title;
    QString subtitle;
  } cases[] = {
      {{}, "Show", "nothing on air" + dot + "outputs on standby"},
      {{.collectionTitle = "Sunday", .onAir = true}, "Show", "Sunday" + dot + "on air"},
      {{.collectionTitle = "  ", .onAir = true, .presentationTitle = "  "}, "Show", "on air"},
      {{.presentationTitle = "Amazing Grace", .slideCount = 1}, "Amazing Grace", "1 slide"},
      {{.presentationTitle = "Empty", .slideCount = 0}, "Empty", "0 slides"},
      {{.presentationTitle = "Deck"}, "Deck", ""},
      {{.author = "J. Newton", .collectionTitle = "Sunday", .entryCount = 5, .entryPosition = 3,
        .kindLabel = "Songs", .presentationTitle = "Amazing Grace", .slideCount = 4},
       "Amazing Grace", "J. Newton" + dot + "4 slides" + dot + "Sunday, item 3 of 5"},
      {{.author = " ", .collectionTitle = "Sunday", .entryCount = 5, .kindLabel = "Songs",
        .presentationTitle = "Amazing Grace", .slideCount = 2},
       "Amazing Grace", "Songs" + dot + "2 slides" + dot + "Sunday"},
      {{.entryCount = 5, .entryPosition = 3, .presentationTitle = "Welcome"}, "Welcome", ""},
  };
  for (const auto& c : cases) {
    const ShowWorkspaceHeader header = showWorkspaceHeader(c.input);
    EXPECT_EQ(header.title, c.title);
    EXPECT_EQ(header.subtitle, c.subtitle) << header.subtitle.toStdString();
  }
}

Slide slideWith(QList<SlideElement> elements, SlideBackground background = {}) {
  Slide slide;
  slide.elements = std::move(elements);
  slide.background = std::move(background);
  return slide;
}

// A visible picture or video element, or a background file path, makes the card media; a media key
// alone or a blank path does not. Failing that, an element of any visibility or a set background
// colour, even a fully transparent one, gives standard. A slide with none of these is black.
TEST(WorkspaceCards, StyleFollowsWhatTheSlideShows) {
  ImageSlideElement hiddenPicture;
  hiddenPicture.visible = false;
  // With a file set, only the visibility can keep this picture from making the card media.
  hiddenPicture.filePath = "/m/a.png";
  VideoSlideElement video;
  video.filePath = "/m/v.mp4";
  const struct {
    Slide slide;
    TivroWorkspaceCardStyle style;
  } cases[] = {
      {slideWith({}), TivroWorkspaceCardStyle::black},
      {slideWith({}, {.colorValue = 0xFF000001}), TivroWorkspaceCardStyle::standard},
      {slideWith({}, {.colorValue = 0x00000000}), TivroWorkspaceCardStyle::standard},
      {slideWith({TextSlideElement{}}), TivroWorkspaceCardStyle::standard},
      {slideWith({ImageSlideElement{}}), TivroWorkspaceCardStyle::media},
      {slideWith({hiddenPicture}), TivroWorkspaceCardStyle::standard},
      {slideWith({TextSlideElement{}, video}), TivroWorkspaceCardStyle::media},
      {slideWith({}, {.imagePath = "/m/bg.png"}), TivroWorkspaceCardStyle::media},
      {slideWith({}, {.imagePath = "  ", .imageMediaKey = "k1"}), TivroWorkspaceCardStyle::black},
      {slideWith({}, {.colorValue = 0xFF112233, .videoPath = "/m/bg.mp4"}), TivroWorkspaceCardStyle::media},
      {slideWith({TextSlideElement{}}, {.videoMediaKey = "k2"}), TivroWorkspaceCardStyle::standard},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(workspaceCardStyle(cases[i].slide), cases[i].style) << i;
}

TEST(WorkspaceCards, LiveWinsOverPreviewAndPreviewOverSelected) {
  using S = TivroWorkspaceCardState;
  // The arguments are the card's own index, then the live, preview and selected positions, with -1
  // for a cue that is nowhere. In the second call card 1 is live, so card 2, both previewed and
  // selected, shows preview.
  EXPECT_EQ(workspaceCardState(2, 2, 2, 2), S::live);
  EXPECT_EQ(workspaceCardState(2, 1, 2, 2), S::preview);
  EXPECT_EQ(workspaceCardState(2, -1, -1, 2), S::selected);
  EXPECT_EQ(workspaceCardState(0, -1, -1, -1), S::neutral);
}

}  // namespace
}  // namespace tivro

#include "features/shell_state/workspace/deck_load_error.h"

namespace tivro {
namespace {

// A failure is silent only if the deck held is the open one: holding d1 hides it for d1 but not
// for d2. A held nullopt counts as no deck.
TEST(WorkspaceDeck, LoadErrorOnlyWithoutEarlierData) {
  using DeckValue = AsyncValue<std::optional<SlideDeck>>;
  // This message is shown without its leading "Exception: ", while the next one's text, "row 4",
  // gives way to a general sentence.
  const auto diskFull = std::make_exception_ptr(std::runtime_error("Exception: Disk full"));
  const auto opaque = std::make_exception_ptr(std::out_of_range("row 4"));
  const SlideDeck earlier{.id = "d1"};
  const struct {
    HeldDeck deck;
    const char* open;
    std::optional<QString> error;
  } cases[] = {
      {{DeckValue::error(diskFull), std::nullopt}, "d1", "Disk full"},
      {{DeckValue::error(opaque), std::nullopt}, "d1", "The slides could not be read."},
      {{DeckValue::error(diskFull), std::optional<SlideDeck>(earlier)}, "d1", std::nullopt},
      // What was held came before this deck was opened: the deck of another item, or nothing open.
      {{DeckValue::error(diskFull), std::optional<SlideDeck>(earlier)}, "d2", "Disk full"},
      {{DeckValue::error(diskFull), std::optional<SlideDeck>(std::nullopt)}, "d1", "Disk full"},
      {{DeckValue::loading(), std::nullopt}, "d1", std::nullopt},
      {{DeckValue::data(std::nullopt), std::nullopt}, "d1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(workspaceDeckLoadError(c.deck, QString::fromLatin1(c.open)), c.error) << c.open;
}

}  // namespace
}  // namespace tivro
