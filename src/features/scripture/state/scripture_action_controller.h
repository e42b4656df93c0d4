#pragma once
// What the scripture workspace offers other features: the passage the typed reference resolved
// to, and the actions on it. Until the scripture workspace exists no reference is typed, so no
// passage is ever resolved.
#include "features/scripture/models/scripture_passage.h"
#include "platform/state/state.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

// Loading while a reference resolves; holds the result (passage or failure) once done.
inline const auto scriptureResolvedPassageProvider = Provider<AsyncValue<std::optional<ScriptureResolveResult>>>(
    [](Ref&) { return AsyncValue<std::optional<ScriptureResolveResult>>::data(std::nullopt); },
    {.name = "scriptureResolvedPassage"});

struct ScriptureActionState {
  std::optional<QString> message{};
  bool isError = false;

  bool operator==(const ScriptureActionState&) const = default;
};

// Each action leaves its outcome in the state.
class ScriptureActionController : public StateController<ScriptureActionState> {
 public:
  ScriptureActionController() : StateController(ScriptureActionState{}) {}
  QCoro::Task<> preview(ScriptureResolvedPassage passage) { return unavailable(std::move(passage)); }
  QCoro::Task<> goLive(ScriptureResolvedPassage passage) { return unavailable(std::move(passage)); }
  QCoro::Task<> addToService(ScriptureResolvedPassage passage) { return unavailable(std::move(passage)); }
  QCoro::Task<> createSlides(ScriptureResolvedPassage passage) { return unavailable(std::move(passage)); }

 private:
  // Without the scripture workspace an action can only fail; its caller names which.
  QCoro::Task<> unavailable(ScriptureResolvedPassage) {
    setState({.message = std::nullopt, .isError = true});
    co_return;
  }
};

inline const auto scriptureActionControllerProvider = ControllerProvider<ScriptureActionController>(
    [](Ref&) { return std::make_shared<ScriptureActionController>(); }, {.name = "scriptureActionController"});

}  // namespace tivro
