// The General page: its switches against the stored records, the update rows by what the update
// check knows, and the download through the URL handler.
#include "features/settings/ui/za4_general_page.h"
#include "features/update_check/service_address.h"
#include "features/update_check/update_check_controller.h"
#include "features/usage_checkin/usage_checkin_controller.h"
#include "settings_fixture.h"
#include "shared/bootstrap/app_data_dir.h"
#include "shared/services/focus/external_url.h"
#include "state/messages/shell_messages.h"
#include "state/settings/general_settings.h"
#include "support/test_support.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QTest>

using namespace tivro;
using namespace tivro::test;

namespace {

struct TempDataDir : AppDataDir {
  QString path;
  QCoro::Task<QString> supportDirectoryPath() const override { co_return path; }
};

// Publishes whatever the test says the update check knows.
class ScriptedUpdateCheck : public UpdateCheckController {
 public:
  using UpdateCheckController::UpdateCheckController;
  void publish(UpdateCheckView view) { setState(std::move(view)); }
};

class GeneralPageTest : public SettingsDatabaseTest {
 protected:
  GeneralPageTest() {
    data->path = dir.path();
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(store)),
        usageCheckinStoreProvider.overrideWithValue(std::make_shared<CheckinStateStore>(data)),
        updateCheckControllerProvider.overrideWith([](Ref& ref) { return std::make_shared<ScriptedUpdateCheck>(ref); }),
        openExternalUrlProvider.overrideWithValue(ExternalUrlOpener([this](QString address) -> QCoro::Task<> {
          opened << address;
          co_return;
        })),
    });
  }
  ~GeneralPageTest() override {
    page.reset();
    container.reset();
  }
  void showPage() {
    page = std::make_unique<Za4GeneralPage>(*container);
    za4ApplyTheme(page.get(), Za4Theme::forAppearance(Za4Appearance::light));
    page->resize(800, 900);
    page->show();
    drainEvents();
  }
  void knows(UpdateCheckView view) {
    static_cast<ScriptedUpdateCheck&>(container->read(updateCheckControllerProvider.controller())).publish(view);
    drainEvents();
  }
  void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  }

  std::shared_ptr<TempDataDir> data = std::make_shared<TempDataDir>();
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<Za4GeneralPage> page;
  QStringList opened;
};

}  // namespace

// Settings whose stored text cannot be read: in place of their switches the page tells why
// nothing was changed (no switch shows a default to be taken for the stored value), and the row
// keeps its text; the update switches, stored elsewhere, stay.
TEST_F(GeneralPageTest, UnreadableSettingsAreToldInPlaceOfTheirSwitchesAndChangeNothing) {
  const QString broken = QStringLiteral("{\"showTooltips\": tru");
  putRow(QString::fromLatin1(kGeneralSettingsKey), broken);
  showPage();
  const auto told = [&] {
    for (const Za4EmptyState* card : page->findChildren<Za4EmptyState*>())
      if (card->isVisibleTo(page.get()) && card->title() == QStringLiteral("Couldn’t read the general settings")) return true;
    return false;
  };
  ASSERT_TRUE(waitUntil(told));
  for (const char* title : {"Show tooltips", "Restore workspace layout", "Open the main window maximized"})
    EXPECT_EQ(page->toggle(QString::fromLatin1(title)), nullptr) << title;
  EXPECT_NE(page->toggle(QStringLiteral("Send anonymous usage check-in")), nullptr);
  EXPECT_EQ(row(QString::fromLatin1(kGeneralSettingsKey)), broken);
}

TEST_F(GeneralPageTest, EachSwitchChangesTheStoredRecord) {
  showPage();
  struct Case {
    const char* title;
    bool GeneralSettings::*field;
  };
  const Case cases[] = {
      {"Restore workspace layout", &GeneralSettings::restoreWorkspaceLayout},
      {"Reopen last activity", &GeneralSettings::reopenLastActivity},
      {"Open the main window maximized", &GeneralSettings::openWindowMaximized},
      {"Show tooltips", &GeneralSettings::showTooltips},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Za4FormToggle* toggle = page->toggle(QString::fromLatin1(c.title));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->value());
    click(toggle);
    waitUntil([&] { return !(await(db->getGeneralSettings()).require().*c.field); });
    EXPECT_FALSE(container->read(generalSettingsProvider).*c.field);
    EXPECT_FALSE(toggle->value());
  }
  // Only the four flags changed.
  GeneralSettings expected;
  for (const Case& c : cases) expected.*c.field = false;
  EXPECT_EQ(await(db->getGeneralSettings()).require(), expected);

  // A change made elsewhere shows on the page.
  await(container->read(generalSettingsProvider.controller()).setShowTooltips(true));
  drainEvents();
  EXPECT_TRUE(page->toggle(QStringLiteral("Show tooltips"))->value());
}

TEST_F(GeneralPageTest, UsageSwitchAndTheUpdateRowsByWhatTheCheckKnows) {
  showPage();
  // The default build has no update address: only the usage switch.
  EXPECT_NE(page->toggle(QStringLiteral("Send anonymous usage check-in")), nullptr);
  EXPECT_EQ(page->toggle(QStringLiteral("Check for updates")), nullptr);
  EXPECT_EQ(page->downloadButton(), nullptr);

  click(page->toggle(QStringLiteral("Send anonymous usage check-in")));
  waitUntil([&] { return !container->read(usageCheckinControllerProvider).enabled; });
  drainEvents();
  EXPECT_FALSE(page->toggle(QStringLiteral("Send anonymous usage check-in"))->value());

  // Available but switched off: the switch, no version row.
  knows({.available = true, .enabled = false});
  ASSERT_NE(page->toggle(QStringLiteral("Check for updates")), nullptr);
  EXPECT_FALSE(page->toggle(QStringLiteral("Check for updates"))->value());
  EXPECT_EQ(page->downloadButton(), nullptr);

  // A newer version: the row names it and Download hands the page's address to the URL handler.
  knows({.available = true, .enabled = true, .latest = QStringLiteral("2.4.0")});
  ASSERT_NE(page->downloadButton(), nullptr);
  bool named = false;
  for (Za4TextView* text : page->findChildren<Za4TextView*>())
    named |= text->isVisibleTo(page.get()) && text->text() == QLatin1String("Tivro 2.4.0 is available");
  EXPECT_TRUE(named);
  click(page->downloadButton());
  waitUntil([&] { return !opened.isEmpty(); });
  EXPECT_EQ(opened, QStringList{downloadPageSetting()});
}
