/*
 * Tests the application frame from its theme down to the start of the shell. Appearance settings
 * enter through an overridden provider and come out as a theme on the window, its plain child
 * widgets and the zoomed shell. Two tests build whole windows while a Qt message handler gathers
 * theme warnings, then walk the widget tree for strays. The rest drive tooltips, the start
 * services, the stored sign-in, the boot screen and zoom. State lives in the rig's container, so
 * overrides are passed when the rig is built.
 */
#include "app/boot/boot_screen.h"
#include "app/entry/shell_entry.h"
#include "app/entry/tivro_app.h"
#include "features/account/state/account_controller.h"
#include "features/backup/state/backup_engine.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/output_management/state/stage_editor_session.h"
#include "features/shell/shell_scaffold.h"
#include "features/shell/tivro_shell_view.h"
#include "shell_test_support.h"
#include "state/settings/app_appearance.h"
#include "state/settings/one_shot_signal.h"
#include "support/account_fake/memory_secret_store.h"
#include "ui/za4/za4_views.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <gtest/gtest.h>

using namespace tivro;

namespace {

// Starts as default settings, which the app shows as dark. Tests make the effective appearance
// watch this provider, so a setState on its controller reaches the theme without going through
// stored settings.
const auto testAppearance = StateProvider<AppearanceSettings>([](Ref&) { return AppearanceSettings{}; });

// Takes the shared pointer by value: the coroutine frame then owns a share of the signal while it
// is suspended in the wait.
QCoro::Task<bool> migrationAfter(std::shared_ptr<OneShotSignal> done) {
  co_await done->wait();
  co_return true;
}

// Counts the toolkit's own tooltip events that reach it.
class TipCounter : public QWidget {
 public:
  int tips = 0;

 protected:
  // Counts what arrives here, so a tooltip event stopped on its way to the widget leaves the count
  // alone.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) ++tips;
    return QWidget::event(e);
  }
};

}  // namespace

TEST(TivroTheme, ModeAndPalettesFromTheAppearance) {
  struct Case {
    AppearanceTheme theme;
    bool booth;
    TivroThemeMode mode;
    Za4Appearance dark;
  };
  for (const Case& c : {Case{AppearanceTheme::light, false, TivroThemeMode::light, Za4Appearance::dark},
                        Case{AppearanceTheme::dark, false, TivroThemeMode::dark, Za4Appearance::dark},
                        Case{AppearanceTheme::system, false, TivroThemeMode::system, Za4Appearance::dark},
                        Case{AppearanceTheme::light, true, TivroThemeMode::dark, Za4Appearance::booth},
                        Case{AppearanceTheme::system, true, TivroThemeMode::dark, Za4Appearance::booth}}) {
    // Booth overrides the chosen theme: light with booth on gives mode dark and the booth palette
    // in darkTheme, while the light slot keeps its light palette.
    const auto config = TivroThemeConfig::fromAppearance({c.theme, c.booth});
    EXPECT_EQ(config.themeMode, c.mode);
    EXPECT_EQ(config.theme.extension.appearance, Za4Appearance::light);
    EXPECT_EQ(config.darkTheme.extension.appearance, c.dark);
  }
  // The system mode swaps only the attached palette; the base look stays.
  const auto system = TivroThemeConfig::fromAppearance({AppearanceTheme::system, false});
  // The argument tells whether the system is dark: false picks the light palette, true the dark
  // one.
  const TivroThemeData& light = system.resolve(false);
  const TivroThemeData& dark = system.resolve(true);
  EXPECT_EQ(light.extension.appearance, Za4Appearance::light);
  EXPECT_EQ(dark.extension.appearance, Za4Appearance::dark);
  EXPECT_EQ(light.canvas, dark.canvas);
  EXPECT_EQ(light.bodyText, dark.bodyText);
  EXPECT_EQ(light.canvas, 0xFF101317u);
  EXPECT_EQ(light.fontFamily, "IBMPlexSans");
}

