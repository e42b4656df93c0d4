#pragma once
// What the stage layout editor opens with: a snapshot of the stage texts it lays out.
#include <QString>

#include "features/output_management/models/managed_output_scene.h"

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

}  // namespace tivro
