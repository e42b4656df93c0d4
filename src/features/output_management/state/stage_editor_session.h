#pragma once
// The stage layout editor's open session, if any. A new library (or a restore of its content)
// starts without one.
#include <optional>

#include "features/account/state/current_workspace_scope.h"
#include "features/output_management/models/stage_editor_session.h"
#include "platform/state/state.h"

namespace tivro {

class StageEditorSessionController : public StateController<std::optional<StageEditorSession>> {
 public:
  StageEditorSessionController() : StateController(std::nullopt) {}
  void open(StageEditorSession session) { setState(std::move(session)); }
  void close() { setState(std::nullopt); }
};

extern const ControllerProvider<StageEditorSessionController> stageEditorSessionProvider;

}  // namespace tivro
