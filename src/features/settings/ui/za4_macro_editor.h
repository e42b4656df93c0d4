#pragma once
// The editor under the macro list: the shown macro's trigger, steps and options. Every change is
// checked by the macro controller and stored at once when it passes; a refused one leaves the
// macro as stored and says why in a danger note. There is no Save button.
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "features/settings/ui/za4_macro_page_model.h"
#include "platform/state/provider_container.h"
#include "ui/za4/za4_widget.h"

class QKeyEvent;
class QVBoxLayout;

namespace tivro {

class MacroController;
class SetupSlot;
class Za4MacroEditorHeader;
class Za4MacroTriggerRecorder;

struct Za4MacroEditorActions {
  std::function<void()> run;
  std::function<void()> stop;
  std::function<void()> duplicate;
  std::function<void()> exportMacro;
  std::function<void()> remove;
};

class Za4MacroEditor : public Za4Widget {
  Q_OBJECT
 public:
  Za4MacroEditor(ProviderContainer& container, MacroDefinition macro, std::vector<CommandDefinition> commands,
                 ShortcutPlatform platform, bool running, Za4MacroEditorActions actions, QWidget* parent = nullptr);
  ~Za4MacroEditor() override;

  // The stored macro after a change; recording and the problem stay.
  void setInputs(MacroDefinition macro, bool running);

  const MacroDefinition& macro() const { return macro_; }
  bool isRecording() const { return recording_; }
  bool isRunning() const { return running_; }
  const std::optional<QString>& problem() const { return problem_; }
  std::vector<Za4MacroNote> shownNotes() const;

  void startRecording();
  void stopRecording();
  // What the recorder does with a key press; public for the recorder.
  void recordKey(const QKeyEvent& event);
  void apply(MacroDefinition changed);
  void setSteps(QList<MacroStep> steps);
  void addStep();
  void changeStep(qsizetype index);
  void changeWait(qsizetype index);
  void rename();
  void openMacroMenu(QPoint globalPosition);
  void openStepMenu(qsizetype index, QPoint globalPosition);
  // Dropping the step at `from` where the step at `to` was.
  void moveStep(qsizetype from, qsizetype to);
  // The row index under a point of the editor's steps column, for dragging.
  qsizetype stepIndexAt(const QPoint& globalPosition) const;

 signals:
  void recordingChanged();

 private:
  MacroController* controller() const;
  void rebuild();
  void syncHeader();
  void rebuildNotes();
  void setProblem(std::optional<QString> problem);

  ProviderContainer& container_;
  MacroDefinition macro_;
  std::vector<CommandDefinition> commands_;
  Za4CommandMap commandMap_;
  ShortcutPlatform platform_;
  bool running_;
  Za4MacroEditorActions actions_;
  bool recording_ = false;
  std::optional<QString> problem_;

  QVBoxLayout* column_ = nullptr;
  QWidget* content_ = nullptr;
  Za4MacroEditorHeader* header_ = nullptr;
  QWidget* stepsColumn_ = nullptr;
  SetupSlot* notes_ = nullptr;
};

}  // namespace tivro
