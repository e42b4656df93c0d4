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
  ManagedOutputWindowState state(const char* token, double x = 0) {
    return {.role = ManagedOutputRole::stage, .display = outputDisplay("b", x), .scene = liveScene(token)};
  }
  // The first sync of a role is always a display change; later ones are judged against it.
  void synced(const char* token = "t0") {
    request(state(token), true);
    recorder.calls.clear();
    recorder.flags.clear();
  }
  void request(const ManagedOutputWindowState& s, bool force = false) {
    service.requestSync(service.assess(s, force), recorder.operation(), [this] { return disposed; },
                        [this](ManagedOutputRole) { return active; });
  }

  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  OutputWindowSyncService service{time};
  SyncRecorder recorder;
  bool active = true;
  bool disposed = false;
};

TEST_F(SyncServiceTest, ContentChangesAreDebouncedAndCoalesced) {
  synced();
  request(state("t1"));
  time->advance(10ms);
  request(state("t2"));
  time->advance(39ms);
  EXPECT_TRUE(recorder.calls.empty());
  time->advance(1ms);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].state.scene->activationToken, "t2");
  EXPECT_FALSE(recorder.flags[0].force);
  EXPECT_TRUE(recorder.flags[0].reportErrors);
  const OutputWindowSyncDiagnostics& counts = service.diagnostics();
  EXPECT_EQ(counts.debouncedRequests, 2);
  EXPECT_EQ(counts.coalescedRequests, 1);
  EXPECT_EQ(counts.flushes, 1);
  EXPECT_EQ(counts.successfulSyncs, 2);  // with the first, forced one

  // The same state again is dropped by its signature.
  request(state("t2"));
  time->advance(100ms);
  EXPECT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(service.diagnostics().skippedIdenticalSyncs, 1);
}

TEST_F(SyncServiceTest, ADisplayMoveSyncsAtOnceAndDropsTheWaitingChange) {
  synced();
  request(state("t1"));
  time->advance(40ms);
  ASSERT_EQ(recorder.calls.size(), 1u);
  request(state("t2"));
  request(state("t3", 1920));
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[1].state.scene->activationToken, "t3");
  EXPECT_FALSE(service.hasPending(ManagedOutputRole::stage));
  time->advance(100ms);
  EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST_F(SyncServiceTest, ForcedRequestsAlwaysSyncAndForgetTheLastSignatures) {
  request(state("t1"), true);
  request(state("t1"), true);
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_TRUE(recorder.flags[1].force);
  const OutputWindowSyncAssessment next = service.assess(state("t1"), false);
  EXPECT_FALSE(next.hasRelevantChange());
  service.clearRole(ManagedOutputRole::stage);
  EXPECT_TRUE(service.assess(state("t1"), false).hasRelevantChange());
}

TEST_F(SyncServiceTest, InactiveRolesAndDisposedOwnersSendNothing) {
  active = false;
  request(state("t1"));
  time->advance(100ms);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(service.diagnostics().assessments, 1);
  EXPECT_EQ(service.diagnostics().debouncedRequests, 0);

  active = true;
  synced();
  request(state("t2"));
  disposed = true;  // asked only when the timer fires
  time->advance(40ms);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(service.diagnostics().flushes, 0);
}

TEST_F(SyncServiceTest, AFailedSyncIsNotRecorded) {
  recorder.answer = false;
  request(state("t1"), true);
  recorder.answer = true;
  request(state("t1"));
  time->advance(40ms);
  EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST_F(SyncServiceTest, DisposingCancelsTheWait) {
  synced();
  request(state("t1"));
  service.dispose();
  time->advance(100ms);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(time->activeTimers(), 0);
}

TEST(OutputSignatures, SlideChangesCountOnlyThroughTheirSummary) {
  const auto signature = [](const std::function<void(nlohmann::ordered_json&)>& change) {
    ManagedOutputScene scene = liveScene("t");
    change(*scene.slide);
    return managedOutputSceneContentSignature(scene);
  };
  const QString base = signature([](auto&) {});
  EXPECT_EQ(signature([](auto& s) { s["elements"][0] = {{"type", "text"}}; }), signature([](auto& s) {
              s["elements"][0] = {{"type", "text"}, {"text", "other"}};
            }));
  EXPECT_NE(signature([](auto& s) { s["elements"][0] = {{"type", "text"}}; }), base);
  EXPECT_NE(signature([](auto& s) { s["updatedAt"] = 2; }), base);
  EXPECT_NE(signature([](auto& s) { s["background"]["imageFit"] = "stretch"; }), base);
  EXPECT_EQ(signature([](auto& s) { s["background"]["videoLoop"] = false; }), base);
  // No elements list and an empty one differ.
  EXPECT_NE(signature([](auto& s) { s.erase("elements"); }), base);
  EXPECT_EQ(managedOutputSceneContentSignature(std::nullopt), QString());

  ManagedOutputScene withTransition = liveScene("t");
  withTransition.transition = PresentationTransition{PresentationTransitionType::fade, 5000};
  ManagedOutputScene clampedSame = withTransition;
  clampedSame.transition->durationMs = 2400;
  EXPECT_EQ(managedOutputSceneContentSignature(withTransition), managedOutputSceneContentSignature(clampedSame));
  EXPECT_EQ(outputDisplaySignature(outputDisplay("b", 1920)), "b|1920|0|1920|1080|0");
}

TEST(OutputSignatures, DynamicVideo) {
  using Json = nlohmann::ordered_json;
  struct Case {
    const char* name;
    Json slide;
    bool dynamic;
  };
  const std::vector<Case> cases = {
      {"background video", {{"background", {{"videoPath", "/v.mp4"}}}}, true},
      {"background video key only", {{"background", {{"videoMediaKey", "k"}}}}, true},
      {"background video not autoplaying", {{"background", {{"videoPath", "/v.mp4"}, {"videoAutoplay", false}}}}, false},
      {"spaced video element", {{"elements", {{{"type", " video "}, {"filePath", "/v.mp4"}}}}}, true},
      {"video element without a file", {{"elements", {{{"type", "video"}, {"filePath", "  "}}}}}, false},
      {"video element paused", {{"elements", {{{"type", "video"}, {"filePath", "/v.mp4"}, {"autoplay", false}}}}}, false},
      {"picture", {{"background", {{"imagePath", "/p.png"}}}}, false},
  };
  for (const Case& c : cases) {
    ManagedOutputScene scene;
    scene.slide = c.slide;
    EXPECT_EQ(managedOutputSceneHasDynamicVideo(scene), c.dynamic) << c.name;
  }
  ManagedOutputScene preloading;
  preloading.preloadSlides = {cases[0].slide};
  EXPECT_TRUE(managedOutputSceneHasDynamicVideo(preloading));
  AudienceMediaLayerContent picture;
  picture.path = QStringLiteral("/p.png");
  ManagedOutputScene media;
  media.mediaLayer = picture;
  EXPECT_FALSE(managedOutputSceneHasDynamicVideo(media));
  media.mediaLayer->type = MediaItemType::video;
  EXPECT_TRUE(managedOutputSceneHasDynamicVideo(media));
  EXPECT_FALSE(managedOutputSceneHasDynamicVideo(std::nullopt));
}

}  // namespace
}  // namespace tivro
