// The macros page and its editor over a real database file, with the questions answered by a
// script: exports written, imports planned and asked about, deleting, new macros, recording a
// trigger and the steps' menu.
#include "features/commands/macro_controller.h"
#include "features/settings/ui/za4_macro_dialogs.h"
#include "features/settings/ui/za4_macro_editor.h"
#include "features/settings/ui/za4_macros_page.h"
#include "keyboard_page_fixture.h"
#include "state/messages/shell_messages.h"
#include "support/test_support.h"
#include "ui/za4/za4_theme.h"

#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <deque>

using namespace tivro;
using namespace tivro::test;

namespace macros_page_test {
namespace {

using Json = nlohmann::ordered_json;

// Each test saves its macros, then calls showPage(), then drives the page or its editor directly.
// Questions the page asks are answered from `dialogs`, whose answers must be set before the call
// that asks. Page actions finish later, so a test waits for a toast, a notice or a stored value
// before it checks anything; drainEvents() then lets the widgets catch up.
class MacrosPageTest : public KeyboardPageTest {
 protected:
  // The page was built over the container, so it goes first, before the base class destroys its
  // own members.
  ~MacrosPageTest() override { page.reset(); }

  MacroController& controller() { return container.read(macroControllerProvider.controller()); }
  // Reads the macros back from the database and not from the controller's state, so a check on
  // stored() proves that the change was written.
  MacroStore stored() { return await(db->getMacroStore(QStringLiteral("org.default"))).require(); }
  void save(const MacroDefinition& macro) { await(controller().saveMacro(macro)); }
  // The controller must have loaded before the page is built, so that the page starts from the
  // macros a test saved beforehand. A macro saved after this call reaches the page only as a later
  // change.
  void showPage() {
    await(controller().loaded());
    page = std::make_unique<Za4MacrosPage>(container);
    za4ApplyTheme(page.get(), Za4Theme::forAppearance(Za4Appearance::light));
    page->resize(760, 1200);
    page->show();
    drainEvents();
  }
  Za4MacroEditor* editor() { return page->editor(); }
  // Looked up by object name at each call, so no test keeps a pointer while the editor changes its
  // widgets.
  QWidget* recorder() { return editor()->findChild<QWidget*>(QStringLiteral("za4-macro-trigger")); }

