#pragma once
// The arguments of the stage layout editor screen: the main window's id and the session's texts.
#include <nlohmann/json.hpp>

#include "features/output_management/models/stage_editor_session.h"

namespace tivro {

struct StageEditorWindowArgs {
  QString mainWindowId{};
  StageEditorSession texts{};
  bool operator==(const StageEditorWindowArgs&) const = default;

  // "type" "stage-editor", the window id, then the session's values in their order.
  nlohmann::ordered_json toJson() const {
    const auto text = [](const QString& s) { return s.toStdString(); };
    return nlohmann::ordered_json{{"type", "stage-editor"},
                                  {"mainWindowId", text(mainWindowId)},
                                  {"title", text(texts.title)},
                                  {"primaryText", text(texts.primaryText)},
                                  {"secondaryText", text(texts.secondaryText)},
                                  {"statusLabel", text(texts.statusLabel)},
                                  {"clockLabel", text(texts.clockLabel)},
                                  {"timerLabel", text(texts.timerLabel)},
                                  {"overlayMessageText", text(texts.overlayMessageText)},
                                  {"overlayMessageVariant", text(texts.overlayMessageVariant)},
                                  {"overlayVisible", texts.overlayVisible}};
  }
};

}  // namespace tivro
