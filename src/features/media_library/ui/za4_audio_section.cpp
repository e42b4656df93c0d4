/*
 * Draws a collapsible audio transport, with a header that sums up the playing track and a body
 * that controls it. The constructor builds the widgets once; after that refresh() rewrites them
 * from two cached values, open_ and state_, which the subscriptions keep current. Controls send
 * their requests to the playback or layout controller, and the display follows when the new state
 * comes back. The scrubber is the exception: its knob moves at once, and refresh() leaves it alone
 * during a drag.
 */
#include "features/media_library/ui/za4_audio_section.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "features/media_library/state/audio_library.h"
#include "platform/log/log.h"
#include "state/app_layout/app_layout_controller.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_slider.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

constexpr Za4TextStyle kAudioClockStyle{11, 400, 14, 0, true, true};

// A flat bar of one theme colour (the header's progress track and fill, the divider).
class AudioSectionBar final : public Za4Widget {
 public:
  AudioSectionBar(Za4Token color, const QString& key, QWidget* parent) : Za4Widget(parent), color_(color) {
    setObjectName(key);
    // Clicks pass through to the widget beneath, so the progress bar leaves no dead strip along
    // the bottom of the header.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(theme().color(color_));
    p.drawRoundedRect(QRectF(rect()), 1, 1);
  }

 private:
  Za4Token color_;
};

// The header row: one pressable for the whole width, with a hover fill.
class AudioSectionHeader final : public Za4Pressable {
 public:
  explicit AudioSectionHeader(QWidget* parent) : Za4Pressable(parent) {
    setObjectName(QStringLiteral("za4-audio-section-header"));
    setFixedHeight(28);
    za4SetAccessibleRole(this, QAccessible::Button);
  }
  // The tint shows only under the pointer, in paintEvent(). refresh() calls this on every playback
  // change, so an unchanged value returns without a repaint.
  void setTinted(bool tinted) {
    if (tinted == tinted_) return;
    tinted_ = tinted;
    update();
  }
  // The progress bar along the bottom edge, 8 px in from both sides.
  void setProgress(QWidget* track, QWidget* fill, double fraction) {
    // Kept so that resizeEvent() can place the bars again at the new width without waiting for the
    // next playback state.
    track_ = track;
    fill_ = fill;
    fraction_ = fraction;
    placeProgress();
  }

 protected:
  bool disablesSubtree() const override { return false; }
  void pressStateChanged() override { update(); }
  void resizeEvent(QResizeEvent* e) override {
    Za4Pressable::resizeEvent(e);
    placeProgress();
  }
  // The track is placed in the header and the fill inside the track, so the fill must be the
  // track's child. At a width of 216 and a fraction of 0.25, w is 200: the track starts at x 8 and
  // the fill is 50 wide. A header narrower than 16 gives 0 instead of a negative width, and before
  // the first setProgress() there is nothing to place.
  void placeProgress() {
    if (!track_ || !fill_) return;
    const int w = std::max(0, width() - 16);
    track_->setGeometry(8, height() - 2, w, 2);
    fill_->setGeometry(0, 0, int(std::round(w * fraction_)), 2);
  }
  // Without the pointer over it the header paints nothing and the section's own background shows.
  // A tinted hover is mixed onto the surface colour first. Closed and idle, the section has no
  // background, so the hover paints the plain surface.
  void paintEvent(QPaintEvent*) override {
    if (!pressState().hovered) return;
    const Za4Theme t = theme();
    const quint32 surface = t.c().surface;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(za4Color(tinted_ ? za4Composite(t.c().fillH, surface) : surface));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
  }

 private:
  bool tinted_ = false;
  QWidget* track_ = nullptr;
  QWidget* fill_ = nullptr;
  double fraction_ = 0;
};

// Runs an operation of the channel whose failure the views only log (the error line shows
// what the engine reports).
void runAudio(QCoro::Task<> task, const char16_t* event) {
  [](QCoro::Task<> t, const char16_t* name) -> QCoro::Task<> {
    try {
      co_await std::move(t);
    } catch (...) {
      logError(name, std::current_exception());
    }
  }(std::move(task), event);
}

}  // namespace

