#include "features/scripture/state/scripture_settings_controller.h"

#include "platform/async/errors.h"
#include "state/settings/stored_read_problems.h"

namespace tivro {

ScriptureSettingsController::ScriptureSettingsController(Ref ref)
    : StateController(ScriptureSettingsState{}), ref_(ref) {
  load();
}

QCoro::Task<> ScriptureSettingsController::load() {
  auto alive = guard();
  // Held here: the read can answer after the container, and this controller, have gone.
  std::shared_ptr<LoadOutcome> outcome = load_;
  try {
    if (const auto database = ref_.read(appDatabaseProvider)) {
      const std::optional<QString> workspaceId = settingsWorkspaceIdOf(ref_);
      const auto fetched = co_await database->getScriptureSettings(workspaceId);
      if (alive) noteStoredRead(ref_, fetched);
      ScriptureSettings settings = fetched.require();
      if (!alive) {
        // Saves waiting for the load end now instead of waiting for ever.
        outcome->fail(std::make_exception_ptr(OperationCancelled()));
        co_return;
      }
      setState({std::move(settings)});
    }
  } catch (...) {
    outcome->fail(std::current_exception());
    co_return;
  }
  outcome->complete();
}

QCoro::Task<> ScriptureSettingsController::loaded() {
  std::shared_ptr<LoadOutcome> outcome = load_;
  co_await outcome->succeeded();
}

QCoro::Task<> ScriptureSettingsController::setDefaultVersion(QString version) {
  const QString trimmed = version.trimmed();
  return save([trimmed](const ScriptureSettings& s) {
    return trimmed.isEmpty() ? s.copyWith({.clearDefaultVersion = true}) : s.copyWith({.defaultVersion = trimmed});
  });
}

QCoro::Task<> ScriptureSettingsController::setTemplates(QStringList ids, std::optional<QString> active) {
  return save([ids, active](const ScriptureSettings& s) {
    return s.copyWith({.templateDeckIds = ids, .activeTemplateDeckId = active, .clearActiveTemplate = !active});
  });
}

// Saves run one after another, each after the load, so none is lost to it or to another.
QCoro::Task<> ScriptureSettingsController::save(std::function<ScriptureSettings(const ScriptureSettings&)> change) {
  // Named: GCC 12 destroys a capturing lambda built inside an awaited expression twice.
  const auto apply = [this, change]() { return applyAndWrite(change); };
  co_await saves_.run(apply);
}

QCoro::Task<> ScriptureSettingsController::applyAndWrite(
    std::function<ScriptureSettings(const ScriptureSettings&)> change) {
  auto alive = guard();
  co_await loaded();
  if (!alive) co_return;
  const ScriptureSettings next = change(state().settings);
  setState({next});
  if (const auto database = ref_.read(appDatabaseProvider))
    co_await database->setScriptureSettings(next, settingsWorkspaceIdOf(ref_));
}

const ControllerProvider<ScriptureSettingsController> scriptureSettingsProvider(
    [](Ref& ref) {
      ref.watch(currentWorkspaceScopeProvider);  // another library: a new controller, a new load
      return std::make_shared<ScriptureSettingsController>(ref);
    },
    {.name = "scriptureSettings"});

}  // namespace tivro
