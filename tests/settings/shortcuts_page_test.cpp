// The shortcuts page on the library's real shortcuts controller: recording keys (saved, refused,
// clashing), the row and preset menus, export and import through a scripted picker, and how
// the cards and the macros stand at different widths.
#include "features/commands/commands_providers.h"
#include "features/commands/shortcuts_providers.h"
#include "features/settings/ui/za4_macros_page.h"
#include "features/settings/ui/za4_shortcuts_page.h"
#include "keyboard_page_fixture.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_search_field.h"
#include "ui/za4/za4_theme.h"

#include <QFile>

using namespace tivro;
using namespace tivro::test;

namespace shortcuts_page_test {
namespace {

// Adds the shortcuts page to the keyboard fixture, along with ways to read the stored keys and the
// recording row. A test calls showPage() before it touches the page.
class ShortcutsPageTest : public KeyboardPageTest {
 protected:
  // Takes the page down while the container it was built on, which belongs to the base fixture,
  // still exists.
  ~ShortcutsPageTest() override { page.reset(); }

  KeyboardShortcutsController& shortcuts() { return container.read(keyboardShortcutsProvider.controller()); }
  // Reads the service anew at each call, so it can be polled while a change is being saved. The
  // labels are those of the service's own platform, in the order of the bindings.
  QStringList keysOf(const QString& commandId) {
    QStringList out;
    const auto service = container.read(shortcutsServiceProvider);
    for (const ShortcutBinding& b : service->commandState(commandId).bindings) out << b.keystroke.displayLabel(service->platform());
    return out;
  }
  // Waits for the controller's load before building the page, so the keys a test sees first are
  // the loaded ones. The width decides how the cards and macros are laid out.
  void showPage(int width = 1000) {
    await(shortcuts().loaded());
    page = std::make_unique<Za4ShortcutsPage>(container);
    za4ApplyTheme(page.get(), Za4Theme::forAppearance(Za4Appearance::light));
    page->resize(width, 1400);
    page->show();
    drainEvents();
  }
  // The texts the recording row shows on its first line.
  QStringList recordingRowTexts() {
    QStringList out;
    // No such row gives an empty list, so a check for a text fails plainly instead of crashing.
    QWidget* row = page->findChild<QWidget*>(QStringLiteral("za4-shortcut-recording-area"));
    if (!row) return out;
    for (Za4TextView* text : row->findChildren<Za4TextView*>()) out << text->text();
    return out;
  }

