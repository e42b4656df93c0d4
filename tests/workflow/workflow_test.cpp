// The service workflow, the recent list and the workbench's new slide.
#include "features/service_workflow/state/recent_presentations_controller.h"
#include "features/service_workflow/state/workbench_selection.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "state/app_layout/app_layout_controller.h"
#include "support/task_wait.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tivro;
using namespace tivro::test;

namespace {

const WorkflowCollectionRef kPlaylist{"p1", "Sunday", WorkflowCollectionKind::playlist};
const WorkflowCollectionRef kLibrary{"lib", "Songs", WorkflowCollectionKind::library};
const WorkflowCollectionRef kRecent{"recent", "Recent", WorkflowCollectionKind::category};

// The id fills both leading fields, so opening ref("b") also makes "b" the active deck id. The
// title differs from the id, which keeps the two apart in checks.
PresentationRef ref(const QString& id, std::optional<WorkflowCollectionRef> collection = std::nullopt) {
  return {id, id, "Title " + id, "", PresentationKind::presentation, {}, collection};
}

class WorkflowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = TivroDatabase::openAtPath(dir.filePath("tivro.db"), [] {});
    container = std::make_shared<ProviderContainer>(std::vector<Override>{
        appDatabaseProvider.overrideWithValue(db), appSettingsStoreProvider.overrideWithValue(settings)});
    ASSERT_TRUE(waitUntil([&] { return container->read(currentWorkspaceScopeProvider).isReady; }));
  }
  // The controller comes back by reference and is looked up on each call, while state() returns a
  // copy. A saved state therefore stays as it was and can be compared after later calls.
  ServiceWorkflowController& workflow() { return container->read(serviceWorkflowProvider.controller()); }
  ServiceWorkflowState state() { return container->read(serviceWorkflowProvider); }

  // The directory is declared first so that it is destroyed last, after the container and database
  // handle that work with the file inside it.
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
  std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<ProviderContainer> container;
};

}  // namespace

TEST_F(WorkflowTest, FocusAndOpenRules) {
  workflow().openPresentation(kPlaylist, QStringLiteral("e1"), ref("a"));
  EXPECT_EQ(state().activePlaylistEntryId, "e1");
  // Focusing the collection that is already active keeps the playlist entry; focusing a different
  // one clears it, as an entry id has meaning only within its own playlist.
  workflow().focusCollection(kPlaylist);
  EXPECT_EQ(state().activePlaylistEntryId, "e1");
  workflow().focusCollection(kLibrary);
  EXPECT_EQ(state().activePlaylistEntryId, std::nullopt);

  // Without a collection anywhere, the current one stays.
  workflow().openPresentation(std::nullopt, std::nullopt, ref("b"));
  EXPECT_EQ(state().activeCollection, kLibrary);
  EXPECT_EQ(container->read(activeDeckIdProvider), "b");

  workflow().closePresentation();
  EXPECT_EQ(container->read(activePresentationIdProvider), std::nullopt);
  EXPECT_EQ(container->read(activeDeckIdProvider), std::nullopt);
  // With nothing open, rename and transition changes must do nothing. Comparing the whole state
  // also catches a change to a field that is not named here.
  const ServiceWorkflowState closed = state();
  workflow().renameActivePresentation("x");
  workflow().setActivePresentationTransition({PresentationTransitionType::fade, 500});
  EXPECT_EQ(state(), closed);

  workflow().openPresentation(std::nullopt, std::nullopt, ref("c"));
  workflow().renameActivePresentation("Renamed");
  EXPECT_EQ(state().activePresentation.title, "Renamed");
  // Opening a collection drops the open presentation back to an empty PresentationRef, so the
  // renamed title is gone as well.
  workflow().openCollection(kRecent);
  EXPECT_EQ(state().activePresentation, PresentationRef{});

  // A new library session starts again from nothing open.
  workflow().openPresentation(kPlaylist, QStringLiteral("e2"), ref("d"));
  container->read(libraryContentGenerationProvider.controller()).setState(1);
  EXPECT_EQ(state(), ServiceWorkflowState{});
}

