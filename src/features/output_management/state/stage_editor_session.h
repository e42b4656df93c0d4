#pragma once
// What the stage layout editor has open: a snapshot of the stage texts it lays out.
#include <QString>
#include <memory>
#include <optional>

#include "features/output_management/models/managed_output_scene.h"
#include "platform/state/state.h"

namespace tivro {

struct StageEditorSession {
  QString title{};
  QString primaryText{};
  QString secondaryText{};
  QString statusLabel{};
  QString clockLabel{};
  QString timerLabel{};
  QString overlayMessageText{};
  QString overlayMessageVariant{};
  bool overlayVisible = false;

  bool operator==(const StageEditorSession&) const = default;

  static StageEditorSession fromScene(const ManagedOutputScene& scene) {
    return {scene.title,      scene.body,           scene.nextBody,
            scene.statusLabel, scene.clockLabel,    scene.timerLabel,
            scene.overlayMessage, runtimeMessageVariantName(scene.overlayVariant), scene.overlayVisible};
  }
};

class StageEditorSessionController : public StateController<std::optional<StageEditorSession>> {
 public:
  StageEditorSessionController() : StateController(std::nullopt) {}
  void open(StageEditorSession session) { setState(std::move(session)); }
  void close() { setState(std::nullopt); }
};

inline const auto stageEditorSessionProvider = ControllerProvider<StageEditorSessionController>(
    [](Ref&) { return std::make_shared<StageEditorSessionController>(); }, {.name = "stageEditorSession"});

}  // namespace tivro