  // Null until showPage(); a second call replaces the page.
  std::unique_ptr<Za4ShortcutsPage> page;
};

// Checks the wording functions alone, with no page or controller. With no key given, a chip speaks
// of holding or pressing in general; with one, it names the key in both the label and the spoken
// text.
TEST(ShortcutsPageTexts, HoldChipsAndConflictLines) {
  const struct {
    LiveKeyRule rule;
    std::optional<QString> key;
    QString label;
    QString spoken;
  } chips[] = {
      {LiveKeyRule::holdOrSecondPress, std::nullopt, "Hold 1 s · ×2", "Hold 1 second or press twice"},
      {LiveKeyRule::holdOrSecondPress, "F1", "Hold 1 s · F1 ×2", "Hold F1 for 1 second or press it twice"},
      {LiveKeyRule::holdOnly, std::nullopt, "Hold 1 s", "Hold 1 second"},
      {LiveKeyRule::holdOnly, "B", "Hold 1 s · B", "Hold B for 1 second"},
  };
  for (const auto& c : chips) {
    EXPECT_EQ(za4HoldChipLabel(c.rule, c.key), c.label);
    EXPECT_EQ(za4HoldChipSpoken(c.rule, c.key), c.spoken);
  }

  const ShortcutKeystroke f5{.keyId = "f5"};
  const ShortcutBinding mine{.platform = ShortcutPlatform::windows, .keystroke = f5};
  ShortcutBinding theirs = mine;
  // The other binding keeps the same F5 and differs in its scope and context, which the contextual
  // wording below has to name.
  theirs.scope = ShortcutScope::activeWorkspace;
  theirs.contextId = "workspace.show";
  const auto clash = [&](const char* title, ShortcutConflictKind kind) {
    return ShortcutConflictDetails{.conflict = {.kind = kind, .binding = mine, .otherBinding = theirs},
                                   .otherCommand = CommandDefinition{.title = title}};
  };
  // Go Live clashes twice here but is named once in the sentence, and the commands keep the order
  // in which they were first met.
  Za4RecordConflict direct{.conflicts = {clash("Go Live", ShortcutConflictKind::direct), clash("Black", ShortcutConflictKind::direct),
                                         clash("Go Live", ShortcutConflictKind::direct)}};
  EXPECT_EQ(za4ConflictDetail(direct, ShortcutPlatform::windows), " · F5 is already used by “Go Live”, “Black”.");
  // A contextual clash reads "also runs" with the scope, not "already used", and here it carries
  // overrides for keeping both bindings.
  Za4RecordConflict contextual{.conflicts = {clash("Go Live", ShortcutConflictKind::contextual)},
                               .keepBothOverrides = KeyboardShortcutOverrides{}};
  EXPECT_EQ(za4ConflictDetail(contextual, ShortcutPlatform::windows),
            " · F5 also runs “Go Live” in " + theirs.scopeLabel() + ".");
}

// Follows one recording through a lone modifier, a refused key and a clash, all without starting
// again, and then records the key the command already has.
TEST_F(ShortcutsPageTest, RecordingGoLiveRefusesSpaceAndOffersToTakeCtrlKFromQuickOpen) {
  showPage();
  ASSERT_EQ(keysOf("presentation.goLive"), QStringList{"Ctrl+L"});
  page->startRecording("presentation.goLive");
  drainEvents();
  ASSERT_NE(page->recorder(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), page->recorder());
  EXPECT_TRUE(recordingRowTexts().contains("Esc to cancel"));

  press(page->recorder(), Qt::Key_Shift, Qt::ShiftModifier);  // a modifier alone waits for its key
  EXPECT_EQ(page->recordingId(), "presentation.goLive");
  EXPECT_TRUE(page->recordingLines().isEmpty());

  // A refused key leaves recording open with one line of explanation and no buttons, since there
  // is no clash to settle, and the stored key stays as it was.
  press(page->recorder(), Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_EQ(page->recordingId(), "presentation.goLive");
  ASSERT_EQ(page->recordingLines().size(), 1);
  EXPECT_FALSE(page->recordingLines().first().isEmpty());
  EXPECT_TRUE(page->recordingButtons().isEmpty());
  EXPECT_EQ(keysOf("presentation.goLive"), QStringList{"Ctrl+L"});

  // The text is the control character that Ctrl+K types: K is the 11th letter, hence 0x0b.
  press(page->recorder(), Qt::Key_K, Qt::ControlModifier, "\x0b");
  EXPECT_EQ(page->recordingLines(), QStringList{"Conflict · Ctrl+K is already used by “Quick Open”."});
  EXPECT_EQ(page->recordingButtons(), (QStringList{"Replace", "Cancel"}));
  page->pressRecordingButton("Replace");
  // Recording ends at once, but the new key is saved on its own time, so the next check waits for
  // it.
  EXPECT_EQ(page->recordingId(), std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return keysOf("presentation.goLive") == QStringList{"Ctrl+K"}; }));
  // Replace has two effects: Go Live gains the key and Quick Open loses it.
  EXPECT_FALSE(keysOf("quickOpen.show").contains("Ctrl+K"));
  QWidget* row = page->findChild<QWidget*>("za4-shortcut-row-Go Live");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->accessibleName().startsWith("Go Live, Ctrl+K"));
  EXPECT_NE(page->findChild<QWidget*>("za4-shortcut-edited"), nullptr);

  // Recording the key it has already changes nothing and ends recording.
  page->startRecording("presentation.goLive");
  drainEvents();
  press(page->recorder(), Qt::Key_K, Qt::ControlModifier, "\x0b");
  EXPECT_EQ(page->recordingId(), std::nullopt);
  EXPECT_EQ(keysOf("presentation.goLive"), QStringList{"Ctrl+K"});
}

