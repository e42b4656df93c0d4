// NDI output: the runtime library bound at run time (against a stand-in library that records
// what it is given), the sender worker's messages, and the controller that renders the audience
// scene into frames on fake time.
#include "features/output_windows/ndi/ndi_audience_output_controller.h"
#include "features/output_windows/ndi/ndi_native_bridge.h"
#include "features/output_windows/ndi/ndi_sender_runtime.h"
#include "fake_ndi/fake_ndi_record.h"
#include "platform/async/fake_time.h"
#include "platform/log/logged_task.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace tivro {
namespace {

using namespace std::chrono_literals;

// The stand-in's records, through the same loaded copy the bridge uses.
struct FakeRuntime {
  // The handle is never closed, so the library stays loaded and its records can be read for as
  // long as the process runs. Those records outlive a single test, so a test that counts calls
  // must call reset first.
  void* handle = dlopen(TIVRO_FAKE_NDI_RUNTIME, RTLD_NOW);
  void reset(bool initializeFails = false, bool createFails = false) {
    // dlsym gives an untyped address, so the cast has to repeat the exported function's C
    // signature exactly; the two bools convert to its int parameters.
    reinterpret_cast<void (*)(int, int)>(dlsym(handle, "fake_ndi_reset"))(initializeFails, createFails);
  }
  FakeNdiRecord record() const {
    // The snapshot is a copy taken at this moment. A test has to call record() again after further
    // sends, since an earlier copy does not change.
    FakeNdiRecord r{};
    reinterpret_cast<void (*)(FakeNdiRecord*)>(dlsym(handle, "fake_ndi_snapshot"))(&r);
    return r;
  }
};

// Stands in for the process environment. The map is captured by value because the bridge may call
// the function after the argument is gone; a name not in the map gives a null string, like a
// variable that is not set.
LoadedNdiNativeBridge::Environment environment(QHash<QString, QString> values) {
  return [values](const char* name) { return values.value(QString::fromLatin1(name)); };
}

// Repeats one 4-byte pixel width × height times, so 1920 × 1080 gives 8,294,400 bytes. Callers
// pass the pixel with an explicit length of 4, because a QByteArray made from a bare literal would
// end at its first zero byte, as in opaque red.
QByteArray pixels(qint64 width, qint64 height, QByteArray pixel) {
  QByteArray bytes;
  bytes.reserve(width * height * 4);
  for (qint64 i = 0; i < width * height; ++i) bytes.append(pixel);
  return bytes;
}

// Fills the stack below the caller with set bytes, as earlier calls leave it in a running program.
[[gnu::noinline]] void scribbleStack() {
  // Without volatile these writes could be dropped as having no effect, and without noinline the
  // array would lie in the caller's own frame rather than in the stack space that the next call
  // reuses.
  volatile unsigned char junk[4096];
  for (auto& byte : junk) byte = 0xa5;
}

// The candidates are tried in order: the explicit path, trimmed and skipped when blank, then the
// library's name inside the configured folder, and last the bare name, which is left to the system
// loader's own search.
TEST(NdiNativeBridge, RuntimeCandidatesAndLoading) {
  EXPECT_EQ(LoadedNdiNativeBridge::runtimeCandidates(environment({{"NDI_RUNTIME_PATH", " /opt/x.so "}})),
            (QStringList{"/opt/x.so", "libndi.so.5"}));
  EXPECT_EQ(LoadedNdiNativeBridge::runtimeCandidates(environment({{"NDI_RUNTIME_PATH", "   "}, {"NDI_RUNTIME_DIR_V5", "/ndi"}})),
            (QStringList{"/ndi/libndi.so.5", "libndi.so.5"}));

  // A missing file first, then the folder holding the runtime.
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::copy(TIVRO_FAKE_NDI_RUNTIME, dir.filePath("libndi.so.5")));
  LoadedNdiNativeBridge fromFolder(environment({{"NDI_RUNTIME_PATH", dir.filePath("missing.so")}, {"NDI_RUNTIME_DIR_V5", dir.path()}}));
  EXPECT_TRUE(fromFolder.availability().sdkAvailable);
  EXPECT_EQ(fromFolder.availability().runtimePath, dir.filePath("libndi.so.5"));

