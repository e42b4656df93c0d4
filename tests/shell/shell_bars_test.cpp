/*
 * Checks the status bar, the performance meter and the on-air strip, from plain formatting
 * functions up to whole widgets. Widget tests override providers in a rig or container, change
 * state through controllers, drain events and then read the text the widget shows. A slide counts
 * as on air when it is live and an enabled output has a display to show it on, so tests that need
 * the strip first put an output on a screen. The last tests compare the strip with other views
 * that must agree with it.
 */
#include "features/account/state/current_workspace_scope.h"
#include "features/library_sidebar/model/library_sidebar_model.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "features/outputs_panel/models/outputs_panel_data.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/shell/shell_inputs.h"
#include "features/shell/ui/za4_on_air_strip.h"
#include "features/shell/ui/za4_perf_meter.h"
#include "features/shell_state/sidebar/shell_media.h"
#include "features/shell/ui/za4_status_bar.h"
#include "shell_test_support.h"
#include "ui/za4/za4_buttons.h"

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>

namespace tivro {
namespace {

using test::drainEvents;

// Built from local time because the label shows local time, which keeps the expected text
// independent of the machine's time zone.
qint64 localMs(int h, int m, int s) { return QDateTime(QDate(2026, 3, 1), QTime(h, m, s)).toMSecsSinceEpoch(); }

TEST(StatusBarValues, ClockAndThumbnailSteps) {
  // Hour 0 and hour 12 are both written as 12 and differ in AM or PM, while 13 becomes 01.
  EXPECT_EQ(formatStatusClockLabel(localMs(0, 5, 9)), "12:05:09 AM");
  EXPECT_EQ(formatStatusClockLabel(localMs(12, 30, 0)), "12:30:00 PM");
  EXPECT_EQ(formatStatusClockLabel(localMs(13, 7, 0)), "01:07:00 PM");
  EXPECT_EQ(formatStatusClockLabel(localMs(11, 59, 59)), "11:59:59 AM");

  struct Step {
    bool up;
    double from, to;
  };
  // Steps land on tenths. A value between two tenths goes to the next one in the chosen direction,
  // so 0.18 goes up to 0.2 and not 0.28. A value already on a tenth moves a full one, so 0.2 goes
  // to 0.3. Results stay within 0 and 1: 0.95 goes up to 1, and 1 stays there.
  for (const Step& c : {Step{true, 0.18, 0.2}, Step{false, 0.18, 0.1}, Step{true, 0.2, 0.3}, Step{false, 0.2, 0.1},
                        Step{true, 1, 1}, Step{false, 0, 0}, Step{true, 0.95, 1}}) {
    // Tenths are not exact in binary, hence the tolerance. The step has to allow for this too, or
    // 0.2 could be taken as lying just below a tenth and stay where it is.
    EXPECT_NEAR(stepThumbnailZoom(c.up, c.from), c.to, 1e-9) << c.from << (c.up ? " up" : " down");
  }
}

TEST(OnAirValues, LabelsElapsedOutputsAndClock) {
  PresentationFrame verse;
  verse.title = QStringLiteral(" Verse 2 ");
  verse.subtitle = QStringLiteral("Slide 3");
  // With a slide number for the open presentation, the caption can add the total of 8. The next
  // case passes no number and the total is left out, since it would count the slides of another
  // presentation. The frame's title is trimmed before it is joined.
  EXPECT_EQ(onAirLabels(8, verse, 3, QStringLiteral("Amazing Grace"), std::nullopt),
            (OnAirLabels{"Amazing Grace", "Verse 2 · Slide 3 of 8"}));
  // Of a presentation that is not the open one: its name, and the frame says which slide.
  EXPECT_EQ(onAirLabels(8, verse, std::nullopt, QStringLiteral("Amazing Grace"), std::nullopt),
            (OnAirLabels{"Amazing Grace", "Verse 2 · Slide 3"}));
  // Of no presentation known: the frame speaks for itself.
  EXPECT_EQ(onAirLabels(8, verse, std::nullopt, QString(), std::nullopt), (OnAirLabels{"Verse 2", "Slide 3"}));
  // With no frame and no name there is still a title to show, and the subtitle is empty.
  EXPECT_EQ(onAirLabels(0, std::nullopt, std::nullopt, QString(), std::nullopt), (OnAirLabels{"On air", ""}));
  // A quarter of 200000 ms is 50 seconds, shown as 00:50 of 03:20.
  const OnAirVideoInfo quarter{.durationMs = 200000, .progress = 0.25};
  EXPECT_EQ(onAirLabels(8, verse, 3, QStringLiteral("Clip"), quarter).subtitle, "Video slide · 00:50 / 03:20");
  EXPECT_EQ(onAirLabels(8, verse, 3, QStringLiteral("Clip"), OnAirVideoInfo{.durationMs = 200000}).subtitle,
            "Video slide · 03:20");
  // Progress is capped at 1, so 2 shows the full length as the position. 3723000 ms is 3723
  // seconds, or 1 hour, 2 minutes and 3 seconds.
  EXPECT_EQ(onAirLabels(8, verse, std::nullopt, QString(), OnAirVideoInfo{.durationMs = 3723000, .progress = 2}).subtitle,
            "Video slide · 1:02:03 / 1:02:03");
  // Without a duration there is no time to show, so the words stand alone.
  EXPECT_EQ(onAirLabels(8, verse, 3, QStringLiteral("Clip"), OnAirVideoInfo{}).subtitle, "Video slide");

  // 3725 seconds make 1 hour, 2 minutes and 5 seconds. Hours are padded to two digits but not
  // limited to them, and they do not roll over into days.
  EXPECT_EQ(formatOnAirElapsed(3725000), "01:02:05");
  EXPECT_EQ(formatOnAirElapsed(100LL * 3600 * 1000), "100:00:00");

  // Only the outputs on a screen are named; none on a screen names nothing.
  const std::map<PresentationOutputChannel, PresentationFrame> none, stage{{PresentationOutputChannel::stage, {}}},
      both{{PresentationOutputChannel::stage, {}}, {PresentationOutputChannel::audience, {}}};
  const OutputsOnScreen all{.audience = true, .stage = true}, audienceOnly{.audience = true}, stageOnly{.stage = true};
  // A channel is named when it has a scene and its output is on a screen. An empty map counts as
  // the audience alone, which is why no scenes with both outputs shown gives "Audience", while no
  // scenes with just the stage shown gives nothing.
  const struct {
    const std::map<PresentationOutputChannel, PresentationFrame>& scenes;
    OutputsOnScreen shown;
    const char* label;
  } outputs[] = {{none, all, "Audience"},          {stage, all, "Stage"},           {both, all, "Audience · Stage"},
                 {none, OutputsOnScreen{}, ""},     {none, stageOnly, ""},          {both, audienceOnly, "Audience"},
                 {both, stageOnly, "Stage"},        {stage, audienceOnly, ""}};
  for (const auto& row : outputs) EXPECT_EQ(onAirOutputsLabel(row.scenes, row.shown), QString::fromUtf8(row.label)) << row.label;

  // The clock remembers when the period began: it starts at 10000, so 13000 gives 3000. A time
  // before the start begins the period again at 0 and so avoids a negative result. Going off air
  // forgets the start, so 20000 gives 0 and not the time since an earlier period.
  OnAirClock clock;
  EXPECT_EQ(clock.update(true, 10000), 0);
  EXPECT_EQ(clock.update(true, 13000), 3000);
  EXPECT_EQ(clock.update(true, 9000), 0);  // the wall clock set back
  EXPECT_EQ(clock.update(false, 14000), std::nullopt);
  EXPECT_EQ(clock.update(true, 20000), 0);  // a new period
}

// Samples only when told to; counts who listens.
class SteppedSampler final : public RuntimePerformanceSampler {
 public:
  std::map<int, std::function<void(const RuntimePerformanceSample&)>> listeners;
  // Ids only count up, so the end of an old subscription cannot remove a listener added later.
  int next = 0;
  // The subscription carries the removal of its own entry, so the size of listeners tells how many
  // are still watching. The removal uses this, so the sampler has to outlive the subscriptions it
  // hands out.
  BroadcastSubscription watch(std::function<void(const RuntimePerformanceSample&)> listener) override {
    const int id = next++;
    listeners.emplace(id, std::move(listener));
    return BroadcastSubscription([this, id] { listeners.erase(id); });
  }
  void emitSample(const RuntimePerformanceSample& sample) {
    for (auto& [id, listener] : listeners) listener(sample);
  }
};

TEST(StatusBar, PerformanceMeterFollowsItsSamplerWhileShown) {
  auto sampler = std::make_shared<SteppedSampler>();
  // The provider is overridden with a pointer to the base type, while the test keeps its own
  // pointer to the derived one to emit samples and count listeners.
  ProviderContainer container({runtimePerformanceSamplerProvider.overrideWithValue(
      std::shared_ptr<RuntimePerformanceSampler>(sampler))});
  // Held without a parent so that the test decides when the meter is destroyed.
  auto meter = std::make_unique<Za4PerfMeter>(container);
  EXPECT_TRUE(sampler->listeners.empty());  // nothing is measured before it is shown
  meter->show();
  ASSERT_EQ(sampler->listeners.size(), 1u);
  EXPECT_EQ(meter->cpuText(), "--");
  EXPECT_EQ(meter->toolTip(), "Current process performance");
  // 536870912 bytes divided by 1048576 is 512 MB, and 4.24 is shown to one decimal. A missing
  // figure shows the same dashes as before the first sample.
  sampler->emitSample({.cpuPercent = 4.24, .gpuPercent = std::nullopt, .memoryBytes = 536'870'912});
  EXPECT_EQ(meter->cpuText(), "4.2%");
  EXPECT_EQ(meter->gpuText(), "--");
  EXPECT_EQ(meter->memoryText(), "512 MB");
  // The figures keep their places whatever they show: the zoom beside the meter never moves.
  drainEvents();
  const auto places = [&] {
    QList<QRect> out{meter->rect()};
    // The search includes nested children, so a label that shifts inside an inner widget is
    // noticed as well.
    for (const QWidget* child : meter->findChildren<QWidget*>()) out << child->geometry();
    return out;
  };
  const QList<QRect> first = places();
  const QSize hint = meter->sizeHint();
  // Chosen to change the width of the text: 100 against a single digit, 9.95 where rounding can
  // add a digit, a missing value, no memory, one byte below 1 GiB, and 12.5 GiB.
  const RuntimePerformanceSample samples[] = {
      {.cpuPercent = 100, .gpuPercent = 0, .memoryBytes = 1'073'741'823},
      {.cpuPercent = 12.4, .gpuPercent = 9.95, .memoryBytes = 13'421'772'800},
      {.cpuPercent = std::nullopt, .gpuPercent = 55, .memoryBytes = 0},
  };
  for (const RuntimePerformanceSample& sample : samples) {
    sampler->emitSample(sample);
    // Qt posts layout requests as events, so a shift caused by the new text would show only after
    // they have run.
    drainEvents();
    EXPECT_EQ(places(), first) << meter->cpuText().toStdString() << " " << meter->memoryText().toStdString();
    EXPECT_EQ(meter->sizeHint(), hint);
  }
  meter.reset();
  EXPECT_TRUE(sampler->listeners.empty());  // removed from the screen, its stream ends
}

TEST(StatusBar, ZoomControlsAndContext) {
  test::ShellRig rig;
  auto* bar = new Za4StatusBar(*rig.container, rig.host.get());
  rig.host->show();
  EXPECT_TRUE(bar->thumbnailZoom()->isHidden());  // nothing open in the show activity
  // With nothing open the label falls back to the workspace name.
  EXPECT_EQ(bar->contextLabel(), rig.container->read(currentWorkspaceScopeProvider).workspaceName.trimmed());
  // AM and PM both end in M, so this holds at whatever time the test runs.
  EXPECT_TRUE(bar->clockText().endsWith(QStringLiteral("M")));

  auto& workflow = rig.container->read(serviceWorkflowProvider.controller());
  const WorkflowCollectionRef sunday{.id = "p1", .name = " Sunday ", .kind = WorkflowCollectionKind::playlist};
  workflow.openPresentation(sunday, std::nullopt,
                            PresentationRef{.id = "a", .deckId = "d", .title = "Grace", .kind = PresentationKind::song});
  drainEvents();
  // The collection's name is shown, trimmed, rather than the title of the presentation opened from
  // it.
  EXPECT_EQ(bar->contextLabel(), "Sunday");
  ASSERT_FALSE(bar->thumbnailZoom()->isHidden());
  QTest::mouseClick(bar->thumbnailZoom()->zoomInButton(), Qt::LeftButton);
  drainEvents();
  EXPECT_NEAR(rig.state().thumbnailZoom, 0.2, 1e-9);

  rig.layout().setThumbnailZoom(1);
  drainEvents();
  // At the end of the range the button loses its handler instead of keeping one that does nothing.
  // The other direction stays available.
  EXPECT_FALSE(bar->thumbnailZoom()->zoomInButton()->hasOnTap());
  EXPECT_TRUE(bar->thumbnailZoom()->zoomOutButton()->hasOnTap());

  for (int i = 0; i < 5; ++i) rig.layout().zoomOut();
  drainEvents();
  // The workspace zoom is a value of its own, apart from the thumbnail zoom. At 0.7 its zoom-out
  // button has no handler left, and the reset gives it back.
  EXPECT_NEAR(rig.state().zoomLevel, 0.7, 1e-9);
  EXPECT_FALSE(bar->workspaceZoom()->zoomOutButton()->hasOnTap());
  rig.layout().resetZoom();
  drainEvents();
  EXPECT_TRUE(bar->workspaceZoom()->zoomOutButton()->hasOnTap());
}


TEST(OnAirStrip, ShownWhileASlideIsLiveAndReportsItsInsetOnce) {
  // Shared with the callback stored in the container, so the vector lives as long as either of
  // them needs it.
  auto insets = std::make_shared<std::vector<double>>();
  test::ShellRig rig({windowTopInsetProvider.overrideWithValue(
      std::function<void(double)>([insets](double inset) { insets->push_back(inset); }))});
  test::putAudienceOnScreen(*rig.container);
  auto* strip = new Za4OnAirStrip(*rig.container, rig.host.get());
  rig.host->show();
  drainEvents();
  EXPECT_FALSE(strip->onAir());
  EXPECT_EQ(strip->sizeHint().height(), 0);
  // The starting inset of 0 is reported as well, before anything has been on air.
  EXPECT_EQ(*insets, std::vector<double>{0});

  PresentationFrame frame;
  frame.title = QStringLiteral("Welcome");
  frame.subtitle = QStringLiteral("Slide 1");
  frame.slideId = QStringLiteral("s1");
  auto& runtime = rig.container->read(presentationRuntimeProvider.controller());
  runtime.setLiveFrame(frame, frame.slideId);
  drainEvents();
  ASSERT_TRUE(strip->onAir());
  EXPECT_GT(strip->sizeHint().height(), 0);
  EXPECT_EQ(strip->labels(), (OnAirLabels{"Welcome", "Slide 1"}));
  EXPECT_EQ(strip->elapsedText(), "00:00:00");
  EXPECT_EQ(strip->outputsText(), "Audience");
  EXPECT_EQ(*insets, (std::vector<double>{0, 24}));

  // A flip that goes back before the frame is drawn never reports the value in between.
  strip->syncInset(0);
  strip->syncInset(24);
  drainEvents();
  // Both calls end in a single report of the last value. The 24 is added although it equals the
  // report before it, and the 0 in between is missing.
  EXPECT_EQ(*insets, (std::vector<double>{0, 24, 24}));

  // The audience turned off (or left without a display) while the slide stays live: nothing
  // shows it, so the band goes.
  auto& outputs = rig.container->read(outputManagementProvider.controller());
  outputs.setOutputEnabled(ManagedOutputRole::audience, false);
  drainEvents();
  EXPECT_FALSE(strip->onAir());
  // No live frame is set again: the slide stayed live in the runtime, so enabling the output is
  // enough to bring the strip back.
  outputs.setOutputEnabled(ManagedOutputRole::audience, true);
  drainEvents();
  EXPECT_TRUE(strip->onAir());
  outputs.assignDisplay(ManagedOutputRole::audience, std::nullopt);
  drainEvents();
  EXPECT_FALSE(strip->onAir());
  test::putAudienceOnScreen(*rig.container);
  drainEvents();
  ASSERT_TRUE(strip->onAir());

  runtime.clearLive(PresentationOutputChannel::audience);
  drainEvents();
  EXPECT_FALSE(strip->onAir());
  // The switching above may have added reports of its own, so only the latest value is checked.
  EXPECT_EQ(insets->back(), 0);
}

// The caption and the outputs panel's slide row name the presentation the live slide comes from,
// not the one opened since.
TEST(OnAirStrip, NamesTheLivePresentationWhicheverIsOpen) {
  const QList<ContentPresentation> library{{.id = "grace", .deckId = "d1", .title = "Amazing Grace"},
                                           {.id = "notices", .deckId = "d2", .title = "Notices"}};
  test::ShellRig rig({za4LibrarySearchSourceProvider.overrideWithValue(library)});
  test::putAudienceOnScreen(*rig.container);
  auto* strip = new Za4OnAirStrip(*rig.container, rig.host.get());
  rig.host->show();
  auto& workflow = rig.container->read(serviceWorkflowProvider.controller());
  const auto open = [&](const ContentPresentation& p) {
    workflow.openPresentation(std::nullopt, std::nullopt,
                              PresentationRef{.id = p.id, .deckId = p.deckId, .title = p.title,
                                              .kind = PresentationKind::presentation});
  };
  open(library[0]);
  PresentationFrame frame;
  frame.title = QStringLiteral("Verse 1");
  frame.subtitle = QStringLiteral("Slide 1");
  frame.slideId = QStringLiteral("s1");
  // The frame carries the presentation's id but not its title. Once another presentation is open,
  // the title has to be found through this id.
  frame.presentationId = QStringLiteral("grace");
  frame.deckId = QStringLiteral("d1");
  rig.container->read(presentationRuntimeProvider.controller()).setLiveFrame(frame, frame.slideId);
  drainEvents();
  const auto panelRow = [&] {
    // Read afresh on each call, because the layers change with the state. The kind's enum value
    // serves as the index, so the list has to keep the order of that enum.
    return rig.container->read(za4OutputInspectorDataProvider).layers[qsizetype(InspectorLayerKind::slide)].label;
  };
  // Both word the slide the same way.
  const QString panelText = QString::fromUtf8("Amazing Grace \u00B7 Verse 1 \u00B7 Slide 1");
  ASSERT_TRUE(strip->onAir());
  EXPECT_EQ(strip->labels().title, "Amazing Grace");
  EXPECT_EQ(panelRow(), panelText);

  open(library[1]);
  drainEvents();
  EXPECT_EQ(strip->labels(), (OnAirLabels{"Amazing Grace", QString::fromUtf8("Verse 1 \u00B7 Slide 1")}));
  EXPECT_EQ(panelRow(), panelText);

  // With nothing open at all, the name still has to come from the live frame.
  workflow.closePresentation();
  drainEvents();
  EXPECT_EQ(strip->labels().title, "Amazing Grace");
  EXPECT_EQ(panelRow(), panelText);
}

// Every view that marks something live marks only what an output on a screen shows: the window's
// red border, the slide cards and the editor's navigator (both read the shown runtime), the
// library's open item, the toolbar's message dot and the outputs panel's rows.
TEST(LiveMarks, FollowWhatAnOutputOnAScreenShows) {
  // The slide is marked as soon as either output shows it. The message and the props are layers of
  // the audience output, so the last row marks the slide without them.
  const struct {
    const char* name;
    bool audienceOn, audienceDisplay, stageOn;
    bool slideMarked, layersMarked;
  } rows[] = {
      {"nothing on", false, true, false, false, false},
      {"audience on without a display", true, false, false, false, false},
      {"audience on a screen", true, true, false, true, true},
      {"only the stage on a screen", false, true, true, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh rig for each row keeps outputs and live state from carrying over into the next.
    test::ShellRig rig;
    auto& outputs = rig.container->read(outputManagementProvider.controller());
    const OutputDisplayInfo projector{.displayId = QStringLiteral("projector"), .screenName = QStringLiteral("Projector"),
                                      .width = 1920, .height = 1080, .isPrimary = true};
    const OutputDisplayInfo side{.displayId = QStringLiteral("side"), .screenName = QStringLiteral("Side"),
                                 .width = 1280, .height = 720};
    outputs.setDiscoveredDisplays({projector, side}, projector.displayId);
    // The stage has a display in each row, so for the stage stageOn alone decides, while the
    // audience is tried both with and without a display.
    outputs.assignDisplay(ManagedOutputRole::audience, row.audienceDisplay ? std::optional(projector.displayId) : std::nullopt);
    outputs.assignDisplay(ManagedOutputRole::stage, side.displayId);
    outputs.setOutputEnabled(ManagedOutputRole::audience, row.audienceOn);
    outputs.setOutputEnabled(ManagedOutputRole::stage, row.stageOn);

    PresentationFrame frame;
    frame.title = QStringLiteral("Welcome");
    frame.slideId = QStringLiteral("s1");
    // The slide, message and props are set live in each row, even where no output is on, so
    // differences in the marks come from the outputs alone.
    rig.container->read(presentationRuntimeProvider.controller()).setLiveFrame(frame, frame.slideId);
    auto& layers = rig.container->read(audienceLayerProvider.controller());
    layers.showMessage(QStringLiteral("Parking"), AudienceMessageStylePreset::standard);
    // If the item were refused, the rows that expect no props mark would pass for the wrong
    // reason, so the test stops here.
    ASSERT_TRUE(layers.sendPropsImageItem({.mediaKey = "logo", .type = MediaItemType::image, .filePath = "/p/logo.png",
                                           .displayName = "Logo"}));
    drainEvents();

    EXPECT_EQ(rig.container->read(shellLiveProvider), row.slideMarked);
    // The shown runtime drops a live slide that no output shows, so its id has a value exactly
    // where the slide is marked.
    EXPECT_EQ(rig.container->read(shownRuntimeProvider).liveSlideId.has_value(), row.slideMarked);
    EXPECT_EQ(rig.container->read(shownLayersProvider).messageVisible, row.layersMarked);
    const QList<InspectorLayer> panel = rig.container->read(za4OutputInspectorDataProvider).layers;
    EXPECT_EQ(panel[qsizetype(InspectorLayerKind::slide)].label.has_value(), row.slideMarked);
    EXPECT_EQ(panel[qsizetype(InspectorLayerKind::messages)].label.has_value(), row.layersMarked);
    EXPECT_EQ(panel[qsizetype(InspectorLayerKind::props)].label.has_value(), row.layersMarked);
  }
}

TEST(OnAirStrip, AVideoSlideSaysHowLongItRuns) {
  // The slide holds just a video path. The duration comes from the media record with the same
  // filePath, and 200000 ms reads as 03:20.
  const QList<MediaItemRecord> media{{.mediaKey = "clip", .type = MediaItemType::video, .filePath = "/v/clip.mp4",
                                      .displayName = "Clip", .durationMs = 200000}};
  test::ShellRig rig({tivroManagedMediaProvider.overrideWithValue(media)});
  test::putAudienceOnScreen(*rig.container);
  auto* strip = new Za4OnAirStrip(*rig.container, rig.host.get());
  rig.host->show();
  Slide slide{.id = "s1"};
  slide.background.videoPath = QStringLiteral("/v/clip.mp4");
  PresentationFrame frame;
  frame.title = QStringLiteral("Intro");
  frame.slideId = slide.id;
  frame.slide = shareSlide(slide);
  rig.container->read(presentationRuntimeProvider.controller()).setLiveFrame(frame, frame.slideId);
  // The duration may come later than one drain of events, so the test waits for the colon in
  // "03:20", which the plain "Video slide" lacks.
  ASSERT_TRUE(test::waitUntil([&] { return strip->labels().subtitle.contains(u':'); }));
  // Before the playback is known only the duration shows.
  EXPECT_EQ(strip->labels(), (OnAirLabels{"Intro", QString::fromUtf8("Video slide \u00B7 03:20")}));

  // A frame without a slide is no video and breaks nothing.
  frame.slide = nullptr;
  // The slide id is the same as before, so the strip has to react to the changed frame and not
  // just to a new id.
  rig.container->read(presentationRuntimeProvider.controller()).setLiveFrame(frame, frame.slideId);
  drainEvents();
  // The frame has no subtitle of its own, so the second line must become empty and not keep the
  // old duration.
  EXPECT_EQ(strip->labels(), (OnAirLabels{"Intro", ""}));
}

}  // namespace
}  // namespace tivro
