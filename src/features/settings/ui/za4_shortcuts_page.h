#pragma once
// Setup › Keyboard & Macros: every command with its keys, grouped as live, navigation and
// content, searchable and filtered by group, with the library's macros beside (or under) the
// list. A click on a row records a new key; what the recording leads to (saved, a conflict, a
// safety warning, refused) shows under the row. The row menu removes or resets keys; the preset
// menu switches, duplicates, renames, deletes and imports presets. Every change goes through the
// keyboard shortcuts controller: the page keeps nothing but what it shows.
#include <QPointer>
#include <functional>
#include <qcoro/qcorotask.h>
#include <optional>
#include <vector>

#include "features/commands/keyboard_shortcuts_controller.h"
#include "platform/state/state.h"
#include "shared/services/focus/live_key_guard.h"
#include "shared/services/shortcuts/shortcut_recording.h"
#include "ui/za4/za4_widget.h"

class QKeyEvent;
class QScrollArea;
class QVBoxLayout;

namespace tivro {

class Za4Button;
class Za4HoldChip;
class Za4MacrosPage;
class Za4PopUpButton;
class Za4SearchField;
class Za4SegmentedControl;
class Za4TextView;

// The hold chip of a live command: its text and what a screen reader says, with the label of
// the command's first key when it has one.
QString za4HoldChipLabel(LiveKeyRule rule, const std::optional<QString>& key);
QString za4HoldChipSpoken(LiveKeyRule rule, const std::optional<QString>& key);

// The line under a recorded key that clashes: "Conflict" and what it clashes with, e.g.
// " · Ctrl+K is already used by “Quick Open”." or " · F5 also runs “Go Live” in Show.".
QString za4ConflictDetail(const Za4RecordConflict& conflict, ShortcutPlatform platform);

class Za4ShortcutsPage : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4ShortcutsPage(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4ShortcutsPage() override;

  // What is shown, for tests and the walk-through.
  Za4SearchField* search() const { return search_; }
  Za4SegmentedControl* groupFilter() const { return filter_; }
  Za4PopUpButton* presetButton() const { return preset_; }
  Za4MacrosPage* macros() const { return macros_; }
  QString countText() const;
  QStringList listedCommandIds() const { return listed_; }
  QStringList groupCards() const;  // the labels of the shown cards, column by column
  bool macrosBeside() const { return macrosBeside_; }
  bool twoColumns() const { return twoColumns_; }
  std::optional<QString> recordingId() const { return recording_; }
  QWidget* recorder() const { return recorder_; }
  // The lines under the recording row ("Conflict · …", the refusal, the warning) and its buttons.
  QStringList recordingLines() const;
  QStringList recordingButtons() const;
  void pressRecordingButton(const QString& label);

  void setSearch(const QString& text);
  void setGroupFilter(std::optional<Za4ShortcutGroup> group);
  void startRecording(const QString& commandId);
  void stopRecording();
  // Each completes when its questions are answered and its change is stored.
  QCoro::Task<> openRowMenu(const QString& commandId, QPoint globalPosition);
  QCoro::Task<> openPresetMenu();
  QCoro::Task<> restoreDefaults();
  QCoro::Task<> exportPreset();
  QCoro::Task<> importPreset();

  // Keys pressed while the recorder has focus.
  void recorderKey(QKeyEvent& event);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct Recording {
    std::optional<QString> blocked{};
    std::optional<Za4RecordConflict> conflict{};
    std::optional<Za4RecordWarning> warning{};
  };
  void rebuild();
  void arrangeCards();
  void record(const QString& commandId, const ShortcutKeystroke& keystroke);
  void save(KeyboardShortcutOverrides overrides);
  void focusMoved();
  void toast(const QString& text);
  QWidget* buildRow(const CommandShortcutState& state);
  QWidget* buildRecordingRow(const CommandShortcutState& state);

  ProviderContainer& container_;
  ShortcutPlatform platform_;
  QString searchText_;
  std::optional<Za4ShortcutGroup> groupFilter_;
  std::optional<QString> recording_;
  Recording outcome_;

  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  Za4PopUpButton* preset_ = nullptr;
  Za4Button* restore_ = nullptr;
  Za4Button* export_ = nullptr;
  Za4SearchField* search_ = nullptr;
  Za4SegmentedControl* filter_ = nullptr;
  Za4TextView* count_ = nullptr;
  QWidget* body_ = nullptr;  // the cards (or the empty state) and the macros page
  QWidget* groups_ = nullptr;
  QList<QWidget*> cards_;  // live card first when listed
  QList<Za4ShortcutGroup> cardGroups_;
  QWidget* empty_ = nullptr;
  Za4MacrosPage* macros_ = nullptr;  // made once, so it keeps its state across layouts
  QPointer<QWidget> recordingRow_;
  QPointer<QWidget> recorder_;
  QList<QPair<QString, std::function<void()>>> recordingButtons_;
  QList<QPair<QString, QPointer<Za4HoldChip>>> chips_;
  QStringList recordingLines_;
  QStringList listed_;
  bool macrosBeside_ = false;
  bool twoColumns_ = false;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
