// Every controller that saves a settings row, over a row whose stored text cannot be read: its
// first change is refused with words that say what could not be read, and the row keeps the
// text it had, byte for byte.
#include "features/commands/keyboard_shortcuts_controller.h"
#include "features/commands/macro_controller.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/remote_control/state/remote_control_host.h"
#include "features/scripture/state/scripture_settings_controller.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "keyboard_page_fixture.h"
#include "state/settings/general_settings.h"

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
  };
  return savers;
}

class UnreadableRows : public KeyboardPageTest {};

TEST_F(UnreadableRows, EveryControllerRefusesToWriteOverARowItCouldNotRead) {
  const QString broken = QStringLiteral("{\"written\": \"halfway");
  for (const Saver& saver : everySaver()) {
    SCOPED_TRACE(saver.key);
    const QString key = QString::fromLatin1(saver.key);
    putRow(key, broken);
    // A container of its own, so the controller's one load reads the broken row.
    ProviderContainer fresh(std::vector<Override>{
        appDatabaseProvider.overrideWithValue(db),
        appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(db)),
        currentWorkspaceScopeProvider.overrideWith([](Ref& ref) { return ref.watch(kKeyboardPageScope); }),
    });
    QString refusal;
    try {
      await(saver.change(fresh));
    } catch (const std::exception& e) {
      refusal = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(refusal.contains(QStringLiteral("couldn’t be read"))) << refusal.toStdString();
    EXPECT_EQ(row(key), broken);
    drainEvents();
    EXPECT_EQ(row(key), broken) << "written after the refusal";
  }
}

}  // namespace
}  // namespace unreadable_rows_test