TEST_F(ShortcutsPageTest, ACommandWithTwoKeysGetsAThirdAndEscapeCancels) {
  showPage();
  ASSERT_EQ(keysOf("presentation.nextSlide").size(), 2);
  page->startRecording("presentation.nextSlide");
  drainEvents();
  // With two keys already there, a new one is added, and the hint says so. Go Live had one key,
  // and there the new key took the old one's place.
  EXPECT_TRUE(recordingRowTexts().contains("Adds a key · Esc to cancel"));
  press(page->recorder(), Qt::Key_Escape);
  EXPECT_EQ(page->recordingId(), std::nullopt);

  page->startRecording("presentation.nextSlide");
  drainEvents();
  // This chord clashes with nothing, so it is taken without buttons and the count goes from two to
  // three.
  press(page->recorder(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(page->recordingId(), std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return keysOf("presentation.nextSlide").size() == 3; }));
  EXPECT_TRUE(keysOf("presentation.nextSlide").contains("Ctrl+Alt+N"));

  // The row menu removes one key, and resets the command.
  dialogs->menuChoices = {QStringLiteral("remove:0")};
  // The scripted choice answers the menu, and the entries offered are kept in dialogs->menus for
  // the checks below.
  await(page->openRowMenu("presentation.nextSlide", {}));
  ASSERT_EQ(dialogs->menus.size(), 1u);
  EXPECT_EQ(dialogs->menus[0].mid(0, 3), (QStringList{"Record shortcut", "Reset to default", "-"}));
  EXPECT_EQ(dialogs->menus[0].size(), 6);
  ASSERT_TRUE(waitUntil([&] { return keysOf("presentation.nextSlide").size() == 2; }));
  dialogs->menuChoices = {QStringLiteral("reset")};
  await(page->openRowMenu("presentation.nextSlide", {}));
  // The count is already two after the removal, so it can't show that the reset has happened; the
  // customized flag can.
  ASSERT_TRUE(waitUntil([&] { return !container.read(shortcutsServiceProvider)->commandState("presentation.nextSlide").isCustomized; }));
  EXPECT_EQ(keysOf("presentation.nextSlide").size(), 2);
  // Focus leaving the row ends recording.
  page->startRecording("presentation.nextSlide");
  drainEvents();
  page->search()->setFocus();
  // If the search field did not take the focus, the preset button is tried, so that the recorder
  // does lose it.
  if (QApplication::focusWidget() == page->recorder()) page->presetButton()->setFocus();
  drainEvents();
  EXPECT_EQ(page->recordingId(), std::nullopt);
}

// One chain in which each step needs the one before: the copy named Sunday is exported, then
// deleted, then brought back from the exported file.
TEST_F(ShortcutsPageTest, PresetsDuplicateRenameDeleteExportAndImport) {
  showPage();
  // Kept to check that deleting the copy goes back to the preset the page started with.
  const QString shipped = page->presetButton()->label();
  // No choice closes the menu without acting, which leaves its entries to be looked at. Rename and
  // Delete are off for this first preset and on for the copy made below.
  dialogs->menuChoices = {std::nullopt};
  await(page->openPresetMenu());
  ASSERT_EQ(dialogs->menus.size(), 1u);
  EXPECT_TRUE(dialogs->menus[0].contains("Rename… (off)"));
  EXPECT_TRUE(dialogs->menus[0].contains("Delete… (off)"));
  EXPECT_EQ(dialogs->menus[0].last(), "Import…");

  dialogs->menuChoices = {QStringLiteral("duplicate")};
  dialogs->names = {QStringLiteral("Sunday")};
  await(page->openPresetMenu());
  ASSERT_TRUE(waitUntil([&] { return page->presetButton()->label() == "Sunday"; }));
  dialogs->menuChoices = {std::nullopt};
  await(page->openPresetMenu());
  EXPECT_TRUE(dialogs->menus.back().contains("Rename…"));
  EXPECT_TRUE(dialogs->menus.back().contains("Delete…"));

  dialogs->exportPath = dir.filePath("sunday.json");
  await(page->exportPreset());
  EXPECT_EQ(dialogs->suggestedName, "Sunday.json");
  EXPECT_EQ(toast(), "Exported “Sunday”.");
  QFile written(*dialogs->exportPath);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // Compared while Sunday is still the active preset, because exportPresetJson() is not told which
  // preset to write.
  EXPECT_EQ(QString::fromUtf8(written.readAll()), shortcuts().exportPresetJson());

  dialogs->menuChoices = {QStringLiteral("delete")};
  dialogs->confirms = {true};
  await(page->openPresetMenu());
  EXPECT_EQ(dialogs->confirmed.back().title, "Delete “Sunday”?");
  ASSERT_TRUE(waitUntil([&] { return page->presetButton()->label() == shipped; }));

  dialogs->importPath = *dialogs->exportPath;
  await(page->importPreset());
  // The closing quote is left out of the match, so a name with something added after "Sunday"
  // passes too.
  EXPECT_TRUE(toast().startsWith("Imported “Sunday")) << toast().toStdString();
  EXPECT_TRUE(page->presetButton()->label().startsWith("Sunday"));

  // Counted before the broken file is offered: a failed import must report itself and leave the
  // number of presets alone.
  const qsizetype presets = container.read(keyboardShortcutsProvider).presets().size();
  dialogs->importPath = writeFile("bad.json", "{ not json");
  await(page->importPreset());
  EXPECT_TRUE(toast().startsWith("Import failed: ")) << toast().toStdString();
  EXPECT_EQ(container.read(keyboardShortcutsProvider).presets().size(), presets);

  dialogs->confirms = {true};
  await(page->restoreDefaults());
  EXPECT_EQ(dialogs->confirmed.back().title, "Restore default shortcuts?");
}