// ---- Round button -----------------------------------------------------------------------------

Za4AudioRoundButton::Za4AudioRoundButton(TivroGlyph glyph, const QString& label, QWidget* parent)
    : Za4BodyPressable(16, parent), glyph_(glyph), label_(label) {
  setFixedSize(32, 32);
  setToolTip(label);
  setAccessibleName(label);
  za4SetAccessibleRole(this, QAccessible::Button);
}

// Called on every playback change, so an unchanged pair returns early. The label serves as both
// tooltip and accessible name, which keeps the spoken name in step with the glyph.
void Za4AudioRoundButton::setGlyph(TivroGlyph glyph, const QString& label) {
  if (glyph == glyph_ && label == label_) return;
  glyph_ = glyph;
  label_ = label;
  setToolTip(label);
  setAccessibleName(label);
  update();
}

Za4Decoration Za4AudioRoundButton::decorationFor(const Za4Theme& t) const {
  const Za4PressState s = pressState();
  Za4Token fill = &Za4Colors::fill;
  // Pressed is tested first because a pressed button is normally under the pointer too. A disabled
  // button keeps the plain fill whatever the pointer does.
  if (s.enabled && s.pressed) fill = &Za4Colors::fillP;
  else if (s.enabled && s.hovered) fill = &Za4Colors::fillH;
  return {t.color(fill), za4Pill};
}

void Za4AudioRoundButton::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  const QRectF body(0, 0, 32, 32);
  za4PaintDecoration(p, body, currentDecoration());
  const QColor color = t.color(pressState().enabled ? &Za4Colors::text : &Za4Colors::dis);
  // The 18 px glyph is centred in the 32 px body: 7 + 18 + 7 = 32. Changing the button's fixed
  // size means changing both rectangles here.
  za4PaintGlyph(p, QRectF(7, 7, 18, 18), glyph_, color);
}

// ---- Texts ------------------------------------------------------------------------------------

QString audioSectionHeaderLabel(bool open, const AudioPlaybackState& state) {
  // An open section playing "Bed" at 30 s of 90 s reads "Hide audio controls, Bed, 60 seconds
  // left". With an unknown duration the last part is left out.
  QString label = (open ? QStringLiteral("Hide") : QStringLiteral("Show")) + QStringLiteral(" audio controls");
  if (!state.isActive()) return label + QStringLiteral(", nothing playing");
  label += QStringLiteral(", ") + state.title;
  if (state.duration.count() > 0) {
    // The times count microseconds. The division drops the fraction, so 59.9 s left reads as 59,
    // and a position past the end gives 0.
    const qint64 left = std::max<qint64>(0, (state.duration - state.position).count() / 1'000'000);
    label += QStringLiteral(", ") + QString::number(left) + QStringLiteral(" seconds left");
  }
  return label;
}

// Works in whole milliseconds: 45,000 of 180,000 gives 0.25. A duration below one millisecond
// counts as unknown and gives 0, which also avoids dividing by zero. The clamp keeps a position
// past the end from making the fill wider than its track.
double audioProgressFraction(const AudioPlaybackState& state) {
  const qint64 duration = state.duration.count() / 1000;
  if (duration <= 0) return 0;
  return std::clamp(double(state.position.count() / 1000) / double(duration), 0.0, 1.0);
}

QString audioVolumeText(double volume) {
  // Infinity and NaN become 0 because converting them to an integer is undefined. 0.125 gives 12.5
  // and so "13%".
  const double percent = std::isfinite(volume) ? std::round(volume * 100) : 0;  // std::round: halves away from zero
  return QString::number(qint64(percent)) + QLatin1Char('%');
}

// ---- The section ------------------------------------------------------------------------------

