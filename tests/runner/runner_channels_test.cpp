/*
 * Calls the runner's platform channels by name from the application's end of a messenger pair and
 * checks both the answer and what became of the window. Each test creates the channel it needs on
 * the platform end, bound to a window by handle, and keeps it in a local while the calls run.
 * Refused input is answered with false and leaves the window as it was, while an unknown method
 * name is answered as not implemented. Several tests then destroy the window and call again, since
 * a channel must go on answering without it.
 */
#include "platform/channel/binary_messenger.h"
#include "platform/channel/method_channel.h"
#include "platform/channel_test_support.h"
#include "platform/os/window_handles.h"
#include "runner/gpu_preference.h"
#include "runner/main_window.h"
#include "runner/placement_record.h"
#include "runner/project.h"
#include "runner/runner_channels.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace tivro;
using namespace tivro::runner;

namespace {

// The application end calls; the platform end serves the runner's channels.
class RunnerChannels : public ::testing::Test {
 protected:
  // The geometry set here is the baseline that the placement test expects back after a restore and
  // after each group of refusals.
  void SetUp() override {
    auto [app, platform] = BinaryMessenger::createPair();
    appEnd = std::move(app);
    platformEnd = std::move(platform);
    window = std::make_unique<MainWindow>("tivro");
    window->allowShow();
    window->setGeometry(100, 120, 500, 300);
    handle = WindowHandleRegistry::instance().handleFor(window.get());
  }

  // Waits for the answer, so the caller channel made here lives until the reply is in. Without
  // arguments a null value is sent, which several tests use as a bad input.
  MethodResult call(const char* channel, const char* method, EncodableValue arguments = {}) {
    MethodChannel caller(*appEnd, QString::fromLatin1(channel));
    return test::await(caller.invokeMethod(QString::fromLatin1(method), std::move(arguments)));
  }
  static MethodResult yes() { return MethodResult::success(EncodableValue(true)); }
  static MethodResult no() { return MethodResult::success(EncodableValue(false)); }
  // Takes encodable values rather than numbers, so a test can put text, null or NaN in one field
  // and keep the other valid.
  static EncodableValue size(EncodableValue width, EncodableValue height) {
    return EncodableMap{{"width", std::move(width)}, {"height", std::move(height)}};
  }
  static EncodableValue rect(EncodableValue x, EncodableValue y, EncodableValue w, EncodableValue h) {
    return EncodableMap{{"x", std::move(x)}, {"y", std::move(y)}, {"width", std::move(w)}, {"height", std::move(h)}};
  }