  // The bare library name is still a candidate after the missing file, so this part holds only on
  // a machine whose loader finds no such library by itself.
  LoadedNdiNativeBridge none(environment({{"NDI_RUNTIME_PATH", dir.filePath("missing.so")}}));
  EXPECT_FALSE(none.availability().sdkAvailable);
  EXPECT_EQ(none.availability().error, kNdiRuntimeNotFound);
  try {
    none.createSender("x");
    ADD_FAILURE() << "created a sender without a runtime";
  } catch (const NdiBridgeError& error) {
    // The thrown text has a prefix that availability().error does not have, so the two are
    // compared separately.
    EXPECT_EQ(error.text(), "Bad state: " + kNdiRuntimeNotFound);
  }
}

TEST(NdiNativeBridge, SendersFramesAndShutdown) {
  FakeRuntime fake;
  // Returning the temporary directly builds the bridge in the caller's variable, so the bridge
  // need not be copyable or movable.
  const auto bridgeOnFake = [] { return LoadedNdiNativeBridge(environment({{"NDI_RUNTIME_PATH", TIVRO_FAKE_NDI_RUNTIME}})); };
  // Turns the expected exception into its text. If createSender succeeds the result is a null
  // string, which matches neither message, so a missing failure cannot pass unnoticed.
  const auto failure = [](LoadedNdiNativeBridge& bridge) {
    try {
      bridge.createSender("x");
    } catch (const NdiBridgeError& error) {
      return QString::fromStdString(error.what());
    }
    return QString();
  };
  fake.reset(true, false);
  LoadedNdiNativeBridge failsInit = bridgeOnFake();
  EXPECT_EQ(failure(failsInit), "NDI runtime failed to initialize.");
  fake.reset(false, true);
  LoadedNdiNativeBridge failsCreate = bridgeOnFake();
  EXPECT_EQ(failure(failsCreate), "NDI sender creation failed.");

  // Clears the failure flags and the counts, so the totals below belong to this bridge alone. The
  // two failing bridges live until the end of the test, and whatever their destructors do comes
  // after the last snapshot.
  fake.reset();
  LoadedNdiNativeBridge bridge = bridgeOnFake();
  scribbleStack();  // leaves set bytes where the description will be built
  const NdiSenderHandle sender = bridge.createSender(QStringLiteral("Chapel · Audience"));
  FakeNdiRecord r = fake.record();
  EXPECT_STREQ(r.sender_name, "Chapel · Audience");
  EXPECT_EQ(r.clock_video, 1);
  EXPECT_EQ(r.groups_null, 1);
  // Setting a struct's members one by one does not have to set the padding between them. After
  // scribbleStack that padding would hold 0xa5 unless the bridge clears the whole description
  // first.
  EXPECT_EQ(r.create_padding_nonzero, 0);

  const QByteArray big = pixels(1920, 1080, QByteArray("\x01\x02\x03\xff", 4));
  bridge.sendVideoFrame({1920, 1080, 30000, 1001, big}, sender);
  bridge.sendVideoFrame({1920, 1080, 30000, 1001, big}, sender);
  EXPECT_EQ(bridge.pixelCopies(), 1);  // the same pixels are copied once
  // This constructor makes a deep copy, so the bytes are equal but lie in another buffer. The
  // count going up shows that the bridge recognises repeated pixels by their buffer; a comparison
  // of contents would have left it at 1.
  bridge.sendVideoFrame({1920, 1080, 30000, 1001, QByteArray(big.constData(), big.size())}, sender);
  EXPECT_EQ(bridge.pixelCopies(), 2);  // new pixels of the same size are copied again
  r = fake.record();
  EXPECT_EQ(r.frames_sent, 3);
  EXPECT_EQ(r.fourcc, 0x41524742);
  EXPECT_EQ(r.frame_format_type, 1);
  EXPECT_EQ(r.timecode, INT64_MAX);
  // The stride is the row's width in bytes without padding: 1920 × 4 = 7680 here, and 1280 × 4 =
  // 5120 for the smaller frame below.
  EXPECT_EQ(r.line_stride, 7680);

  // This frame needs 1280 × 720 × 4 = 3,686,400 bytes, which fits into the 8,294,400 already
  // allocated. Its first byte is 9 where the old frame had 1, so the check below also shows that
  // the kept buffer was really overwritten.
  bridge.sendVideoFrame({1280, 720, 60, 1, pixels(1280, 720, QByteArray("\x09\x08\x07\xff", 4))}, sender);
  r = fake.record();
  EXPECT_EQ(r.xres, 1280);
  EXPECT_EQ(r.line_stride, 5120);
  EXPECT_FLOAT_EQ(r.aspect, 16.0f / 9.0f);
  EXPECT_EQ(r.frame_rate_n, 60);
  EXPECT_EQ(r.first_pixel[0], 9);
  EXPECT_EQ(bridge.pixelCapacity(), big.size());  // the larger buffer stays

  bridge.destroySender(sender);
  bridge.shutdown();
  // Creating a sender after a shutdown has to bring the library up again by itself. The snapshot
  // is taken before the second shutdown, so this second sender is not yet in the destroy counts
  // and both are still 1.
  bridge.createSender("again");
  r = fake.record();
  EXPECT_EQ(r.sender_destroy_calls, 1);
  EXPECT_EQ(r.destroy_calls, 1);
  EXPECT_EQ(r.initialize_calls, 2);  // initialised again after the shutdown
  bridge.shutdown();
}

