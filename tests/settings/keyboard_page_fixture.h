/*
 * Gives page tests a provider container whose database and settings store are one object, so the
 * page and the checks work on the same rows. The page reaches the scripted dialogs through their
 * provider; a test queues the answers, sends keys to a widget, and then looks at what was asked,
 * shown or stored. Answers leave each queue in the order they were put in, so they must be queued
 * in the order the page asks. An empty queue answers with nothing, or with no for a confirmation.
 */
#pragma once
// The Keyboard & Macros page's tests: its questions answered by a script, over a real
// database file in the library "org.default".
#include "features/settings/ui/za4_macro_dialogs.h"
#include "features/shell/builtin_commands.h"
#include "settings_fixture.h"
#include "shared/database/app_database_provider.h"
#include "state/messages/shell_messages.h"
#include "support/test_support.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <deque>

namespace tivro::test {

struct Asked {
  QString title;
  QString message;
};

// Every question answered from queues; what was asked is kept.
class ScriptedDialogs final : public Za4MacroPageDialogs {
 public:
  // A queued nullopt gives the same answer as an empty queue, but lets a test place a cancel ahead
  // of later answers.
  std::deque<std::optional<MacroStep>> steps;
  std::deque<std::optional<QString>> names;
  std::deque<bool> confirms;
  std::deque<std::optional<QString>> menuChoices;
  // The two paths are not used up: every pick gets the same one, and an unset path means that no
  // file was picked.
  std::optional<QString> importPath;
  std::optional<QString> exportPath;
  std::vector<Asked> confirmed, notices;
  std::vector<QStringList> menus;
  QString suggestedName;

  // Nothing is awaited in these overrides, so the answer is ready as soon as the call returns.
  QCoro::Task<std::optional<MacroStep>> pickStep(QWidget*, std::vector<CommandDefinition>, QString) override {
    std::optional<MacroStep> step = take(steps);
    co_return step;
  }
  QCoro::Task<std::optional<QString>> promptName(QWidget*, Za4NamePromptParams) override {
    std::optional<QString> name = take(names);
    co_return name;
  }
  QCoro::Task<bool> confirm(QWidget*, QString title, QString message, QString, bool, TivroGlyph) override {
    confirmed.push_back({title, message});
    // Without a queued answer this is a no, so an action that asks first goes ahead only where the
    // test says yes.
    const bool yes = confirms.empty() ? false : confirms.front();
    if (!confirms.empty()) confirms.pop_front();
    co_return yes;
  }
  QCoro::Task<> notice(QWidget*, QString title, QString message) override {
    notices.push_back({title, message});
    co_return;
  }
  QCoro::Task<std::optional<QString>> menu(QWidget*, QPoint, Za4MacroMenuEntries entries) override {
    QStringList labels;
    // The entries are kept as text a test can compare: a disabled "Delete" would read "Delete
    // (off)", and an entry that is not an action reads "-".
    for (const auto& entry : entries) {
      if (const auto* a = std::get_if<TivroContextMenuAction<QString>>(&entry))
        labels << a->label + (a->enabled ? QString() : QStringLiteral(" (off)"));
      else
        labels << QStringLiteral("-");
    }
    menus.push_back(labels);
    std::optional<QString> choice = take(menuChoices);
    co_return choice;
  }
  QCoro::Task<std::optional<QString>> pickImportFile(QWidget*, QString) override {
    std::optional<QString> path = importPath;
    co_return path;
  }
  QCoro::Task<std::optional<QString>> pickExportFile(QWidget*, QString, QString suggested) override {
    // Only the latest suggestion is kept.
    suggestedName = suggested;
    std::optional<QString> path = exportPath;
    co_return path;
  }

 private:
  template <class T>
  static T take(std::deque<T>& queue) {
    // For the optional queues T{} is nullopt, so a question the test did not expect is answered as
    // a cancel.
    if (queue.empty()) return T{};
    T value = queue.front();
    queue.pop_front();
    return value;
  }
};

// The container's scope override watches this provider instead of holding a fixed value, so a new
// value here reaches whatever reads the current workspace.
inline const auto kKeyboardPageScope = StateProvider<CurrentWorkspaceScope>(
    [](Ref&) { return CurrentWorkspaceScope{.workspaceId = "org.default", .isReady = true}; }, {.name = "keyboardPageScope"});

class KeyboardPageTest : public SettingsDatabaseTest {
 protected:
  KeyboardPageTest()
      : container(std::vector<Override>{
            builtInCommandsOverride(),
            appDatabaseProvider.overrideWithValue(db),
            appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(db)),
            currentWorkspaceScopeProvider.overrideWith([](Ref& ref) { return ref.watch(kKeyboardPageScope); }),
            za4MacroPageDialogsProvider.overrideWithValue(std::static_pointer_cast<Za4MacroPageDialogs>(dialogs)),
        }) {}

  // Empty when there is no message, so a test can compare with an empty string to check that
  // nothing was shown.
  QString toast() {
    const std::optional<ShellMessage> message = container.read(shellMessageProvider);
    return message ? message->text : QString();
  }
  // The file is closed when it goes out of scope, so the bytes are on disk before the path is
  // handed back, for example as an import path.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // The events go straight to the target, whether or not it has focus, and are handled before
  // sendEvent returns. Draining afterwards lets the work they queued finish before the next check.
  void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
    drainEvents();
  }

  // Must stay above the container: members are initialised in the order they are declared, and the
  // container's overrides copy this pointer.
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  ProviderContainer container;
};

}  // namespace tivro::test