  std::unique_ptr<Za4MacrosPage> page;
};

MacroStep command(const char* id) { return MacroCommandStep{id}; }
// One step of each kind, the command at index 0 and the wait at index 1. The step tests address
// them by these indexes.
const MacroDefinition kPanelMacro{.id = "macro.panel", .name = "Panel", .steps = {command("layout.togglePanel"), MacroDelayStep{250}}};

TEST_F(MacrosPageTest, ExportWritesTheControllersTextUnderACleanName) {
  // The name holds dots, slashes and a control character. The suggested file name keeps just the
  // letters, so "../.Panel\x01/One" becomes "PanelOne.json", while the toast shows the name as
  // stored.
  save(kPanelMacro.copyWith({.name = QStringLiteral("../.Panel\x01/One")}));
  showPage();
  dialogs->exportPath = dir.filePath(QStringLiteral("out.json"));
  page->exportOne("macro.panel");
  // The toast marks the end of the export; before it the file may not be there to open.
  ASSERT_TRUE(waitUntil([&] { return !toast().isEmpty(); }));
  EXPECT_EQ(dialogs->suggestedName, "PanelOne.json");
  EXPECT_EQ(toast(), "Exported “../.Panel\x01/One”.");
  QFile file(*dialogs->exportPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Both texts are parsed before comparing, so layout and white space don't count. Just the macro
  // itself is compared with the controller's export, and the payload type is checked on its own.
  const Json written = Json::parse(file.readAll().toStdString());
  const Json expected = Json::parse(controller().exportMacroJson("macro.panel").toStdString());
  EXPECT_EQ(written["macro"], expected["macro"]);
  EXPECT_EQ(written["payloadType"], "tivro.macro.export");
}

TEST_F(MacrosPageTest, ImportAsksWithTheSummaryAndReportsWhatCameIn) {
  showPage();
  // A whole store with one good macro and one whose wait of 0 ms is under the minimum of 1 ms. The
  // import has to take the first and count the second as skipped, with the reason in the question.
  const Json file{{"payloadType", "tivro.macro.store.export"},
                  {"schemaVersion", 1},
                  {"store", {{"schemaVersion", 1},
                             {"macros", Json::array({MacroDefinition{.id = "m.one", .name = "Walk In", .steps = {MacroDelayStep{5}}}.toJson(),
                                                     MacroDefinition{.id = "m.bad", .name = "Bad", .steps = {MacroDelayStep{0}}}.toJson()})}}}};
  dialogs->importPath = writeFile(QStringLiteral("two.json"), QByteArray::fromStdString(file.dump()));
  dialogs->confirms = {true};
  page->import();
  ASSERT_TRUE(waitUntil([&] { return !toast().isEmpty(); }));
  // Asserted and not just expected, because the next lines index the first question.
  ASSERT_EQ(dialogs->confirmed.size(), 1u);
  EXPECT_EQ(dialogs->confirmed[0].title, "Import 1 macro?");
  EXPECT_EQ(dialogs->confirmed[0].message, "Walk In\n1 skipped: Step 1 delay must be at least 1ms.");
  EXPECT_EQ(toast(), "Imported 1 macro.");
  // The page moves to the macro that came in. The count of 1 in the database shows that the
  // skipped one was not written.
  EXPECT_EQ(page->shownMacro()->id, "m.one");
  EXPECT_EQ(stored().macros.size(), 1);
}

TEST_F(MacrosPageTest, ImportsThatBringNothing) {
  showPage();
  // A case fills either `notice` or, for a failure, leaves it empty; the loop chooses its wait and
  // its checks by that.
  struct Case {
    const char* name;
    QByteArray bytes;
    QString notice;  // empty: a failure toast instead
    // Empty here as well: just the "Import failed: " prefix is checked, and the wording after it
    // is left open.
    QString toast;
  };
  // A bare object with a macros list, without the payload type and store around it. It is still
  // read as a store, since the expected answer is about the skipped macro and not about the
  // format.
  const Json allSkipped{{"macros", Json::array({MacroDefinition{.id = "m", .name = "Bad", .steps = {MacroDelayStep{0}}}.toJson()})}};
  // A single macro with no wrapper. It is valid until `enabled` turns from a boolean into text,
  // which must fail the import as a whole instead of counting as a skipped macro.
  Json wrongKind = MacroDefinition{.id = "m", .name = "x", .steps = {MacroDelayStep{5}}}.toJson();
  wrongKind["enabled"] = "yes";
  // The text that is not UTF-8 is otherwise well-formed JSON, so the encoding alone makes it fail
  // and the message has to say so.
  const std::vector<Case> cases = {
      {"all skipped", QByteArray::fromStdString(allSkipped.dump()), "1 skipped: Step 1 delay must be at least 1ms.", {}},
      {"no macros", R"({"macros": []})", "The file has no macros.", {}},
      {"not JSON", "{\"macros\": [", {}, "Import failed: Import payload is not valid JSON."},
      {"not UTF-8", "{\"name\": \"\xff\xfe\"}", {}, "Import failed: The file is not UTF-8 text."},
      {"enabled as text", QByteArray::fromStdString(wrongKind.dump()), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Notices and the toast are cleared before each import. Otherwise the wait below would end at
    // once on the message of the case before.
    dialogs->notices.clear();
    container.read(shellMessageProvider.controller()).dismiss();
    dialogs->importPath = writeFile(QStringLiteral("in.json"), c.bytes);
    page->import();
    if (!c.notice.isEmpty()) {
      ASSERT_TRUE(waitUntil([&] { return !dialogs->notices.empty(); }));
      EXPECT_EQ(dialogs->notices[0].title, "Nothing to import");
      EXPECT_EQ(dialogs->notices[0].message, c.notice);
    } else {
      ASSERT_TRUE(waitUntil([&] { return !toast().isEmpty(); }));
      EXPECT_TRUE(toast().startsWith(QStringLiteral("Import failed: "))) << toast().toStdString();
      if (!c.toast.isEmpty()) {
        EXPECT_EQ(toast(), c.toast);
      }
    }
  }
  // `confirmed` is not cleared in the loop, so this covers all five cases: none of them got as far
  // as asking.
  EXPECT_TRUE(dialogs->confirmed.empty());
  EXPECT_TRUE(stored().macros.isEmpty());
}

TEST_F(MacrosPageTest, DeletingTheLastShowsTheNewLastThenTheEmptyState) {
  save({.id = "macro.a", .name = "A", .steps = {MacroDelayStep{5}}});
  save({.id = "macro.b", .name = "B", .steps = {MacroDelayStep{5}}});
  save({.id = "macro.c", .name = "C", .steps = {MacroDelayStep{5}},
        .trigger = ShortcutBinding{.keystroke = {.keyId = "f9", .control = true}}});
  showPage();
  // The last macro is selected so that deleting it takes away the one on show and forces the page
  // to pick another.
  page->select("macro.c");
  dialogs->confirms = {true};
  page->remove("macro.c");
  ASSERT_TRUE(waitUntil([&] { return stored().macros.size() == 2; }));
  drainEvents();
  EXPECT_EQ(dialogs->confirmed[0].title, "Delete “C”?");
  EXPECT_EQ(dialogs->confirmed[0].message, "Its shortcut stops working. You can’t undo this.");
  // With A, B and C in the list and C gone, the selection falls back to the new last one, B. The
  // editor has to follow the page.
  EXPECT_EQ(page->shownMacro()->id, "macro.b");
  EXPECT_EQ(editor()->macro().id, "macro.b");

  // The single yes in the script was used up by deleting C, so this question gets none and both
  // macros stay.
  page->remove("macro.a");  // not confirmed
  drainEvents();
  EXPECT_EQ(stored().macros.size(), 2);
  // A fresh yes is needed for each deletion. The wait in the loop keeps the second from starting
  // before the first is stored.
  for (const char* id : {"macro.a", "macro.b"}) {
    dialogs->confirms = {true};
    page->remove(id);
    ASSERT_TRUE(waitUntil([&] { return !stored().macroById(id); }));
  }
  drainEvents();
  EXPECT_FALSE(page->shownMacro());
  EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("za4-macros-empty")), nullptr);
}

TEST_F(MacrosPageTest, NewBlankMacroAndOneFromATemplate) {
  save({.id = "macro.new", .name = "New macro", .steps = {MacroDelayStep{5}}});
  // The odd spacing and capitals are deliberate: this name still counts as "New macro 2" being
  // taken. With "New macro" taken too, the next free name is "New macro 3", and the id
  // macro.new.macro.3 follows from it.
  save({.id = "macro.new2", .name = " new MACRO 2 ", .steps = {MacroDelayStep{5}}});
  showPage();
  dialogs->menuChoices = {QStringLiteral("blank")};
  dialogs->steps = {command("presentation.goLive")};
  page->newMacro(nullptr);
  ASSERT_TRUE(waitUntil([&] { return stored().macros.size() == 3; }));
  drainEvents();
  // Just the first three entries are compared: the blank macro, a divider and the first template.
  // The list of templates can grow without touching this test.
  EXPECT_EQ(dialogs->menus[0].mid(0, 3), (QStringList{"Blank…", "-", "Clear Audience Output"}));
  EXPECT_EQ(page->shownMacro()->name, "New macro 3");
  EXPECT_EQ(page->shownMacro()->id, "macro.new.macro.3");

  // The choice is "tpl:" followed by the template's id. No step is scripted this time, and the
  // macro takes the template's name.
  dialogs->menuChoices = {QStringLiteral("tpl:template.openMediaAndFocusSearch")};
  page->newMacro(nullptr);
  ASSERT_TRUE(waitUntil([&] { return stored().macros.size() == 4; }));
  drainEvents();
  EXPECT_EQ(page->shownMacro()->name, "Open Media and Focus Search");
}

TEST_F(MacrosPageTest, RecordingATrigger) {
  // Going live makes this a macro with live steps, which is what brings in the modifier rule
  // checked below.
  save({.id = "macro.live", .name = "Live", .steps = {command("presentation.goLive")}});
  showPage();
  editor()->startRecording();
  drainEvents();
  ASSERT_TRUE(editor()->isRecording());
  EXPECT_EQ(editor()->shownNotes().front().text, "Press the new shortcut. Esc cancels.");

  press(recorder(), Qt::Key_Shift, Qt::ShiftModifier);  // alone: nothing
  EXPECT_TRUE(editor()->isRecording());
  EXPECT_FALSE(editor()->problem());

  // A refused key leaves the recorder listening, so the next press is another try and not a new
  // recording.
  press(recorder(), Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));  // a bare key on live steps
  EXPECT_TRUE(editor()->isRecording());
  EXPECT_EQ(editor()->problem(), "K needs a modifier key (Ctrl, Alt or Shift) because this macro has live steps.");