Za4AudioSection::Za4AudioSection(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-audio-section"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Header
  auto* header = new AudioSectionHeader(this);
  header_ = header;
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(8, 0, 8, 0);
  headerRow->setSpacing(6);
  chevron_ = new Za4GlyphView(TivroIcons::chevronRight, 12, &Za4Colors::text2, header);
  glyph_ = new Za4GlyphView(TivroIcons::audio, 14, &Za4Colors::text2, header);
  audioLabel_ = new Za4TextView(QStringLiteral("Audio"), Za4Type::labelStrong, &Za4Colors::text2, header);
  title_ = new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text3, header);
  title_->setObjectName(QStringLiteral("za4-audio-section-title"));
  // The title's own width is ignored, so a long name cannot widen the section; the stretch gives
  // the title whatever room is left.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  timeLeft_ = new Za4TextView(QString(), kAudioClockStyle, &Za4Colors::text2, header);
  timeLeft_->setObjectName(QStringLiteral("za4-audio-section-time-left"));
  // The header is one button, so its parts let the mouse through; otherwise a click on the title
  // or the chevron would not reach it.
  for (QWidget* part : {static_cast<QWidget*>(chevron_), static_cast<QWidget*>(glyph_),
                        static_cast<QWidget*>(audioLabel_), static_cast<QWidget*>(title_), static_cast<QWidget*>(timeLeft_)}) {
    part->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  }
  headerRow->addWidget(chevron_);
  headerRow->addWidget(glyph_);
  headerRow->addWidget(audioLabel_);
  headerRow->addWidget(title_, 1);
  headerRow->addWidget(timeLeft_);
  // Neither bar is in the layout; AudioSectionHeader positions them. As the fill is a child of the
  // track, hiding the track hides both.
  progressTrack_ = new AudioSectionBar(&Za4Colors::sep, QStringLiteral("za4-audio-section-progress-track"), header);
  progress_ = new AudioSectionBar(&Za4Colors::accent, QStringLiteral("za4-audio-section-progress"), progressTrack_);
  // Changes only the app layout. open_ follows through the subscription, so opening the section
  // from elsewhere takes the same path.
  header->setOnTap([this] { container_.read(appLayoutProvider.controller()).toggleAudioSection(); });
  column->addWidget(header);

  // Body
  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("za4-audio-section-body"));
  auto* bodyColumn = new QVBoxLayout(body_);
  bodyColumn->setContentsMargins(8, 2, 8, 8);
  bodyColumn->setSpacing(4);

  auto* transport = new QWidget(body_);
  transport->setObjectName(QStringLiteral("za4-audio-section-transport-row"));
  transport->setFixedHeight(32);
  auto* transportRow = new QHBoxLayout(transport);
  transportRow->setContentsMargins(0, 0, 0, 0);
  transportRow->setSpacing(6);
  playPause_ = new Za4AudioRoundButton(TivroIcons::play, QStringLiteral("Play"), transport);
  playPause_->setObjectName(QStringLiteral("za4-audio-transport-play-pause"));
  stop_ = new Za4AudioRoundButton(TivroIcons::stop, QStringLiteral("Stop (fades out)"), transport);
  stop_->setObjectName(QStringLiteral("za4-audio-transport-stop"));
  elapsed_ = new Za4TextView(QString(), kAudioClockStyle, &Za4Colors::text2, transport);
  elapsed_->setObjectName(QStringLiteral("za4-audio-transport-elapsed"));
  // The range 0 to 1 is only a start; refresh() sets it to the track's length in milliseconds.
  scrubber_ = new Za4Slider(0, 0, 1, Za4SliderStyle::transport, transport);
  scrubber_->setObjectName(QStringLiteral("za4-audio-transport-scrubber"));
  total_ = new Za4TextView(QString(), kAudioClockStyle, &Za4Colors::text2, transport);
  total_->setObjectName(QStringLiteral("za4-audio-transport-total"));
  transportRow->addWidget(playPause_);
  transportRow->addWidget(stop_);
  transportRow->addWidget(elapsed_);
  transportRow->addWidget(scrubber_, 1);
  transportRow->addWidget(total_);
  bodyColumn->addWidget(transport);

  error_ = new Za4ErrorLine(QString(), 14, body_);
  error_->setObjectName(QStringLiteral("za4-audio-transport-error"));
  error_->setMaxLines(2);
  error_->setLiveRegion(true);
  bodyColumn->addWidget(error_);

  auto* loopRow = new QWidget(body_);
  loopRow->setObjectName(QStringLiteral("za4-audio-section-loop-row"));
  loopRow->setFixedHeight(28);
  auto* loopLayout = new QHBoxLayout(loopRow);
  loopLayout->setContentsMargins(0, 0, 0, 0);
  loopLayout->setSpacing(8);
  loop_ = new Za4CapsuleButton(QStringLiteral("Loop"), TivroIcons::loop, loopRow);
  loop_->setObjectName(QStringLiteral("za4-audio-transport-loop"));
  loop_->setAccessibleName(QStringLiteral("Loop"));
  za4SetAccessibleRole(loop_, QAccessible::CheckBox);
  // Reads state_ when tapped, not when built, so it inverts the loop setting last reported.
  loop_->setOnTap([this] { runAudio(controller().setLooping(!state_.looping), u"audio.loopFailed"); });
  auto* divider = new AudioSectionBar(&Za4Colors::sep, QStringLiteral("za4-audio-section-divider"), loopRow);
  divider->setFixedSize(1, 16);
  volume_ = new Za4Slider(1, 0, 1, Za4SliderStyle::transport, loopRow);
  volume_->setObjectName(QStringLiteral("za4-audio-transport-volume"));
  volume_->setOnChanged([this](double v) { runAudio(controller().setVolume(v), u"audio.volumeFailed"); });
  volumeLabel_ = new Za4TextView(QString(), kAudioClockStyle, &Za4Colors::text2, loopRow);
  volumeLabel_->setObjectName(QStringLiteral("za4-audio-transport-volume-label"));
  // A fixed width with right alignment keeps the slider's length steady as the text goes from "5%"
  // to "100%".
  volumeLabel_->setFixedWidth(32);
  volumeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  loopLayout->addWidget(loop_);
  loopLayout->addWidget(divider);
  loopLayout->addWidget(new Za4GlyphView(TivroIcons::volume, 14, &Za4Colors::text2, loopRow));
  loopLayout->addWidget(volume_, 1);
  loopLayout->addWidget(volumeLabel_);
  bodyColumn->addWidget(loopRow);
  column->addWidget(body_);


  watches_.push_back(container.listen(appLayoutProvider.select(&AppLayoutState::isAudioSectionOpen), [this](bool open) {
    open_ = open;
    refresh();
  }));
  watches_.push_back(container.listen(audioPlaybackControllerProvider, [this](const AudioPlaybackState& s) { onState(s); }));
  // Both cached values are filled before the first refresh(), which works from them and not from
  // the container.
  open_ = container.read(appLayoutProvider).isAudioSectionOpen;
  state_ = container.read(audioPlaybackControllerProvider);
  refresh();
}