  // Members are destroyed in reverse order, so the window goes before the two messenger ends. A
  // test's own channel is a local and goes before them all.
  std::unique_ptr<BinaryMessenger> appEnd;
  std::unique_ptr<BinaryMessenger> platformEnd;
  std::unique_ptr<MainWindow> window;
  // Kept as a number so that it can still be used to name the window after a test has destroyed
  // it.
  qint64 handle = 0;
};

TEST_F(RunnerChannels, PlacementRoundTripAndRefusals) {
  auto channel = createPlacementChannel(*platformEnd, handle);
  const MethodResult saved = call(kMainWindowChannel, "getPlacement");
  ASSERT_TRUE(saved.isSuccess());
  ASSERT_TRUE(saved.value.isString());
  EXPECT_EQ(saved.value.asString()->size(), 60);

  // Moved away first, so that an apply that did nothing would not pass the geometry check.
  window->setGeometry(0, 0, 200, 200);
  EXPECT_EQ(call(kMainWindowChannel, "applyPlacement", saved.value), yes());
  EXPECT_EQ(window->geometry(), QRect(100, 120, 500, 300));

  // A good record with one field changed, so the refusal can only come from the length.
  PlacementRecord shortField = *parsePlacementText(*saved.value.asString());
  shortField.length = 40;
  EXPECT_EQ(call(kMainWindowChannel, "applyPlacement", placementText(shortField)), no());
  // The size comes first and the fill second: 48 bytes of value 44. They encode to 64 characters
  // where a saved placement has 60, so this is well-formed Base64 with the wrong content.
  EXPECT_EQ(call(kMainWindowChannel, "applyPlacement", encodeBase64(QByteArray(48, 44))), no());
  EXPECT_EQ(call(kMainWindowChannel, "applyPlacement", EncodableValue(std::int32_t(44))), no());
  EXPECT_EQ(call(kMainWindowChannel, "applyPlacement"), no());
  PlacementRecord tiny;
  tiny.normal = {-5000, -5000, -4900, -4900};  // overlaps no work area
  EXPECT_EQ(call(kMainWindowChannel, "applyPlacement", placementText(tiny)), no());
  EXPECT_EQ(window->geometry(), QRect(100, 120, 500, 300));

  // Method names are matched with their case.
  EXPECT_TRUE(call(kMainWindowChannel, "GetPlacement").isNotImplemented());
  // With the window gone, reading a placement succeeds with null, while applying one is refused
  // even though the record is the good one from above.
  window.reset();
  EXPECT_EQ(call(kMainWindowChannel, "getPlacement"), MethodResult::success());
  EXPECT_EQ(call(kMainWindowChannel, "applyPlacement", saved.value), no());
}

TEST_F(RunnerChannels, CentredTakesAnyNumberKindAndRefusesTheRest) {
  auto channel = createPlacementChannel(*platformEnd, handle);
  EXPECT_EQ(call(kMainWindowChannel, "applyCentred", size(400.0, 300.0)), yes());
  EXPECT_EQ(window->size(), QSize(400, 300));
  // The two integer widths may be mixed in one call.
  EXPECT_EQ(call(kMainWindowChannel, "applyCentred", size(std::int32_t(420), std::int64_t(310))), yes());
  EXPECT_EQ(window->size(), QSize(420, 310));

  // A height of 0.5 is refused although it is above zero. The others are text, null, a missing
  // width, a list in place of the map, NaN and no argument.
  for (const EncodableValue& bad :
       {size(400.0, 0.5), size("400", 300.0), size(400.0, EncodableValue()), EncodableValue(EncodableMap{{"height", 300.0}}),
        EncodableValue(EncodableList{400.0, 300.0}), size(double(NAN), 300.0), EncodableValue()}) {
    EXPECT_EQ(call(kMainWindowChannel, "applyCentred", bad), no()) << bad.toDebugString().toStdString();
  }
  EXPECT_EQ(window->size(), QSize(420, 310));
}

TEST_F(RunnerChannels, LaunchModeAnswersNullWhateverItGets) {
  auto channel = createPlacementChannel(*platformEnd, handle);
  // The text "true" is not a boolean, so the mode stays off although the answer is the same as for
  // a real change.
  EXPECT_EQ(call(kMainWindowChannel, "setLaunchMode", "true"), MethodResult::success());
  EXPECT_FALSE(window->launchMode());
  EXPECT_EQ(call(kMainWindowChannel, "setLaunchMode", true), MethodResult::success());
  EXPECT_TRUE(window->launchMode());
  // Sent while the mode is on, to show that a missing argument keeps the mode and does not turn it
  // off.
  EXPECT_EQ(call(kMainWindowChannel, "setLaunchMode"), MethodResult::success());
  EXPECT_TRUE(window->launchMode());
  EXPECT_EQ(call(kMainWindowChannel, "setLaunchMode", false), MethodResult::success());
  EXPECT_FALSE(window->launchMode());
  window.reset();
  EXPECT_EQ(call(kMainWindowChannel, "setLaunchMode", true), MethodResult::success());
}

TEST_F(RunnerChannels, CoverDisplayReadsIntegersAndRoundsDoubles) {
  QWidget output(nullptr, Qt::Window | Qt::FramelessWindowHint);
  output.show();
  auto channel = createVovazovorChannel(*platformEnd, WindowHandleRegistry::instance().handleFor(&output));

  EXPECT_EQ(call(kVovazovorWindowChannel, "coverDisplay", rect(-800, 0, 800, 600)), yes());
  EXPECT_EQ(output.geometry(), QRect(-800, 0, 800, 600));
  // Half a pixel rounds up: 640.5 becomes 641.
  EXPECT_EQ(call(kVovazovorWindowChannel, "coverDisplay", rect(0, 0, 640.5, 480)), yes());
  EXPECT_EQ(output.geometry(), QRect(0, 0, 641, 480));
  // 0x100000010 is 2^32 + 16. Only the low 32 bits of a wide integer are kept, so x becomes 16.
  EXPECT_EQ(call(kVovazovorWindowChannel, "coverDisplay", rect(std::int64_t(0x100000010), 0, 320, 240)), yes());
  EXPECT_EQ(output.geometry(), QRect(16, 0, 320, 240));

  // The double 1e12 does not fit 32 bits and is refused, unlike the wide integer above, which is
  // cut down.
  for (const EncodableValue& bad :
       {rect(0, 0, 800, 0), rect(0, 0, -800, 600), rect(0, 0, "800", 600), EncodableValue(EncodableMap{{"x", 0}}),
        rect(double(NAN), 0, 800, 600), rect(0, 0, 1e12, 600), EncodableValue(EncodableList{0, 0, 800, 600})}) {
    EXPECT_EQ(call(kVovazovorWindowChannel, "coverDisplay", bad), no()) << bad.toDebugString().toStdString();
  }
  EXPECT_EQ(output.geometry(), QRect(16, 0, 320, 240));
  EXPECT_TRUE(call(kVovazovorWindowChannel, "coverdisplay").isNotImplemented());
}

TEST_F(RunnerChannels, ProjectorStyleTwiceThenGone) {
  auto output = std::make_unique<QWidget>();
  output->show();
  auto channel = createVovazovorChannel(*platformEnd, WindowHandleRegistry::instance().handleFor(output.get()));
  EXPECT_EQ(call(kVovazovorWindowChannel, "applyNonInteractiveStyle"), yes());
  // Taken after the first call, so the comparison shows that applying the style again changes
  // nothing, and that the argument is ignored.
  const Qt::WindowFlags once = output->windowFlags();
  EXPECT_EQ(call(kVovazovorWindowChannel, "applyNonInteractiveStyle", "ignored"), yes());
  EXPECT_EQ(output->windowFlags(), once);
  output.reset();
  // The channel outlives its window.
  EXPECT_EQ(call(kVovazovorWindowChannel, "applyNonInteractiveStyle"), no());
  EXPECT_EQ(call(kVovazovorWindowChannel, "coverDisplay", rect(0, 0, 800, 600)), no());

  // Handle 0 names no window, so the channel can be created but refuses.
  auto unbound = createVovazovorChannel(*platformEnd, 0);
  EXPECT_EQ(call(kVovazovorWindowChannel, "coverDisplay", rect(0, 0, 800, 600)), no());
}

TEST_F(RunnerChannels, ClosingOtherWindowsOfThisProcessOnly) {
  auto channel = createLifecycleChannel(*platformEnd, handle);
  QWidget other;
  other.show();
  const qint64 otherHandle = WindowHandleRegistry::instance().handleFor(&other);

  // The channel's own window cannot be closed by handle; closeCurrentWindow is the call for that.
  EXPECT_EQ(call(kWindowLifecycleChannel, "closeWindowHandle", EncodableMap{{"windowHandle", handle}}), no());
  // Three of these carry the other window's real handle, as a double, as text and without the map,
  // so it is their form that gets them refused.
  for (const EncodableValue& bad :
       {EncodableValue(EncodableMap{{"windowHandle", std::int64_t(0)}}), EncodableValue(EncodableMap{{"windowHandle", 12345}}),
        EncodableValue(EncodableMap{{"windowHandle", double(otherHandle)}}),
        EncodableValue(EncodableMap{{"windowHandle", QString::number(otherHandle)}}), EncodableValue(EncodableMap{}),
        EncodableValue(otherHandle)}) {
    EXPECT_EQ(call(kWindowLifecycleChannel, "closeWindowHandle", bad), no()) << bad.toDebugString().toStdString();
  }
  EXPECT_TRUE(other.isVisible());
  EXPECT_TRUE(window->isVisible());

  EXPECT_EQ(call(kWindowLifecycleChannel, "closeWindowHandle", EncodableMap{{"windowHandle", otherHandle}}), yes());
  // Pending events are run before looking, as a yes only says that the close was accepted.
  test::drainEvents();
  EXPECT_FALSE(other.isVisible());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(RunnerChannels, CloseCurrentWindowPostsAClose) {
  auto channel = createLifecycleChannel(*platformEnd, handle);
  bool closed = false;
  // The flag is captured by reference and outlives the window, which is destroyed further down.
  QObject::connect(window.get(), &MainWindow::closed, [&] { closed = true; });
  EXPECT_EQ(call(kWindowLifecycleChannel, "closeCurrentWindow"), yes());
  test::drainEvents();
  EXPECT_TRUE(closed);
  window.reset();
  EXPECT_EQ(call(kWindowLifecycleChannel, "closeCurrentWindow"), no());
  EXPECT_TRUE(call(kWindowLifecycleChannel, "close").isNotImplemented());
}

TEST_F(RunnerChannels, GpuDescribeReportsTheStartUpPreferenceAndAdapterNames) {
  QTemporaryDir sys;
  // The folder is empty, so no adapter is found and both adapter names below are empty strings.
  auto channel = createGpuChannel(*platformEnd, GpuAdapterEnumerator(sys.path(), {}));
  Project project;
  // The project is never handed to the channel, which was created before this call. The applied
  // preference is therefore shared state that describe reads anew each time, as the switch to
  // automatic shows.
  applyGpuPreference(kGpuHighPerformance, project);
  const MethodResult described = call(kGpuChannel, "describe", "ignored");
  EXPECT_EQ(described, MethodResult::success(EncodableMap{
                           {"applied", "highPerformance"}, {"powerSaving", ""}, {"highPerformance", ""}}));
  applyGpuPreference(kGpuAutomatic, project);
  EXPECT_EQ(call(kGpuChannel, "describe").value.value(u"applied"), EncodableValue("automatic"));
  EXPECT_TRUE(call(kGpuChannel, "adapters").isNotImplemented());
}

}  // namespace