TEST(TivroApp, AppearanceChangesTheThemeAtOnce) {
  test::ShellRig rig({effectiveAppearanceProvider.overrideWith([](Ref& ref) { return ref.watch(testAppearance); })});
  TivroApp app(rig.container);
  EXPECT_EQ(Za4Theme::of(&app).appearance, Za4Appearance::dark);
  ASSERT_NE(app.shellEntry()->zoomBox(), nullptr);
  // Plain toolkit widgets in the shell (list viewports, fields) take the palette: it follows too.
  auto* plain = new QWidget(app.shellEntry()->zoomBox());
  // Kept from before the change, so the last comparison proves that the colour moved and did not
  // merely match a light palette that equals the dark one.
  const QColor darkWindow = plain->palette().color(QPalette::Window);
  rig.container->read(testAppearance.controller()).setState({AppearanceTheme::light, false});
  // The app's own theme must be right before any event runs; the plain child is checked after the
  // drain.
  EXPECT_EQ(Za4Theme::of(&app).appearance, Za4Appearance::light);
  test::drainEvents();
  EXPECT_EQ(Za4Theme::of(plain).appearance, Za4Appearance::light);
  EXPECT_EQ(plain->palette().color(QPalette::Window),
            buildZa4ThemeData(Za4Appearance::light).palette.color(QPalette::Window));
  EXPECT_NE(plain->palette().color(QPalette::Window), darkWindow);
  rig.container->read(testAppearance.controller()).setState({AppearanceTheme::light, true});
  EXPECT_EQ(Za4Theme::of(&app).appearance, Za4Appearance::booth);
  EXPECT_EQ(Za4Theme::of(&app).tallyWidth, 4);
  // The shell inside the zoom box follows too.
  ASSERT_NE(app.shellEntry()->zoomBox(), nullptr);
  EXPECT_EQ(Za4Theme::of(app.shellEntry()->zoomBox()).appearance, Za4Appearance::booth);
}

namespace {
// A Qt message handler is a bare function and cannot capture, so it finds the running test's list
// through this pointer. The list is a local of the test, so the pointer goes back to null before
// the list dies.
QStringList* themeWarnings = nullptr;

// Messages without the phrase are dropped, not passed on to the previous handler, for as long as
// this one is installed.
void collectThemeWarnings(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (themeWarnings && message.contains(QLatin1String("no theme above"))) themeWarnings->append(message);
}

// Widgets of the dark window that carry no theme or another one, by class and name.
QStringList widgetsOutsideTheDarkTheme(const QWidget& window) {
  // The search covers all descendants but not the window itself, whose theme a caller has to check
  // separately.
  QStringList unthemed;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    const std::optional<Za4Theme> theme = Za4Theme::find(w);
    if (!theme || theme->appearance != Za4Appearance::dark)
      unthemed << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
  }
  return unthemed;
}

}  // namespace

TEST(TivroApp, EveryActivityStartsWithEveryWidgetInTheWindowsTheme) {
  for (ActivityId activity : {ActivityId::tivro, ActivityId::scripture, ActivityId::media, ActivityId::settings,
                              ActivityId::account, ActivityId::audio}) {
    QStringList warnings;
    themeWarnings = &warnings;
    // Installed before the rig and app exist and removed after the inner block has destroyed them,
    // so warnings raised while building or tearing down count as well.
    const QtMessageHandler previous = qInstallMessageHandler(collectThemeWarnings);
    {
      test::ShellRig rig({effectiveAppearanceProvider.overrideWith([](Ref& ref) { return ref.watch(testAppearance); })});
      // Set before the app is built, so the widgets are constructed under this appearance and not
      // switched to it later.
      rig.container->read(testAppearance.controller()).setState({AppearanceTheme::dark, false});
      rig.layout().selectActivity(activity);
      TivroApp app(rig.container);
      app.resize(1280, 800);
      app.show();
      test::drainEvents();
      ASSERT_EQ(Za4Theme::of(&app).appearance, Za4Appearance::dark);
      const QStringList unthemed = widgetsOutsideTheDarkTheme(app);
      EXPECT_TRUE(unthemed.isEmpty()) << int(activity) << ": " << unthemed.join(u", ").toStdString();
    }
    qInstallMessageHandler(previous);
    themeWarnings = nullptr;
    EXPECT_TRUE(warnings.isEmpty()) << int(activity) << ": " << warnings.join(u"\n").toStdString();
  }
}

