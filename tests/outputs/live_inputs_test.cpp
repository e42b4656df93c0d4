/*
 * Runs the workflow, transport, runtime and settings providers together over a real database file
 * in a temporary folder. Decks and preferences are stored first and then reach the providers
 * asynchronously, so the tests wait for a condition before they go on. The slide tests store a
 * deck, listen to the open deck, open the presentation and wait for its deck, and only then step
 * the transport and go live.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "features/live_inputs/live_inputs.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/slides/state/slides_providers.h"
#include "shared/database/app_database_provider.h"
#include "state/settings/app_settings_store.h"
#include "support/task_wait.h"
#include "support/test_support.h"

namespace tivro {
namespace {

// The transport's own reads of a deck, counted, each answered by the library.
class CountingDeckReader final : public DeckReader {
 public:
  // The counter is shared with the test, which can read it while the container holds the reader.
  CountingDeckReader(std::shared_ptr<SlidesRepository> slides, std::shared_ptr<SqlDatabase> db,
                     std::shared_ptr<int> reads)
      : slides_(std::move(slides)), db_(std::move(db)), reads_(std::move(reads)) {}
  QCoro::Task<std::optional<SlideDeck>> getDeck(QString deckId) override {
    // This is not a coroutine, so the read is counted when it is asked for, even if nobody awaits
    // the task.
    ++*reads_;
    return slides_->getDeck(std::move(deckId));
  }
  // Waiting for the database's watches is passed on without counting, so it does not look like a
  // deck read.
  QCoro::Task<> published() override { return db_->watchesSettled(); }

 private:
  std::shared_ptr<SlidesRepository> slides_;
  std::shared_ptr<SqlDatabase> db_;
  std::shared_ptr<int> reads_;
};

class LiveInputsTest : public ::testing::Test {
 protected:
  // Both overrides hold the same database object, so settings and decks come from one file. The
  // constructor returns after the workspace scope is ready, or records a failure if the wait gives
  // up.
  LiveInputsTest()
      : db(TivroDatabase::openAtPath(dir.filePath(QStringLiteral("tivro.db")), [] {})),
        container({appDatabaseProvider.overrideWithValue(db),
                   appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(db))}) {
    EXPECT_TRUE(test::waitUntil([&] { return container.read(currentWorkspaceScopeProvider).isReady; }));
  }

  // The destructor body runs before the members are destroyed, so the database is closed while the
  // container and the folder still exist.
  ~LiveInputsTest() override { test::await(db->close()); }

  // The order of these members matters: the folder gives the database its path, and the database
  // is handed to the container. Destruction runs the other way, so the folder goes last.
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
  ProviderContainer container;
};

TEST_F(LiveInputsTest, OpeningInTheWorkflowAndGoingLiveShowsTheStoredSlide) {
  SlideDeck deck = SlideDeck::create(QStringLiteral("deck_welcome"), QStringLiteral("Welcome"));
  Slide slide;
  slide.id = QStringLiteral("slide_welcome");
  slide.name = QStringLiteral("Welcome");
  TextSlideElement text;
  text.id = QStringLiteral("t");
  text.text = QStringLiteral("Good morning");
  slide.elements = {text};
  deck.slides = {slide};
  test::await(container.read(slidesRepositoryProvider)->upsertDeck(deck));

  // Held to the end of the test so that the open deck keeps a listener. The callback is empty
  // because the values are read from the container.
  ProviderSubscription openDeck = container.listen(openDeckProvider, [](const std::optional<SlideDeck>&) {});
  EXPECT_FALSE(container.read(openPresentationProvider).isOpen);
  container.read(serviceWorkflowProvider.controller())
      .openPresentation(std::nullopt, std::nullopt,
                        {.id = "p_welcome", .deckId = deck.id, .title = "Welcome", .kind = PresentationKind::presentation});
  const OpenPresentation open = container.read(openPresentationProvider);
  EXPECT_TRUE(open.isOpen);
  EXPECT_EQ(open.deckId, deck.id);
  // The deck arrives some time after the presentation is open. A failed wait has to stop the test
  // here, because the next line dereferences the deck.
  ASSERT_TRUE(test::waitUntil([&] { return container.read(openDeckProvider).has_value(); }));
  EXPECT_EQ(container.read(openDeckProvider)->slides.size(), 1);

  auto& transport = *container.read(serviceTransportControllerProvider);
  // Stepping first puts a slide in preview, and going live then sends that slide to the audience.
  test::await(transport.next());
  test::await(transport.goLive());
  const PresentationRuntimeState runtime = container.read(presentationRuntimeProvider);
  const PresentationFrame* live = runtime.activeAudienceFrame();
  ASSERT_TRUE(live);
  EXPECT_EQ(live->slideId, slide.id);
  EXPECT_EQ(live->deckId, deck.id);

  container.read(serviceWorkflowProvider.controller()).closePresentation();
  EXPECT_FALSE(container.read(openPresentationProvider).isOpen);
}

// A Take takes the deck the program holds, and a stored edit of the previewed slide goes live as
// stored: the Take waits for the deck's watch to bring it, which stages the preview again.
TEST_F(LiveInputsTest, ATakeReadsNoDeckAndSendsTheStoredEditOfThePreview) {
  const auto reads = std::make_shared<int>(0);
  // The counting reader has to be in place when the container is built, so this test has its own
  // container over the fixture's database and waits for its workspace again.
  ProviderContainer c({appDatabaseProvider.overrideWithValue(db),
                       appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(db)),
                       deckReaderProvider.overrideWith([this, reads](Ref& ref) -> std::shared_ptr<DeckReader> {
                         return std::make_shared<CountingDeckReader>(ref.watch(slidesRepositoryProvider), db, reads);
                       })});
  ASSERT_TRUE(test::waitUntil([&] { return c.read(currentWorkspaceScopeProvider).isReady; }));
  const auto lineSlide = [](const QString& id, qint64 order, const QString& line) {
    Slide slide;
    slide.id = id;
    slide.order = order;
    TextSlideElement text;
    text.id = id + QStringLiteral("-t");
    text.text = line;
    slide.elements = {text};
    return slide;
  };
  // No frame gives an empty string, so a missing frame fails the comparison instead of being
  // dereferenced. The cast relies on the text being the first element, as lineSlide makes it.
  const auto textOf = [](const std::optional<PresentationFrame>& frame) {
    return frame ? frame->slide->elements[0].as<TextSlideElement>()->text : QString();
  };
  SlideDeck deck = SlideDeck::create(QStringLiteral("deck_song"), QStringLiteral("Song"));
  deck.slides = {lineSlide("one", 0, "First line"), lineSlide("two", 1, "Second line")};
  const std::shared_ptr<SlidesRepository> slides = c.read(slidesRepositoryProvider);
  test::await(slides->upsertDeck(deck));

  ProviderSubscription openDeck = c.listen(openDeckProvider, [](const std::optional<SlideDeck>&) {});
  c.read(serviceWorkflowProvider.controller())
      .openPresentation(std::nullopt, std::nullopt,
                        {.id = "p_song", .deckId = deck.id, .title = "Song", .kind = PresentationKind::presentation});
  ASSERT_TRUE(test::waitUntil([&] { return c.read(openDeckProvider).has_value(); }));
  auto& transport = *c.read(serviceTransportControllerProvider);
  const auto runtime = [&] { return c.read(presentationRuntimeProvider); };
  test::await(transport.next());
  test::await(transport.goLive());
  // With the first slide live, this step previews the second, which is the one edited below.
  test::await(transport.next());
  ASSERT_EQ(runtime().previewSlideId, QStringLiteral("two"));

  // Taken at once, before the deck's watch has brought the edit.
  test::await(slides->updateSlide(deck.id, lineSlide("two", 1, "Second line, corrected")));
  test::await(transport.goLive());
  ASSERT_TRUE(runtime().activeAudienceFrame());
  EXPECT_EQ(textOf(*runtime().activeAudienceFrame()), QStringLiteral("Second line, corrected"));
  EXPECT_EQ(*reads, 0) << "the held deck is taken, never read again";
}

// Checks both directions: stored values reach a new container, and a change made through a
// controller reaches the database.
TEST_F(LiveInputsTest, SwitchesAndDisplayChoicesAreReadThroughTheDatabase) {
  test::await(db->setLiveOnSelectEnabled(true));
  DisplayAssignmentPreferences preferences;
  preferences.restoreOnLaunch = false;
  test::await(db->setDisplayAssignmentPreferences(preferences));

  // Built after the values are stored, so it has no earlier state. Unlike the fixture it does not
  // override the settings store, so the settings have to be found through the database provider.
  ProviderContainer fresh({appDatabaseProvider.overrideWithValue(db)});
  ASSERT_TRUE(test::waitUntil([&] { return fresh.read(liveOnSelectProvider); }));
  // The preferences load asynchronously, so they are read only once the controller reports that
  // loading is over.
  test::await(fresh.read(displaySettingsProvider.controller()).whenLoaded());
  EXPECT_FALSE(fresh.read(displaySettingsProvider).preferences.restoreOnLaunch);

  test::await(fresh.read(liveOnSelectProvider.controller()).setEnabled(false));
  // Read from the database itself, so a change kept only in the controller's state would not pass.
  EXPECT_FALSE(test::await(db->getLiveOnSelectEnabled()).require());
}

}  // namespace
}  // namespace tivro
