#pragma once
// The shortcut configuration of the current library: its preset store, cleaned against the
// commands registered now, and every change the shortcuts page asks for. Each change is
// normalised the same way, published, then saved (the store, then the active preset's user
// overrides beside it, the older single-value form that is still read once).
//
// One controller per settings workspace: a new scope builds a new controller, which loads that
// library's store. Before the scope is ready it reads the unscoped keys and never writes.
// Operations wait for the initial load; callers await one before starting the next.
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

#include "features/account/state/current_workspace_scope.h"
#include "features/commands/commands_providers.h"
#include "shared/database/app_database_provider.h"
#include "shared/services/shortcuts/shortcut_binding_validator.h"
#include "state/settings/one_shot_signal.h"

namespace tivro {

struct KeyboardShortcutsState {
  ShortcutPresetStore presetStore{};                 // normalised
  KeyboardShortcutOverrides activePresetDefaults{};  // the active preset's base overrides
  KeyboardShortcutOverrides activePresetOverrides{};  // the user's overrides of it
  KeyboardShortcutOverrides overrides{};             // effective: user entries over the base

  // The shipped presets, then the user's.
  QList<ShortcutPreset> presets() const;
  // The preset named active, Tivro Default when none matches.
  ShortcutPreset activePreset() const;

  struct Changes {
    std::optional<ShortcutPresetStore> presetStore{};
    std::optional<KeyboardShortcutOverrides> activePresetDefaults{};
    std::optional<KeyboardShortcutOverrides> activePresetOverrides{};
    std::optional<KeyboardShortcutOverrides> overrides{};
  };
  KeyboardShortcutsState copyWith(const Changes& changes) const;

  bool operator==(const KeyboardShortcutsState&) const = default;
};

struct ShortcutPresetImportWarning {
  QString message{};
  bool operator==(const ShortcutPresetImportWarning&) const = default;
};

struct ShortcutPresetImportResult {
  QString presetId{};
  QList<ShortcutPresetImportWarning> warnings{};
};

// A preset file that cannot be read; the message is shown as it is.
class ShortcutPresetFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class KeyboardShortcutsController : public StateController<KeyboardShortcutsState> {
 public:
  KeyboardShortcutsController(std::vector<CommandDefinition> commands, std::shared_ptr<TivroDatabase> database,
                              std::optional<QString> workspaceId);

  QCoro::Task<> loaded() { return load_->completed(); }

  QCoro::Task<> switchActivePreset(QString presetId);
  // An empty name gives the active preset's name and " Copy". Result: the new id.
  QCoro::Task<QString> duplicateActivePreset(QString name);
  // std::invalid_argument for an empty name or a preset that is not the user's.
  QCoro::Task<> renameUserPreset(QString presetId, QString name);
  QCoro::Task<> deleteUserPreset(QString presetId);
  // ShortcutBindingValidationException for an unknown command or a refused binding.
  QCoro::Task<> setBindings(QString commandId, ShortcutPlatform platform, QList<ShortcutBinding> bindings);
  QCoro::Task<> resetCommand(QString commandId, ShortcutPlatform platform);
  QCoro::Task<> replaceOverrides(KeyboardShortcutOverrides overrides);
  QCoro::Task<> resetActivePresetToDefaults();

  // The active preset's export file, indented by two blanks.
  QString exportPresetJson() const;
  // A new user preset made active. ShortcutPresetFormatError for a file it cannot read,
  // ShortcutBindingValidationException for a refused binding; then nothing is saved.
  QCoro::Task<ShortcutPresetImportResult> importPresetJson(QString text);

  static QCoro::Task<> load(std::shared_ptr<KeyboardShortcutsController> self);

 private:
  ShortcutPresetStore normalizeStore(const ShortcutPresetStore& store) const;
  KeyboardShortcutsState stateFor(const ShortcutPresetStore& normalized) const;
  QCoro::Task<> persistStore(ShortcutPresetStore store);
  QCoro::Task<> waitForLoad();

  QList<ShortcutBinding> commandDefaults(const QString& commandId, ShortcutPlatform platform) const;
  QList<ShortcutBinding> presetDefaults(const QString& commandId, ShortcutPlatform platform, const ShortcutPreset& preset) const;
  KeyboardShortcutOverrides canonicalBaseOverrides(const KeyboardShortcutOverrides& overrides) const;
  KeyboardShortcutOverrides canonicalPresetOverrides(const KeyboardShortcutOverrides& overrides,
                                                     const ShortcutPreset& preset) const;
  QString generateUserPresetId(const QString& name) const;
  const CommandDefinition* findCommand(const QString& id) const;

  std::vector<CommandDefinition> commands_;
  std::shared_ptr<TivroDatabase> database_;
  std::optional<QString> workspaceId_;
  std::optional<Ref> ref_;  // its provider's, where it has one: what the load found is noted there
  std::shared_ptr<LoadOutcome> load_ = std::make_shared<LoadOutcome>();
  friend std::shared_ptr<KeyboardShortcutsController> makeKeyboardShortcutsController(Ref& ref);
};

// Lower case; each run of other characters than a-z and 0-9 is one "-", none at the ends;
// "preset" when nothing is left.
QString shortcutPresetSlug(const QString& name);
// Trimmed, each run of white space one blank.
QString normalizeShortcutPresetName(const QString& name);

std::shared_ptr<KeyboardShortcutsController> makeKeyboardShortcutsController(Ref& ref);

extern const ControllerProvider<KeyboardShortcutsController> keyboardShortcutsProvider;

}  // namespace tivro
