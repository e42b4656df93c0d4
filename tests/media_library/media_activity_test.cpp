// The import status, the selection, deletes and where media goes: slide backgrounds and the
// audience layers.
#include <QFileInfo>

#include "features/commands/commands_providers.h"
#include "features/content/models/content_ids.h"
#include "features/media_library/state/audio_library.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/outputs_panel/models/outputs_panel_data.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/shell_state/sidebar/shell_media.h"
#include "features/slides/state/slides_providers.h"
#include "media_fixture.h"
#include "platform/async/detail/completion.h"
#include "state/app_layout/app_layout_controller.h"

using namespace tivro;
using namespace tivro::test;

namespace {

// A batch that waits until the test lets it go, reporting like the service does.
struct HeldBatch {
  // Shared by the test and the waiting coroutine. The batch stands still here until the test sets
  // a value.
  std::shared_ptr<tivro::detail::Completion<bool>> gate = std::make_shared<tivro::detail::Completion<bool>>();
  // The check the runner was handed, kept so the test can ask it from outside while the batch
  // waits.
  std::function<bool()> isCancelled;
  // Counts the batches that really began; a refused run leaves it as it was.
  int runs = 0;
};

// The runner notes the run and its cancel check before it waits, so both can be read while the
// gate is shut. Once let go it reports every path as done, 2 of 2 for two paths, and only then
// asks isCancelled, so a cancel made during the wait ends up in the batch.
MediaBatchRunner heldRunner(std::shared_ptr<HeldBatch> held, QList<MediaImportFailureRef> failures = {}) {
  return [held, failures](QStringList paths, std::function<bool()> isCancelled,
                          std::function<void(const MediaImportProgress&)> onProgress) -> QCoro::Task<MediaImportBatch> {
    ++held->runs;
    held->isCancelled = isCancelled;
    auto gate = held->gate;
    co_await *gate;
    onProgress({int(paths.size()), int(paths.size()), QString()});
    co_return MediaImportBatch{.failures = failures, .cancelled = isCancelled()};
  };
}

// Failures are held by shared pointer and lists of them compare by pointer, so a test keeps the
// one it made in order to find or dismiss it. Two calls with the same name give two different
// failures.
MediaImportFailureRef failure(const QString& name) {
  return std::make_shared<const MediaImportFailure>(MediaImportFailure{name, name, QStringLiteral("No.")});
}

// settleInto starts the first run without waiting for its end, so the second run, the cancel and
// the release all meet a batch still in flight.
TEST(MediaImportStatusTest, OneBatchAtATimeWithCancelAndFailuresKept) {
  auto held = std::make_shared<HeldBatch>();
  const MediaImportFailureRef a = failure("a"), b = failure("b");
  auto controller = std::make_shared<MediaImportStatusController>(heldRunner(held, {a, b}));
  controller->cancel();  // idle: nothing happens
  EXPECT_FALSE(controller->state().cancelRequested);

  std::optional<MediaImportBatch> first;
  std::exception_ptr error;
  bool done = false;
  QEventLoop loop;
  tivro::test::detail::settleInto<MediaImportBatch>(controller->run({"x", "y"}), first, error, done, loop);
  ASSERT_TRUE(controller->state().progress.has_value());
  EXPECT_EQ(controller->state().progress->total, 2);
  // The refusal comes without reaching the runner. That is why this await ends although the gate
  // is still shut, and why only one run is counted at the end.
  const MediaImportBatch refused = await(controller->run({"z"}));
  EXPECT_TRUE(refused.alreadyRunning);
  EXPECT_EQ(controller->state().progress->total, 2);  // the running batch's progress stays
  controller->cancel();
  EXPECT_TRUE(held->isCancelled());
  // The value only opens the gate; the runner throws it away and reads the cancel from its own
  // check.
  held->gate->setValue(true);
  ASSERT_TRUE(waitUntil([&] { return done; }));
  // The end of a batch clears its progress and the cancel request but keeps the failures, which go
  // one at a time as they are dismissed.
  EXPECT_FALSE(controller->state().progress.has_value());
  EXPECT_FALSE(controller->state().cancelRequested);
  ASSERT_EQ(controller->state().failures, (QList<MediaImportFailureRef>{a, b}));
  controller->dismiss(a);
  EXPECT_EQ(controller->state().failures, QList<MediaImportFailureRef>{b});
  EXPECT_EQ(held->runs, 1);
}

// Leaving the inner block destroys the container and its controller while the batch still waits at
// the gate. The batch, error and flag live outside that block, so the task has somewhere to settle
// when it is let go afterwards.
TEST(MediaImportStatusTest, AControllerGoneMidBatchIsNeverTouched) {
  auto held = std::make_shared<HeldBatch>();
  std::optional<MediaImportBatch> batch;
  std::exception_ptr error;
  bool done = false;
  QEventLoop loop;
  {
    ProviderContainer container({mediaImportStatusProvider.overrideWith(
        [held](Ref&) { return std::make_shared<MediaImportStatusController>(heldRunner(held)); })});
    tivro::test::detail::settleInto<MediaImportBatch>(container.read(mediaImportStatusProvider.controller()).run({"a"}), batch, error,
                                         done, loop);
    // The runner must have stored its cancel check by the end of this, since the test calls it
    // after the container is gone and an empty std::function would throw.
    drainEvents();
  }
  drainEvents();
  EXPECT_FALSE(held->isCancelled());  // answers false once disposed
  held->gate->setValue(true);
  ASSERT_TRUE(waitUntil([&] { return done; }));
  // Losing its controller is no failure for the run: it ends normally instead of throwing.
  EXPECT_FALSE(error);
}

class MediaActivityTest : public MediaFixture {
 protected:
  // The first read starts the listing and the wait lasts until it is no longer loading. A listing
  // that gave no value reads as empty, so an empty answer alone doesn't prove that the library was
  // read.
  QList<MediaItemRecord> listed() {
    container_->read(mediaActivityItemsProvider);
    waitUntil([&] { return !container_->read(mediaActivityItemsProvider).isLoading(); });
    return container_->read(mediaActivityItemsProvider).valueOr({});
  }
  SlidesRepository& slides() { return *container_->read(slidesRepositoryProvider); }
  // Slide ids are the deck id followed by the index, so openDeck("deck", 2) stores deck0 and
  // deck1. The write is awaited before the deck is opened, so the workflow never gets a reference
  // to a deck that isn't stored yet.
  void openDeck(const QString& deckId, int slideCount) {
    QList<Slide> list;
    for (int i = 0; i < slideCount; ++i) {
      Slide s = Slide::create(QStringLiteral("S%1").arg(i), i);
      s.id = deckId + QString::number(i);
      list << s;
    }
    await(slides().upsertDeck({deckId, deckId, list, 1, std::nullopt}));
    container_->read(serviceWorkflowProvider.controller())
        .openPresentation(std::nullopt, std::nullopt,
                          PresentationRef{.id = deckId, .deckId = deckId, .kind = PresentationKind::presentation});
  }
  // Kept for the whole test. They are destroyed with the fixture object, after TearDown has
  // already reset the container.
  std::vector<ProviderSubscription> subs_;
};

// gone.png is never made, so three picks give two items and one kept failure. The picks run b,
// gone, a, which makes a.png the last item and the one selected.
TEST_F(MediaActivityTest, ImportSelectsTheLastItemAndRefusesWhileRunning) {
  *picks_ = {picture("b.png"), files_.filePath("gone.png"), picture("a.png")};
  const QList<MediaItemRecord> imported = await(actions().importMedia());
  ASSERT_EQ(imported.size(), 2);
  EXPECT_EQ(container_->read(selectedMediaKeysProvider), QStringList{imported.last().mediaKey});
  EXPECT_EQ(container_->read(mediaImportStatusProvider).failures.size(), 1);
  // Listed by name, counted without audio.
  await(service().importFile(textFile("z.mp3")));
  // Both are computed afresh, so they are asked with the audio row already in the table.
  container_->invalidate(mediaActivityItemsProvider);
  container_->invalidate(mediaActivitySectionCountsProvider);
  const QList<MediaItemRecord> items = listed();
  // Two and not three: the mp3 is stored but not listed. a.png comes first although it was
  // imported after b.png, so the order is by name and not by import.
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].displayName, "a.png");
  ASSERT_TRUE(waitUntil([&] { return container_->read(mediaActivitySectionCountsProvider).hasValue(); }));
  EXPECT_EQ(container_->read(mediaActivitySectionCountsProvider).valueOr({}), (MediaActivitySectionCounts{2, 2, 0, 2}));
}

