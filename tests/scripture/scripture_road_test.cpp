// From a resolved passage to the screen on the KJV: the transient deck, saved scripture
// presentations, the actions and their feedback, and going live.
#include "features/content/state/content_providers.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/production_tools/actions/production_actions.h"
#include "features/scripture/actions/scripture_action_controller.h"
#include "features/scripture/models/scripture_slide_generator.h"
#include "features/scripture/state/scripture_lookup_providers.h"
#include "features/scripture/state/scripture_transition.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "scripture_fixture.h"
#include "state/app_layout/app_layout_controller.h"
#include "state/settings/app_settings_store.h"
#include "support/test_support.h"

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

// Runs the scripture actions against a real database but with settings kept in memory. The helpers
// read the container afresh on each call, so they show the state after the last action.
class Road : public Kjv {
 protected:
  void SetUp() override {
    // Each test in its own library of the shared database.
    static int next = 0;
    // The counter is static and so survives from test to test, giving road-1, road-2 and so on.
    // Row counts filtered by workspace then see one test's rows only.
    workspace = u"road-%1"_s.arg(++next);
    std::vector<Override> overrides{
        appDatabaseProvider.overrideWithValue(db_), appSettingsStoreProvider.overrideWithValue(store),
        currentWorkspaceScopeProvider.overrideWithValue(CurrentWorkspaceScope{workspace, {}, true})};
    container = std::make_unique<ProviderContainer>(std::move(overrides));
  }

  // Dereferences the result unchecked, so the typed reference must be one the KJV can resolve.
  ScriptureResolvedPassage passage(const char* typed) { return *resolve(typed).passage(); }
  // The reference points into the container and is dead once the container is reset or replaced.
  // The state getters below return copies, which stay valid.
  ScriptureActionController& controller() { return container->read(scriptureActionControllerProvider.controller()); }
  ScriptureActionState feedback() { return container->read(scriptureActionControllerProvider); }
  // The executor without the controller around it: calls made here bypass the controller and its
  // feedback.
  ScriptureActionExecutor& actions() { return *container->read(scriptureActionsProvider); }
  ServiceWorkflowController& workflow() { return container->read(serviceWorkflowProvider.controller()); }
  ServiceWorkflowState workflowState() { return container->read(serviceWorkflowProvider); }
  PresentationRuntimeState runtime() { return container->read(presentationRuntimeProvider); }
  QList<ScriptureRecent> recents() { return container->read(scriptureRecentsProvider); }
  std::optional<SlideDeck> deck(const QString& id) { return await(container->read(slidesRepositoryProvider)->getDeck(id)); }
  // A table name can't be bound as a parameter, so it is put into the text; the workspace is
  // bound. The table must have a workspace_id column.
  qint64 count(const QString& table) {
    return scalar(u"SELECT COUNT(*) FROM %1 WHERE workspace_id = ?"_s.arg(table), {workspace});
  }
  // Takes the first column of the first row, so the query has to return at least one row.
  qint64 scalar(const QString& sql, SqlParams params = {}) {
    return await(db_->select(sql, std::move(params))).value(0, 0).integer();
  }
  ContentPlaylist playlist(const QString& name) {
    return await(container->read(playlistsRepositoryProvider)->createPlaylist(name));
  }
  // The EXPECT reports a wrong count without stopping. Use this while the workspace holds exactly
  // one presentation; with two, the query could return either.
  ContentPresentation onlyPresentation() {
    EXPECT_EQ(count(u"presentations"_s), 1);
    const QString id = await(db_->select(u"SELECT id FROM presentations WHERE workspace_id = ?"_s, {workspace})).value(0, 0).text();
    return *await(container->read(presentationsRepositoryProvider)->getPresentation(id));
  }
  // In the generated slides the verse text is the element at index 1. The frame must have a slide,
  // and that element must be a text element.
  QString verseText(const PresentationFrame& frame, int element = 1) {
    return frame.slide->elements[element].as<TextSlideElement>()->text;
  }

  QString workspace;
  std::shared_ptr<InMemorySettingsStore> store = std::make_shared<InMemorySettingsStore>();
  // Declared last and therefore destroyed first, while the workspace name and the settings store
  // still exist.
  std::unique_ptr<ProviderContainer> container;
};

