#pragma once
// One snapshot of everything the output inspector draws, the screen it shows and the transition
// its controls edit.
#include <QSizeF>

#include "features/outputs_panel/models/panel_captions.h"
#include "features/outputs_panel/models/panel_layers.h"
#include "features/scripture/state/scripture_transition.h"
#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/models/output_management_state.h"
#include "features/output_management/state/audience_logo.h"
#include "features/shell_state/right_panel/right_panel_data.h"

#include <QSizeF>
#include <QMap>
#include <optional>

namespace tivro {

enum class InspectorScreen { audience, preview, stage };

struct InspectorTransition {
  PresentationTransition transition{};
  bool isScripture = false;  // scripture's transition rather than the open presentation's

  bool operator==(const InspectorTransition&) const = default;
};

struct Za4OutputInspectorData {
  std::optional<ManagedOutputScene> audienceScene{};
  std::optional<ManagedOutputScene> previewScene{};  // what the staged frame would show
  std::optional<ManagedOutputScene> stageScene{};
  std::optional<OutputDisplayInfo> audienceDisplay{};
  std::optional<OutputDisplayInfo> stageDisplay{};
  ManagedOutputRole selectedRole = ManagedOutputRole::audience;
  double audienceAspectRatio = 16.0 / 9.0;
  std::optional<double> audienceVideoProgress{};  // 0..1, audience only
  bool hasLive = false;
  bool hasPreview = false;
  bool canStepPrevious = false;
  bool canStepNext = false;
  bool canRetrigger = false;
  bool logoAvailable = false;
  bool blackOn = false;
  bool logoShowing = false;
  bool liveOnSelect = false;
  std::optional<QString> goLiveKeyLabel{};
  std::optional<QString> blackKeyLabel{};
  std::optional<QString> clearAllKeyLabel{};
  QMap<InspectorLayerKind, QString> layerKeys{};  // only kinds whose clear command has a key
  QList<InspectorLayer> layers{};

  bool operator==(const Za4OutputInspectorData&) const = default;
};

// The audience scene the frame would make on its own, published for an audience output of
// `outputSize`, its media keys resolved to files.
std::optional<ManagedOutputScene> previewSceneFor(const std::optional<PresentationFrame>& frame,
                                                  const MediaByKey& mediaByKey = {}, QSizeF outputSize = {});

struct OutputInspectorDataInputs {
  TivroRightPanelViewData panel{};
  PresentationRuntimeState runtime{};
  AudienceLayerState layers{};
  OutputManagementState outputs{};
  std::shared_ptr<const ShortcutsService> shortcuts{};
  QList<MediaItemRecord> recentMedia{};
  std::optional<PresentationRef> livePresentation{};  // the live slide's, whichever is open
  LiveSlidePlace liveSlidePlace{};
};

// `previewMedia` is consulted only when the preview scene may show a video.
Za4OutputInspectorData buildOutputInspectorData(const OutputInspectorDataInputs& inputs, const MediaByKey& previewMedia);

Za4OutputInspectorData readOutputInspectorData(Ref& ref);

extern const Provider<Za4OutputInspectorData> za4OutputInspectorDataProvider;

// Kept in memory for the life of the window; starts at the audience.
extern const StateProvider<InspectorScreen> inspectorScreenProvider;

// None when nothing is open outside scripture (no transition controls then).
std::optional<InspectorTransition> readInspectorTransition(Ref& ref);

extern const Provider<std::optional<InspectorTransition>> inspectorTransitionProvider;

}  // namespace tivro