TEST_F(MediaActivityTest, EveryWriteOfAMediaRowRefreshesTheListingsWhoeverWroteIt) {
  // With listeners in place the test never invalidates anything itself; what changes below has to
  // come from the writes.
  subs_.push_back(container_->listen(mediaActivityItemsProvider, [](const auto&) {}));
  subs_.push_back(container_->listen(audioLibraryItemsProvider, [](const auto&) {}));
  EXPECT_TRUE(listed().isEmpty());
  const auto audio = [&] { return container_->read(audioLibraryItemsProvider).valueOr({}).size(); };
  // Written past the media views' own actions, as the other imports and a restore write them.
  await(service().importFile(picture("a.png")));
  await(service().importFile(textFile("walk-in.mp3"), {.preferredType = MediaItemType::audio}));
  EXPECT_TRUE(waitUntil([&] { return listed().size() == 1 && audio() == 1; }));
  // Raw SQL goes past the import service, so the table it changes is named in the last argument.
  await(db_->execute(QStringLiteral("DELETE FROM media_items"), {}, {QStringLiteral("media_items")}));
  EXPECT_TRUE(waitUntil([&] { return listed().isEmpty() && audio() == 0; }));
}

// Logo hold and the outputs panel read the shell's media lists, which an import must reach.
TEST_F(MediaActivityTest, APictureJustImportedIsTheLogoWithoutARestart) {
  // Listened to before the import, so the waits below see these providers follow the library
  // instead of being built afresh with the picture already there.
  subs_.push_back(container_->listen(za4OutputInspectorDataProvider, [](const auto&) {}));
  subs_.push_back(container_->listen(tivroManagedMediaProvider, [](const auto&) {}));
  // Runs the command as a key press would. It toggles, so the calls in this test must keep their
  // order: nothing to send, sent, then cleared.
  const auto logo = [&] {
    return await(container_->read(commandsServiceProvider)
                     ->execute(QStringLiteral("presentation.toggleLogo"), *container_,
                               CommandInvocation{.source = CommandSource::keyboard}));
  };
  // The list has to be loaded first, since a list still loading would also show no logo and prove
  // nothing about an empty library.
  ASSERT_TRUE(waitUntil([&] { return container_->read(tivroRecentMediaProvider).hasValue(); }));
  EXPECT_FALSE(container_->read(za4OutputInspectorDataProvider).logoAvailable);
  EXPECT_EQ(logo().message, "Import an image into Media before using logo hold.");

  *picks_ = {picture("logo.png")};
  const QList<MediaItemRecord> imported = await(actions().importMedia());
  ASSERT_EQ(imported.size(), 1);
  EXPECT_TRUE(waitUntil([&] { return container_->read(za4OutputInspectorDataProvider).logoAvailable; }));
  EXPECT_TRUE(waitUntil([&] { return container_->read(tivroManagedMediaProvider).valueOr({}).size() == 1; }));
  EXPECT_EQ(logo().message, "Sent logo hold to audience output.");
  ASSERT_TRUE(container_->read(audienceLayerProvider).media.has_value());
  EXPECT_EQ(container_->read(audienceLayerProvider).media->key, imported.first().mediaKey);

  // A delete reaches them the same way.
  EXPECT_EQ(logo().message, "Cleared logo hold.");
  await(db_->execute(QStringLiteral("DELETE FROM media_items"), {}, {QStringLiteral("media_items")}));
  EXPECT_TRUE(waitUntil([&] { return !container_->read(za4OutputInspectorDataProvider).logoAvailable; }));
  // Asks for a loaded value that is empty. Falling back to an empty list here would pass while the
  // list is still loading.
  EXPECT_TRUE(waitUntil([&] {
    const AsyncValue<QList<MediaItemRecord>> managed = container_->read(tivroManagedMediaProvider);
    return managed.hasValue() && managed.value()->isEmpty();
  }));
}

