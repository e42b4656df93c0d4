#pragma once
// The scripture settings of the open library: loaded once when the controller is made (a new
// one for each library), each change published and then written. Changes made while the load
// runs are applied on top of what it read, never overwritten by it.
#include "features/account/state/current_workspace_scope.h"
#include "shared/settings/scripture_settings.h"
#include "platform/async/serial_queue.h"
#include "platform/state/state.h"
#include "shared/database/app_database_provider.h"
#include "state/settings/one_shot_signal.h"

#include <functional>

namespace tivro {

struct ScriptureSettingsState {
  ScriptureSettings settings{};

  bool operator==(const ScriptureSettingsState&) const = default;
  ScriptureSettingsState copyWith(std::optional<ScriptureSettings> next) const {
    return next ? ScriptureSettingsState{*next} : *this;
  }
};

class ScriptureSettingsController : public StateController<ScriptureSettingsState> {
 public:
  explicit ScriptureSettingsController(Ref ref);

  // Completes when the initial load has ended; rethrows its failure (OperationCancelled when the
  // controller was disposed before the load answered).
  QCoro::Task<> loaded();

  // Trimmed; blank clears the default.
  QCoro::Task<> setDefaultVersion(QString version);
  // Stores the ids as given; no active id clears it.
  QCoro::Task<> setTemplates(QStringList templateDeckIds, std::optional<QString> activeTemplateDeckId);

 private:
  QCoro::Task<> load();
  QCoro::Task<> save(std::function<ScriptureSettings(const ScriptureSettings&)> change);
  QCoro::Task<> applyAndWrite(std::function<ScriptureSettings(const ScriptureSettings&)> change);

  Ref ref_;
  std::shared_ptr<LoadOutcome> load_ = std::make_shared<LoadOutcome>();
  SerialQueue saves_;
};

extern const ControllerProvider<ScriptureSettingsController> scriptureSettingsProvider;

}  // namespace tivro
