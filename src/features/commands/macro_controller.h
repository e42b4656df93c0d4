#pragma once
// The macros of the current library: loaded once and cleaned against the registry, every change
// of the macros page, and macro runs (one at a time per library, each recorded in the run
// history). The only writer of the library's macro store and run history.
//
// One controller per settings workspace: a new scope builds a new controller with a fresh load,
// and disposing the old one stops its run before the next step. Before the scope is ready changes
// live in memory only.
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/commands/shortcuts_providers.h"
#include "platform/async/clock.h"
#include "platform/async/timer_source.h"
#include "platform/state/loaded_store.h"
#include "shared/services/macros/macro_execution.h"
#include "shared/services/macros/macro_templates.h"
#include "shared/services/macros/macro_transfer.h"
#include "shared/services/macros/macro_trigger_service.h"

namespace tivro {

struct MacroState {
  MacroStore store{};
  MacroTemplatePackStore templatePackStore{};
  MacroTemplatePackRemoteIndexCacheStore remoteIndexCacheStore{};
  MacroRunHistoryStore runHistoryStore{};
  std::optional<MacroActiveRun> activeRun{};
  // Until it is loaded the store shown is empty; after a read that didn't load every change is
  // refused, so nothing stored is overwritten.
  LoadedStore load{};

  const QList<MacroDefinition>& macros() const { return store.macros; }

  struct Changes {
    std::optional<MacroStore> store{};
    std::optional<MacroTemplatePackStore> templatePackStore{};
    std::optional<MacroTemplatePackRemoteIndexCacheStore> remoteIndexCacheStore{};
    std::optional<MacroRunHistoryStore> runHistoryStore{};
    std::optional<MacroActiveRun> activeRun{};
    bool clearActiveRun = false;  // wins over activeRun
  };
  // Every copy of a loading state is loaded.
  MacroState copyWith(const Changes& changes) const;

  bool operator==(const MacroState&) const = default;
};

class MacroController : public StateController<MacroState>, public std::enable_shared_from_this<MacroController> {
 public:
  MacroController(Ref ref, std::vector<CommandDefinition> commands, std::shared_ptr<TivroDatabase> database,
                  std::optional<QString> workspaceId);

  // Waits for the initial load however it ended.
  QCoro::Task<> loaded() { return load_->completed(); }

  // MacroValidationException with the first error's sentence; else the cleaned macro is stored.
  QCoro::Task<> saveMacro(MacroDefinition macro, std::optional<QString> editingMacroId = std::nullopt);
  MacroValidationResult validateDraft(const MacroDefinition& macro,
                                      const std::optional<QString>& editingMacroId = std::nullopt) const;
  QCoro::Task<> deleteMacro(QString id);
  // A disabled copy without trigger under a free "… Copy" name; MacroValidationException
  // "Macro was not found." for an unknown id.
  QCoro::Task<MacroDefinition> duplicateMacro(QString id);
  QCoro::Task<> setMacroEnabled(QString id, bool enabled);
  QString generateMacroId(const QString& name) const;
  // The name itself when allowed and free, else " Copy", " Copy 2", ... (case-insensitive).
  QString nextFreeName(const QString& name, bool allowSame) const;

  // Commands run in `container` with `source` and `context`; their arguments are `metadata`
  // with the step's own over it.
  QCoro::Task<MacroRunRequestResult> executeMacroById(QString macroId, bool confirmed, CommandSource source,
                                                      CommandContextSnapshot context, ProviderContainer& container,
                                                      nlohmann::ordered_json metadata = nlohmann::ordered_json::object());
  // False when nothing runs; the run ends canceled before its next step (a wait ends at once).
  bool cancelActiveRun();

  // Export text of one macro ("Macro was not found." for an unknown id) or of the whole store.
  QString exportMacroJson(const QString& id) const;
  QString exportStoreJson() const;
  // The plan for importing `text`; changes nothing. Throws MacroValidationException when a macro
  // of the file has a member of the wrong kind.
  MacroImportReview buildImportReview(const QString& text) const;
  // Adds the planned macros (ids and names resolved again against the store as it is now) and
  // stores once when any was added.
  QCoro::Task<MacroImportResult> applyImportReview(MacroImportReview review);

  // The built-in pack, then the library's enabled shared packs.
  QList<MacroTemplatePackDefinition> availableTemplatePacks() const;
  // Saves a macro made from the template under a free name, confirmation off;
  // MacroValidationException "Macro template not found." for an unknown id.
  QCoro::Task<MacroDefinition> createMacroFromTemplate(QString templateId);

  MacroValidationContext validationContext(const std::optional<QString>& editingMacroId) const;
  const std::vector<CommandDefinition>& commands() const { return commands_; }

  static QCoro::Task<> load(std::shared_ptr<MacroController> self);

 protected:
  void onDispose() override;

 private:
  // Waits for the load; after a failed one throws MacroValidationException, so nothing is written.
  QCoro::Task<> waitForLoad();
  QCoro::Task<> persist(MacroStore store);
  QCoro::Task<> appendRunRecord(MacroRunRecord record);

  Ref ref_;
  std::vector<CommandDefinition> commands_;
  std::shared_ptr<TivroDatabase> database_;
  std::optional<QString> workspaceId_;
  std::shared_ptr<Clock> clock_;
  std::shared_ptr<TimerSource> timers_;
  std::shared_ptr<LoadOutcome> load_ = std::make_shared<LoadOutcome>();
  std::shared_ptr<MacroRunToken> token_;
};

std::shared_ptr<MacroController> makeMacroController(Ref& ref);

extern const ControllerProvider<MacroController> macroControllerProvider;

// Rebuilt when the library's macros change.
extern const Provider<std::shared_ptr<const MacroTriggerService>> macroTriggerServiceProvider;

}  // namespace tivro
