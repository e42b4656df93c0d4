// Every controller that saves a settings row, over a row whose stored text cannot be read: its
// first change is refused with words that say what could not be read, and the row keeps the
// text it had, byte for byte. Every setup page that shows such a row says so in its place.
#include "features/commands/keyboard_shortcuts_controller.h"
#include "features/commands/macro_controller.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/remote_control/state/remote_control_host.h"
#include "features/scripture/state/scripture_settings_controller.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "features/settings/ui/setup_pages.h"
#include "features/settings/ui/za4_displays_page.h"
#include "keyboard_page_fixture.h"
#include "state/settings/general_settings.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <algorithm>

using namespace tivro;
using namespace tivro::test;

namespace unreadable_rows_test {
namespace {

struct Saver {
  const char* key;  // as stored, in the library "org.default" where the row belongs to one
  std::function<QCoro::Task<>(ProviderContainer&)> change;
};

const std::vector<Saver>& everySaver() {
  static const std::vector<Saver> savers{
      {"general.settings",
       [](ProviderContainer& c) { return c.read(generalSettingsProvider.controller()).setShowTooltips(false); }},
      {"workspace.org.default.presentation.settings",
       [](ProviderContainer& c) { return c.read(presentationSettingsProvider.controller()).setIncludeSystemFonts(true); }},
      {"workspace.org.default.scripture.settings",
       [](ProviderContainer& c) { return c.read(scriptureSettingsProvider.controller()).setDefaultVersion("KJV"); }},
      {"remote_control.settings",
       [](ProviderContainer& c) { return c.read(remoteControlHostProvider.controller()).setHostLabel("Booth"); }},
      {"outputs.display_preferences",
       [](ProviderContainer& c) {
         return c.read(displaySettingsProvider.controller())
             .assignDisplay(ManagedOutputRole::audience, OutputDisplayInfo{.displayId = "HDMI-1"});
       }},
      {"workspace.org.default.macro.store",
       [](ProviderContainer& c) {
         return c.read(macroControllerProvider.controller())
             .saveMacro({.id = "macro.new", .name = "New", .steps = {MacroDelayStep{100}}});
       }},
      {"workspace.org.default.keyboard_shortcuts.preset_store",
       [](ProviderContainer& c) {
         return c.read(keyboardShortcutsProvider.controller()).switchActivePreset("preset.laptopFriendly");
       }},
      {"transport.live_on_select",
       [](ProviderContainer& c) { return c.read(liveOnSelectProvider.controller()).setEnabled(true); }},
  };
  return savers;
}

class UnreadableRows : public KeyboardPageTest {
 protected:
  // A container of its own, so each controller's one load reads the row as it is now.
  std::unique_ptr<ProviderContainer> freshContainer() {
    return std::make_unique<ProviderContainer>(std::vector<Override>{
        appDatabaseProvider.overrideWithValue(db),
        appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(db)),
        currentWorkspaceScopeProvider.overrideWith([](Ref& ref) { return ref.watch(kKeyboardPageScope); }),
        za4MacroPageDialogsProvider.overrideWithValue(std::static_pointer_cast<Za4MacroPageDialogs>(dialogs)),
    });
  }
};

TEST_F(UnreadableRows, EveryControllerRefusesToWriteOverARowItCouldNotRead) {
  const QString broken = QStringLiteral("{\"written\": \"halfway");
  for (const Saver& saver : everySaver()) {
    SCOPED_TRACE(saver.key);
    const QString key = QString::fromLatin1(saver.key);
    putRow(key, broken);
    std::unique_ptr<ProviderContainer> fresh = freshContainer();
    QString refusal;
    try {
      await(saver.change(*fresh));
    } catch (const std::exception& e) {
      refusal = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(refusal.contains(QStringLiteral("couldn’t be read"))) << refusal.toStdString();
    EXPECT_EQ(row(key), broken);
    drainEvents();
    EXPECT_EQ(row(key), broken) << "written after the refusal";
  }
}

// Each page that shows a stored row, over that row made unreadable: in the place of its controls
// the page names the row, says why and that nothing was changed, rather than showing defaults.
TEST_F(UnreadableRows, EverySetupPageShowsTheRowItCouldNotReadInPlace) {
  struct Shown {
    const char* key;  // as stored
    SettingsSection page;
    const char* title;
    // Controls that would save over the row, and counts that would be the defaults': off or
    // hidden while it can't be read.
    QStringList writers = {};
  };
  const Shown shown[] = {
      {"general.settings", SettingsSection::general, "Couldn’t read the general settings"},
      {"general.settings", SettingsSection::appearance, "Couldn’t read the appearance settings"},
      {"general.settings", SettingsSection::audio, "Couldn’t read the audio settings"},
      {"general.settings", SettingsSection::performance, "Couldn’t read the performance profile"},
      {"general.settings", SettingsSection::network, "Couldn’t read the NDI settings"},
      {"remote_control.settings", SettingsSection::network, "Couldn’t read the remote control settings",
       {"za4-remote-switch", "za4-remote-name"}},
      {"workspace.org.default.presentation.settings", SettingsSection::presentation,
       "Couldn’t read the presentation settings"},
      {"transport.live_on_select", SettingsSection::presentation, "Couldn’t read the playback setting"},
      {"workspace.org.default.scripture.settings", SettingsSection::scripture, "Couldn’t read the Scripture settings"},
      {"outputs.display_preferences", SettingsSection::displays, "Couldn’t read the screen assignments"},
      {"outputs.display_preferences", SettingsSection::displays, "Couldn’t read the display defaults"},
      {"workspace.org.default.outputs.stage_display_settings", SettingsSection::displays, "Couldn’t read the stage layouts",
       {"za4-stage-layout-preset", "za4-stage-layout-reset"}},
      {"workspace.org.default.keyboard_shortcuts.preset_store", SettingsSection::keyboardShortcuts,
       "Couldn’t read your keyboard shortcuts",
       {"za4-shortcut-preset", "za4-shortcut-restore", "za4-shortcut-export", "za4-shortcut-count"}},
      {"workspace.org.default.keyboard_shortcuts.overrides", SettingsSection::keyboardShortcuts,
       "Couldn’t read your keyboard shortcuts",
       {"za4-shortcut-preset", "za4-shortcut-restore", "za4-shortcut-export", "za4-shortcut-count"}},
      {"workspace.org.default.macro.store", SettingsSection::macros, "Couldn’t read your macros",
       {"za4-macros-new", "za4-macros-import", "za4-macros-count"}},
      {"shell.layout_settings", SettingsSection::advanced, "Couldn’t read the layout memory"},
  };
  const QString broken = QStringLiteral("{\"volume\": 0.5, \"theme");
  for (const Shown& row : shown) {
    const QString key = QString::fromLatin1(row.key);
    SCOPED_TRACE(key.toStdString() + " on " + settingsSectionLabel(row.page).toStdString());
    const std::optional<QString> before = this->row(key);
    putRow(key, broken);
    std::unique_ptr<ProviderContainer> fresh = freshContainer();
    std::unique_ptr<QWidget> page(buildSetupSectionPage(*fresh, row.page, nullptr));
    ASSERT_TRUE(page);
    za4ApplyTheme(page.get(), Za4Theme::forAppearance(Za4Appearance::dark));
    page->resize(1100, 900);
    page->show();
    const auto card = [&]() -> Za4EmptyState* {
      for (Za4EmptyState* state : page->findChildren<Za4EmptyState*>())
        if (state->title() == QString::fromUtf8(row.title) && state->isVisibleTo(page.get())) return state;
      return nullptr;
    };
    waitUntil([&] { return card() != nullptr; });
    Za4EmptyState* shownCard = card();
    ASSERT_NE(shownCard, nullptr);
    QString text;
    for (const Za4TextView* line : shownCard->findChildren<Za4TextView*>()) text += line->text() + u'\n';
    EXPECT_TRUE(text.contains(key)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("nothing was changed"))) << text.toStdString();
    // The parser's words come short and last, without its bracketed code.
    EXPECT_FALSE(text.contains(QStringLiteral("[json.exception"))) << text.toStdString();
    // The text sits under its title however tall the card is made.
    drainEvents();
    // The title and the text are the column right of the icon.
    QList<QRect> lines;
    for (const QWidget* content : shownCard->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      for (const QWidget* part : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (part->isVisibleTo(shownCard)) lines << QRect(part->mapTo(shownCard, QPoint(0, 0)), part->size());
    const int column = std::max_element(lines.begin(), lines.end(), [](const QRect& a, const QRect& b) {
                         return a.left() < b.left();
                       })->left();
    lines.removeIf([column](const QRect& r) { return r.left() != column; });
    ASSERT_GE(lines.size(), 2);
    std::sort(lines.begin(), lines.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    for (qsizetype i = 1; i < lines.size(); ++i) EXPECT_LE(lines[i].top() - lines[i - 1].bottom(), 12) << "a gap in the card";
    // The card says which settings aren't saved: other parts of the page keep stores of their own.
    EXPECT_TRUE(text.contains(QStringLiteral("Changes to ") + QString::fromUtf8(row.title).mid(14) + QStringLiteral(" aren’t saved")))
        << text.toStdString();
    // What is not saved and what to do come before the parser's words, which end the card.
    const QString words = text.trimmed();
    EXPECT_TRUE(words.endsWith(u')')) << words.toStdString();
    EXPECT_GT(words.lastIndexOf(QStringLiteral(" (")), words.indexOf(QStringLiteral("Restart Tivro"))) << words.toStdString();
    // No empty stretch under the words.
    EXPECT_LE(shownCard->height() - lines.last().bottom(), 40) << "empty space below the card's words";
    for (const QString& name : row.writers) {
      const QWidget* writer = page->findChild<QWidget*>(name);
      ASSERT_NE(writer, nullptr) << name.toStdString();
      EXPECT_FALSE(writer->isEnabled() && writer->isVisibleTo(page.get())) << name.toStdString() << " still offered";
    }
    // A display's tile assigns it a role from its menu.
    if (key == u"outputs.display_preferences") {
      for (const DisplayTile* tile : page->findChildren<DisplayTile*>()) EXPECT_FALSE(tile->pressState().enabled);
    }
    page.reset();
    fresh.reset();
    drainEvents();
    EXPECT_EQ(this->row(key), broken) << "written while the page was open";
    if (before)
      putRow(key, *before);
    else
      await(db->deleteAppSetting(key));
  }
}

// What one library could not read is not shown once another library is open.
TEST_F(UnreadableRows, AnotherLibrarysUnreadableRowIsNotShownAfterASwitch) {
  putRow(QStringLiteral("workspace.org.default.presentation.settings"), QStringLiteral("{\"cut"));
  std::unique_ptr<ProviderContainer> fresh = freshContainer();
  std::unique_ptr<QWidget> page(buildSetupSectionPage(*fresh, SettingsSection::presentation, nullptr));
  za4ApplyTheme(page.get(), Za4Theme::forAppearance(Za4Appearance::dark));
  page->show();
  const auto told = [&] {
    for (Za4EmptyState* state : page->findChildren<Za4EmptyState*>())
      if (state->title() == QStringLiteral("Couldn’t read the presentation settings") && state->isVisibleTo(page.get()))
        return true;
    return false;
  };
  ASSERT_TRUE(waitUntil(told));
  fresh->read(kKeyboardPageScope.controller()).setState({.workspaceId = "church.other", .isReady = true});
  fresh->read(presentationSettingsProvider);  // the new library's settings are read
  EXPECT_TRUE(waitUntil([&] { return !told(); }));
  page.reset();
  drainEvents();
  EXPECT_EQ(row(QStringLiteral("workspace.org.default.presentation.settings")), QStringLiteral("{\"cut"));
}

}  // namespace
}  // namespace unreadable_rows_test