TEST_F(WorkflowTest, DerivedStreamsForNothingOpen) {
  // The callback is empty; the subscription is held so that the provider has a listener during the
  // reads below.
  ProviderSubscription deck = container->listen(activeSlideDeckProvider, [](const auto&) {});
  EXPECT_EQ(container->read(activeSlideDeckProvider), AsyncValue<std::optional<SlideDeck>>::data(std::nullopt));
  // An id made only of spaces counts as nothing open. The result is again data holding nullopt at
  // once, not a loading or error value.
  workflow().openPresentation(kLibrary, std::nullopt, ref("  ").copyWith({}));
  EXPECT_EQ(container->read(activeSlideDeckProvider), AsyncValue<std::optional<SlideDeck>>::data(std::nullopt));
  ProviderSubscription record = container->listen(activeServiceItemRecordProvider, [](const auto&) {});
  EXPECT_EQ(container->read(activeServiceItemRecordProvider),
            (AsyncValue<std::optional<ContentPlaylistEntryRecord>>::data(std::nullopt)));
}

TEST_F(WorkflowTest, RecentListDedupesCapsAndSkipsInternalDecks) {
  auto& recent = container->read(recentPresentationIdsProvider.controller());
  ProviderSubscription keep = container->listen(recentPresentationIdsProvider, [](const auto&) {});
  // The stored list has to be loaded before the first open, so that the order checked below comes
  // from these opens alone.
  await(recent.loaded());
  // The list goes [A], then [B, A], then [A, B]: opening A again moves it to the front and adds no
  // second entry.
  for (const char* id : {"A", "B", "A"}) workflow().openPresentation(kLibrary, std::nullopt, ref(id));
  EXPECT_EQ(container->read(recentPresentationIdsProvider), (QStringList{"A", "B"}));
  workflow().openPresentation(kLibrary, std::nullopt, ref("slide_template_x"));
  workflow().openPresentation(kLibrary, std::nullopt, ref("scripture_template_y"));
  // Opening from the recent collection leaves the order alone. Otherwise B would jump to the front
  // and the list would read [B, A].
  workflow().openPresentation(kRecent, std::nullopt, ref("B"));
  EXPECT_EQ(container->read(recentPresentationIdsProvider), (QStringList{"A", "B"}));

  // Eleven opens, "0" to "10", land in front of A and B. With the cap at ten, "0", "A" and "B"
  // fall off the end, leaving "10" down to "1".
  for (int i = 0; i < 11; ++i) workflow().openPresentation(kLibrary, std::nullopt, ref(QString::number(i)));
  const QStringList ten = container->read(recentPresentationIdsProvider);
  EXPECT_EQ(ten.size(), 10);
  EXPECT_EQ(ten.first(), "10");
  // The write to the settings runs through the event loop, so pending events are worked off before
  // the stored text is read.
  drainEvents();
  EXPECT_EQ(settings->value("workspace.org.default.library.recentPresentations"),
            R"(["10","9","8","7","6","5","4","3","2","1"])");
}

TEST_F(WorkflowTest, AStoredListJoinsBehindWhatWasOpenedFirst) {
  // The list is stored first and then read by a new container, which has to load it by itself. The
  // empty id is dropped on loading: three stored entries give two.
  await(settings->setRawAppSetting("workspace.org.default.library.recentPresentations", R"(["old","new",""])"));
  auto fresh = std::make_shared<ProviderContainer>(std::vector<Override>{
      appDatabaseProvider.overrideWithValue(db), appSettingsStoreProvider.overrideWithValue(settings)});
  ASSERT_TRUE(waitUntil([&] { return fresh->read(currentWorkspaceScopeProvider).isReady; }));
  await(fresh->read(recentPresentationIdsProvider.controller()).loaded());
  EXPECT_EQ(fresh->read(recentPresentationIdsProvider), (QStringList{"old", "new"}));
  // An id already in the list is moved to the front, not repeated.
  EXPECT_EQ(withRecentFirst({"old", "new"}, "new"), (QStringList{"new", "old"}));
}