// An executor whose every operation fails.
class FailingActions final : public ScriptureActionExecutor {
 public:
  QCoro::Task<> preview(ScriptureResolvedPassage) const override { return fail(); }
  QCoro::Task<> goLive(ScriptureResolvedPassage) const override { return fail(); }
  QCoro::Task<> addToService(ScriptureResolvedPassage) const override { return fail(); }
  QCoro::Task<> createSlides(ScriptureResolvedPassage) const override { return fail(); }
  QCoro::Task<> showSlide(ScriptureResolvedPassage, bool, Slide, QList<Slide>) const override { return fail(); }

 private:
  // The co_return is never reached, but it makes this function a coroutine. The exception is then
  // kept in the task and thrown where the caller awaits it, as with a real failure, instead of
  // escaping from the call itself.
  static QCoro::Task<> fail() {
    throw std::runtime_error("disk full");
    co_return;
  }
};

}  // namespace

TEST_F(Road, PreviewStagesTheTransientDeckWithoutLeavingScripture) {
  container->read(appLayoutProvider.controller()).selectActivity(ActivityId::scripture);
  const WorkflowCollectionRef library{u"lib"_s, u"Songs"_s, WorkflowCollectionKind::library};
  // Gives the workflow an active collection, so the checks below can show that staging borrows its
  // label and leaves it selected.
  workflow().focusCollection(library);

  await(controller().preview(passage("John 3:16-18")));
  // Not busy, the message, and no error: the whole state is compared, so a busy flag left set
  // would fail here too.
  EXPECT_EQ(feedback(), (ScriptureActionState{false, u"Scripture staged in Preview."_s, false, std::nullopt}));

  const std::optional<SlideDeck> transient = deck(kTransientScriptureDeckId);
  ASSERT_TRUE(transient);
  // Verses 16 and 18 run over two slides each.
  ASSERT_EQ(transient->slides.size(), 5);
  // The part number is added only to verses that are split. Two slides for verse 16, one for 17
  // and two for 18 make the five.
  EXPECT_EQ(transient->slides[0].name, u"John 3:16 (1/2)"_s);
  EXPECT_EQ(transient->slides[2].name, u"John 3:17"_s);
  EXPECT_TRUE(transient->slides[0].id.startsWith(u"scripture_slide_"_s));

  const PresentationRef open = workflowState().activePresentation;
  EXPECT_EQ(open.id, kTransientScripturePresentationId);
  EXPECT_EQ(open.deckId, kTransientScriptureDeckId);
  EXPECT_EQ(open.title, u"John 3:16-18"_s);
  EXPECT_EQ(open.collectionLabel, u"Songs"_s);
  // No transition has been chosen in this workspace, so this is the default one.
  EXPECT_EQ(open.transition, (PresentationTransition{PresentationTransitionType::cut, 320}));
  EXPECT_EQ(workflowState().activeCollection, library);
  EXPECT_EQ(container->read(appLayoutProvider).selectedActivity, ActivityId::scripture);

  EXPECT_EQ(runtime().previewSlideId, transient->slides[0].id);
  EXPECT_TRUE(verseText(*runtime().previewContent).startsWith(u"16. For God so loved"_s));
  // Staging fills the preview alone. Nothing is live, and the audience has no frame.
  EXPECT_EQ(runtime().liveContent, std::nullopt);
  EXPECT_EQ(runtime().activeAudienceFrame(), nullptr);

  // Staged again: the same ids. Never a presentation, never counted in a library.
  await(controller().preview(passage("John 3:16-18")));
  // Stable ids mean that staging a passage again leaves the ids already held by the preview
  // pointing at the same slides.
  EXPECT_EQ(deck(kTransientScriptureDeckId)->slides[0].id, transient->slides[0].id);
  EXPECT_EQ(count(u"presentations"_s), 0);

  // Two previews of one passage leave one recent entry. It carries the display label with the en
  // dash and the number of verses.
  EXPECT_EQ(recents(), (QList<ScriptureRecent>{{u"John 3:16\u201318"_s, 3}}));
}

TEST_F(Road, GoLiveShowsTheVerseOnTheAudience) {
  await(controller().preview(passage("John 3:16-18")));
  await(controller().goLive(passage("John 3:16-18")));
  EXPECT_EQ(feedback().message, u"Scripture sent Live."_s);
  // The state is copied into a local because activeAudienceFrame returns a pointer into it. Called
  // on the temporary from runtime(), the pointer would dangle by the next line.
  const PresentationRuntimeState shown = runtime();
  const PresentationFrame* audience = shown.activeAudienceFrame();
  ASSERT_TRUE(audience);
  EXPECT_TRUE(verseText(*audience).startsWith(u"16. For God so loved the world"_s));
  EXPECT_EQ(runtime().liveSlideId, deck(kTransientScriptureDeckId)->slides[0].id);
}