// The first item toggled in is the primary one. Taking a out hands that place to b, the next in
// order, and narrowing the section to images hides the video from the selected items without
// taking its key out of the selection.
TEST_F(MediaActivityTest, SelectionKeepsItsPrimaryAndFollowsTheListing) {
  const MediaItemRecord a = await(service().importFile(picture("a.png")));
  const MediaItemRecord b = await(service().importFile(picture("b.png")));
  const MediaItemRecord c = await(service().importFile(textFile("c.mp4")));
  subs_.push_back(container_->listen(selectedMediaItemsProvider, [](const auto&) {}));
  listed();
  for (const auto& item : {a, b, c}) actions().toggleSelection(item);
  EXPECT_EQ(container_->read(selectedMediaKeyProvider), a.mediaKey);
  actions().toggleSelection(a);
  EXPECT_EQ(container_->read(selectedMediaKeyProvider), b.mediaKey);
  EXPECT_EQ(container_->read(selectedMediaItemsProvider).size(), 2);
  container_->read(mediaActivitySectionProvider.controller()).setState(MediaActivitySection::images);
  listed();
  EXPECT_EQ(container_->read(selectedMediaItemsProvider).size(), 1);  // the video is filtered out
  actions().toggleSelection(b);
  // Ends with nothing selected only because the hidden video was still in the selection. Had the
  // filter dropped it, this toggle would have selected it again and made it primary.
  actions().toggleSelection(c);
  EXPECT_EQ(container_->read(selectedMediaKeyProvider), std::nullopt);
}

