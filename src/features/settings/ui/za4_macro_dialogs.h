#pragma once
// The small questions of the Keyboard & Macros page: the step picker (a wait, or a command that may run in
// a macro, found by typing), the one-line name prompt, and the confirmations, notices, menus and
// file choosers its shortcuts and macros ask through. They reach them through a provider so tests can
// answer them.
#include <QCoro/QCoroTask>
#include <QList>
#include <QPoint>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/state/state.h"
#include "shared/services/macros/macro_stores.h"
#include "shared/services/shortcuts/shortcut_recording.h"
#include "ui/components/tivro_context_menu_entries.h"
#include "ui/za4/tivro_icons.h"

class QWidget;

namespace tivro {

// One line of the picker's list: a group header (no step) or a choice.
struct Za4StepPickerRow {
  std::optional<Za4ShortcutGroup> header{};
  QString label{};
  QString detail{};
  TivroGlyph icon = 0;
  MacroStep step{};
};

// The wait first, then the macro-eligible commands by group (live, navigation, content), each
// matched by title, description or category; empty when nothing matches.
QList<Za4StepPickerRow> za4StepPickerRows(const std::vector<CommandDefinition>& commands, const QString& search);

// The picker's card ("Steps run one after another."), for tests that drive it by hand.
QWidget* za4BuildStepPicker(const std::vector<CommandDefinition>& commands, const QString& title);
QCoro::Task<std::optional<MacroStep>> showZa4StepPicker(QWidget* context, std::vector<CommandDefinition> commands,
                                                        QString title = QStringLiteral("Add step"));

struct Za4NamePromptParams {
  QString title{};
  QString message{};
  QString confirmLabel{};
  QString initialText{};
  QString hintText = QStringLiteral("Name");
};
QWidget* za4BuildNamePrompt(const Za4NamePromptParams& params);
// The entered text trimmed, never empty; none when cancelled.
QCoro::Task<std::optional<QString>> showZa4NamePrompt(QWidget* context, Za4NamePromptParams params);

using Za4MacroMenuEntries = std::vector<TivroContextMenuEntry<QString>>;

class Za4MacroPageDialogs {
 public:
  virtual ~Za4MacroPageDialogs() = default;
  virtual QCoro::Task<std::optional<MacroStep>> pickStep(QWidget* context, std::vector<CommandDefinition> commands,
                                                         QString title);
  virtual QCoro::Task<std::optional<QString>> promptName(QWidget* context, Za4NamePromptParams params);
  virtual QCoro::Task<bool> confirm(QWidget* context, QString title, QString message, QString confirmLabel,
                                    bool destructive, TivroGlyph icon);
  virtual QCoro::Task<> notice(QWidget* context, QString title, QString message);
  virtual QCoro::Task<std::optional<QString>> menu(QWidget* context, QPoint globalPosition, Za4MacroMenuEntries entries);
  // A JSON file to import, or a place to save one under a suggested name; none when cancelled.
  // The title names what is moved ("Import macros").
  virtual QCoro::Task<std::optional<QString>> pickImportFile(QWidget* context, QString title);
  virtual QCoro::Task<std::optional<QString>> pickExportFile(QWidget* context, QString title, QString suggestedName);
};

extern const Provider<std::shared_ptr<Za4MacroPageDialogs>> za4MacroPageDialogsProvider;

}  // namespace tivro
