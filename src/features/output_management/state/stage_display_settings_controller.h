#pragma once
// The one owner of the stage layouts of the current workspace: loads them, edits them (with a
// draft and undo while the layout editor is open) and saves them.
//
// Without a draft every change is saved at once (geometry 120 ms after the last move); with a
// draft changes wait for commitEditing, except the device-wide camera and setShowMessageNow.
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/output_management/data/stage_display_settings_repository.h"
#include "features/output_management/state/stage_display_settings_state.h"
#include "platform/async/timer_source.h"
#include "platform/state/state.h"
#include "state/settings/one_shot_signal.h"

namespace tivro {

// Thread affinity: the UI thread.
class StageDisplaySettingsController : public StateController<StageDisplaySettingsState> {
 public:
  static constexpr int kUndoLimit = 100;
  static constexpr qint64 kCoalesceMs = 500;
  static constexpr std::chrono::milliseconds kGeometrySaveDelay{120};

  StageDisplaySettingsController(std::shared_ptr<StageDisplaySettingsRepository> repository,
                                 std::shared_ptr<Clock> clock, std::shared_ptr<TimerSource> timers);
  // Subscribes to the stored settings; the factory calls it once the controller is made.
  void load();
  // Completes when the stored settings have come or could not be read. Edits and saves after a
  // failed read fail with its error (stored layouts are never written over with settings that
  // were not read); those still waiting when the controller goes fail with OperationCancelled.
  QCoro::Task<> loaded() const { return load_->completed(); }

  // Editing and history.
  QCoro::Task<> beginEditing();
  QCoro::Task<> commitEditing();
  void undo();
  void redo();
  void setTestOnStage(bool on);
  void selectLayout(const QString& layoutId);

  // The layout library.
  QCoro::Task<> addLayout();
  QCoro::Task<> duplicateLayout(QString layoutId);
  QCoro::Task<> deleteLayout(QString layoutId);
  QCoro::Task<> assignLayout(QString layoutId);
  QCoro::Task<> renameLayout(QString layoutId, QString name);

  // Changes to the working layout.
  QCoro::Task<> setShowCurrentSlideText(bool on);
  QCoro::Task<> setShowNextSlideText(bool on);
  QCoro::Task<> setShowPresentationTitle(bool on);
  QCoro::Task<> setShowStatus(bool on);
  QCoro::Task<> setShowClock(bool on);
  QCoro::Task<> setShowTimer(bool on);
  QCoro::Task<> setShowProgress(bool on);
  QCoro::Task<> setShowMessage(bool on);
  QCoro::Task<> setShowNotes(bool on);
  QCoro::Task<> setShowGroupName(bool on);
  QCoro::Task<> setShowVideo(bool on);
  QCoro::Task<> setShowLabels(bool on);
  QCoro::Task<> setNotesText(QString text);
  QCoro::Task<> setTimerFormat(StageTimerFormat format);
  QCoro::Task<> setTimerColors(std::optional<qint64> running, std::optional<qint64> warning,
                               std::optional<qint64> over);
  QCoro::Task<> clearTimerColors(bool running, bool warning, bool over);
  QCoro::Task<> setBackgroundStartColor(qint64 color);
  QCoro::Task<> setBackgroundEndColor(qint64 color);
  QCoro::Task<> setBackgroundGradientEnabled(bool on);
  QCoro::Task<> setLayoutPreset(StageLayoutPreset preset);  // keeps the text styles
  QCoro::Task<> resetLayout();
  QCoro::Task<> setRegionText(StageCanvasRegion region, StageTextStyle style);
  QCoro::Task<> renameRegion(StageCanvasRegion region, QString name);
  // Gives the box added: `box`, or a default box with a new id.
  QCoro::Task<StageOverlayBox> addOverlayBox(std::optional<StageOverlayBox> box = std::nullopt);
  QCoro::Task<> updateOverlayBox(StageOverlayBox box);
  QCoro::Task<> removeOverlayBox(QString boxId);
  QCoro::Task<> renameOverlayBox(QString boxId, QString name);
  QCoro::Task<> setOverlayBoxVisible(QString boxId, bool visible);
  // Stores the camera for the computer first, then on the working layout.
  QCoro::Task<> setVideoDevice(std::optional<QString> deviceId);

  // Drags: published at once, saved (or an undo entry) per gesture. Nothing before loading.
  void setRegionGeometry(StageCanvasRegion region, StageRegionGeometry geometry);
  void setOverlayBoxGeometry(const QString& boxId, StageRegionGeometry geometry);

  // "box_" and the time in microseconds, moved on while the working layout has that id.
  QString newBoxId() const;

  // Turns messages on for the stage now, also on a layout being tested on stage; saves only
  // the saved root.
  QCoro::Task<> setShowMessageNow();

 protected:
  void onDispose() override;

 private:
  using Change = std::function<StageDisplaySettings(const StageDisplaySettings&)>;

  // Waits for the first settings, rethrowing a failed read; false when the controller went away
  // meanwhile.
  static QCoro::Task<bool> whenLoaded(Guard alive, std::shared_ptr<LoadOutcome> load);
  bool readyForEdits() const { return load_->isDone() && !load_->failed(); }
  void pointEditorAt(std::optional<QString> layoutId);
  QCoro::Task<> save(Change change);
  StageSettingsPtr rootWith(const StageDisplaySettings& layout) const;
  QCoro::Task<> saveRoot(StageSettingsPtr root);
  void editDraft(StageSettingsPtr root, bool coalesce = false);
  QCoro::Task<> persist(StageSettingsPtr root);
  void queueGeometrySave(StageSettingsPtr root);
  void receive(const StageDisplaySettings& value);
  const StageLayoutLibrary& currentLibrary() const;
  QString newId();

  std::shared_ptr<StageDisplaySettingsRepository> repository_;
  std::shared_ptr<Clock> clock_;
  std::shared_ptr<TimerSource> timers_;
  std::shared_ptr<LoadOutcome> load_ = std::make_shared<LoadOutcome>();
  BroadcastSubscription subscription_;
  TimerHandle geometrySaveTimer_;
  int idSequence_ = 0;
  qint64 lastCoalescedEditAt_ = 0;
  quint64 editGeneration_ = 0;
  int savesInFlight_ = 0;
};

// Layout names: the base name when free, else the base name and the first free number from 2.
QString stageFreeLayoutName(const StageLayoutLibrary& library, const QString& base);

std::shared_ptr<StageDisplaySettingsController> makeStageDisplaySettingsController(Ref& ref);

// Made again for each workspace (with its repository).
extern const ControllerProvider<StageDisplaySettingsController> stageDisplaySettingsProvider;

}  // namespace tivro
