// New presentations made of imported slides: library, unique title, playlist, and nothing left
// behind when a later write fails.
#include "document_import_fixture.h"

namespace tivro {
namespace {

// Slides or playlist entries written through the real repository until told to fail.
class FailingSlides final : public SlidesRepository {
 public:
  explicit FailingSlides(std::shared_ptr<SlidesRepository> real) : real_(std::move(real)) {}
  QCoro::Task<std::optional<SlideDeck>> getDeck(QString id) const override { return real_->getDeck(id); }
  SqlWatch watchDeck(QString id, ContentListener<SlideDeck> v, ContentErrorListener e) const override {
    return real_->watchDeck(id, v, e);
  }
  QCoro::Task<> upsertDeck(SlideDeck) const override {
    throw std::runtime_error("disk I/O error");
    co_return;
  }
  QCoro::Task<Slide> createSlide(QString d, std::optional<QString> t) const override { return real_->createSlide(d, t); }
  QCoro::Task<Slide> duplicateSlide(QString d, QString s) const override { return real_->duplicateSlide(d, s); }
  QCoro::Task<std::optional<Slide>> getSlide(QString s) const override { return real_->getSlide(s); }
  QCoro::Task<> updateSlide(QString d, Slide s) const override { return real_->updateSlide(d, s); }
  QCoro::Task<> updateSlides(QString d, QList<Slide> s) const override { return real_->updateSlides(d, s); }
  QCoro::Task<> deleteSlide(QString d, QString s) const override { return real_->deleteSlide(d, s); }
  QCoro::Task<QList<DeckSlide>> slidesUsingTemplate(QString t) const override { return real_->slidesUsingTemplate(t); }

 private:
  std::shared_ptr<SlidesRepository> real_;
};

class FailingEntries final : public PlaylistEntriesRepository {
 public:
  SqlWatch watchEntriesForPlaylist(QString, ContentListener<QList<ContentPlaylistEntryRecord>>,
                                   ContentErrorListener) const override {
    return {};
  }
  QCoro::Task<ContentPlaylistEntry> addPresentationToPlaylist(QString, QString) const override {
    throw std::runtime_error("playlist is gone");
    co_return ContentPlaylistEntry{};
  }
  QCoro::Task<> removePlaylistEntry(QString) const override { co_return; }
  QCoro::Task<> setPlaylistEntryArrangement(QString, std::optional<QString>) const override { co_return; }
  QCoro::Task<> updatePlaylistEntryLabel(QString, QString) const override { co_return; }
};

class ImportedPresentations : public test::DocumentImportFixture {
 protected:
  QString createIn(const QString& title, const QString& libraryId) {
    return test::await(creator()->createTextSlides({.filePath = "x.txt", .libraryId = libraryId, .title = title},
                                                   {"A"}))
        .presentation.title;
  }
};

TEST_F(ImportedPresentations, TitlesAreMadeUniqueWithinTheLibraryOnly) {
  const ContentLibrary first = test::await(content()->createLibrary(QStringLiteral("First")));
  const ContentLibrary second = test::await(content()->createLibrary(QStringLiteral("Second")));
  test::await(content()->createPresentation({.title = "Sermon 2", .libraryId = first.id}));
  test::await(content()->createPresentation({.title = "sermon", .libraryId = first.id}));
  EXPECT_EQ(createIn("Sermon", first.id), QStringLiteral("Sermon"));  // only "Sermon 2" and "sermon" there
  EXPECT_EQ(createIn("Sermon", first.id), QStringLiteral("Sermon 3"));
  EXPECT_EQ(createIn("Sermon", second.id), QStringLiteral("Sermon"));
}

TEST_F(ImportedPresentations, TextSlidesGoToTheDefaultLibraryAndThePlaylist) {
  const ContentPlaylist playlist = test::await(content()->createPlaylist(QStringLiteral("Sunday")));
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

  EXPECT_EQ(test::importFailureOf(creator()->createTextSlides({.filePath = "x.txt"}, {})),
            (test::ImportFailure{"The selected text file did not contain any slide content.",
                                 DocumentImportStage::creatingPresentation}));
  EXPECT_EQ(test::importFailureOf(creator()->create({}, {.filePath = "x.pdf"})),
            (test::ImportFailure{"No pages were available to import.", DocumentImportStage::creatingPresentation}));
}

TEST_F(ImportedPresentations, AFailedDeckWriteOrPlaylistAppendLeavesNothing) {
  const qint64 presentations = count("presentations");
  const qint64 decks = count("slide_decks");
  const qint64 slideRows = count("slides");
  const struct {
    const char* name;
    std::shared_ptr<SlidesRepository> slides;
    std::shared_ptr<PlaylistEntriesRepository> entries;
    const char* error;
  } cases[] = {
      {"deck write", std::make_shared<FailingSlides>(slides()), content(), "disk I/O error"},
      {"playlist append", slides(), std::make_shared<FailingEntries>(), "playlist is gone"},
  };
  for (const auto& c : cases) {
    ImportedPresentationCreator failing({.database = db_,
                                         .workspaceId = workspace(),
                                         .presentations = content(),
                                         .playlistEntries = c.entries,
                                         .slides = c.slides});
    try {
      test::await(failing.createTextSlides({.filePath = "x.txt", .playlistId = "playlist_x"}, {"A", "B"}));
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
