// The stage display part of the displays settings: preset and its caption, the reset, switches
// that save at once, and the preview following them.
#include "features/output_management/live/output_scene_providers.h"
#include "features/output_management/state/stage_display_settings_controller.h"
#include "features/output_management/ui/za4_stage_display.h"
#include "features/output_management/widgets/za4_camera_picker.h"
#include "features/output_management/widgets/za4_stage_display_section.h"
#include "platform/async/fake_time.h"
#include "platform/log/logged_task.h"
#include "support/test_support.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_theme.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace tivro {
namespace {

// Puts the section in a shown window with a provider container on fake time. The order of the
// members matters: the container is built from the clock, and the host, which owns the section as
// its Qt child, is destroyed before the container the section was given.
struct SectionRig {
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>(1'700'000'000'000);
  ProviderContainer container{fakeTimeOverrides(time)};
  QWidget host;
  Za4StageDisplaySection* section = nullptr;

  SectionRig() {
    za4ApplyTheme(&host, Za4Theme::forAppearance(Za4Appearance::dark));
    section = new Za4StageDisplaySection(container, &host);
    section->resize(720, 1100);
    host.resize(720, 1100);
    host.show();
    test::drainEvents();
  }
  StageDisplaySettingsController& controller() { return container.read(stageDisplaySettingsProvider.controller()); }
  // Gives default settings while the provider has none yet, so callers needn't handle the empty
  // state.
  StageDisplaySettings saved() {
    const auto settings = container.read(stageDisplaySettingsProvider).settings;
    return settings ? *settings : StageDisplaySettings{};
  }
  // Starts the task and lets queued events run; it doesn't move the fake clock, so anything
  // waiting for time needs an advance() as well.
  void run(QCoro::Task<> task) {
    runLogged(std::move(task), QStringLiteral("test"));
    test::drainEvents();
  }
};

TEST(StageDisplaySection, PresetCaptionAndResetLayout) {
  SectionRig rig;
  EXPECT_EQ(rig.section->presetButton()->label(), "Presenter");
  EXPECT_EQ(rig.section->captionText(), "Current, next, title, and timing details in one presenter layout.");

  // Custom places, a box and a text style; choosing a preset keeps only the text style.
  const StageTextStyle big{.size = 120, .labelSize = 40, .font = StageFont::monoSemibold};
  rig.run(rig.controller().setRegionText(StageCanvasRegion::current, big));
  // Not a task for run(), unlike its neighbours. The fake clock is moved on 200 ms before the
  // saved value is looked at, which costs no real waiting.
  rig.controller().setRegionGeometry(StageCanvasRegion::clock, {0.1, 0.1, 0.3, 0.2});
  rig.time->advance(std::chrono::milliseconds(200));
  test::drainEvents();
  // Proves the box was stored first; otherwise its absence after the preset change would say
  // nothing.
  ASSERT_TRUE(rig.saved().clockGeometry);
  rig.run(rig.controller().setLayoutPreset(StageLayoutPreset::currentOnly));
  EXPECT_EQ(rig.section->presetButton()->label(), "Current Only");
  EXPECT_EQ(rig.section->captionText(), "Single large current slide region for simpler confidence view.");
  EXPECT_FALSE(rig.saved().clockGeometry);
  // The text style is the one customization that outlives a change of preset.
  EXPECT_EQ(rig.saved().textStyleFor(StageCanvasRegion::current), big);
  EXPECT_EQ(rig.section->preview()->scene().stageLayoutPreset, StageLayoutPreset::currentOnly);

  // "Reset layout" keeps the preset and the switches, drops the text styles.
  rig.run(rig.controller().setShowClock(false));
  // Clicks the real button, so its connection to the controller is tested along with the reset
  // itself.
  QTest::mouseClick(rig.section->resetButton(), Qt::LeftButton);
  test::drainEvents();
  EXPECT_EQ(rig.saved().layoutPreset, StageLayoutPreset::currentOnly);
  EXPECT_FALSE(rig.saved().showClock);
  // The style set at the start survived the preset, so its absence here is the work of the reset.
  EXPECT_TRUE(rig.saved().regionText.empty());
}

TEST(StageDisplaySection, SwitchesSaveAtOnceAndThePreviewFollows) {
  SectionRig rig;
  const QList<Za4FormToggle*>& toggles = rig.section->toggles();
  // Stops the test before toggles[4] and toggles[5] are used if the list is shorter.
  ASSERT_EQ(toggles.size(), 6);
  // Lays out the preview's current scene anew on each call and looks for the countdown digits, so
  // it reports what would be drawn and not just the flag.
  const auto hasCountdown = [&] {
    const StageParts parts = Za4StageDisplay::build(rig.section->preview()->scene(), {1920, 1080});
    return std::any_of(parts.begin(), parts.end(),
                       [](const StagePart& p) { return p.key == QStringLiteral("stage-countdown-digits") && p.text == "04:32"; });
  };
  EXPECT_TRUE(hasCountdown());
  QTest::mouseClick(toggles[4], Qt::LeftButton);  // Timer
  test::drainEvents();
  // One click has to show in three places: the saved settings, the switch itself and the parts
  // built from the preview.
  EXPECT_FALSE(rig.saved().showTimer);
  EXPECT_FALSE(toggles[4]->value());
  EXPECT_FALSE(hasCountdown());
  QTest::mouseClick(toggles[4], Qt::LeftButton);
  test::drainEvents();
  EXPECT_TRUE(hasCountdown());

  QTest::mouseClick(toggles[5], Qt::LeftButton);  // Labels
  test::drainEvents();
  EXPECT_FALSE(rig.saved().showLabels);
  EXPECT_FALSE(rig.section->preview()->scene().stageShowLabels);

  // Builds the sample scene directly from the saved settings. The timer was switched off and on
  // again above, so its label is back at 04:32.
  const ManagedOutputScene sample = Za4StageDisplaySection::previewScene(rig.saved(), true, 1'700'000'000'000);
  EXPECT_TRUE(sample.stageLook.booth);
  EXPECT_EQ(sample.stageLook.currentName, "Verse 1");
  EXPECT_EQ(sample.timerLabel, "04:32");
  EXPECT_FALSE(sample.overlayVisible);
}

// No camera capture in this build: the picker says so, offers nothing and never reports a choice.
// While a slide is live the preview is what the stage output shows; the sample, captioned so,
// only while nothing is.
TEST(StageDisplaySection, ThePreviewShowsTheLiveSlideAndTheSampleOnlyWhileNothingIsLive) {
  SectionRig rig;
  EXPECT_TRUE(rig.section->showsSample());
  EXPECT_EQ(rig.section->preview()->scene().stageLook.currentName, "Verse 1");

  PresentationFrame frame;
  frame.title = QStringLiteral("Welcome");
  frame.body = QStringLiteral("Good morning");
  frame.subtitle = QStringLiteral("Slide 1");
  frame.slideId = QStringLiteral("s1");
  auto& runtime = rig.container.read(presentationRuntimeProvider.controller());
  runtime.setLiveFrame(frame, frame.slideId);
  test::drainEvents();
  EXPECT_FALSE(rig.section->showsSample());
  // Compares the whole scene with the one the stage output provider gives, so a difference in any
  // compared field fails, not only a wrong text.
  EXPECT_EQ(rig.section->preview()->scene(), rig.container.read(stageOutputSceneProvider));
  // The sample's lyrics must not linger behind the live slide.
  EXPECT_FALSE(rig.section->preview()->scene().body.contains(QStringLiteral("Amazing grace")));

  // Clearing the audience channel is enough to bring the sample back.
  runtime.clearLive(PresentationOutputChannel::audience);
  test::drainEvents();
  EXPECT_TRUE(rig.section->showsSample());
  EXPECT_EQ(rig.section->preview()->scene().stageLook.currentName, "Verse 1");
}

TEST(CameraPicker, ShowsTheNoticeAndOffersNoDevice) {
  ProviderContainer container;
  int changes = 0;
  // The picker starts with a stored device id that no device list can confirm, and the callback
  // counts each reported choice.
  Za4CameraPicker picker(container, QStringLiteral("cam-1"), [&](const QString&) { ++changes; });
  picker.resize(240, 60);
  picker.show();
  test::drainEvents();
  EXPECT_EQ(picker.noticeText(), "Camera input isn't available on Linux yet");
  EXPECT_TRUE(picker.devices().isEmpty());
  // The stored id is kept although no device is offered, so opening the settings doesn't lose an
  // earlier choice.
  EXPECT_EQ(picker.deviceId(), QStringLiteral("cam-1"));
  // Neither building nor showing the picker may report a change.
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace tivro