TEST(TivroApp, AnEditorBuiltAwayFromTheWindowTakesItsThemeWhenPlaced) {
  QStringList warnings;
  themeWarnings = &warnings;
  const QtMessageHandler previous = qInstallMessageHandler(collectThemeWarnings);
  {
    test::ShellRig rig({effectiveAppearanceProvider.overrideWith([](Ref& ref) { return ref.watch(testAppearance); })});
    rig.container->read(testAppearance.controller()).setState({AppearanceTheme::dark, false});
    TivroApp app(rig.container);
    app.resize(1280, 800);
    app.show();
    test::drainEvents();
    // Opened after the window is shown and its events have run, so the editor joins a window that
    // is already themed.
    rig.container->read(stageEditorSessionProvider.controller()).open(StageEditorSession{.title = QStringLiteral("Sunday")});
    test::drainEvents();
    // Without this check the sweep below would also pass if no editor had appeared.
    ASSERT_NE(app.findChild<QWidget*>(QStringLiteral("za4-stage-editor")), nullptr);
    const QStringList unthemed = widgetsOutsideTheDarkTheme(app);
    EXPECT_TRUE(unthemed.isEmpty()) << unthemed.join(u", ").toStdString();
  }
  qInstallMessageHandler(previous);
  themeWarnings = nullptr;
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u"\n").toStdString();
}

TEST(TivroApp, TooltipsOffHidesEveryTooltipBelowTheChrome) {
  test::ShellRig rig;
  test::await(rig.settings->setRawAppSetting(QString::fromLatin1(kGeneralSettingsKey), R"({"showTooltips":false})"));
  // The stored value has to be loaded before the app is built, because the checks below read the
  // tooltip state right after construction.
  test::await(rig.container->read(generalSettingsProvider.controller()).whenLoaded());
  TivroApp app(rig.container);
  EXPECT_FALSE(app.chrome()->tooltipsShown());
  EXPECT_FALSE(Za4ToolTip::shownAt(app.shellEntry()));

  auto* plain = new TipCounter;
  TivroAppChrome chrome(false, plain);
  // sendEvent delivers at once and does not take ownership, so one event on the stack can be sent
  // twice and the count read straight after.
  QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
  QCoreApplication::sendEvent(plain, &tip);
  EXPECT_EQ(plain->tips, 0);
  EXPECT_FALSE(Za4ToolTip::shownAt(plain));
  chrome.setTooltipsShown(true);  // no restart needed
  QCoreApplication::sendEvent(plain, &tip);
  EXPECT_EQ(plain->tips, 1);
  EXPECT_TRUE(Za4ToolTip::shownAt(plain));
}

TEST(ShellEntry, ServicesStartOnceInOrderAndALegacyRemovalFailureIsSwallowed) {
  std::vector<QString> calls;
  ShellEntryServices services{
      .startLibrarySelector = [&] { calls.push_back("library"); },
      .restoreAccount = [&] { calls.push_back("account"); },
      .removeLegacyAuthFallback = [&]() -> QCoro::Task<> {
        calls.push_back("legacy");
        throw std::runtime_error("no such row");
      },
      .startUsageCheckin = [&] { calls.push_back("checkin"); },
      .startUpdateCheck = [&] { calls.push_back("update"); },
  };
  test::ShellRig rig({shellEntryServicesProvider.overrideWithValue(services)});
  auto* first = new ShellEntry(*rig.container, rig.host.get());
  EXPECT_EQ(calls, (std::vector<QString>{"library", "account", "legacy", "checkin", "update"}));
  delete first;
  // A second entry in the same container adds no calls, so the count stays at five: the mark that
  // the services have started must outlive the deleted first entry.
  new ShellEntry(*rig.container, rig.host.get());
  EXPECT_EQ(calls.size(), 5u);
}