// A store that cannot read the recent list back, as when its row cannot be read.
class UnreadableRecentStore final : public AppSettingsStore {
 public:
  // Because the body uses co_return, this is a coroutine: the exception is kept in the task and
  // raised where the task is awaited. The key is matched by its ending, since a workspace prefix
  // stands before it. Other keys are read normally.
  QCoro::Task<std::optional<QString>> getRawAppSetting(QString key) override {
    if (key.endsWith(kRecentPresentationsKey)) throw std::runtime_error("The disk is gone.");
    co_return co_await inner.getRawAppSetting(key);
  }
  QCoro::Task<> setRawAppSetting(QString key, QString value) override {
    // Counts the attempt before passing it on, so a write is noticed whatever the inner store does
    // with it.
    if (key.endsWith(kRecentPresentationsKey)) ++recentWrites;
    co_await inner.setRawAppSetting(key, value);
  }
  QCoro::Task<> deleteAppSetting(QString key) override { co_await inner.deleteAppSetting(key); }
  InMemorySettingsStore inner;
  int recentWrites = 0;
};

TEST_F(WorkflowTest, AfterAFailedReadTheRecentListIsKeptInMemoryAndNotWritten) {
  // Held under its concrete type so that recentWrites can be read at the end, while the container
  // uses the same object as its settings store.
  auto unreadable = std::make_shared<UnreadableRecentStore>();
  auto other = std::make_shared<ProviderContainer>(std::vector<Override>{
      appDatabaseProvider.overrideWithValue(db), appSettingsStoreProvider.overrideWithValue(unreadable)});
  ASSERT_TRUE(waitUntil([&] { return other->read(currentWorkspaceScopeProvider).isReady; }));
  ProviderSubscription keep = other->listen(recentPresentationIdsProvider, [](const auto&) {});
  // The wait must finish normally even though the read throws; an exception leaving loaded() would
  // end the test here.
  await(other->read(recentPresentationIdsProvider.controller()).loaded());
  other->read(serviceWorkflowProvider.controller()).openPresentation(kLibrary, std::nullopt, ref("A"));
  // Gives a pending write the chance to run first. Without this, a count of zero could just mean
  // that the write had not happened yet.
  drainEvents();
  EXPECT_EQ(other->read(recentPresentationIdsProvider), (QStringList{"A"}));
  // The stored list is unknown after a failed read, so writing ["A"] would replace whatever
  // entries it still holds.
  EXPECT_EQ(unreadable->recentWrites, 0);
}

TEST_F(WorkflowTest, WorkbenchSelectionMakesTheDeckAndOpensTheNewSlide) {
  // A selection with a blank or empty id yields no slide, and the result is nullopt, not an
  // exception.
  EXPECT_EQ(await(createSlideForWorkbenchSelection(container, ref("  "))), std::nullopt);
  EXPECT_EQ(await(createSlideForWorkbenchSelection(container, PresentationRef{})), std::nullopt);

  // No deck "talk" exists yet. The call creates it under the selection's title, and its first
  // slide, at position 0, is named "Item 1".
  const PresentationRef selection{"talk", "talk", "Sunday Talk", "", PresentationKind::presentation, {}, {}};
  const std::optional<Slide> slide = await(createSlideForWorkbenchSelection(container, selection));
  ASSERT_TRUE(slide.has_value());
  EXPECT_EQ(slide->name, "Item 1");
  const std::optional<SlideDeck> deck = await(container->read(slidesRepositoryProvider)->getDeck("talk"));
  ASSERT_TRUE(deck.has_value());
  EXPECT_EQ(deck->name, "Sunday Talk");
  // The runtime selection and the editor session must both point to the new slide; if just one
  // were set, the two would show different slides.
  EXPECT_EQ(container->read(presentationRuntimeProvider).selectedSlideId, slide->id);
  EXPECT_EQ(container->read(slideEditorSessionProvider), (SlideEditorSession{"talk", slide->id}));

  // Another library closes the editor.
  container->read(libraryContentGenerationProvider.controller()).setState(3);
  EXPECT_EQ(container->read(slideEditorSessionProvider), std::nullopt);
}
