#pragma once
// The outputs panel's monitors: which condition each output is in, what an output shows while
// it is off air, and the picture area that draws a scene or a message over black.
#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/models/output_management_state.h"
#include "features/output_management/services/audience_monitor_painter.h"
#include "features/outputs_panel/models/outputs_panel_data.h"
#include "ui/za4/za4_widget.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace tivro {

class ManagedOutputSceneCanvasWidget;
class Za4MonitorMessage;
struct SlideCanvasServices;

// The stage monitor is never live: it shows the stage scene while its window is open.
InspectorMonitorState audienceMonitorState(const Za4OutputInspectorData& data, bool outputOpen);
InspectorMonitorState stageMonitorState(const Za4OutputInspectorData& data, bool outputOpen);

// The output's own error, else (without a display) the display detection error; blank is none.
std::optional<QString> offAirCause(const std::optional<QString>& outputError,
                                   const std::optional<OutputDisplayInfo>& display,
                                   const std::optional<QString>& detectionError);

// "Open audience output", "Close stage output", …
QString outputToggleTooltip(ManagedOutputRole role, bool active);

// What a monitor shows without a picture.
struct OffAirContent {
  enum class Kind { cause, noInput, noDisplay } kind = Kind::noDisplay;
  QString text;
  QString action;  // "Retry", "Open output", "Assign display"
};
OffAirContent offAirContent(const QString& roleLabel, const std::optional<OutputDisplayInfo>& display,
                            const std::optional<QString>& cause);

// A monitor's picture: the scene drawn over black (videos as stills), or a centred message.
class OutputMonitorPicture : public Za4Widget {
  Q_OBJECT
 public:
  // `painter` draws the audience scenes it can stand for, as the projector does.
  OutputMonitorPicture(const SlideCanvasServices& services, ManagedOutputRole role,
                       const AudienceMonitorPainterFactory& painter = {}, QWidget* parent = nullptr);
  // `progress` draws a thin bar along the bottom (0..1).
  void showScene(const std::optional<ManagedOutputScene>& scene, std::optional<double> progress = std::nullopt);
  // The message is set up by `configure` after it has been reset; the same `key` as the message
  // shown keeps it as it is.
  void showMessage(const QString& key, const std::function<void(Za4MonitorMessage&)>& configure, bool darkest = false);

  bool showsScene() const;
  std::optional<double> progress() const { return progress_; }
  ManagedOutputSceneCanvasWidget* canvas() const { return canvas_; }
  Za4MonitorMessage* message() const { return message_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void resetMessage();
  ManagedOutputRole role_;
  ManagedOutputSceneCanvasWidget* canvas_;
  QWidget* bar_;
  Za4MonitorMessage* message_ = nullptr;
  std::optional<double> progress_;
  bool darkest_ = false;
  QString messageKey_;
};

}  // namespace tivro