TEST_F(Road, AChosenSlideGoesToTheAudienceWhateverOutputIsSelected) {
  // Selects the stage so that a slide landing on the audience can't be explained by the selection.
  container->read(presentationRuntimeProvider.controller()).selectOutputChannel(PresentationOutputChannel::stage);
  const ScriptureResolvedPassage john = passage("John 3:16-18");
  // Built here so that the test can name one slide. Verse 16 fills the first two, so shown[1] is
  // its second half.
  const QList<Slide> shown = scriptureSlideGenerator.buildSlides(john.verses, john.referenceLabel());
  await(actions().showSlide(john, true, shown[1], shown));
  const PresentationRuntimeState state = runtime();
  const PresentationFrame* audience = state.activeAudienceFrame();
  ASSERT_TRUE(audience);
  EXPECT_EQ(audience->slideId, shown[1].id);
  EXPECT_EQ(runtime().selectedSlideId, shown[1].id);
  // Showing one slide records the passage as recent, just as staging it does.
  EXPECT_EQ(recents().size(), 1);

  // Through the controller the selected output is used instead.
  await(controller().goLive(john));
  EXPECT_TRUE(runtime().activeOutputSceneByChannel.contains(PresentationOutputChannel::stage));
  // The audience still has the slide chosen earlier. Had goLive gone there, it would show the
  // first slide, as in the test before.
  EXPECT_EQ(runtime().activeOutputSceneByChannel.at(PresentationOutputChannel::audience).slideId, shown[1].id);
}

TEST_F(Road, TheScriptureTransitionFollowsIntoTheOpenPassage) {
  const PresentationTransition fade{PresentationTransitionType::fade, 600};
  // A song is open first, to prove that choosing a scripture transition is remembered but leaves
  // other kinds of presentation alone.
  workflow().openPresentation(std::nullopt, std::nullopt,
                              {u"song"_s, u"song"_s, u"Song"_s, {}, PresentationKind::song, {}, std::nullopt});
  setScriptureTransition(*container, fade);
  EXPECT_EQ(container->read(scriptureTransitionProvider), fade);
  EXPECT_EQ(workflowState().activePresentation.transition, PresentationTransition{});

  // A passage opened after the choice takes the fade. The dissolve chosen below reaches the
  // passage that is already open, without staging it again.
  await(controller().preview(passage("John 3:16")));
  EXPECT_EQ(workflowState().activePresentation.transition, fade);
  const PresentationTransition dissolve{PresentationTransitionType::dissolve, 900};
  setScriptureTransition(*container, dissolve);
  EXPECT_EQ(workflowState().activePresentation.transition, dissolve);
}

TEST_F(Road, AddToServiceNeedsAPlaylist) {
  // The empty case has to come first: a focused collection stays active from one round to the
  // next, so "nothing active" can be tested only before the others. The last case is a playlist by
  // kind, but its blank id makes it count as none.
  const std::optional<WorkflowCollectionRef> collections[] = {
      std::nullopt,
      WorkflowCollectionRef{u"lib"_s, u"Songs"_s, WorkflowCollectionKind::library},
      WorkflowCollectionRef{u"recent"_s, u"Recent"_s, WorkflowCollectionKind::category},
      WorkflowCollectionRef{u"  "_s, u"Blank"_s, WorkflowCollectionKind::playlist},
  };
  for (const std::optional<WorkflowCollectionRef>& collection : collections) {
    if (collection) workflow().focusCollection(*collection);
    await(controller().addToService(passage("John 3:16")));
    EXPECT_EQ(feedback(), (ScriptureActionState{false, u"Open a playlist to add scripture to the service."_s, true,
                                                std::nullopt}));
  }
  // The refusal comes before anything is written, so there is no presentation left over and no
  // recent entry.
  EXPECT_EQ(count(u"presentations"_s), 0);
  EXPECT_TRUE(recents().isEmpty());
  controller().clearFeedback();
  EXPECT_EQ(feedback(), ScriptureActionState{});
}

