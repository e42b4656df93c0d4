/*
 * Decides whether the band is up and what it says, then passes the result to the bar widget. The
 * free functions turn plain values into texts without touching the container; `rebuild()` gathers
 * those values from the providers and runs again on each watched change. Being on air needs both
 * live content and an output that shows it, and that one flag drives the clock, the window inset,
 * the bar's visibility and the strip's height.
 */
#include "features/shell/ui/za4_on_air_strip.h"

#include "features/library_sidebar/model/library_sidebar_model.h"
#include "features/live_inputs/active_song_providers.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "features/outputs_panel/models/live_presentation.h"
#include "features/outputs_panel/models/outputs_panel_data.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/production_tools/state/production_runtime_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/shell/shell_inputs.h"
#include "features/shell_state/sidebar/shell_media.h"
#include "features/show_workspace/models/slide_badges.h"
#include "features/songs/models/song_slots.h"
#include "ui/za4/za4_tally.h"

#include <QPointer>
#include <QTimer>
#include <cmath>

namespace tivro {
namespace {

// Two digits is a minimum, not a limit: 7 becomes "07" and 100 stays "100".
QString pad2(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// As media durations are written: "mm:ss", and from one hour on "h:mm:ss".
QString onAirDuration(qint64 ms) {
  // Part seconds are dropped: 59,999 ms reads "00:59". 3,725,000 ms is 3725 s, which is 62 whole
  // minutes, so 2 past the hour, and 5 s: "1:02:05".
  const qint64 seconds = ms / 1000;
  const QString minutesAndSeconds = pad2(seconds / 60 % 60) + QLatin1Char(':') + pad2(seconds % 60);
  if (seconds < 3600) return minutesAndSeconds;
  return QString::number(seconds / 3600) + QLatin1Char(':') + minutesAndSeconds;
}

// Without a positive duration there is nothing to measure against, so the text stops at "Video
// slide". A 200,000 ms video at progress 0.25 has played 50,000 ms and reads "Video slide · 00:50
// / 03:20".
QString videoText(const OnAirVideoInfo& video) {
  QString text = QStringLiteral("Video slide");
  if (!video.durationMs || *video.durationMs <= 0) return text;
  const QString duration = onAirDuration(*video.durationMs);
  QString played;
  if (video.progress) {
    // The clamp keeps the played time between zero and the duration, even if the progress runs
    // slightly over. At exactly 0 the played part is left out and the duration stands alone.
    const qint64 at = qRound64(double(*video.durationMs) * std::clamp(*video.progress, 0.0, 1.0));
    if (at > 0) played = onAirDuration(at);
  }
  text += QStringLiteral(" · ") + (played.isEmpty() ? duration : played + QStringLiteral(" / ") + duration);
  return text;
}

}  // namespace

// The first call on air fixes the start and returns 0; starting at 5000, a call at 8000 returns
// 3000. A call while off air clears the start, so the next period counts from zero.
std::optional<qint64> OnAirClock::update(bool onAir, qint64 nowMs) {
  if (!onAir) {
    startMs.reset();
    return std::nullopt;
  }
  if (!startMs) startMs = nowMs;
  // A clock that steps back behind the start gives 0 instead of a negative time; the start itself
  // stays.
  return std::max<qint64>(0, nowMs - *startMs);
}

// A known presentation title takes the first line, with the video text or the slide's place under
// it. Without one, the frame's own title and subtitle are used, and "On air" stands in for a blank
// title. In both cases a video text wins over the other choice for the second line.
OnAirLabels onAirLabels(qsizetype slotCount, const std::optional<PresentationFrame>& frame, std::optional<qsizetype> position,
                        const QString& presentationTitle, const std::optional<OnAirVideoInfo>& video) {
  const QString frameTitle = frame ? frame->title.trimmed() : QString();
  const QString title = presentationTitle.trimmed();
  const QString videoLine = video ? videoText(*video) : QString();
  if (!title.isEmpty()) {
    if (!videoLine.isEmpty()) return {title, videoLine};
    // Where it stands is unknown for a presentation other than the open one: the frame says which slide.
    return {title, frame ? liveSlideWords(*frame, position, slotCount) : QString()};
  }
  const QString subtitle = !videoLine.isEmpty() ? videoLine : frame ? frame->subtitle.trimmed() : QString();
  return {frameTitle.isEmpty() ? QStringLiteral("On air") : frameTitle, subtitle};
}

// Unlike the media durations above, the hours are written even at zero: 65,000 ms gives
// "00:01:05". Negative input counts as 0.
QString formatOnAirElapsed(qint64 elapsedMs) {
  const qint64 seconds = std::max<qint64>(0, elapsedMs) / 1000;
  return pad2(seconds / 3600) + QLatin1Char(':') + pad2(seconds / 60 % 60) + QLatin1Char(':') + pad2(seconds % 60);
}

QString onAirOutputsLabel(const std::map<PresentationOutputChannel, PresentationFrame>& activeScenes,
                          const OutputsOnScreen& shown) {
  const bool stageScene = activeScenes.contains(PresentationOutputChannel::stage);
  // Without a stage scene the audience is taken as the target, even if the map is empty. Only a
  // stage scene with no audience scene leaves the audience out.
  const bool audience = activeScenes.contains(PresentationOutputChannel::audience) || !stageScene;
  QStringList names;
  if (audience && shown.audience) names << QStringLiteral("Audience");
  if (stageScene && shown.stage) names << QStringLiteral("Stage");
  return names.join(QStringLiteral(" · "));
}

Za4OnAirStrip::Za4OnAirStrip(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), bar_(new Za4OnAirBar(this)) {
  setObjectName(QStringLiteral("za4-on-air-strip"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  const auto changed = [this](const auto&) { rebuild(); };
  watches_.push_back(container.listen(presentationRuntimeProvider, changed));
  watches_.push_back(container.listen(outputsOnScreenProvider, changed));
  // This watch makes the elapsed time advance, as each new `nowMs` leads to a rebuild.
  watches_.push_back(container.listen(productionRuntimeProvider.select(&ProductionRuntimeState::nowMs), changed));
  watches_.push_back(container.listen(serviceWorkflowProvider, changed));
  watches_.push_back(container.listen(livePresentationProvider, changed));
  watches_.push_back(container.listen(activeSongSlotsProvider, changed));
  watches_.push_back(container.listen(liveSlidePlaceProvider, changed));
  watches_.push_back(container.listen(tivroManagedMediaProvider, changed));
  watches_.push_back(container.listen(za4OutputInspectorDataProvider.select(&Za4OutputInspectorData::audienceVideoProgress), changed));
  rebuild();
}

Za4OnAirStrip::~Za4OnAirStrip() = default;

// The height is 0 while off air, and with the fixed vertical policy the layout gives the strip no
// room then.
QSize Za4OnAirStrip::sizeHint() const { return {400, onAir_ ? bar_->sizeHint().height() : 0}; }

void Za4OnAirStrip::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The bar is in no layout, so it is fitted to the strip by hand.
  bar_->setGeometry(rect());
}

void Za4OnAirStrip::syncInset(double inset) {
  // `lastInset_` starts empty, so the first call passes even with 0. After that an unchanged value
  // ends here, which matters because `rebuild()` calls this on each clock change.
  if (lastInset_ == inset) return;
  lastInset_ = inset;
  // Reported after the frame, and only if it still holds then: a value that flips back is never
  // reported twice.
  QPointer<Za4OnAirStrip> self = this;
  // If 24 is followed by 0 before the event loop runs, the timer for 24 finds 0 in `lastInset_`
  // and reports nothing.
  QTimer::singleShot(0, this, [self, inset] {
    if (!self || !self->isVisible() || self->lastInset_ != inset) return;
    if (auto report = self->container_.read(windowTopInsetProvider)) report(inset);
  });
}

void Za4OnAirStrip::rebuild() {
  const PresentationRuntimeState runtime = container_.read(presentationRuntimeProvider);
  // Live only where an output shows it: with none on a screen the band says nothing.
  const QString outputs = onAirOutputsLabel(runtime.activeOutputSceneByChannel, container_.read(outputsOnScreenProvider));
  const bool onAir = (runtime.liveContent.has_value() || runtime.liveSlideId.has_value()) && !outputs.isEmpty();
  // The clock is also updated while off air, since that call is what makes it forget the old
  // start.
  const std::optional<qint64> elapsed = clock_.update(onAir, container_.read(productionRuntimeProvider).nowMs);
  syncInset(elapsed ? kInset : 0);
  const bool changedAir = onAir != onAir_;
  // `sizeHint()` reads `onAir_`, so it must be set before `updateGeometry()` asks the layout to
  // measure again.
  onAir_ = onAir;
  bar_->setVisible(onAir);
  if (changedAir) updateGeometry();
  // The stored texts keep their last values while off air; `onAir()` tells whether they apply.
  if (!onAir) return;

  // This can be empty even on air, when only `liveSlideId` is set.
  const std::optional<PresentationFrame>& frame = runtime.liveContent;
  const LiveSlidePlace place = container_.read(liveSlidePlaceProvider);
  // A slide that plays a video says how far it has played instead of where it stands.
  std::optional<OnAirVideoInfo> video;
  if (frame) {
    // As long as the media list has no value, an empty one is used.
    const QList<MediaItemRecord> media = container_.read(tivroManagedMediaProvider).valueOr({});
    const Za4SlideBadges badges = za4SlideBadgesFor(frame->slide ? std::optional<Slide>(*frame->slide) : std::nullopt, media);
    if (badges.kindIcon) {
      video = OnAirVideoInfo{badges.durationMs, container_.read(za4OutputInspectorDataProvider).audienceVideoProgress};
    }
  }
  const std::optional<PresentationRef> livePresentation = container_.read(livePresentationProvider);
  labels_ = onAirLabels(place.count, frame, place.position, livePresentation ? livePresentation->title : QString(), video);
  // `elapsed` has a value whenever this line is reached, because the clock returns none only for
  // the off-air case.
  elapsed_ = formatOnAirElapsed(elapsed.value_or(0));
  outputs_ = outputs;
  bar_->setTitle(labels_.title);
  bar_->setSubtitle(labels_.subtitle);
  bar_->setElapsed(elapsed_);
  bar_->setOutputs(outputs_);
}

}  // namespace tivro

#include "moc_za4_on_air_strip.cpp"
