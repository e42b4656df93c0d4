#pragma once
// The audio channel's small player in the output inspector: a header that opens and closes it
// (and, closed, shows what plays and the time left), and a body with the transport, the error
// line, the loop toggle and the volume. It holds no state of its own: it follows the channel's
// playback state and the layout's open flag, and updates its parts in place (position events
// arrive many times a second).
#include "features/media_library/state/audio_playback_controller.h"
#include "platform/state/state.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_widget.h"

#include <vector>

namespace tivro {

class Za4CapsuleButton;
class Za4ErrorLine;
class Za4GlyphView;
class Za4Slider;
class Za4TextView;

// A 32 px circle with an 18 px glyph; the label is its tooltip and accessible name. Disabled
// without an action.
class Za4AudioRoundButton : public Za4BodyPressable {
  Q_OBJECT
 public:
  Za4AudioRoundButton(TivroGlyph glyph, const QString& label, QWidget* parent = nullptr);
  void setGlyph(TivroGlyph glyph, const QString& label);
  TivroGlyph glyph() const { return glyph_; }
  QString label() const { return label_; }
  QSize sizeHint() const override { return {32, 32}; }

 protected:
  Za4Decoration decorationFor(const Za4Theme& t) const override;
  void paintEvent(QPaintEvent* e) override;

 private:
  TivroGlyph glyph_;
  QString label_;
};

// The header's accessible label: "Hide audio controls, Walk-in, 75 seconds left".
QString audioSectionHeaderLabel(bool open, const AudioPlaybackState& state);
// Position over duration in whole milliseconds, 0..1; 0 without a duration.
double audioProgressFraction(const AudioPlaybackState& state);
// "80%" for 0.8 (halves away from zero).
QString audioVolumeText(double volume);

class Za4AudioSection : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4AudioSection(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4AudioSection() override;

  bool isOpen() const { return open_; }
  Za4Pressable* header() const { return header_; }
  QWidget* body() const { return body_; }
  Za4AudioRoundButton* playPauseButton() const { return playPause_; }
  Za4AudioRoundButton* stopButton() const { return stop_; }
  Za4Slider* scrubber() const { return scrubber_; }
  Za4Slider* volumeSlider() const { return volume_; }
  Za4CapsuleButton* loopButton() const { return loop_; }
  QString titleText() const;
  QString timeLeftText() const;  // empty while hidden
  QString elapsedText() const;
  QString totalText() const;
  QString volumeLabelText() const;
  QString errorText() const;  // empty while hidden

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void onState(const AudioPlaybackState& state);
  void refresh();
  AudioPlaybackController& controller();

  ProviderContainer& container_;
  bool open_ = false;
  AudioPlaybackState state_{};
  Za4Pressable* header_;
  Za4GlyphView* chevron_;
  Za4GlyphView* glyph_;
  Za4TextView* audioLabel_;
  Za4TextView* title_;
  Za4TextView* timeLeft_;
  QWidget* progressTrack_;
  QWidget* progress_;
  QWidget* body_;
  Za4AudioRoundButton* playPause_;
  Za4AudioRoundButton* stop_;
  Za4TextView* elapsed_;
  Za4Slider* scrubber_;
  Za4TextView* total_;
  Za4ErrorLine* error_;
  Za4CapsuleButton* loop_;
  Za4Slider* volume_;
  Za4TextView* volumeLabel_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