TEST_F(Road, AddToServiceAppendsToTheActivePlaylist) {
  const ContentPlaylist sunday = playlist(u"Sunday"_s);
  workflow().focusCollection({sunday.id, u"Sunday"_s, WorkflowCollectionKind::playlist});
  await(controller().addToService(passage("John 3:16-18")));
  EXPECT_EQ(feedback().message, u"Scripture added to the active playlist."_s);

  const ContentPresentation made = onlyPresentation();
  EXPECT_EQ(made.type, PresentationType::scripture);
  EXPECT_EQ(made.title, u"John 3:16-18"_s);
  // The notes name the translation the verses came from.
  EXPECT_EQ(made.notes, u"KJV scripture import"_s);
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM playlist_entries WHERE playlist_id = ? AND presentation_id = ?"_s,
                   {sunday.id, made.id}),
            1);
  const ServiceWorkflowState state = workflowState();
  EXPECT_EQ(state.activePresentation.id, made.id);
  EXPECT_EQ(state.activePresentation.collectionLabel, u"Sunday"_s);
  // The open presentation is tied to its playlist entry. In the library case of the next test this
  // id stays empty.
  EXPECT_TRUE(state.activePlaylistEntryId);

  // The saved slides are copies with ids of their own.
  const SlideDeck saved = *deck(made.deckId);
  ASSERT_EQ(saved.slides.size(), 5);
  for (const Slide& slide : saved.slides) {
    // The prefix tells the two apart: staged slides begin with "scripture_slide_", which doesn't
    // start with "slide_". Were the ids shared, saved slides and the transient deck that is staged
    // over and over would answer to the same id.
    EXPECT_TRUE(slide.id.startsWith(u"slide_"_s)) << slide.id.toStdString();
    for (const SlideElement& e : slide.elements) EXPECT_TRUE(e.id().startsWith(u"element_"_s));
  }
  EXPECT_EQ(saved.slides[0].elements[1].as<TextSlideElement>()->text.left(6), u"16. Fo"_s);
}

TEST_F(Road, CreateSlidesGoesIntoTheRightLibraryWithItsName) {
  // With nothing active it goes into the default library, labelled with that library's name.
  await(controller().createSlides(passage("John 3:16")));
  EXPECT_EQ(feedback().message, u"Scripture presentation created."_s);
  const std::shared_ptr<LibrariesRepository> libraries = container->read(librariesRepositoryProvider);
  // The first library in the list is taken as the default one.
  const ContentLibrary main = await(libraries->getLibraries()).value(0);
  EXPECT_EQ(onlyPresentation().libraryId, main.id);
  // The label falls back to "Library" when the library has no name, so the expected value has to
  // do the same.
  const WorkflowCollectionRef mainRef{main.id, main.name.isEmpty() ? u"Library"_s : main.name,
                                      WorkflowCollectionKind::library};
  EXPECT_EQ(workflowState().activePresentation.collection, mainRef);
  EXPECT_EQ(workflowState().activePlaylistEntryId, std::nullopt);

  const ContentLibrary songs = await(libraries->createLibrary(u"Songs"_s));
  workflow().focusCollection({songs.id, u"Songs"_s, WorkflowCollectionKind::library});
  await(controller().createSlides(passage("John 3:17")));
  // From here on there is more than one presentation, so onlyPresentation no longer serves. The
  // open presentation's id leads to the stored one.
  PresentationRef open = workflowState().activePresentation;
  EXPECT_EQ(await(container->read(presentationsRepositoryProvider)->getPresentation(open.id))->libraryId, songs.id);
  EXPECT_EQ(open.collectionLabel, u"Songs"_s);

  // Saved while a playlist is active, it goes into the default library, labelled as that
  // library rather than as the playlist.
  const ContentPlaylist sunday = playlist(u"Sunday"_s);
  workflow().focusCollection({sunday.id, u"Sunday"_s, WorkflowCollectionKind::playlist});
  await(controller().createSlides(passage("John 3:18")));
  open = workflowState().activePresentation;
  EXPECT_EQ(await(container->read(presentationsRepositoryProvider)->getPresentation(open.id))->libraryId, main.id);
  EXPECT_EQ(open.collection, mainRef);
  // Creating slides doesn't add them to the playlist, even while one is active; that takes
  // addToService.
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM playlist_entries WHERE playlist_id = ?"_s, {sunday.id}), 0);
  // Recents run from newest to oldest.
  EXPECT_EQ(recents().first().label, u"John 3:18"_s);
}

