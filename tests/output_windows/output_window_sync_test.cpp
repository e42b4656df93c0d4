/*
 * Drives the sync service on a fake clock, so that a test decides to the millisecond when a change
 * is requested, sent and answered. A state is assessed against what its role last synced, then
 * requested with an operation that records the send instead of reaching a window. The expectations
 * fix the pacing: an idle role sends at once, later changes share a 40 ms window, a display move
 * skips the wait, and a failed sync leaves no record. The signature tests need no clock; they pin
 * which differences between scenes count as a change at all.
 */
#include <gtest/gtest.h>

#include "features/output_windows/services/output_window_signatures.h"
#include "features/output_windows/services/output_window_sync_service.h"
#include "output_window_test_support.h"
#include "platform/async/fake_time.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;
using test::liveScene;
using test::outputDisplay;

// Records every sync the service runs; answers as told.
struct SyncRecorder {
  std::vector<OutputWindowSyncAssessment> calls;
  std::vector<OutputWindowSyncFlags> flags;
  bool answer = true;

  OutputWindowSyncOperation operation() {
    // Not a coroutine itself: the captures of a coroutine lambda live in the closure, which may be
    // gone when it resumes. This one records at once and passes the answer on by value.
    return [this](OutputWindowSyncAssessment assessment, OutputWindowSyncFlags given) -> QCoro::Task<bool> {
      calls.push_back(std::move(assessment));
      flags.push_back(given);
      return answerWith(answer);
    };
  }
  static QCoro::Task<bool> answerWith(bool value) { co_return value; }
};

class SyncServiceTest : public ::testing::Test {
 protected:
  // Token and x vary independently: a new token is a scene change, a new x a display move, and
  // repeating both gives an identical state.
  ManagedOutputWindowState state(const char* token, double x = 0) {
    return {.role = ManagedOutputRole::stage, .display = outputDisplay("b", x), .scene = liveScene(token)};
  }
  // The first sync of a role is always a display change; later ones are judged against it. The
  // role is idle afterwards: its window has ended.
  void synced(const char* token = "t0") {
    // Forced, so it goes out whatever an earlier sync left behind. Only the recorder is emptied
    // below; the service's diagnostics keep counting this sync.
    request(state(token), true);
    time->advance(OutputWindowSyncService::kWindow);
    recorder.calls.clear();
    recorder.flags.clear();
  }
  std::vector<QString> sentTokens() const {
    std::vector<QString> tokens;
    for (const auto& call : recorder.calls) tokens.push_back(call.state.scene->activationToken);
    return tokens;
  }
  // Both callbacks read the fixture's flags when the service calls them, not when the request is
  // made, so a test can flip a flag while a change is held.
  void request(const ManagedOutputWindowState& s, bool force = false) {
    service.requestSync(service.assess(s, force), recorder.operation(), [this] { return disposed; },
                        [this](ManagedOutputRole) { return active; });
  }

  // Declared before the service, whose initialiser takes it: members are built in declaration
  // order.
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  OutputWindowSyncService service{time};
  SyncRecorder recorder;
  bool active = true;
  bool disposed = false;
};

TEST_F(SyncServiceTest, AnIdleRoleSendsAtOnceAndTheNextChangesWaitForTheWindow) {
  synced();
  request(state("t1"));
  ASSERT_EQ(sentTokens(), std::vector<QString>{"t1"}) << "an idle role's change goes out at once";
  EXPECT_FALSE(recorder.flags[0].force);
  EXPECT_TRUE(recorder.flags[0].reportErrors);
  time->advance(10ms);
  // t2 arrives 10 ms into the window that t1 opened and is held; t3 at 20 ms takes its place, so
  // t2 is never sent.
  request(state("t2"));
  time->advance(10ms);
  request(state("t3"));
  time->advance(19ms);
  EXPECT_EQ(recorder.calls.size(), 1u);
  time->advance(1ms);  // 40 ms after the first was sent: the newest goes
  EXPECT_EQ(sentTokens(), (std::vector<QString>{"t1", "t3"}));
  const OutputWindowSyncDiagnostics& counts = service.diagnostics();
  // t2 and t3 both waited (2), t3 replaced t2 (1), and one held change went out (1).
  EXPECT_EQ(counts.debouncedRequests, 2);
  EXPECT_EQ(counts.coalescedRequests, 1);
  EXPECT_EQ(counts.flushes, 1);
  EXPECT_EQ(counts.successfulSyncs, 3);  // with the first, forced one

  // The same state again is dropped by its signature; once the window has passed, the role is
  // idle again.
  request(state("t3"));
  EXPECT_EQ(service.diagnostics().skippedIdenticalSyncs, 1);
  time->advance(40ms);
  // Counted from t1, t3 went out at 40 ms and the clock now reads 80, so t4 needs no further
  // advance.
  request(state("t4"));
  EXPECT_EQ(sentTokens().back(), "t4");
}

