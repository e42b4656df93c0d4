#pragma once
// The Presentation setup page: the default transition of new presentations, the editor's fonts,
// Live on select, and the song sections card (copyright line, section presets and the one-off
// update of the retired default section colours).
#include "features/songs/state/section_recolour_service.h"
#include "platform/state/state.h"
#include "shared/settings/presentation_settings.h"
#include "ui/za4/za4_widget.h"

#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace tivro {

class SetupSlot;
class Za4Button;
class Za4ColorWell;
class Za4CommitField;
class Za4FormToggle;
class Za4IconButton;
class Za4Slider;
class Za4TextView;

// "Instant" for a cut, else the duration clamped to 120..2000 followed by " ms".
QString transitionDurationLabel(const PresentationTransition& transition);

// The dry run's question; none when nothing would change.
std::optional<QString> sectionRecolourQuestion(const SectionRecolourCounts& counts);
// What a finished run says.
QString sectionRecolourDoneStatus(const SectionRecolourCounts& counts);

// The song sections card. It keeps whether a recolouring run is under way and what the last
// one said for as long as it is shown.
class SongSectionsSection : public Za4Widget {
  Q_OBJECT
 public:
  struct Handlers {
    std::function<void(bool)> copyrightChanged;
    std::function<void(std::vector<SongSectionPreset>)> presetsChanged;
    std::function<void()> reset;
  };
  SongSectionsSection(ProviderContainer& container, bool copyright, std::vector<SongSectionPreset> presets,
                      Handlers handlers, QWidget* parent = nullptr);

  void setCopyright(bool on);
  // Rebuilds the preset rows when the list differs from the one shown.
  void setPresets(std::vector<SongSectionPreset> presets);
  const std::vector<SongSectionPreset>& presets() const { return presets_; }

  bool isBusy() const { return busy_; }
  std::optional<QString> status() const { return status_; }
  Za4Button* recolourButton() const { return recolour_; }
  // Starts a run unless one is under way.
  void recolour();

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QCoro::Task<> run();
  void setBusy(bool busy);
  void setStatus(std::optional<QString> status);
  QWidget* buildPresetRows();
  void edit(const std::function<void(std::vector<SongSectionPreset>&)>& change);

  ProviderContainer& container_;
  std::vector<SongSectionPreset> presets_;
  Handlers handlers_;
  bool busy_ = false;
  std::optional<QString> status_;
  QWidget* section_;
  Za4FormToggle* copyright_;
  SetupSlot* rows_;
  // The controls of each preset row: a list of the same length is shown in them, in place.
  struct PresetRow {
    QPointer<Za4CommitField> name;
    QPointer<Za4ColorWell> well;
    QPointer<Za4IconButton> remove;
  };
  std::vector<PresetRow> presetRows_;
  Za4Button* recolour_;
  Za4TextView* statusView_;
};

class Za4PresentationPage : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4PresentationPage(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4PresentationPage() override;

  Za4Slider* durationSlider() const { return slider_; }
  QString durationText() const;
  // The row's caption under the slider, empty when it has none.
  QString durationCaption() const;
  SongSectionsSection* songSections() const { return songs_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void present(const PresentationSettings& settings, bool liveOnSelect);
  void rebuildTransition(const PresentationTransition& transition);
  void rebuildFonts(bool on);
  void rebuildPlayback(bool on);
  void saveTransition(PresentationTransitionType type, qint64 durationMs);

  ProviderContainer& container_;
  QWidget* page_;
  SetupSlot* picker_;
  SetupSlot* duration_;
  SetupSlot* fonts_;
  SetupSlot* playback_;
  Za4Slider* slider_ = nullptr;
  Za4TextView* durationValue_ = nullptr;
  SongSectionsSection* songs_;
  std::optional<PresentationTransitionType> shownType_;
  std::optional<bool> shownCut_, shownFonts_, shownLive_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
