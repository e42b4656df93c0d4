#pragma once
// Runs the scripture actions for a button or a command and keeps what came of the last run
// (busy, a one-line message, whether it failed) for the workspace and the command palette.
#include "features/scripture/actions/scripture_actions.h"

#include <optional>

namespace tivro {

enum class ScriptureActionType { preview, goLive, addToService, createSlides };

struct ScriptureActionState {
  bool busy = false;
  std::optional<QString> message{};
  bool isError = false;
  std::optional<ScriptureActionType> activeAction{};

  bool operator==(const ScriptureActionState&) const = default;
};

// Runs are not serialised: a second one while busy runs too, and the last to finish speaks.
class ScriptureActionController : public StateController<ScriptureActionState> {
 public:
  explicit ScriptureActionController(Ref ref) : StateController(ScriptureActionState{}), ref_(ref) {}

  QCoro::Task<> preview(ScriptureResolvedPassage passage);
  QCoro::Task<> goLive(ScriptureResolvedPassage passage);
  // Refused without an active playlist.
  QCoro::Task<> addToService(ScriptureResolvedPassage passage);
  QCoro::Task<> createSlides(ScriptureResolvedPassage passage);
  // Drops the message and the running action, if any; busy stays.
  void clearFeedback();

 private:
  QCoro::Task<> run(ScriptureResolvedPassage passage, QString success, ScriptureActionType type);

  Ref ref_;
};

extern const ControllerProvider<ScriptureActionController> scriptureActionControllerProvider;

}  // namespace tivro
