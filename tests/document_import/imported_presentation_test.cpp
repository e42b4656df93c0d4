// New presentations made of imported slides: library, unique title, playlist, and nothing left
// behind when a later write fails.
#include "document_import_fixture.h"

namespace tivro {
namespace {

class ImportedPresentations : public test::DocumentImportFixture {
 protected:
  // Returns the title the presentation really got, which can differ from the one asked for.
  QString createIn(const QString& title, const QString& libraryId) {
    return test::await(creator()->createTextSlides({.filePath = "x.txt", .libraryId = libraryId, .title = title},
                                                   {"A"}))
        .presentation.title;
  }
};

// Titles are compared with regard to case, and a numbered title does not take the plain one. That
// is why "sermon" and "Sermon 2" leave "Sermon" free.
TEST_F(ImportedPresentations, TitlesAreMadeUniqueWithinTheLibraryOnly) {
  const ContentLibrary first = test::await(content()->createLibrary(QStringLiteral("First")));
  const ContentLibrary second = test::await(content()->createLibrary(QStringLiteral("Second")));
  test::await(content()->createPresentation({.title = "Sermon 2", .libraryId = first.id}));
  test::await(content()->createPresentation({.title = "sermon", .libraryId = first.id}));
  EXPECT_EQ(createIn("Sermon", first.id), QStringLiteral("Sermon"));  // only "Sermon 2" and "sermon" there
  // "Sermon" was taken by the call above and "Sermon 2" was there before, so the first free number
  // is 3.
  EXPECT_EQ(createIn("Sermon", first.id), QStringLiteral("Sermon 3"));
  EXPECT_EQ(createIn("Sermon", second.id), QStringLiteral("Sermon"));
}

TEST_F(ImportedPresentations, TextSlidesGoToTheDefaultLibraryAndThePlaylist) {
  const ContentPlaylist playlist = test::await(content()->createPlaylist(QStringLiteral("Sunday")));
  // A library id of blanks counts as none given, which leads to the default library. No title is
  // given either, so the file name without its extension is used.
  const DocumentImportResult result = test::await(creator()->createTextSlides(
      {.filePath = "/songs/Amazing Grace.txt", .libraryId = "  ", .playlistId = playlist.id}, {"One", "Two"}));
  EXPECT_EQ(result.presentation.title, QStringLiteral("Amazing Grace"));
  EXPECT_EQ(result.presentation.type, PresentationType::presentation);
  EXPECT_EQ(result.presentation.libraryId, test::await(db_->ensureDefaultLibrary(workspace())));
  EXPECT_EQ(result.slideCount, 2);
  EXPECT_EQ(result.pictureCount, 0);
  EXPECT_TRUE(result.reportLines.isEmpty());
  ASSERT_TRUE(result.playlistEntry);
  EXPECT_EQ(result.playlistEntry->presentationId, result.presentation.id);

  const std::optional<SlideDeck> deck = test::await(slides()->getDeck(result.presentation.deckId));
  ASSERT_TRUE(deck);
  EXPECT_EQ(deck->name, QStringLiteral("Amazing Grace"));
  ASSERT_EQ(deck->slides.size(), 2);
  EXPECT_EQ(deck->slides[1].order, 1);
  EXPECT_EQ(deck->slides[1].elements[0].as<TextSlideElement>()->text, QStringLiteral("Two"));

  // An empty list is refused before a presentation is made. Text slides and page pictures each
  // have their own message for it, though both report the same stage.
  EXPECT_EQ(test::importFailureOf(creator()->createTextSlides({.filePath = "x.txt"}, {})),
            (test::ImportFailure{"The selected text file did not contain any slide content.",
                                 DocumentImportStage::creatingPresentation}));
  EXPECT_EQ(test::importFailureOf(creator()->create({}, {.filePath = "x.pdf"})),
            (test::ImportFailure{"No pages were available to import.", DocumentImportStage::creatingPresentation}));
}

// The presentation, its deck and its playlist entry stand or fall together. Rows are compared with
// the counts taken at the start, not with zero, so whatever the database already held does not
// matter.
TEST_F(ImportedPresentations, AFailedDeckWriteOrPlaylistAppendLeavesNothing) {
  const qint64 presentations = count("presentations");
  const qint64 decks = count("slide_decks");
  const qint64 slideRows = count("slides");
  const struct {
    const char* name;
    // Each case swaps one repository for a failing one and keeps the other real, so the error text
    // shows which write was reached.
    std::shared_ptr<SlidesRepository> slides;
    std::shared_ptr<PlaylistEntriesRepository> entries;
    const char* error;
  } cases[] = {
      {"deck write", std::make_shared<test::FailingSlides>(slides()), content(), "disk I/O error"},
      {"playlist append", slides(), std::make_shared<test::FailingEntries>(), "playlist is gone"},
  };
  for (const auto& c : cases) {
    ImportedPresentationCreator failing({.database = db_,
                                         .workspaceId = workspace(),
                                         .presentations = content(),
                                         .playlistEntries = c.entries,
                                         .slides = c.slides});
    try {
      // The playlist id is there to make the append step run; the second case fails in that step.
      test::await(failing.createTextSlides({.filePath = "x.txt", .playlistId = "playlist_x"}, {"A", "B"}));
      // Reached when nothing was thrown. It records the failure and lets the row counts below
      // still be checked.
      ADD_FAILURE() << c.name << " did not fail";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error) << c.name;  // passed on unwrapped
    }
    EXPECT_EQ(count("presentations"), presentations) << c.name;
    EXPECT_EQ(count("slide_decks"), decks) << c.name;
    EXPECT_EQ(count("slides"), slideRows) << c.name;
  }
}

}  // namespace
}  // namespace tivro