TEST(NdiSenderWorker, MessagesFramesAndRelease) {
  // The interval is rounded to the nearest microsecond: 1001 / 30000 s is 33,366.67 µs and becomes
  // 33,367, while 1001 / 60000 s is 16,683.33 µs and becomes 16,683.
  EXPECT_EQ(ndiFrameIntervalUs(30000, 1001), 33367);
  EXPECT_EQ(ndiFrameIntervalUs(60000, 1001), 16683);
  // Frames are due at exact multiples of the period, never at a rounded period added up.
  struct Due {
    qint64 tick, numerator, denominator, ns;
  };
  // Tick 2 separates the two methods: the exact offset is 66,733,333 ns, while twice the rounded
  // 33,366,667 is 66,733,334. By tick 30000 the error would have grown to 10 µs. The hour-long row
  // also tests the range: 216,000,000 × 1001 × 1,000,000,000 is about 2.2e20, far beyond a qint64,
  // so a plain 64-bit product would overflow.
  for (const Due& due : {Due{1, 30000, 1001, 33'366'667}, Due{2, 30000, 1001, 66'733'333}, Due{3, 30000, 1001, 100'100'000},
                         Due{30000, 30000, 1001, 1'001'000'000'000}, Due{1, 60000, 1001, 16'683'333},
                         Due{60000 * 3600, 60000, 1001, 3'603'600'000'000'000}, Due{25, 25, 1, 1'000'000'000}})
    EXPECT_EQ(ndiTickOffsetNs(due.tick, due.numerator, due.denominator), due.ns) << due.tick << " at " << due.numerator;
  // The first and third bytes of each whole pixel change places. The two bytes left over at the
  // end do not make a pixel and pass through unchanged.
  EXPECT_EQ(rgbaToBgra(QByteArray("\x01\x02\x03\x04\x05\x06", 6)), QByteArray("\x03\x02\x01\x04\x05\x06", 6));

  FakeRuntime fake;
  fake.reset();
  WorkerNdiSenderRuntime runtime(
      [] { return std::make_unique<LoadedNdiNativeBridge>(environment({{"NDI_RUNTIME_PATH", TIVRO_FAKE_NDI_RUNTIME}})); });
  runLogged(runtime.stop(), "test");
  EXPECT_FALSE(runtime.hasWorker());  // stop never starts a worker

  std::vector<NdiSenderRuntimeEvent> events;
  auto sub = runtime.events().listen([&](const NdiSenderRuntimeEvent& e) { events.push_back(e); });
  // The command carries neither a name nor a rate, so the defaults apply; the sender's name
  // checked below is the default one.
  runtime.sendCommand({{"type", "start"}});
  ASSERT_TRUE(test::waitUntil([&] { return events.size() >= 4; }));
  using T = NdiSenderRuntimeEventType;
  // A start first reports a clean slate, stopped with a count of 0, and then started with 0 again.
  // Comparing the whole list also catches an extra event, which the wait for at least four would
  // let through.
  const std::vector<NdiSenderRuntimeEvent> expected{
      {T::stopped}, {T::frameCount, 0, std::nullopt}, {T::started}, {T::frameCount, 0, std::nullopt}};
  EXPECT_EQ(events, expected);
  EXPECT_STREQ(fake.record().sender_name, "Tivro - Audience");

  // A frame with a decimal width is dropped; an RGBA frame arrives as BGRA at the sender's rate.
  QVariantMap bad{{"type", "frame"}, {"width", 2.5}, {"height", qint64(1)}, {"frameRateNumerator", qint64(30)},
                  {"frameRateDenominator", qint64(1)}, {"bytes", QByteArray(8, 'x')}, {"format", "bgra8888"}};
  runtime.sendCommand(bad);
  // The condition never holds, so this is simply a wait of the full 100 ms. At 30 frames a second
  // about three frames would fit into it, which gives the zero below its meaning.
  test::waitUntil([] { return false; }, 100ms);
  EXPECT_EQ(fake.record().frames_sent, 0);
  runLogged(runtime.updateFrame({.width = 4, .height = 2, .frameRateNumerator = 30, .frameRateDenominator = 1,
                                 .bytes = pixels(4, 2, QByteArray("\xff\x00\x00\xff", 4)),
                                 .format = NdiSenderFrameFormat::rgba8888}),
            "test");
  // One updateFrame call leads to three or more sends, because the worker goes on repeating the
  // last frame it was given.
  ASSERT_TRUE(test::waitUntil([&] { return fake.record().frames_sent >= 3; }));
  FakeNdiRecord r = fake.record();
  // The source pixel is opaque red, ff 00 00 ff in RGBA; with red and blue exchanged it is 0, 0,
  // 255, 255.
  EXPECT_EQ((std::array<int, 4>{r.first_pixel[0], r.first_pixel[1], r.first_pixel[2], r.first_pixel[3]}),
            (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(r.xres, 4);
  ASSERT_TRUE(test::waitUntil([&] {
    return std::any_of(events.begin(), events.end(), [](const auto& e) { return e.count.value_or(0) >= 1; });
  }));

  // Ending the worker destroys the sender and deinitialises the library before the thread ends.
  runtime.releaseResources();
  EXPECT_FALSE(runtime.hasWorker());
  // There is no wait before this snapshot: releaseResources may return only when the worker has
  // finished its clean-up, otherwise these counts could still be 0.
  r = fake.record();
  EXPECT_EQ(r.sender_destroy_calls, 1);
  EXPECT_EQ(r.destroy_calls, 1);
}

// Controller

class RecordingRuntime final : public NdiSenderRuntime {
 public:
  // Lets a test speak as the worker. The methods below only record their calls and send nothing
  // here, so the controller learns of a started sender only when the test sends that event itself.
  Broadcast<NdiSenderRuntimeEvent> bus;
  std::vector<std::pair<NdiFrameRatePreset, QString>> starts;
  std::vector<NdiSenderFrame> frames;
  int stops = 0;
  int releases = 0;
  Broadcast<NdiSenderRuntimeEvent>& events() override { return bus; }
  // QCoro tasks run at once up to their first suspension, so the call is recorded even if the
  // caller never awaits the task.
  QCoro::Task<> start(NdiFrameRatePreset preset, QString name) override {
    starts.emplace_back(preset, name);
    co_return;
  }
  QCoro::Task<> updateFrame(NdiSenderFrame frame) override {
    frames.push_back(std::move(frame));
    co_return;
  }
  QCoro::Task<> stop() override {
    ++stops;
    co_return;
  }
  void releaseResources() override { ++releases; }
  void dispose() override {}
};

// Renders take 50 ms of fake time.
class SlowRenderer final : public ManagedOutputFrameRenderer {
 public:
  explicit SlowRenderer(std::shared_ptr<FakeClock> time) : time_(std::move(time)) {}
  int renders = 0;
  std::vector<QString> titles;
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSceneFrame(std::optional<ManagedOutputScene> scene,
                                                                  SceneFrameOptions options) override {
    // The count and the title are recorded before the wait, so a render that is still under way is
    // already included.
    ++renders;
    titles.push_back(scene ? scene->title : QString());
    QCoro::Task<> waiting = time_->sleep(50ms);
    co_await std::move(waiting);
    const QSizeF size = options.logicalSize.value_or(QSizeF(1920, 1080));
    co_return ManagedOutputFrame{qint64(size.width()), qint64(size.height()),
                                 QByteArray(qsizetype(size.width() * size.height() * 4), 'x'), options.format};
  }
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSlideFrame(std::optional<Slide>) override { co_return std::nullopt; }

 private:
  std::shared_ptr<FakeClock> time_;
};

// Renders a scene at once as one colour, its title's.
class ColourRenderer final : public ManagedOutputFrameRenderer {
 public:
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSceneFrame(std::optional<ManagedOutputScene> scene,
                                                                  SceneFrameOptions options) override {
    // The title has to be a colour name that QColor knows. Nothing is awaited here, so the picture
    // is complete as soon as the call returns.
    const QColor colour(scene ? scene->title : QStringLiteral("black"));
    const QSizeF size = options.logicalSize.value_or(QSizeF(1920, 1080));
    const char pixel[4] = {char(colour.red()), char(colour.green()), char(colour.blue()), '\xff'};
    co_return ManagedOutputFrame{qint64(size.width()), qint64(size.height()),
                                 pixels(qint64(size.width()), qint64(size.height()), QByteArray(pixel, 4)),
                                 options.format};
  }
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSlideFrame(std::optional<Slide>) override { co_return std::nullopt; }
};

// Only the availability matters to the controller tests: their frames go to RecordingRuntime, so
// the sender methods have nothing to do.
class AvailableBridge final : public NdiNativeBridge {
 public:
  bool available = true;
  NdiRuntimeAvailability availability() const override {
    return available ? NdiRuntimeAvailability{.sdkAvailable = true, .runtimePath = "/opt/libndi.so.5"}
                     : NdiRuntimeAvailability{.error = kNdiRuntimeNotFound};
  }
  NdiSenderHandle createSender(const QString&) override { return {}; }
  void destroySender(NdiSenderHandle) override {}
  void sendVideoFrame(const NdiVideoFramePayload&, NdiSenderHandle) override {}
  void shutdown() override {}
};

// The order of the members matters: the renderer is built from the clock, and the container,
// declared after the fakes, is destroyed before them. The controller pointer refers to an object
// that the container owns and is valid only as long as the container is.
struct ControllerRig {
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  std::shared_ptr<AvailableBridge> bridge = std::make_shared<AvailableBridge>();
  std::shared_ptr<RecordingRuntime> runtime = std::make_shared<RecordingRuntime>();
  std::shared_ptr<SlowRenderer> renderer = std::make_shared<SlowRenderer>(time);
  std::unique_ptr<ProviderContainer> container;
  NdiAudienceOutputController* controller = nullptr;
  NdiOutputSettings settings{.audienceEnabled = true};

  // `frames`: the renderer in place of the slow one.
  explicit ControllerRig(bool available = true, std::shared_ptr<ManagedOutputFrameRenderer> frames = nullptr) {
    // Has to be set before the controller is read below, as the controller may ask for
    // availability while it is being created.
    bridge->available = available;
    std::vector<Override> overrides = fakeTimeOverrides(time);
    overrides.push_back(ndiNativeBridgeProvider.overrideWithValue(bridge));
    overrides.push_back(ndiSenderRuntimeProvider.overrideWithValue(runtime));
    overrides.push_back(managedOutputFrameRendererProvider.overrideWithValue(
        frames ? std::move(frames) : std::shared_ptr<ManagedOutputFrameRenderer>(renderer)));
    container = std::make_unique<ProviderContainer>(std::move(overrides));
    controller = &container->read(ndiAudienceOutputControllerProvider.controller());
  }
  NdiAudienceOutputState state() const { return container->read(ndiAudienceOutputControllerProvider); }
  std::optional<ManagedOutputScene> scene{};
  // As the settings listener does: the settings, then the scene again.
  void apply() {
    controller->applySettings(settings);
    controller->applyLiveScene(scene);
    test::drainEvents();
  }
  // Remembers the scene so that a later apply() repeats it. Events are not drained here, so
  // several calls in a row reach the controller with no event loop turn between them.
  void show(ManagedOutputScene next) {
    scene = next;
    controller->applyLiveScene(std::move(next));
  }
  void started() {
    runtime->bus.send({NdiSenderRuntimeEventType::started});
    test::drainEvents();
  }
  // Moving the clock makes sleeping tasks due; draining the events then lets what they set off run
  // before the test looks at the result.
  void advance(std::chrono::milliseconds by) {
    time->advance(by);
    test::drainEvents();
  }
};

ManagedOutputScene stillScene(const QString& title) {
  ManagedOutputScene scene;
  scene.title = title;
  scene.body = title;
  return scene;
}

// The clip's path need not exist, since the test renderers never open it. The video media layer is
// what makes the controller keep refreshing the scene.
ManagedOutputScene videoScene() {
  ManagedOutputScene scene = stillScene("video");
  scene.mediaLayer = AudienceMediaLayerContent{.key = "clip", .type = MediaItemType::video, .path = "/clip.mp4"};
  return scene;
}

TEST(NdiAudienceOutput, BlackFramesStillScenesAndRestarts) {
  ControllerRig rig;
  rig.settings.senderName = "  Chapel  ";
  rig.apply();
  ASSERT_EQ(rig.runtime->starts.size(), 1u);
  EXPECT_EQ(rig.runtime->starts[0].second, "Chapel");
  // Without a scene: black 1920 x 1080 BGRA, alpha 255, not rendered.
  ASSERT_EQ(rig.runtime->frames.size(), 1u);
  // A reference into the vector, which a later push may invalidate, so it is used only before the
  // next frame arrives.
  const NdiSenderFrame& black = rig.runtime->frames[0];
  EXPECT_EQ(black.width, 1920);
  EXPECT_EQ(black.format, NdiSenderFrameFormat::bgra8888);
  EXPECT_EQ(black.bytes.size(), 1920 * 1080 * 4);
  EXPECT_EQ(black.bytes.mid(0, 8), QByteArray("\0\0\0\xff\0\0\0\xff", 8));
  EXPECT_EQ(rig.renderer->renders, 0);

  // A scene that comes while the sender starts reaches it once it has started.
  rig.scene = stillScene("A");
  rig.controller->applyLiveScene(rig.scene);
  rig.started();
  EXPECT_TRUE(rig.state().senderRunning);
  // 50 ms is exactly one render of SlowRenderer.
  rig.advance(50ms);
  ASSERT_EQ(rig.renderer->renders, 1);
  rig.show(stillScene("A"));
  rig.advance(50ms);
  rig.show(stillScene("A"));
  rig.advance(50ms);
  EXPECT_EQ(rig.renderer->renders, 1);  // the same still scene is rendered once
  EXPECT_EQ(rig.runtime->frames.back().format, NdiSenderFrameFormat::rgba8888);
  EXPECT_FALSE(rig.controller->frameLoopActive());

  // Ten changes while one frame renders: exactly one more frame, of the last scene.
  rig.show(stillScene("B0"));
  for (int i = 1; i < 10; ++i) rig.show(stillScene(QStringLiteral("B%1").arg(i)));
  // B0 starts rendering at once, and B1 to B9 arrive while it is busy, each replacing the one that
  // waits. The first step finishes B0 and starts B9, the second finishes B9, and the third would
  // bring out any further render.
  rig.advance(50ms);
  rig.advance(50ms);
  rig.advance(50ms);
  EXPECT_EQ(rig.renderer->titles, (std::vector<QString>{"A", "B0", "B9"}));

  // A new size alone is no restart; a new rate or name is.
  rig.settings.resolutionPreset = NdiResolutionPreset::hd720;
  rig.apply();
  EXPECT_EQ(rig.runtime->starts.size(), 1u);
  rig.advance(50ms);
  EXPECT_EQ(rig.runtime->frames.back().width, 1280);
  rig.settings.frameRatePreset = NdiFrameRatePreset::fps60;
  rig.apply();
  ASSERT_EQ(rig.runtime->starts.size(), 2u);
  EXPECT_EQ(rig.runtime->starts[1].first, NdiFrameRatePreset::fps60);
}

TEST(NdiAudienceOutput, VideoRefreshFollowsTheProfile) {
  struct Case {
    PerformanceProfile profile;
    std::chrono::milliseconds interval;
    qint64 width;
  };
  for (const Case& c : {Case{PerformanceProfile::balanced, 100ms, 1920}, Case{PerformanceProfile::lowSpec, 250ms, 960}}) {
    ControllerRig rig;
    rig.controller->applyPerformanceProfile(c.profile);
    rig.apply();
    rig.started();
    rig.show(videoScene());
    rig.advance(50ms);
    const int before = rig.renderer->renders;
    ASSERT_TRUE(rig.controller->frameLoopActive());
    // Four intervals, 400 ms or 1 s, must bring four renders. If the 50 ms of rendering were added
    // to each interval, only three would fit.
    rig.advance(c.interval * 4);
    EXPECT_EQ(rig.renderer->renders - before, 4) << int(c.profile);
    EXPECT_EQ(rig.runtime->frames.back().width, c.width);

    // The worker's error stops the loop; a later start brings it back.
    rig.runtime->bus.send({NdiSenderRuntimeEventType::error});
    test::drainEvents();
    EXPECT_FALSE(rig.controller->frameLoopActive());
    EXPECT_EQ(rig.state().lastError, "Unknown NDI sender error.");
    rig.started();
    EXPECT_TRUE(rig.controller->frameLoopActive());
    EXPECT_FALSE(rig.state().lastError);
  }
}

// A new activation that comes in by a push is sent as the projector shows it: frames at the NDI
// rate for the transition's length, the outgoing picture moving out to the left and the
// incoming one in from the right; a cut goes at once.
TEST(NdiAudienceOutput, ASlideComesInAcrossTheFramesItSends) {
  ControllerRig rig(true, std::make_shared<ColourRenderer>());
  rig.apply();
  rig.started();
  const auto scene = [](const char* colour, PresentationTransitionType type) {
    ManagedOutputScene next = stillScene(QString::fromLatin1(colour));
    // The token marks an activation. Here it is the colour's name, so showing the same colour
    // twice is one activation and does not play the transition again.
    next.activationToken = QString::fromLatin1(colour);
    next.transition = PresentationTransition{type, 400};
    return next;
  };
  const auto pixelAt = [&](int x) {
    const NdiSenderFrame& frame = rig.runtime->frames.back();
    // Four bytes for each pixel, red first, on row 540: x = 1800 starts at byte (540 × 1920 +
    // 1800) × 4 = 4,154,400.
    const char* p = frame.bytes.constData() + (qsizetype(540) * frame.width + x) * 4;
    return QColor(uchar(p[0]), uchar(p[1]), uchar(p[2]));
  };
  rig.show(scene("red", PresentationTransitionType::cut));
  rig.advance(10ms);
  EXPECT_EQ(pixelAt(1800), QColor(Qt::red));

  rig.show(scene("blue", PresentationTransitionType::slideLeft));
  // 100 of 400 ms is a quarter: with even motion the pictures have moved 480 pixels and meet at x
  // = 1440, so 960 is still red and 1800 is blue. At 300 ms they meet at 480 and 960 has turned
  // blue.
  rig.advance(100ms);
  const std::size_t sent = rig.runtime->frames.size();
  EXPECT_EQ(pixelAt(100), QColor(Qt::red)) << "a quarter of the way the outgoing picture still shows at the left";
  EXPECT_EQ(pixelAt(1800), QColor(Qt::blue)) << "and the incoming one at the right";
  EXPECT_EQ(pixelAt(960), QColor(Qt::red));
  rig.advance(200ms);
  // At least five frames in 200 ms, which is 25 a second or more.
  EXPECT_GT(rig.runtime->frames.size(), sent + 4) << "frames at the NDI rate while it plays";
  EXPECT_EQ(pixelAt(960), QColor(Qt::blue));
  rig.advance(200ms);
  EXPECT_EQ(pixelAt(100), QColor(Qt::blue));
  const std::size_t ended = rig.runtime->frames.size();
  rig.advance(500ms);
  EXPECT_EQ(rig.runtime->frames.size(), ended) << "a still scene is sent once it has come in";

  // The same scene again is sent again from the frame kept of it, whole.
  rig.show(scene("blue", PresentationTransitionType::slideLeft));
  rig.advance(10ms);
  ASSERT_EQ(rig.runtime->frames.size(), ended + 1);
  EXPECT_EQ(rig.runtime->frames.back().bytes.size(), 1920 * 1080 * 4);
  EXPECT_EQ(pixelAt(100), QColor(Qt::blue));

  rig.show(scene("lime", PresentationTransitionType::cut));
  rig.advance(10ms);
  // The colour name lime is pure green, 0, 255, 0, the same as Qt::green; the colour name green is
  // a darker shade.
  EXPECT_EQ(pixelAt(100), QColor(Qt::green));
  EXPECT_EQ(rig.runtime->frames.size(), ended + 2);
}

// Renders a scene's slides layer as its title's colour and, when its body says "message", a
// white box above it at the bottom centre, as the projector's layers part.
class LayeredRenderer final : public ManagedOutputFrameRenderer {
 public:
  QCoro::Task<std::optional<drawn::AudienceFrameParts>> renderSceneParts(std::optional<ManagedOutputScene> scene,
                                                                          SceneFrameOptions options) override {
    const QSize size = options.logicalSize.value_or(QSizeF(1920, 1080)).toSize();
    drawn::AudienceFrameParts parts;
    parts.slide = QImage(size, QImage::Format_ARGB32_Premultiplied);
    parts.slide.fill(QColor(scene ? scene->title : QStringLiteral("black")));
    // Without a message the upper layer stays a null image. The box covers x 800 to 1119 and y 900
    // to 999, so row 950 crosses it and row 540 shows the slides layer alone.
    if (scene && scene->body == u"message") {
      parts.over = QImage(size, QImage::Format_ARGB32_Premultiplied);
      parts.over.fill(Qt::transparent);
      QPainter painter(&parts.over);
      painter.fillRect(QRect(800, 900, 320, 100), Qt::white);
    }
    co_return parts;
  }
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSceneFrame(std::optional<ManagedOutputScene>,
                                                                  SceneFrameOptions) override {
    // No whole frame is given, so the pictures in this test can come only from the separate
    // layers.
    co_return std::nullopt;
  }
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSlideFrame(std::optional<Slide>) override { co_return std::nullopt; }
};

// A layer above the slides (a message) stands still while the slides layer pushes or mixes
// beneath it, as on the projector: one shown before stays in its place, one that comes with the
// new slide is there whole from the first frame.
TEST(NdiAudienceOutput, AMessageStandsStillWhileTheSlidesComeIn) {
  // The incoming slide always has the message; messageBefore says whether the outgoing one had it
  // too. A quarter of the way, a push to the right has covered the left 480 pixels with blue, and
  // a mix holds 255 × 0.75 ≈ 191 of red and 255 × 0.25 ≈ 64 of blue.
  const struct {
    PresentationTransitionType type;
    bool messageBefore;
    int x;
    QColor slideAtQuarter;  // at row 540, a quarter of the way
  } cases[] = {{PresentationTransitionType::slideLeft, true, 100, Qt::red},
               {PresentationTransitionType::slideLeft, true, 1800, Qt::blue},
               {PresentationTransitionType::slideRight, true, 100, Qt::blue},
               {PresentationTransitionType::slideRight, false, 1800, Qt::red},
               {PresentationTransitionType::dissolve, false, 960, QColor(191, 0, 64)},
               {PresentationTransitionType::fade, true, 960, QColor(191, 0, 64)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.type));
    ControllerRig rig(true, std::make_shared<LayeredRenderer>());
    rig.apply();
    rig.started();
    const auto scene = [](const char* colour, PresentationTransitionType type, bool message = true) {
      ManagedOutputScene next = stillScene(QString::fromLatin1(colour));
      if (message) next.body = QStringLiteral("message");
      next.activationToken = QString::fromLatin1(colour);
      next.transition = PresentationTransition{type, 400};
      return next;
    };
    const auto pixelAt = [&](int x, int y) {
      const NdiSenderFrame& frame = rig.runtime->frames.back();
      const char* p = frame.bytes.constData() + (qsizetype(y) * frame.width + x) * 4;
      return QColor(uchar(p[0]), uchar(p[1]), uchar(p[2]));
    };
    rig.show(scene("red", PresentationTransitionType::cut, c.messageBefore));
    rig.advance(10ms);
    EXPECT_EQ(pixelAt(960, 950), c.messageBefore ? QColor(Qt::white) : QColor(Qt::red));
    rig.show(scene("blue", c.type));
    rig.advance(100ms);
    const QColor slide = pixelAt(c.x, 540);
    EXPECT_LE(std::abs(slide.red() - c.slideAtQuarter.red()) + std::abs(slide.blue() - c.slideAtQuarter.blue()), 3)
        << c.x << ": " << slide.name().toStdString();
    // 801 and 1118 lie just inside the box's edges, so even a shift of a few pixels would uncover
    // the slide at one of them.
    for (const int x : {801, 960, 1118}) {
      EXPECT_EQ(pixelAt(x, 950), QColor(Qt::white)) << x << ": the message is neither moved nor faded";
    }
    EXPECT_EQ(pixelAt(700, 950), pixelAt(700, 540)) << "and nothing of it shows beside its place";
  }
}

TEST(NdiAudienceOutput, MissingRuntimeAndSwitchingOff) {
  ControllerRig rig(false);
  const int releasedAtCreation = rig.runtime->releases;  // the stored settings start with NDI off
  rig.apply();
  EXPECT_FALSE(rig.state().sdkAvailable);
  EXPECT_EQ(rig.state().lastError, kNdiRuntimeNotFound);
  EXPECT_TRUE(rig.runtime->starts.empty());
  EXPECT_EQ(rig.runtime->releases, releasedAtCreation);  // NDI still on: nothing started, nothing ended

  // The runtime turns up while the program runs: applying the same settings again is enough, as
  // availability is asked for anew.
  rig.bridge->available = true;
  rig.apply();
  rig.started();
  rig.runtime->bus.send({NdiSenderRuntimeEventType::frameCount, 31, std::nullopt});
  test::drainEvents();
  EXPECT_EQ(rig.state().publishedFrameCount, 31);
  rig.settings.audienceEnabled = false;
  // Switching off clears the running flag, the error and the frame count in the state, and
  // releases the worker exactly once.
  rig.apply();
  EXPECT_FALSE(rig.state().senderRunning);
  EXPECT_FALSE(rig.state().lastError);
  EXPECT_EQ(rig.state().publishedFrameCount, 0);
  EXPECT_EQ(rig.runtime->releases, releasedAtCreation + 1);
}

}  // namespace
}  // namespace tivro
