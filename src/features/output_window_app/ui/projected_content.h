#pragma once
// What an output window draws once configured. The stage role shows the stage display. The
// audience role stacks, bottom to top: black when there is nothing else, the media layer, the
// live scene (slide or announcement) inside the transition surface, the props and message
// layers, the runtime message banner and the diagnostics card. When the native engine draws the
// live scene, the scene (and the black under it) is left to it. UI thread.
#include <QObject>
#include <QRectF>
#include <QSet>
#include <memory>
#include <optional>

#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/ui/audience_layer_media.h"
#include "features/output_window_app/output_window_configure.h"
#include "features/output_window_app/ui/prepared_audience_transition_surface.h"
#include "features/output_window_app/ui/za4_audience_diagnostics.h"

class QPainter;

namespace tivro {

struct ProjectedContentInputs {
  ManagedOutputRole role = ManagedOutputRole::audience;
  OutputWindowContent content{};
  bool nativeEngineActive = false;
  bool backgroundVideoNative = false;  // the background decision's path is native
  bool mediaLayerVideoNative = false;  // the media-layer decision's path is native
  QSet<QString> nativeVideoElementIds{};
  std::optional<AudienceDiagnosticsData> diagnostics{};

  bool operator==(const ProjectedContentInputs&) const = default;
};

// The stage scene of the window's content: role stage, kind stageConfidence.
ManagedOutputScene projectedStageScene(const OutputWindowContent& content);

// The audience scene about to be shown, or none (no slide, slides layer off, no announcement).
std::optional<PreparedAudienceScene> buildPreparedAudienceScene(const ProjectedContentInputs& inputs);
// The native engine draws a presentation scene that has a slide.
bool usesNativeAudienceScene(bool nativeEngineActive, const std::optional<PreparedAudienceScene>& scene);

// The runtime message at the top centre: white text on the variant's colour.
struct RuntimeMessageBanner {
  static QColor colorOf(RuntimeMessageVariant variant);
  static void paint(QPainter& painter, const QRectF& box, const QString& text, RuntimeMessageVariant variant);
};

class ProjectedContent : public QObject {
  Q_OBJECT

 public:
  ProjectedContent(SlideCanvasServices services, std::shared_ptr<Clock> clock, std::shared_ptr<TimerSource> timers,
                   SlideCanvasMediaOptions options = {});

  void setInputs(ProjectedContentInputs inputs);
  const ProjectedContentInputs& inputs() const { return inputs_; }
  void paint(QPainter& painter, const QRectF& box);

  PreparedAudienceTransitionSurface& surface() { return surface_; }

 signals:
  void changed();

 private:
  ProjectedContentInputs inputs_;
  AudienceLayerMedia media_;
  PreparedAudienceTransitionSurface surface_;
  std::optional<PreparedAudienceScene> prepared_;
};

}  // namespace tivro