Za4AudioSection::~Za4AudioSection() = default;

AudioPlaybackController& Za4AudioSection::controller() { return container_.read(audioPlaybackControllerProvider.controller()); }

void Za4AudioSection::onState(const AudioPlaybackState& state) {
  state_ = state;
  refresh();
}

// Safe to repeat with the same state, and runs on every playback change as well as on opening and
// closing. The section has three looks: open, closed with an active track, and closed and idle.
void Za4AudioSection::refresh() {
  const AudioPlaybackState& s = state_;
  const bool active = s.isActive();
  const bool closedActive = !open_ && active;

  // Header
  auto* header = static_cast<AudioSectionHeader*>(header_);
  header->setTinted(open_ || active);
  header->setAccessibleName(audioSectionHeaderLabel(open_, s));
  za4SetAccessibleExpanded(header, open_);
  chevron_->setGlyph(open_ ? TivroIcons::chevronDown : TivroIcons::chevronRight);
  glyph_->setColor(active ? &Za4Colors::text : &Za4Colors::text2);
  audioLabel_->setVisible(!closedActive);
  // Open, a loaded track keeps its title even when it is not active. Closed, the title shows only
  // for an active track, and takes the place of the "Audio" label.
  const bool showTitle = (open_ && s.isLoaded()) || closedActive;
  title_->setText(showTitle ? s.title : QStringLiteral("Nothing playing"));
  title_->setColor(showTitle && closedActive ? &Za4Colors::text : showTitle ? &Za4Colors::text2 : &Za4Colors::text3);
  title_->setStyle(closedActive ? Za4TextStyle{13, 600, 16} : Za4Type::callout);
  timeLeft_->setVisible(closedActive);
  progressTrack_->setVisible(closedActive);
  // The time and the bar are hidden in the other looks, so they are brought up to date only here.
  if (closedActive) {
    timeLeft_->setText(formatAudioTimeLeft(s.position, s.duration));
    header->setProgress(progressTrack_, progress_, audioProgressFraction(s));
  }

  // Body
  body_->setVisible(open_);
  playPause_->setGlyph(s.playing ? TivroIcons::pause : TivroIcons::play,
                       s.playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
  // The kit's controls are disabled by having no action.
  if (playPause_->pressState().enabled != s.isLoaded()) {
    playPause_->setOnTap(s.isLoaded() ? std::function<void()>([this] {
      runAudio(controller().togglePlayPause(), u"audio.playPauseFailed");
    })
                                      : std::function<void()>());
  }
  if (stop_->pressState().enabled != active) {
    stop_->setOnTap(active ? std::function<void()>([this] { runAudio(controller().stop(), u"audio.stopFailed"); })
                           : std::function<void()>());
  }
  // A stopped track reads as zero whatever position the state still holds; the scrubber below
  // follows the same rule.
  elapsed_->setText(formatAudioClock(s.stopped ? std::chrono::microseconds(0) : s.position));
  const double durationMs = double(s.duration.count() / 1000);
  const bool known = durationMs > 0;
  const bool seekable = active && known;
  // Seeking needs an active track of known length. Without both, the scrubber gets no handler.
  if (scrubber_->isEnabledSlider() != seekable) {
    scrubber_->setOnChanged(seekable ? std::function<void(double)>([this](double ms) {
      // The knob follows the pointer; the player's position is shown again once it is let go.
      scrubber_->setValue(ms);
      runAudio(controller().seek(std::chrono::milliseconds(std::llround(ms))), u"audio.seekFailed");
    })
                                     : std::function<void(double)>());
  }
  // Playback goes on reporting positions during a drag, and writing them here would pull the knob
  // away from the pointer.
  if (!scrubber_->isDragging()) {
    // With an unknown length the range becomes 0 to 1 and the value 0, so the range is never
    // empty. With a known one, a position of 185,000 ms in a track of 180,000 ms is shown at
    // 180,000.
    scrubber_->setRange(0, known ? durationMs : 1);
    scrubber_->setValue(s.stopped || !known ? 0 : std::clamp(double(s.position.count() / 1000), 0.0, durationMs));
  }
  total_->setText(formatAudioTotal(s.duration));
  error_->setVisible(s.error.has_value());
  error_->setMessage(s.error.value_or(QString()));
  loop_->setSelected(s.looping);
  za4SetAccessibleChecked(loop_, s.looping);
  // The knob is left alone during a drag, but the percentage beside it still follows the reported
  // volume.
  if (!volume_->isDragging()) volume_->setValue(s.volume);
  volumeLabel_->setText(audioVolumeText(s.volume));
  // The background depends on open_ and state_, so the section itself has to be repainted, not
  // just its children.
  Za4Widget::update();
}

void Za4AudioSection::paintEvent(QPaintEvent*) {
  // Closed and idle, the section has no background of its own.
  if (!open_ && !state_.isActive()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(theme().color(&Za4Colors::surface));
  p.drawRoundedRect(QRectF(rect()), 12, 12);
}

QString Za4AudioSection::titleText() const { return title_->text(); }
// Visibility is asked relative to the section, so the answer does not depend on the window being
// on screen. The label keeps its old text while hidden, hence the empty result.
QString Za4AudioSection::timeLeftText() const { return timeLeft_->isVisibleTo(this) ? timeLeft_->text() : QString(); }
QString Za4AudioSection::elapsedText() const { return elapsed_->text(); }
QString Za4AudioSection::totalText() const { return total_->text(); }
QString Za4AudioSection::volumeLabelText() const { return volumeLabel_->text(); }
// The error line lies in the body, so a closed section gives an empty text even when the state
// carries an error.
QString Za4AudioSection::errorText() const { return error_->isVisibleTo(this) ? error_->message() : QString(); }

}  // namespace tivro

#include "moc_za4_audio_section.cpp"