// A delete holds back in two ways. An item used as a background is blocked as a whole, row and
// file; an item whose file another row names loses its row while the file stays.
TEST_F(MediaActivityTest, DeleteIsBlockedByBackgroundsAndSparesSharedFiles) {
  openDeck("deck", 3);
  const MediaItemRecord used = await(service().importFile(picture("used.png")));
  const MediaItemRecord video = await(service().importFile(textFile("clip.mp4")));
  // The answer is the number of slides changed, and the delete plan counts the same three as uses.
  ASSERT_EQ(await(actions().applyBackgroundToAllSlides(used)), 3);

  const ExplorerMediaDeletePlan blocked = await(actions().buildDeletePlan(used));
  ASSERT_EQ(blocked.blockedItems().size(), 1);
  EXPECT_EQ(blocked.usageCounts.value(used.mediaKey), 3);
  // A blocked item is passed over and not thrown on, so the answer is zero deleted and the copy
  // must still be on disk.
  EXPECT_EQ(await(actions().deleteMedia(blocked)), 0);
  EXPECT_TRUE(QFileInfo::exists(used.filePath));

  // Another library's row names the same copy: only the row goes.
  await(db_->execute(QStringLiteral("INSERT INTO media_items (media_key, workspace_id, media_type, file_path, display_name, "
                                    "created_at, updated_at) VALUES ('twin', 'church.x', 'video', ?, 'twin', 1, 1)"),
                     {video.filePath}));
  // Selected on purpose, so that the delete has a selection to clear.
  actions().selectOnly(video);
  EXPECT_EQ(await(actions().deleteMedia(await(actions().buildDeletePlan(video)))), 1);
  EXPECT_TRUE(QFileInfo::exists(video.filePath));
  EXPECT_TRUE(container_->read(selectedMediaKeysProvider).isEmpty());
  EXPECT_EQ(container_->read(selectedMediaKeyProvider), std::nullopt);
}