// The secret store can answer with a prompt that takes every key until it is dismissed: the start
// asks it only when the open library is backed up under an account.
TEST(ShellEntry, TheStartReadsTheStoredSignInOnlyForALibraryOfAnAccount) {
  // Both expiry times lie centuries ahead in epoch milliseconds, so the session does not count as
  // expired when the test runs.
  const QString session = QStringLiteral(
      R"({"accessToken":"a","accessExpiresAtEpochMs":9999999999999,"refreshToken":"r","refreshExpiresAtEpochMs":9999999999999,)"
      R"("userId":"u","email":"ruth@grace.example","displayName":"Ruth","emailVerified":true,"organizationId":"grace"})");
  for (const bool church : {false, true}) {
    SCOPED_TRACE(church ? "church library" : "computer library");
    auto secrets = std::make_shared<test::MemorySecretStore>();
    // Stored in both runs, so the computer library's zero reads cannot be explained by an empty
    // store.
    secrets->entries.insert(QStringLiteral("account.session.v2"), session);
    test::ShellRig rig({secureSecretStoreProvider.overrideWithValue(std::shared_ptr<SecureSecretStore>(secrets))});
    auto& registry = rig.container->read(libraryRegistryProvider.controller());
    if (church) {
      // The record carries the same organization id as the stored session, "grace", and is made
      // the active library before the restore begins.
      const LibraryRecord record{churchWorkspaceId(QStringLiteral("grace")), LibraryKind::church,
                                 QStringLiteral("grace"), QStringLiteral("Grace"), 1};
      test::await(registry.add(record));
      test::await(registry.activate(record.workspaceId));
    }
    rig.container->read(shellEntryServicesProvider).restoreAccount();
    // The restore needs to know which library is open, so the outcome is judged once the registry
    // has loaded.
    test::await(registry.load());
    const auto status = [&] { return rig.container->read(accountControllerProvider).status; };
    if (church) {
      ASSERT_TRUE(test::waitUntil([&] { return status() == AccountStatus::signedIn; }));
    } else {
      // Without an account library the status stays at restoring and the store is left unasked.
      // The church run has to wait instead, as its sign-in arrives through later events.
      EXPECT_EQ(status(), AccountStatus::restoring);
      EXPECT_EQ(secrets->reads, 0);
    }
  }
}

TEST(ShellEntry, BootScreenWhileTheLibraryDataMigrationRuns) {
  auto done = std::make_shared<OneShotSignal>();
  // The migration stays unfinished until the test completes the signal, which holds the entry on
  // its boot screen for as long as the checks need.
  test::ShellRig rig({workspaceDataMigrationProvider.overrideWith([done](Ref) { return migrationAfter(done); })});
  auto* entry = new ShellEntry(*rig.container, rig.host.get());
  ASSERT_NE(entry->bootScreen(), nullptr);
  EXPECT_EQ(entry->bootScreen()->statusLine(), QStringLiteral("Updating your library…"));
  EXPECT_EQ(entry->bootScreen()->detailLine(), "This happens once after an update.");
  EXPECT_EQ(entry->bootScreen()->progressBar()->target(), 0.8);
  EXPECT_EQ(entry->scaffold(), nullptr);
  done->complete();
  // The drain lets the waiting migration resume and the entry swap screens. The boot screen is
  // then asked for anew, since the earlier pointer may no longer be valid.
  test::drainEvents();
  EXPECT_EQ(entry->bootScreen(), nullptr);
  EXPECT_NE(entry->scaffold(), nullptr);
}

TEST(ShellEntry, ZoomLaysTheShellOutSmallerAndDrawsItLarger) {
  test::ShellRig rig;
  auto* entry = new ShellEntry(*rig.container, rig.host.get());
  entry->resize(1200, 800);
  rig.host->show();
  rig.layout().zoomIn();
  rig.layout().zoomIn();
  EXPECT_DOUBLE_EQ(Za4Theme::of(entry->zoomBox()).scale, rig.state().zoomLevel);
  auto* view = entry->scaffold()->shellView();
  // The shell gets the entry's width less 2 px, divided by the zoom: at a level of 1.2 that is
  // 1198 / 1.2, about 998.33. The tolerance allows for rounding.
  EXPECT_NEAR(view->shellWidth(), (1200 - 2) / rig.state().zoomLevel, 0.01);
}