TEST_F(SyncServiceTest, ABurstIsSentAtMostOncePerWindowAndItsLastChangeAlways) {
  synced();
  std::vector<qint64> sentAt;
  const qint64 start = time->nowMs();
  auto operation = recorder.operation();
  const OutputWindowSyncOperation timed = [&](OutputWindowSyncAssessment a, OutputWindowSyncFlags f) {
    sentAt.push_back(time->nowMs() - start);
    return operation(std::move(a), f);
  };
  // One change per millisecond, far closer than the window: a wait restarted by every change would
  // not end before the burst did.
  for (int i = 0; i < 500; ++i) {
    const QByteArray token = "b" + QByteArray::number(i);
    service.requestSync(service.assess(state(token.constData()), false), timed, [] { return false; },
                        [](ManagedOutputRole) { return true; });
    time->advance(1ms);
  }
  time->advance(100ms);
  ASSERT_FALSE(sentAt.empty());
  EXPECT_EQ(sentAt.front(), 0) << "the first change is not held";
  for (size_t i = 1; i < sentAt.size(); ++i) EXPECT_GE(sentAt[i] - sentAt[i - 1], 40) << "send " << i;
  // 500u / 40 is 12 in whole numbers, so 12 to 14 sends pass. Sends at 0, 40 and so on to 480,
  // plus the last change at 520, make 14.
  EXPECT_LE(sentAt.size(), 500u / 40 + 2);
  EXPECT_GE(sentAt.size(), 500u / 40) << "never starved while the changes keep coming";
  EXPECT_EQ(sentTokens().back(), "b499");
  EXPECT_LE(sentAt.back(), 499 + 40) << "at most one window behind";
}

TEST_F(SyncServiceTest, AChangeHeldWhileASyncIsInFlightWaitsForItsAnswer) {
  synced();
  std::vector<QString> sent;
  bool answered = false;
  const OutputWindowSyncOperation slow = [&](OutputWindowSyncAssessment a, OutputWindowSyncFlags) -> QCoro::Task<bool> {
    sent.push_back(a.state.scene->activationToken);
    // Clock and flag are parameters, not captures: they are copied into the coroutine's frame,
    // while this temporary closure is destroyed before the sleep ends.
    return [](std::shared_ptr<FakeClock> clock, bool* done) -> QCoro::Task<bool> {
      co_await clock->sleep(100ms);
      *done = true;
      co_return true;
    }(time, &answered);
  };
  const auto ask = [&](const char* token) {
    service.requestSync(service.assess(state(token), false), slow, [] { return false; },
                        [](ManagedOutputRole) { return true; });
  };
  ask("s1");
  time->advance(5ms);
  ask("s2");
  time->advance(50ms);  // the window has ended, the first is still awaited
  EXPECT_EQ(sent, std::vector<QString>{"s1"});
  // 5 + 50 + 45 ms: the answer to s1 arrives at 100 ms, and s2 goes out on it with no further
  // wait.
  time->advance(45ms);
  EXPECT_TRUE(answered);
  EXPECT_EQ(sent, (std::vector<QString>{"s1", "s2"}));
  time->advance(100ms);  // the second answers too
}

