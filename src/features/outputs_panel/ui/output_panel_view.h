#pragma once
// The panel on the right of the main window from which the operator runs the show: pictures of
// the audience output, the staged preview and the stage output, the transport with retrigger,
// logo, black and the transition, the layers on screen with their clears, and clear all.
// Buttons with a keyboard command run it by id, so a click and the key share one handler; the
// layer clears act directly.
#include "features/output_management/models/managed_output_scene.h"
#include "features/outputs_panel/models/outputs_panel_data.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QScrollArea;

namespace tivro {

class InspectorBlackControl;
class InspectorScreenDot;
class OutputMonitorPicture;
class Za4AudioSection;
class Za4Button;
class Za4ClearAllButton;
class Za4IconButton;
class Za4LayerStack;
class Za4PreviewMonitor;
class Za4SegmentedControl;
class Za4TextView;
class Za4TransitionControls;
class Za4TransportBar;

// What the right panel hands the panel: the output windows' condition and how to change it.
struct Za4OutputInspectorParams {
  bool audienceOutputActive = false;
  bool stageOutputActive = false;
  std::function<void(ManagedOutputRole)> onToggleOutput;
  std::optional<QString> audienceOutputError;
  std::optional<QString> stageOutputError;
  std::optional<QString> displayDetectionError;
  std::function<void()> onRefreshDisplays;
};

// Runs a keyboard command by its id.
using InspectorCommandRunner = std::function<void(const QString& commandId)>;

class Za4OutputInspector : public Za4Widget {
  Q_OBJECT
 public:
  Za4OutputInspector(ProviderContainer& container, InspectorCommandRunner run, QWidget* parent = nullptr);
  ~Za4OutputInspector() override;
  void setParams(Za4OutputInspectorParams params);

  Za4PreviewMonitor* audienceMonitor() const { return audience_; }
  Za4PreviewMonitor* previewMonitor() const { return preview_; }
  Za4PreviewMonitor* stageMonitor() const { return stage_; }
  OutputMonitorPicture* audiencePicture() const { return audiencePicture_; }
  OutputMonitorPicture* previewPicture() const { return previewPicture_; }
  OutputMonitorPicture* stagePicture() const { return stagePicture_; }
  Za4IconButton* outputToggle(ManagedOutputRole role) const;
  Za4SegmentedControl* screenTabs() const { return tabs_; }
  // The status dot of a screen tab: its fill, or none while hollow.
  std::optional<QColor> screenDot(InspectorScreen screen) const;
  QWidget* stageRow() const { return stageRow_; }
  Za4TransportBar* transport() const { return transport_; }
  Za4IconButton* retriggerButton() const { return retrigger_; }
  Za4Button* logoButton() const { return logo_; }
  InspectorBlackControl* blackControl() const { return black_; }
  // Null while there is no transition to edit.
  Za4TransitionControls* transitionControls() const;
  QString transportCaption() const;
  Za4LayerStack* layerStack() const { return layers_; }
  Za4ClearAllButton* clearAllButton() const { return clearAll_; }
  Za4AudioSection* audioSection() const { return audio_; }

  // Acts at once on one audience layer (the slide layer clears the audience channel).
  void clearLayer(InspectorLayerKind kind);
  // Changes the inspected transition: scripture's, or the open presentation's.
  void setTransition(const PresentationTransition& transition);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;

 private:
  void scheduleRebuild();
  void rebuild();
  void rebuildMonitors(const Za4OutputInspectorData& d);
  void rebuildTransport(const Za4OutputInspectorData& d);
  void applyKeyGuard();
  void rebuildLayers(const Za4OutputInspectorData& d);
  void toggleOutput(ManagedOutputRole role);
  void showOffAir(OutputMonitorPicture* picture, ManagedOutputRole role, const std::optional<OutputDisplayInfo>& display,
                  const std::optional<QString>& cause);

  ProviderContainer& container_;
  InspectorCommandRunner run_;
  Za4OutputInspectorParams params_;
  QScrollArea* scroll_;
  QWidget* content_;
  Za4PreviewMonitor* audience_;
  Za4PreviewMonitor* preview_;
  Za4PreviewMonitor* stage_;
  OutputMonitorPicture* audiencePicture_;
  OutputMonitorPicture* previewPicture_;
  OutputMonitorPicture* stagePicture_;
  Za4IconButton* audienceToggle_;
  Za4IconButton* stageToggle_;
  Za4IconButton* stageEdit_;
  Za4SegmentedControl* tabs_;
  InspectorScreenDot* dots_[3];
  QWidget* stageRow_;
  Za4TransportBar* transport_;
  Za4IconButton* retrigger_;
  Za4Button* logo_;
  InspectorBlackControl* black_;
  Za4TransitionControls* transition_;
  Za4TextView* caption_;
  Za4LayerStack* layers_;
  QString layersKey_;
  Za4ClearAllButton* clearAll_;
  Za4AudioSection* audio_;
  bool rebuildPending_ = false;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