TEST_F(MediaActivityTest, DeleteRemovesTheCopyItsStillAndTheRow) {
  const MediaItemRecord video = await(service().importFile(textFile("clip.mp4")));
  // Once the column is cleared below, this record is the only place the test can still learn the
  // still's path from.
  ASSERT_TRUE(video.thumbnailPath.has_value());
  // A still another view made for the same path, never recorded in the row.
  await(db_->execute(QStringLiteral("UPDATE media_items SET thumbnail_path = NULL")));
  // The record handed to the delete matches the row: neither names a still, so the delete can't
  // rely on a recorded path to find it.
  MediaItemRecord unrecorded = video;
  unrecorded.thumbnailPath.reset();
  EXPECT_EQ(await(actions().deleteMedia(await(actions().buildDeletePlan(unrecorded)))), 1);
  EXPECT_FALSE(QFileInfo::exists(video.filePath));
  EXPECT_FALSE(QFileInfo::exists(*video.thumbnailPath));
  EXPECT_EQ(rowCount(), 0);
}

TEST_F(MediaActivityTest, BackgroundsGoToTheSelectedSlideOrTheStagedScripture) {
  const MediaItemRecord picture1 = await(service().importFile(picture("bg.png")));
  subs_.push_back(container_->listen(mediaSlideTargetProvider, [](const auto&) {}));
  // No deck is open yet, so there is no slide to aim at. The answers are false and a count of
  // zero, not an exception.
  EXPECT_FALSE(await(actions().setAsBackground(picture1)));
  EXPECT_EQ(await(actions().applyBackgroundToAllSlides(picture1)), 0);

  openDeck("deck", 2);
  // deck1 is the second of the two slides, so a background that always went to the first would be
  // caught.
  container_->read(presentationRuntimeProvider.controller()).selectSlide("deck1");
  ASSERT_TRUE(waitUntil([&] { return container_->read(mediaSlideTargetProvider).has_value(); }));
  EXPECT_TRUE(await(actions().setAsBackground(picture1)));
  EXPECT_EQ(await(slides().getSlide("deck1"))->background.imageMediaKey, picture1.mediaKey);
  // Only the selected slide takes the picture; its neighbour stays without one.
  EXPECT_EQ(await(slides().getSlide("deck0"))->background.imageMediaKey, std::nullopt);

  // With the scripture workspace selected, every staged verse slide takes it.
  await(slides().upsertDeck({kTransientScriptureDeckId, "Scripture", {Slide::create("v1", 0), Slide::create("v2", 1)}, 1, {}}));
  container_->read(appLayoutProvider.controller()).selectActivity(ActivityId::scripture);
  const MediaItemRecord clip = await(service().importFile(textFile("loop.mp4")));
  EXPECT_TRUE(await(actions().setAsBackground(clip)));
  const std::optional<SlideDeck> staged = await(slides().getDeck(kTransientScriptureDeckId));
  ASSERT_TRUE(staged.has_value());
  for (const Slide& s : staged->slides) {
    EXPECT_EQ(s.background.videoMediaKey, clip.mediaKey);
    // A video background carries two things: the video's key, and its still as the picture.
    EXPECT_EQ(s.background.imagePath, clip.thumbnailPath);
  }
  // The template, still loading when asked, takes it too once it has loaded.
  const std::optional<SlideDeck> classic = await(slides().getDeck(container_->read(classicTemplateDeckIdProvider)));
  ASSERT_TRUE(classic && !classic->slides.isEmpty());
  EXPECT_EQ(classic->slides.first().background.videoMediaKey, clip.mediaKey);
}

// A scripture template that cannot be read.
class MediaWithoutTemplate : public MediaFixture {
 protected:
  // The override has to be added in the constructor, because SetUp builds the container from this
  // list and a later addition wouldn't reach it. The stream gives an error and never a value, so
  // whoever waits for the template gets the failure.
  MediaWithoutTemplate() {
    extraOverrides_.push_back(activeScriptureTemplateProvider.overrideWith([](Ref&, StreamSink<ScriptureTemplate> sink) {
      sink.addError(std::make_exception_ptr(std::runtime_error("The template deck is unreadable.")));
    }));
  }
};

