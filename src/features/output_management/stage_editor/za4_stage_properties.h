#pragma once
// The layout editor's right column: what is selected (a region, a box, or the whole stage) and
// its settings, section by section, with the layout preset at the foot. Changes go straight
// to the draft; position, size, deleting and duplicating go back to the editor.
#include <QScrollArea>
#include <QSet>
#include <functional>
#include <optional>

#include "features/output_management/stage_editor/stage_editor_logic.h"
#include "platform/state/state.h"

namespace tivro {

class StageDisplaySettingsController;
class Za4StageNameField;

// The folded section titles; kept while the editor is open, never stored.
extern const StateProvider<QSet<QString>> stageFoldedProvider;

enum class ObjectAction { rename, duplicate, remove };

QString stageFontLabel(StageFont font);
QString stagePresetBarLabel(StageLayoutPreset preset);
QString stagePresetDescription(StageLayoutPreset preset);
// Which sections show for a selection, in their order.
QStringList stageInspectorSections(const StageEditorSelection& selection);

struct Za4StageInspectorActions {
  std::function<void(const StageEditorSelection&)> select{};
  std::function<void(const StageRegionGeometry&)> setGeometry{};
  std::function<void(const QString&)> deleteBox{};
  std::function<void()> duplicate{};
  std::function<void()> remove{};
};

class Za4StageInspector : public QScrollArea {
  Q_OBJECT
 public:
  Za4StageInspector(ProviderContainer& container, Za4StageInspectorActions actions, QWidget* parent = nullptr);
  ~Za4StageInspector() override;
  void setInputs(const StageDisplaySettings& settings, const StageEditorSelection& selection);
  const StageDisplaySettings& settings() const { return settings_; }
  bool renameMode() const { return rename_; }
  void setRenameMode(bool on);
  // The section titles shown, in order.
  QStringList sectionTitles() const;
  QString headerName() const;
  QString headerKind() const;
  QWidget* moreButton() const;
  Za4StageNameField* nameField() const;
  // Runs an object menu choice.
  void act(ObjectAction action);
  QCoro::Task<> menu(QPointer<QWidget> anchor, bool duplicateEnabled);
  QCoro::Task<> confirmPreset(StageLayoutPreset preset);
  QCoro::Task<> confirmReset();
  void toggleFold(const QString& title);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  class Content;
  StageDisplaySettingsController& controller() const;
  std::optional<StageRegionGeometry> selectedGeometry() const;
  bool onlyGeometryMoved(const StageDisplaySettings& next) const;
  void rebuild();
  QString shapeKey() const;

  ProviderContainer& container_;
  Za4StageInspectorActions actions_;
  StageDisplaySettings settings_;
  StageEditorSelection selection_;
  bool hasSelection_ = false;
  bool rename_ = false;
  Content* content_;
  QString builtKey_;
  ProviderSubscription foldWatch_;
  ProviderSubscription countWatch_;
};

}  // namespace tivro