TEST_F(Road, FailuresAreOneSentenceAndLeaveNoRecent) {
  // Replaces the container from SetUp, database override included. The executor is the one part
  // this test needs to control.
  container = std::make_unique<ProviderContainer>(std::vector<Override>{
      scriptureActionsProvider.overrideWithValue(std::shared_ptr<ScriptureActionExecutor>(new FailingActions))});
  int published = 0;
  // The subscription has to be held in a variable, since it counts publications for as long as it
  // lives.
  ProviderSubscription watch = container->listen(scriptureActionControllerProvider, [&](const auto&) { ++published; });
  controller().clearFeedback();  // idle: nothing to publish
  EXPECT_EQ(published, 0);

  await(controller().preview(passage("John 3:16")));
  // The text thrown, "disk full", doesn't reach the operator. The controller catches the
  // exception, ends the busy state and publishes one fixed sentence marked as an error.
  EXPECT_EQ(feedback(), (ScriptureActionState{false, u"Scripture action failed. Try again."_s, true, std::nullopt}));
  EXPECT_TRUE(recents().isEmpty());
}

TEST_F(Road, ThePassageCanOutliveItsContainer) {
  // The owner goes while staging waits on the database: nothing is touched afterwards.
  QCoro::Task<> running = controller().goLive(passage("John 3:16-18"));
  // A QCoro task runs until its first real wait, so busy is already set when goLive returns. This
  // also proves that the work is still pending when the container goes.
  EXPECT_TRUE(feedback().busy);
  container.reset();
  // The task must still come to an end. One left suspended for good would time out here, and one
  // that used the destroyed controller could crash.
  EXPECT_TRUE(waitUntil([&] { return running.isReady(); }));
}

TEST(SlideBackgroundMedia, ImagesAndVideosFillTheBackground) {
  Slide slide;
  // Starts with a colour, a video and a still all set, so each case shows what is replaced and
  // what is left.
  slide.background.colorValue = 0xFF112233;
  slide.background.videoPath = u"/old.mp4"_s;
  slide.background.videoMediaKey = u"video_1"_s;
  slide.background.imagePath = u"/still.png"_s;

  MediaItemRecord image{.id = 1, .mediaKey = u"image_2"_s, .type = MediaItemType::image, .filePath = u" /a.png "_s};
  // The path is trimmed. An image clears both the video path and its key, as a leftover of either
  // would describe media no longer shown, while the colour stays.
  const SlideBackground asImage = applyMediaToSlideBackground(slide, image).background;
  EXPECT_EQ(asImage.imagePath, u"/a.png"_s);
  EXPECT_EQ(asImage.imageMediaKey, u"image_2"_s);
  EXPECT_EQ(asImage.videoPath, std::nullopt);
  EXPECT_EQ(asImage.videoMediaKey, std::nullopt);
  EXPECT_EQ(asImage.colorValue, 0xFF112233);

  // Its name makes it a video, whatever the stored type; without a thumbnail no still stays.
  MediaItemRecord mov = image;
  // The extension is matched whatever its case. The record still says image, and its key is
  // carried over as it is, so the "image_" prefix says nothing about the kind.
  mov.filePath = u"/CLIP.MOV"_s;
  const SlideBackground asVideo = applyMediaToSlideBackground(slide, mov).background;
  EXPECT_EQ(asVideo.videoPath, u"/CLIP.MOV"_s);
  EXPECT_EQ(asVideo.videoMediaKey, u"image_2"_s);
  EXPECT_EQ(asVideo.imagePath, std::nullopt);
  EXPECT_EQ(asVideo.imageMediaKey, std::nullopt);
  EXPECT_TRUE(asVideo.videoLoop && asVideo.videoAutoplay);

  // Here the extension says nothing and the stored type decides. The thumbnail becomes the still
  // behind the video.
  MediaItemRecord clip{.mediaKey = u"video_3"_s, .type = MediaItemType::video, .filePath = u"/c.bin"_s,
                       .thumbnailPath = u"/thumbs/c.png"_s};
  EXPECT_EQ(applyMediaToSlideBackground(slide, clip).background.imagePath, u"/thumbs/c.png"_s);
  // A duration is enough on its own: with no type given and a neutral extension, one millisecond
  // makes the item a video.
  MediaItemRecord timed{.mediaKey = u"image_4"_s, .filePath = u"/d.bin"_s, .durationMs = 1};
  EXPECT_EQ(applyMediaToSlideBackground(slide, timed).background.videoPath, u"/d.bin"_s);
}
