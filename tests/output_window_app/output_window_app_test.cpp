/*
 * Drives the window app through its method calls and checks the answers, the host's log and the
 * app's state. Time comes from a fake clock, so delayed work such as the surface rebuild runs only
 * when a test advances it. No native engine or player is supplied, which leaves the drawing to the
 * toolkit path. Tests that hold the set-up or drop the app halfway connect to the call's task,
 * while the others wait for the answer directly.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "features/output_window_app/ui/vovazovor_output_window_app.h"
#include "features/slides/models/slide_channel_value.h"
#include "output_window_app/fake_output_window_host.h"
#include "output_window_app/payload_support.h"
#include "platform/async/fake_time.h"
#include "support/task_wait.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;

// The host and the clock are declared further down but have default initializers, so both exist
// before the constructor's body uses them.
struct AppFixture {
  explicit AppFixture(ManagedOutputRole role = ManagedOutputRole::audience, bool holdSetUp = false,
                      bool nativeVideoPlatformSupported = false) {
    // Set before the app is made, because the wait reads the flag as soon as set-up begins.
    host->holdSetUp = holdSetUp;
    VovazovorOutputWindowApp::Options options;
    options.host = host;
    options.services = {std::make_shared<SlideImageCache>(), nullptr, fileSlideMediaPresence()};
    options.clock = time;
    options.timers = time;
    options.media = {.decode = PictureDecode::synchronous, .fadeIn = false, .playVideo = false};
    options.nativeVideoPlatformSupported = nativeVideoPlatformSupported;
    app = std::make_unique<VovazovorOutputWindowApp>(role, std::move(options));
  }
  // What the app left running (the surface rebuilt after a placement) runs out on the fake
  // clock, so that no test ends with it waiting.
  ~AppFixture() {
    // Dropping the app before advancing the clock means that leftover timers fire with the app
    // already gone.
    app.reset();
    time->advance(10s);
    QCoreApplication::processEvents();
  }

  // Waits for the answer, so it suits only calls that can finish without further help from the
  // test.
  MethodResult call(const QString& method, EncodableValue arguments = {}) {
    return test::await(VovazovorOutputWindowApp::handleWindowMethodCall(app.get(), {method, std::move(arguments)}));
  }
  // Sends exactly the given entries and adds no display or slide, so a test can leave a field out
  // on purpose.
  MethodResult configure(test::Entries entries) {
    return call(QStringLiteral("vovazovor.configure"), EncodableValue(test::mapOf(entries)));
  }

  std::shared_ptr<test::FakeOutputWindowHost> host = std::make_shared<test::FakeOutputWindowHost>();
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  std::unique_ptr<VovazovorOutputWindowApp> app;
};

// In physical pixels this is 1920x1080 at the origin. Placement adds one pixel on each side, which
// gives the rectangle (-1, -1, 1922, 1082) expected below.
const test::Entries kOnDisplay = {
    {"applyDisplay", EncodableValue(true)},  {"x", EncodableValue(std::int32_t(0))},
    {"y", EncodableValue(std::int32_t(0))},  {"width", EncodableValue(std::int32_t(1280))},
    {"height", EncodableValue(std::int32_t(720))}, {"displayScaleFactor", EncodableValue(1.5)}};

// The answer is collected through a callback so the test can look at the log while set-up is still
// held. Until the release, the wait must be the only thing asked of the host.
TEST(OutputWindowApp, AnswersReadyOnlyOnceSetUpHasFinished) {
  AppFixture f(ManagedOutputRole::stage, true);
  std::optional<MethodResult> reply;
  QCoro::connect(VovazovorOutputWindowApp::handleWindowMethodCall(f.app.get(), {QStringLiteral("vovazovor.ready"), {}}),
                 f.app.get(), [&](MethodResult result) { reply = std::move(result); });
  QCoreApplication::processEvents();
  EXPECT_FALSE(reply);
  EXPECT_EQ(f.host->calls, QStringList{QStringLiteral("waitUntilReadyToShow")});
  f.host->setUpReleased.complete();
  QCoreApplication::processEvents();
  ASSERT_TRUE(reply && reply->isSuccess());
  EXPECT_EQ(reply->value.value(u"ready"), EncodableValue(true));
  EXPECT_EQ(reply->value.value(u"role"), EncodableValue(QStringLiteral("stage")));
  // Set up hidden and transparent, then made a projector window.
  EXPECT_EQ(f.host->calls, (QStringList{"waitUntilReadyToShow", "hide", "opacity 0", "transparent", "nonInteractive",
                                        "frameless"}));
}

// The app is destroyed while its configure is suspended in set-up, then the set-up is released.
// Whatever resumes must notice that the app is gone and neither place nor show the window.
TEST(OutputWindowApp, AWindowGoneDuringSetUpOrPlacementTouchesNothing) {
  AppFixture f(ManagedOutputRole::audience, true);
  std::optional<MethodResult> reply;
  // The callback's context is the application object, because the app itself is destroyed before
  // the task can finish.
  QCoro::connect(VovazovorOutputWindowApp::handleWindowMethodCall(f.app.get(), {QStringLiteral("vovazovor.configure"),
                                                                                EncodableValue(test::mapOf(kOnDisplay))}),
                 QCoreApplication::instance(), [&](MethodResult result) { reply = std::move(result); });
  f.app.reset();
  f.host->setUpReleased.complete();
  // Long enough to pass the delays of a surface rebuild, had one been scheduled.
  f.time->advance(3000ms);
  QCoreApplication::processEvents();
  EXPECT_EQ(f.host->count("coverDisplay"), 0);
  EXPECT_EQ(f.host->count("show"), 0);
}

// The first configure does not ask for a placement and the second lacks "y". Both still succeed
// and mark the app as configured, but the window is neither placed nor shown.
TEST(OutputWindowApp, PlacesItselfOnlyWhenAskedWithUsableBounds) {
  AppFixture f;
  EXPECT_TRUE(f.configure({{"applyDisplay", EncodableValue(false)}, {"x", EncodableValue(std::int32_t(0))},
                           {"y", EncodableValue(std::int32_t(0))}, {"width", EncodableValue(std::int32_t(1280))},
                           {"height", EncodableValue(std::int32_t(720))}})
                  .isSuccess());
  EXPECT_TRUE(f.configure({{"applyDisplay", EncodableValue(true)}, {"x", EncodableValue(std::int32_t(0))},
                           {"width", EncodableValue(std::int32_t(1280))}, {"height", EncodableValue(std::int32_t(720))}})
                  .isSuccess());
  EXPECT_EQ(f.host->count("coverDisplay"), 0);
  EXPECT_FALSE(f.app->state().shown);
  EXPECT_TRUE(f.app->state().configured);

  EXPECT_TRUE(f.configure(kOnDisplay).isSuccess());
  ASSERT_EQ(f.host->covered.size(), 1u);
  EXPECT_EQ(f.host->covered[0], QRectF(-1, -1, 1922, 1082));
  EXPECT_EQ(f.host->count("show"), 1);
  EXPECT_EQ(f.host->count("opacity 1"), 1);
  EXPECT_EQ(f.host->count("ignoreMouse 1"), 1);
  EXPECT_EQ(f.host->count("skipTaskbar 1"), 1);
  // Covering the display succeeded, so the fallback of setting the bounds directly is not used.
  EXPECT_EQ(f.host->count("setBounds"), 0);
  EXPECT_TRUE(f.app->state().shown);
  EXPECT_EQ(f.app->state().lastAppliedBounds, QRectF(-1, -1, 1922, 1082));

  // The same rectangle again does not touch the window.
  f.configure(kOnDisplay);
  // The clock has not moved, so a rebuild cannot have added a call, and the count shows the
  // repeated rectangle being skipped.
  EXPECT_EQ(f.host->count("coverDisplay"), 1);
}

// When the host refuses to cover the display, the same enlarged rectangle is set as plain bounds,
// and the window is told not to stay on top.
TEST(OutputWindowApp, SetsItsOwnBoundsWhenTheDisplayCannotBeCovered) {
  AppFixture f;
  f.host->coverAnswer = false;
  f.configure(kOnDisplay);
  ASSERT_EQ(f.host->bounds.size(), 1u);
  EXPECT_EQ(f.host->bounds[0], QRectF(-1, -1, 1922, 1082));
  EXPECT_EQ(f.host->count("alwaysOnTop 0"), 1);
}

// Steps through the rebuild: nothing up to 599 ms, a rectangle one pixel lower in height at 600
// ms, the full one again at 660 ms. The changed height makes the second call a real resize. One
// more such pair follows, for five calls in all.
TEST(OutputWindowApp, RebuildsItsSurfaceAfterPlacement) {
  AppFixture f;
  f.configure(kOnDisplay);
  f.time->advance(599ms);
  EXPECT_EQ(f.host->covered.size(), 1u);
  f.time->advance(1ms);
  ASSERT_EQ(f.host->covered.size(), 2u);
  EXPECT_EQ(f.host->covered[1], QRectF(-1, -1, 1922, 1081));  // one pixel short
  f.time->advance(60ms);
  ASSERT_EQ(f.host->covered.size(), 3u);
  EXPECT_EQ(f.host->covered[2], QRectF(-1, -1, 1922, 1082));
  f.time->advance(2000ms);
  EXPECT_EQ(f.host->covered.size(), 5u);
}

// Moved before the first placement's surface was rebuilt: the window stays where it was moved.
TEST(OutputWindowApp, AnOlderPlacementNeverTakesTheWindowBack) {
  AppFixture f;
  f.configure(kOnDisplay);
  // Halfway to the first placement's rebuild, which is due at 600 ms.
  f.time->advance(300ms);
  f.configure({{"applyDisplay", EncodableValue(true)}, {"x", EncodableValue(std::int32_t(1280))},
               {"y", EncodableValue(std::int32_t(0))}, {"width", EncodableValue(std::int32_t(1280))},
               {"height", EncodableValue(std::int32_t(720))}, {"displayScaleFactor", EncodableValue(1.5)}});
  const size_t before = f.host->covered.size();
  // Two calls mean two placements and no rebuild so far, so each later entry comes from a rebuild.
  ASSERT_EQ(before, 2u);
  const double movedTo = f.host->covered[1].x();
  EXPECT_NE(movedTo, f.host->covered[0].x());
  // Passes the due times of both placements: 300 ms from here for the first and 600 ms for the
  // second.
  f.time->advance(3000ms);
  ASSERT_GT(f.host->covered.size(), before) << "the moved window's surface is rebuilt";
  for (size_t i = before; i < f.host->covered.size(); ++i) EXPECT_EQ(f.host->covered[i].x(), movedTo) << i;
}

// A text where a number belongs fails the whole payload. The title sent with it must not be taken
// over, so the fields have to be read before any content changes.
TEST(OutputWindowApp, ABadNumericFieldFailsTheCallAndKeepsTheContent) {
  AppFixture f;
  f.configure({{"title", EncodableValue(QStringLiteral("First"))}});
  const MethodResult failed = f.configure({{"title", EncodableValue(QStringLiteral("Second"))},
                                           {"transitionDurationMs", EncodableValue(QStringLiteral("fast"))}});
  EXPECT_TRUE(failed.isError());
  EXPECT_EQ(f.app->state().content.title, QStringLiteral("First"));
}

// An unknown method is answered with success and a null value, and must neither configure nor
// close the window.
TEST(OutputWindowApp, UnknownMethodsAndCloseAnswerNull) {
  AppFixture f;
  const MethodResult unknown = f.call(QStringLiteral("vovazovor.dance"));
  EXPECT_TRUE(unknown.isSuccess());
  EXPECT_TRUE(unknown.value.isNull());
  EXPECT_FALSE(f.app->state().configured);
  EXPECT_EQ(f.host->count("close"), 0);
  EXPECT_TRUE(f.call(QStringLiteral("vovazovor.close")).isSuccess());
  EXPECT_EQ(f.host->count("close"), 1);
}

// Both rounds end on the toolkit path and differ only in the reason. An unsupported platform is
// named as such; a supported one without players reports that native video is unavailable.
TEST(OutputWindowApp, AudienceSyncsPickTheToolkitPathWithoutANativeEngine) {
  for (const bool supported : {false, true}) {
    AppFixture f(ManagedOutputRole::audience, false, supported);
    Slide slide;
    slide.id = QStringLiteral("slide_1");
    slide.background.videoPath = QStringLiteral("/nowhere/bg.mp4");
    f.configure({{"slide", slideChannelValue(slide)},
                 {"slidesLayerActive", EncodableValue(true)},
                 {"activationToken", EncodableValue(QStringLiteral("token-1"))}});
    const VovazovorOutputWindowAppState& state = f.app->state();
    ASSERT_TRUE(state.lastPacket);
    EXPECT_EQ(state.lastPacket->realizationPath, AudienceRenderRealizationPath::toolkitFallback);
    ASSERT_TRUE(state.lastDescriptor);
    // The scene id is built from the activation token, not from the slide's id "slide_1".
    EXPECT_EQ(state.lastDescriptor->sceneId, QStringLiteral("presentation:token-1"));
    EXPECT_EQ(state.backgroundDecision.renderPath, AudienceBackgroundVideoRenderPath::toolkitFallback);
    EXPECT_EQ(state.backgroundDecision.fallbackReason,
              supported ? QStringLiteral("nativeVideoUnavailable") : QStringLiteral("unsupportedPlatform"));
    EXPECT_EQ(state.syncGeneration, 1);
  }
}

// A stage window ignores the overlay flag and starts no timer. For the audience the flag starts
// the refresh, and a configure without it must clear the data and stop the timer.
TEST(OutputWindowApp, DiagnosticsRunOnlyForTheAudience) {
  AppFixture stage(ManagedOutputRole::stage);
  stage.configure({{"vovazovorDiagnosticsOverlayEnabled", EncodableValue(true)}});
  EXPECT_FALSE(stage.app->buildDiagnosticsOverlayData());
  EXPECT_EQ(stage.time->activeTimers(), 0);

  AppFixture audience;
  audience.configure({{"vovazovorDiagnosticsOverlayEnabled", EncodableValue(true)},
                      {"screenName", EncodableValue(QStringLiteral("Display 2"))},
                      {"width", EncodableValue(std::int32_t(1280))},
                      {"height", EncodableValue(std::int32_t(720))},
                      {"displayScaleFactor", EncodableValue(1.25)}});
  const auto data = audience.app->buildDiagnosticsOverlayData();
  ASSERT_TRUE(data);
  ASSERT_EQ(data->lines.size(), 9);
  // The pixel size is the logical size times the scale: 1280 x 1.25 = 1600 and 720 x 1.25 = 900.
  EXPECT_EQ(data->lines[1], QStringLiteral("Output: Display 2  1280x720 logical  @ 1.25x -> 1600x900 px"));
  EXPECT_EQ(data->cardData.displayLabel, QStringLiteral("Display 2 \u00B7 1600\u00D7900"));
  EXPECT_TRUE(audience.app->state().diagnosticsData);
  audience.configure({});
  EXPECT_FALSE(audience.app->state().diagnosticsData);
  // No placement was asked for, so a timer still active here could not be blamed on a surface
  // rebuild.
  EXPECT_EQ(audience.time->activeTimers(), 0);
}

}  // namespace
}  // namespace tivro