// No scripture deck is staged here and the template can't be read, so the background has nowhere
// to go. The action has to answer false, and the command that runs it has to report itself
// blocked.
TEST_F(MediaWithoutTemplate, AScriptureBackgroundThatTookNowhereIsNotReportedApplied) {
  const MediaItemRecord still = await(service().importFile(picture("bg.png")));
  container_->read(appLayoutProvider.controller()).selectActivity(ActivityId::scripture);
  EXPECT_FALSE(await(actions().setAsBackground(still)));
  actions().selectOnly(still);
  // The command works on the selected item, so the test waits until the selected key has been
  // matched to its record.
  ASSERT_TRUE(waitUntil([&] { return container_->read(selectedMediaItemProvider).has_value(); }));
  const CommandExecutionResult result = await(container_->read(commandsServiceProvider)->execute(
      QStringLiteral("media.setSelectedAsBackground"), *container_, CommandInvocation{.source = CommandSource::ui}));
  EXPECT_EQ(result.status, CommandExecutionStatus::blocked);
}

// The video is offered to the props layer first, while that layer is still empty, so a wrong take
// can't be hidden by the picture sent after it. The media layer does take the video.
TEST_F(MediaActivityTest, LayersTakePicturesAndVideosAsTheyShould) {
  const MediaItemRecord still = await(service().importFile(picture("p.png")));
  const MediaItemRecord clip = await(service().importFile(textFile("m.mp4")));
  EXPECT_FALSE(await(actions().sendToAudiencePropsLayer(clip)));
  EXPECT_FALSE(container_->read(audienceLayerProvider).props.has_value());
  EXPECT_TRUE(await(actions().sendToAudiencePropsLayer(still)));
  await(actions().sendToAudienceMediaLayer(clip));
  ASSERT_TRUE(container_->read(audienceLayerProvider).media.has_value());
  EXPECT_EQ(container_->read(audienceLayerProvider).media->key, clip.mediaKey);
}

// A send with the audience output closed opens it on its display, as Go Live does; without a
// display for it the operator is told that nothing reaches a screen.
TEST_F(MediaActivityTest, SendingToALayerOpensTheAudienceOrSaysItIsNotShown) {
  const MediaItemRecord still = await(service().importFile(picture("p.png")));
  auto& outputs = container_->read(outputManagementProvider.controller());
  // The test needs the output closed at the start; otherwise the sends would have nothing to open.
  EXPECT_FALSE(container_->read(outputManagementProvider).audienceOutput().enabled);
  await(actions().sendToAudienceMediaLayer(still));
  EXPECT_FALSE(actions().audienceOnScreen());
  actions().selectOnly(still);
  ASSERT_TRUE(waitUntil([&] { return container_->read(selectedMediaItemProvider).has_value(); }));
  const CommandExecutionResult said = await(container_->read(commandsServiceProvider)->execute(
      QStringLiteral("media.sendSelectedToAudience"), *container_, CommandInvocation{.source = CommandSource::ui}));
  // Only the notice is looked for, wherever it stands in the message.
  EXPECT_TRUE(said.message && said.message->contains(MediaActivityActions::notOnAnyScreen()));

  const OutputDisplayInfo display{.displayId = QStringLiteral("projector"), .screenName = QStringLiteral("Projector"),
                                  .width = 1920, .height = 1080, .isPrimary = true};
  // From here on there is a display to open on, which is the one thing the sends above lacked.
  outputs.setDiscoveredDisplays({display}, display.displayId);
  for (const bool props : {false, true}) {
    SCOPED_TRACE(props ? "props layer" : "media layer");
    // Closed again for each layer, since the output left open by the first send would let the
    // second pass without opening anything.
    outputs.setOutputEnabled(ManagedOutputRole::audience, false);
    if (props) {
      EXPECT_TRUE(await(actions().sendToAudiencePropsLayer(still)));
    } else {
      await(actions().sendToAudienceMediaLayer(still));
    }
    EXPECT_TRUE(container_->read(outputManagementProvider).audienceOutput().enabled);
    EXPECT_TRUE(actions().audienceOnScreen());
  }
}

}  // namespace
