#pragma once
// The stage layout editor, shown in the main window's centre while a stage editor session is
// open. Everything it changes goes to the draft of the stage layouts, which it starts after
// its first build and commits on every way out (Done, or being removed).
#include <QPointer>
#include <QCoro/QCoroTask>
#include <functional>
#include <vector>

#include "features/output_management/models/stage_editor_window_args.h"
#include "features/output_management/stage_editor/stage_editor_logic.h"
#include "platform/state/state.h"
#include "shared/services/focus/key_scope.h"
#include "ui/za4/za4_widget.h"


namespace tivro {

class StageDisplaySettingsController;
class StageEditorWindowScreen;
class Za4StageCanvasArea;
class Za4StageCanvasBar;
class Za4StageFooter;
class Za4StageHeader;
class Za4StageInspector;
class Za4StageObjects;

struct StageEditorScreenOptions {
  // The production countdown's popover, shown under "Timers".
  std::function<QWidget*()> timersPopover{};
};

// The editor's body: the bars, the canvas and the two side panels, with the keyboard.
class Za4StageEditor : public Za4Widget {
  Q_OBJECT
 public:
  Za4StageEditor(ProviderContainer& container, StageEditorWindowScreen& screen, StageEditorScreenOptions options,
                 QWidget* parent = nullptr);

  // Handled or ignored; ignored keys go on to the application.
  bool onKey(QKeyEvent* event);
  // Done (also from a text field, so a field being typed in commits and the editor closes), then
  // the editor's own keys.
  bool editorKeyPress(QKeyEvent* event);
  void nudge(double dx, double dy);
  std::optional<StageRegionGeometry> selectedGeometry() const;
  QCoro::Task<> duplicate();
  void remove();
  void dropRegion(StageCanvasRegion region, QPointF position);
  void snap(const QString& objectId);
  QCoro::Task<> done();

  // Reads the state again and hands every view its inputs.
  void rebuild();

  Za4StageHeader* header() const { return header_; }
  Za4StageCanvasBar* canvasBar() const { return canvasBar_; }
  Za4StageCanvasArea* canvasArea() const { return area_; }
  Za4StageFooter* footer() const { return footer_; }
  Za4StageObjects* objectsPanel() const { return objects_; }
  Za4StageInspector* inspectorPanel() const { return inspector_; }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void ambientChanged() override;

 private:
  StageEditorKey keyFor(const QKeyEvent* e) const;
  void relayout();
  StageDisplaySettingsController& controller() const;

  ProviderContainer& container_;
  StageEditorWindowScreen& screen_;
  StageEditorScreenOptions options_;
  Za4StageHeader* header_;
  Za4StageCanvasBar* canvasBar_;
  Za4StageCanvasArea* area_;
  Za4StageFooter* footer_;
  Za4StageObjects* objects_;
  Za4StageInspector* inspector_;
};

class StageEditorWindowScreen : public QWidget {
  Q_OBJECT
 public:
  using CloseAction = std::function<QCoro::Task<>()>;
  StageEditorWindowScreen(ProviderContainer& container, StageEditorWindowArgs args, CloseAction close,
                          StageEditorScreenOptions options = {}, QWidget* parent = nullptr);
  ~StageEditorWindowScreen() override;

  const StageEditorWindowArgs& args() const { return args_; }
  Za4StageEditor* editor() const { return editor_; }
  const StageEditorSelection& selection() const { return selection_; }

  StageDisplaySettingsController& settingsController();
  void setSelection(const StageEditorSelection& selection);
  StageEditorSelection resolvedSelection(const StageDisplaySettings& settings) const;
  QCoro::Task<> addRectangle();
  QCoro::Task<> deleteBox(QString boxId);
  void deleteRegion(StageCanvasRegion region);
  void updateSelectionGeometry(const StageEditorSelection& selection, const StageRegionGeometry& geometry);
  QCoro::Task<> handleCloseRequested();

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // The kit scope takes the theme of wherever the screen is placed, and follows its changes.
  void followTheme();

  ProviderContainer& container_;
  StageEditorWindowArgs args_;
  CloseAction close_;
  StageEditorSelection selection_;
  StageDisplaySettingsController* controller_ = nullptr;
  QWidget* scope_ = nullptr;
  Za4StageEditor* editor_;
  std::vector<ProviderSubscription> watches_;
  bool beganEditing_ = false;
  bool gone_ = false;
};

// Shows or hides a region through its own setter.
QCoro::Task<> toggleRegionVisibility(StageDisplaySettingsController& controller, StageCanvasRegion region, bool value);

}  // namespace tivro