// Checks the layout at several widths first, then the group filter, then the search. The filter
// and the search text stay on the page from one step to the next.
TEST_F(ShortcutsPageTest, CardsAndMacrosStandByWidthSearchAndFilter) {
  showPage(1400);
  // By the sum noted in the first row, 1400 leaves 1328 × 2/3, about 885, and the macros stand
  // beside the cards. At 1000 it is 928 × 2/3, about 619, which is under 720, so they do not,
  // though the cards still fit in two columns.
  const struct {
    int width;
    std::optional<Za4ShortcutGroup> filter;
    bool beside;
    bool twoColumns;
  } layouts[] = {
      {1400, std::nullopt, true, true},  // (1400 − 48 − 24) × 2/3 ≥ 720
      {1000, std::nullopt, false, true},
      {700, std::nullopt, false, false},
      {1400, Za4ShortcutGroup::live, true, false},  // one card stands alone
  };
  for (const auto& l : layouts) {
    page->setGroupFilter(l.filter);
    page->resize(l.width, 1400);
    drainEvents();
    EXPECT_EQ(page->macrosBeside(), l.beside) << l.width;
    EXPECT_EQ(page->twoColumns(), l.twoColumns) << l.width;
  }
  // The last layout left the Live filter on, so one card is listed until the filter is cleared.
  EXPECT_EQ(page->groupCards(), QStringList{"Live"});
  page->setGroupFilter(std::nullopt);
  EXPECT_EQ(page->groupCards(), (QStringList{"Live", "Navigation", "Scripture & Media"}));
  EXPECT_NE(page->macros(), nullptr);

  // Spaces, plus signs and letter case make no difference to a search for keys, so all three
  // spellings must find the same chord.
  for (const QString search : {"ctrl shift", "Ctrl+Shift", "ctrlshift"}) {
    page->setSearch(search);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(page->listedCommandIds().isEmpty());
    for (const QString& id : page->listedCommandIds()) {
      // One matching key is enough, since a command may have others without Ctrl+Shift.
      const bool chord = std::ranges::any_of(keysOf(id), [](const QString& k) { return k.contains("Ctrl+Shift"); });
      EXPECT_TRUE(chord) << id.toStdString();
    }
    EXPECT_TRUE(page->listedCommandIds().contains("commandPalette.show"));
  }
  page->setSearch("zzqx");
  EXPECT_EQ(page->countText(), "0 shortcuts");
  EXPECT_NE(page->findChild<Za4EmptyState*>("za4-shortcut-empty"), nullptr);
  page->setSearch("quick switcher");
  // One result takes the singular, while none takes the plural above.
  EXPECT_EQ(page->countText(), "1 shortcut");
}

}  // namespace
}  // namespace shortcuts_page_test