// The operator moves the output and straight back (or on again) while the first move is still
// on its way: each goes out at once, and once all have answered the last choice goes once more,
// as a move, so that it wins whatever order they were applied in.
TEST_F(SyncServiceTest, MovesWhileOneIsInFlightEndOnTheLastDisplay) {
  struct Case {
    const char* name;
    std::vector<double> moves;  // display origins after the first sync's, in order
    bool firstAnswers;
  };
  const Case cases[] = {
      {"there and back", {1920, 0}, true},
      {"there, on and back", {1920, 3840, 0}, true},
      {"there and on", {1920, 3840}, true},
      {"there and back, the first failing", {1920, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.clearRole(ManagedOutputRole::stage);
    synced();
    std::vector<OutputWindowSyncAssessment> sent;
    const OutputWindowSyncOperation slow = [&](OutputWindowSyncAssessment a, OutputWindowSyncFlags) -> QCoro::Task<bool> {
      // Decided before the push below: once sent has an entry, the first operand is true and
      // firstAnswers no longer counts.
      const bool answer = !sent.empty() || c.firstAnswers;
      sent.push_back(std::move(a));
      return [](std::shared_ptr<FakeClock> clock, bool value) -> QCoro::Task<bool> {
        co_await clock->sleep(100ms);
        co_return value;
      }(time, answer);
    };
    for (const double x : c.moves) {
      // The token stays t0, so the display's origin is the only difference from the synced state
      // at x = 0.
      service.requestSync(service.assess(state("t0", x), false), slow, [] { return false; },
                          [](ManagedOutputRole) { return true; });
      time->advance(5ms);
    }
    // Moves at 0, 5 and 10 ms answer at 100, 105 and 110; the closing send needs 100 ms more, so
    // all have answered by the end.
    time->advance(400ms);
    ASSERT_EQ(sent.size(), c.moves.size() + 1) << "each at once, then the newest again";
    EXPECT_EQ(sent.back().state.display->x, c.moves.back());
    EXPECT_TRUE(sent.back().displayChanged()) << "the last one is sent as a move";
    // What the output now shows is the last choice: the same again sends nothing.
    const OutputWindowSyncAssessment again = service.assess(state("t0", c.moves.back()), false);
    EXPECT_FALSE(again.hasRelevantChange());
  }
}

TEST_F(SyncServiceTest, ADisplayMoveDuringABurstSyncsAtOnceAndDropsTheWaitingChange) {
  synced();
  request(state("t1"));
  request(state("t2"));
  EXPECT_TRUE(service.hasPending(ManagedOutputRole::stage));
  // t3 carries the newest scene as well as the new origin, so dropping the waiting t2 loses
  // nothing.
  request(state("t3", 1920));
  ASSERT_EQ(sentTokens(), (std::vector<QString>{"t1", "t3"}));
  EXPECT_FALSE(service.hasPending(ManagedOutputRole::stage));
  time->advance(100ms);
  EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST_F(SyncServiceTest, ForcedRequestsAlwaysSyncAndForgetTheLastSignatures) {
  // No synced() here: the second request repeats the first inside its window, where an unforced
  // one would be skipped as identical.
  request(state("t1"), true);
  request(state("t1"), true);
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_TRUE(recorder.flags[1].force);
  // A forced sync that succeeds is recorded too, so the same state is no change until clearRole
  // drops the record.
  const OutputWindowSyncAssessment next = service.assess(state("t1"), false);
  EXPECT_FALSE(next.hasRelevantChange());
  service.clearRole(ManagedOutputRole::stage);
  EXPECT_TRUE(service.assess(state("t1"), false).hasRelevantChange());
}

TEST_F(SyncServiceTest, InactiveRolesAndDisposedOwnersSendNothing) {
  active = false;
  // An inactive role's request is dropped before it is queued: the assessment is counted, but
  // nothing is held for later.
  request(state("t1"));
  time->advance(100ms);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(service.diagnostics().assessments, 1);
  EXPECT_EQ(service.diagnostics().debouncedRequests, 0);

  active = true;
  synced();
  request(state("t2"));
  request(state("t3"));
  disposed = true;  // asked only before a held change is sent
  time->advance(40ms);
  EXPECT_EQ(sentTokens(), std::vector<QString>{"t2"});
  EXPECT_EQ(service.diagnostics().flushes, 0);
}

TEST_F(SyncServiceTest, AFailedSyncIsNotRecorded) {
  recorder.answer = false;
  request(state("t1"), true);
  // The first operation has already taken its answer by value, so this affects only the next one.
  recorder.answer = true;
  // Ends the window, so that the retry is not held. It is unforced and equal to the failed state:
  // had that been recorded, it would be skipped and the count would stay at 1.
  time->advance(40ms);
  request(state("t1"));
  EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST_F(SyncServiceTest, DisposingCancelsTheWait) {
  synced();
  request(state("t1"));
  request(state("t2"));
  // t2 is held at this point, so there is a running timer to cancel; the clock must have none left
  // afterwards.
  service.dispose();
  time->advance(100ms);
  EXPECT_EQ(sentTokens(), std::vector<QString>{"t1"});
  EXPECT_EQ(time->activeTimers(), 0);
}

TEST(OutputSignatures, SlideChangesCountOnlyThroughTheirSummary) {
  const auto signature = [](const std::function<void(Slide&)>& change) {
    ManagedOutputScene scene = liveScene("t");
    Slide slide = *scene.slide;
    change(slide);
    scene.slide = shareSlide(std::move(slide));
    return managedOutputSceneContentSignature(scene);
  };
  const auto withText = [](const char* text) {
    return [text](Slide& s) {
      TextSlideElement box;
      box.text = QString::fromLatin1(text);
      s.elements = {SlideElement(box)};
    };
  };
  const QString base = signature([](Slide&) {});
  // Two one-box slides with different words sign alike, so a text edit is noticed only if
  // something that does count, such as updatedAt, changes with it.
  EXPECT_EQ(signature(withText("one")), signature(withText("other")));
  EXPECT_NE(signature(withText("one")), base);
  EXPECT_NE(signature([](Slide& s) { s.updatedAt = 2; }), base);
  EXPECT_NE(signature([](Slide& s) { s.background.imageFit = SlideBackgroundImageFit::stretch; }), base);
  // Looping is left out of the signature, so toggling it alone is not seen as a change.
  EXPECT_EQ(signature([](Slide& s) { s.background.videoLoop = false; }), base);
  ManagedOutputScene withoutSlide = liveScene("t");
  withoutSlide.slide.reset();
  EXPECT_NE(managedOutputSceneContentSignature(withoutSlide), base);
  ManagedOutputScene preloading = liveScene("t");
  preloading.preloadSlides = {test::verseSlide("next")};
  EXPECT_NE(managedOutputSceneContentSignature(preloading), base);
  EXPECT_EQ(managedOutputSceneContentSignature(std::nullopt), QString());

  ManagedOutputScene withTransition = liveScene("t");
  withTransition.transition = PresentationTransition{PresentationTransitionType::fade, 5000};
  ManagedOutputScene clampedSame = withTransition;
  clampedSame.transition->durationMs = 2400;
  EXPECT_EQ(managedOutputSceneContentSignature(withTransition), managedOutputSceneContentSignature(clampedSame));
  // Screen name and resolution label do not appear in the signature, so relabelling a display is
  // no move.
  EXPECT_EQ(outputDisplaySignature(outputDisplay("b", 1920)), "b|1920|0|1920|1080|0");
}

TEST(OutputSignatures, DynamicVideo) {
  const auto slideWith = [](const SlideBackground& background, const QList<VideoSlideElement>& videos = {}) {
    Slide slide;
    slide.background = background;
    for (const VideoSlideElement& video : videos) slide.elements.append(SlideElement(video));
    return shareSlide(std::move(slide));
  };
  const auto video = [](const char* file, bool autoplay = true) {
    VideoSlideElement element;
    element.filePath = QString::fromLatin1(file);
    element.autoplay = autoplay;
    return element;
  };
  struct Case {
    const char* name;
    SharedSlide slide;
    bool dynamic;
  };
  // In this table true takes autoplay plus a source; a path of two spaces counts as none.
  const std::vector<Case> cases = {
      {"background video", slideWith({.videoPath = "/v.mp4"}), true},
      {"background video key only", slideWith({.videoMediaKey = "k"}), true},
      {"background video not autoplaying", slideWith({.videoPath = "/v.mp4", .videoAutoplay = false}), false},
      {"blank background video", slideWith({.videoPath = "  "}), false},
      {"video element", slideWith({}, {video("/v.mp4")}), true},
      {"video element without a file", slideWith({}, {video("  ")}), false},
      {"video element paused", slideWith({}, {video("/v.mp4", false)}), false},
      {"picture", slideWith({.imagePath = "/p.png"}), false},
  };
  for (const Case& c : cases) {
    ManagedOutputScene scene{};
    scene.slide = c.slide;
    EXPECT_EQ(managedOutputSceneHasDynamicVideo(scene), c.dynamic) << c.name;
  }
  ManagedOutputScene preloading;
  // The video is only in a slide still to come (cases[0] has the background video), and that is
  // enough.
  preloading.preloadSlides = {cases[0].slide};
  EXPECT_TRUE(managedOutputSceneHasDynamicVideo(preloading));
  AudienceMediaLayerContent picture;
  picture.path = QStringLiteral("/p.png");
  ManagedOutputScene media;
  media.mediaLayer = picture;
  EXPECT_FALSE(managedOutputSceneHasDynamicVideo(media));
  // The path stays /p.png, so the layer's type decides, not the file's extension.
  media.mediaLayer->type = MediaItemType::video;
  EXPECT_TRUE(managedOutputSceneHasDynamicVideo(media));
  EXPECT_FALSE(managedOutputSceneHasDynamicVideo(std::nullopt));
}

}  // namespace
}  // namespace tivro