  // Ctrl+L passes the modifier rule and fails on the next one, being taken by another command. Its
  // message replaces the one about K.
  press(recorder(), Qt::Key_L, Qt::ControlModifier);  // Go Live's own key
  EXPECT_EQ(editor()->problem(), "Ctrl+L is already used by “Go Live”.");
  // Escape ends the recording, clears the message and leaves the macro without a trigger.
  press(recorder(), Qt::Key_Escape);
  EXPECT_FALSE(editor()->isRecording());
  EXPECT_FALSE(editor()->problem());
  EXPECT_FALSE(stored().macros[0].trigger);

  editor()->startRecording();
  drainEvents();
  // Shift alone is enough of a modifier. The key event carries the text "K", yet the stored key id
  // is the lower-case "k" with the shift flag beside it.
  press(recorder(), Qt::Key_K, Qt::ShiftModifier, QStringLiteral("K"));
  ASSERT_TRUE(waitUntil([&] { return stored().macros[0].trigger.has_value(); }));
  // Copied out, because stored() returns a temporary that is gone at the end of the statement.
  const ShortcutBinding trigger = *stored().macros[0].trigger;
  EXPECT_EQ(trigger.keystroke, (ShortcutKeystroke{.keyId = "k", .shift = true}));
  EXPECT_EQ(trigger.platform, ShortcutPlatform::windows);
  EXPECT_EQ(trigger.scope, ShortcutScope::global);
}

TEST_F(MacrosPageTest, StepMenuWaitsAndOptions) {
  save(kPanelMacro);
  showPage();
  // No choice closes the menu without acting, so this just records its labels. On the first step
  // "Move up" is shown but off.
  dialogs->menuChoices = {std::nullopt};
  editor()->openStepMenu(0, {});
  drainEvents();
  EXPECT_EQ(dialogs->menus.back(), (QStringList{"Move up (off)", "Move down", "-", "Change step…", "Duplicate step", "-", "Remove"}));

  dialogs->menuChoices = {QStringLiteral("wait")};
  // Text that can't be read as a wait sets the editor's problem. The later check that it is gone
  // shows that a good value clears it.
  dialogs->names = {QStringLiteral("abc")};
  editor()->openStepMenu(1, {});
  ASSERT_TRUE(waitUntil([&] { return editor()->problem().has_value(); }));
  EXPECT_EQ(editor()->problem(), "Enter a wait such as 0.5 or 2 s.");
  EXPECT_EQ(dialogs->menus.back()[3], "Change wait…");
  dialogs->names = {QStringLiteral("2 s")};
  // Calls the editor directly, without the menu. "2 s" has to arrive as 2000 ms.
  editor()->changeWait(1);
  ASSERT_TRUE(waitUntil([&] { return stored().macros[0].steps[1] == MacroStep(MacroDelayStep{2000}); }));
  drainEvents();
  EXPECT_FALSE(editor()->problem());

  // The same command keeps the step as it is; another one replaces it.
  save(stored().macros[0].copyWith({.steps = QList<MacroStep>{MacroCommandStep{"layout.togglePanel", Json{{"x", 1}}}, MacroDelayStep{5}}}));
  dialogs->steps = {command("layout.togglePanel")};
  editor()->changeStep(0);
  drainEvents();
  // The arguments are the witness: command() builds a step without any, so a replaced step would
  // have lost x.
  EXPECT_EQ(stored().macros[0].steps[0].command()->args, (Json{{"x", 1}}));

  dialogs->menuChoices = {QStringLiteral("up")};
  editor()->openStepMenu(1, {});
  // Moving the second step up puts the wait first; delay() is null for a command step, so this
  // turns true once the two have changed places.
  ASSERT_TRUE(waitUntil([&] { return stored().macros[0].steps[0].delay() != nullptr; }));

  // Off: the closing note says so.
  await(controller().setMacroEnabled("macro.panel", false));
  drainEvents();
  EXPECT_EQ(editor()->shownNotes().back().text, "Off: it won’t run until you turn it on.");
}

}  // namespace
}  // namespace macros_page_test
