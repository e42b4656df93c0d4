/*
 * Tests start-up from the arguments a window is given, through the boot screen, to the provider
 * container a finished boot returns. Window arguments first decide between an output view and the
 * main window. GateRig then runs the real bootstrap under a BootGate, which shares one
 * BootProgress and one LibraryUpdating with it, and logs what the screen says at each change.
 * bootOn runs the same bootstrap without a gate and hands back its result. In both, a temporary
 * folder stands for the install and the test supplies the library opener, whose successful forms
 * use an in-memory settings store.
 */
#include "app/boot/boot_gate.h"
#include "app/entry/tivro_main.h"
#include "app_test_support.h"
#include "features/account/state/restore_offers.h"
#include "features/media_library/state/media_activity_state.h"
#include "platform/engine/engine_instance.h"
#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/za4_colors.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivro;
using Role = VovazovorOutputWindowApp::Role;

// The type picks the window and the role only refines it. Roles match exactly, so "Stage" and the
// number 7 both fall back to audience. Blank text, JSON that isn't an object, broken JSON and
// other types give the default dispatch, the main window.
TEST(WindowDispatch, OutputTypesAndRolesAsGivenEverythingElseIsTheMainWindow) {
  struct Case {
    const char* text;
    WindowDispatch expected;
  };
  for (const Case& c : {Case{R"({"type":"external-output","role":"stage"})", {true, Role::stage}},
                        Case{R"({"type":"vovazovor-output"})", {true, Role::audience}},
                        Case{R"({"type":"vovazovor-output","role":"Stage"})", {true, Role::audience}},
                        Case{R"({"type":"external-output","role":7})", {true, Role::audience}},
                        Case{"", {}}, Case{"   ", {}}, Case{"null", {}}, Case{"[1]", {}}, Case{"{nope", {}},
                        Case{R"({"type":"settings"})", {}}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(dispatchWindow(parseWindowArgs(c.text)), c.expected);
    // Output windows must not start mpv at startup; the expectation is the reverse of outputWindow
    // in each case.
    EXPECT_EQ(shouldInitMpvAtStartup(parseWindowArgs(c.text)), !c.expected.outputWindow);
  }
}

TEST(WindowDispatch, AnOutputWindowRunsOnlyItsOwnViewAndCreatesNoDatabase) {
  QTemporaryDir data;
  // Set before tivroMain runs, so that a database made by mistake would land in this folder and
  // fail the isEmpty check below.
  qputenv("TIVRO_DATA_DIR", data.path().toUtf8());
  auto* window = new QWidget;
  EngineInstance engine("w1", R"({"type":"external-output","role":"stage"})", window);
  tivroMain(engine);
  test::drainEvents();
  auto* output = window->findChild<VovazovorOutputWindowApp*>();
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->role(), Role::stage);
  EXPECT_NE(engine.providerContainer(), nullptr);
  EXPECT_EQ(window->findChild<BootGate*>(), nullptr);
  EXPECT_TRUE(QDir(data.path()).isEmpty());
  qunsetenv("TIVRO_DATA_DIR");
}

// Two signals come from five calls: loadingBibles and starting move forward, while the step back
// to loadingLibraries and the two repeats are ignored without a signal.
TEST(BootProgress, AdvancesOnlyForwardAndTellsEachChange) {
  BootProgress progress;
  QSignalSpy changes(&progress, &BootProgress::changed);
  progress.advance(BootStep::loadingBibles);
  progress.advance(BootStep::loadingLibraries);
  progress.advance(BootStep::loadingBibles);
  progress.advance(BootStep::starting);
  progress.advance(BootStep::starting);
  EXPECT_EQ(changes.size(), 2);
  EXPECT_EQ(progress.step(), BootStep::starting);
}

// The card is 560 by 340. A window of 564 by 336 is four off each way and still counts as filled;
// 565 is five too wide, and a size that isn't a number never counts.
TEST(BootScreen, CardFillsTheLaunchWindowWithinFourPixels) {
  EXPECT_TRUE(bootCardFillsWindow({564, 336}));
  EXPECT_FALSE(bootCardFillsWindow({565, 340}));
  EXPECT_FALSE(bootCardFillsWindow({qQNaN(), 340}));
  BootScreen screen(true);
  screen.resize(565, 340);
  // The spare five pixels of width are split evenly, hence the left edge at 2.5.
  EXPECT_EQ(screen.cardRect(), QRectF(2.5, 0, 560, 340));
  screen.resize(400, 300);
  // A smaller window shrinks the card to its width and keeps the proportions: 400 wide gives a
  // height of about 242.9, which fits in 300.
  EXPECT_EQ(screen.cardRect().size(), QSizeF(400, 400 * 340.0 / 560));
}

// The desktop's brightness can answer after the card was made: the card is drawn again from the
// other palette.
TEST(BootScreen, FollowsTheDesktopsBrightnessWhenItAnswersLate) {
  BootScreen screen(false);
  screen.resize(560, 340);
  // Each call paints the screen afresh. The alpha byte is masked off here and in the palette
  // colour below, so only red, green and blue are compared.
  const auto corner = [&] { return screen.grab().toImage().pixelColor(1, 1).rgb() & 0xFFFFFF; };
  const quint32 light = corner();
  screen.setDark(true);
  EXPECT_TRUE(screen.isDark());
  EXPECT_NE(corner(), light);
  EXPECT_EQ(corner(), za4DarkColors.surface & 0xFFFFFF);
}

namespace {

// The gate over a boot whose library opener the test supplies, with every step recorded.
struct GateRig {
  // Declared first and so destroyed last: the folder outlasts everything that may use it.
  QTemporaryDir data;
  QWidget root;
  BootProgress progress;
  LibraryUpdating updating;
  std::vector<QString> labels;
  std::vector<QString> accessibleValues;
  int quitCode = -1;
  bool handedOver = false;
  BootGate* gate = nullptr;

  explicit GateRig(LibraryOpener opener) {
    Za4ReduceMotion::set(&root, true);
    gate = new BootGate({.progress = &progress,
                         .libraryUpdating = &updating,
                         .onQuit = [this] { quitCode = 1; },
                         .onHandOver = [this](BootResult, BootGate::ShowApp show) -> QCoro::Task<> {
                           // The boot's result is dropped; the rig notes only that the hand-over
                           // came, then has the application shown.
                           handedOver = true;
                           co_await show();
                         }},
                        &root);
    gate->resize(560, 340);
    auto record = [this] {
      labels.push_back(gate->bootScreen()->statusLine());
      accessibleValues.push_back(gate->bootScreen()->progressBar()->accessibleDescription());
    };
    // Qt calls slots in the order they were connected, so whatever the gate's constructor
    // connected has run before record reads the screen. Connecting record earlier could log the
    // previous label.
    QObject::connect(&progress, &BootProgress::changed, &root, record);
    QObject::connect(&updating, &LibraryUpdating::changed, &root, record);
    // The state before the first signal, which gives the lists their "Preparing" and 0% entries.
    record();
    BootCollaborators with;
    const QString folder = data.path();
    // A lambda coroutine reads its captures from the lambda object, not from its own frame. This
    // one ends without suspending; an await added before `folder` is read would need that object
    // to live on.
    with.prepare = [folder]() -> QCoro::Task<AppBootstrapResult> {
      co_return AppBootstrapResult{AppInstallPaths::inFolder(folder), false};
    };
    with.openLibrary = std::move(opener);
    gate->start(bootstrap({}, &progress, &updating, nullptr, std::move(with)));
  }
};

QCoro::Task<OpenedLibrary> upgradingOpener(QString, std::function<void()> onUpgradeStarted) {
  onUpgradeStarted();
  co_return OpenedLibrary{std::make_shared<InMemorySettingsStore>(), {}, {}};
}

QCoro::Task<OpenedLibrary> failingOpener(QString, std::function<void()>) {
  QString text = QStringLiteral("file is not a database");
  for (int n = 2; n <= 30; ++n) text += QStringLiteral("\nline %1").arg(n);
  throw std::runtime_error(text.toStdString());
  // Never reached, but it makes the function a coroutine, so the exception is stored in the task
  // instead of leaving the call itself.
  co_return OpenedLibrary{};
}

}  // namespace

// Seven entries for five steps: the update notice going on and off adds two within the opening
// step, which is why 20% stands three times. Each step adds 20%, so the last one shows 80%.
TEST(BootGate, ShowsTheFiveStepsInOrderThenRevealsTheApplication) {
  GateRig rig(upgradingOpener);
  ASSERT_TRUE(test::waitUntil([&] { return rig.gate->appRevealed(); }));
  EXPECT_TRUE(rig.handedOver);
  EXPECT_EQ(rig.labels, (std::vector<QString>{"Preparing Tivro\u2026", "Opening your library\u2026",
                                              "Updating your library\u2026", "Opening your library\u2026",
                                              "Loading your libraries\u2026", "Loading Bibles\u2026", "Starting\u2026"}));
  EXPECT_EQ(rig.accessibleValues, (std::vector<QString>{"0%", "20%", "20%", "20%", "40%", "60%", "80%"}));
  EXPECT_TRUE(rig.gate->bootScreen()->isHidden());
  EXPECT_EQ(rig.gate->appLayer()->geometry(), rig.gate->rect());
  EXPECT_FALSE(rig.gate->appLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(BootGate, UpdateNoticeHasItsSecondLine) {
  BootScreen screen(false);
  screen.setLibraryUpdating(true);
  EXPECT_EQ(screen.statusLine(), "Updating your library\u2026");
  EXPECT_EQ(screen.detailLine(), "This happens once after an update.");
}

TEST(BootGate, AFailedOpenShowsTheErrorCardAndQuitExitsWithOne) {
  GateRig rig(failingOpener);
  BootScreen* screen = rig.gate->bootScreen();
  ASSERT_TRUE(test::waitUntil([&] { return screen->showsError(); }));
  EXPECT_FALSE(rig.gate->appMounted());
  EXPECT_EQ(screen->errorHeadline(), "Error \u00b7 Tivro couldn't open your library.");
  const QStringList lines = screen->errorLines();
  // More lines than the card holds end with an ellipsis; a few lines are shown whole.
  ASSERT_GE(lines.size(), 8);
  ASSERT_LT(lines.size(), 30);
  EXPECT_EQ(lines.front(), "file is not a database");
  EXPECT_TRUE(lines.back().endsWith(QChar(0x2026)));
  // The progress stays at the step that failed.
  EXPECT_EQ(rig.progress.step(), BootStep::openingLibrary);
  // The rig never shows its root widget, so isVisible would be false here whatever the button's
  // state; isVisibleTo asks only about the levels below the screen.
  ASSERT_TRUE(screen->quitButton()->isVisibleTo(screen));
  EXPECT_EQ(screen->quitButton()->text(), "Quit");
  screen->quitButton()->click();
  EXPECT_EQ(rig.quitCode, 1);
}

// An error alone doesn't bring the button; the gate's screen above has one because the rig gave it
// onQuit.
TEST(BootGate, ScreenWithoutQuitActionHasNoButton) {
  BootScreen screen(true);
  screen.setError(QString("broken"));
  EXPECT_FALSE(screen.quitButton()->isVisibleTo(&screen));
}

namespace {

QCoro::Task<OpenedLibrary> openWith(std::shared_ptr<InMemorySettingsStore> settings) {
  co_return OpenedLibrary{settings, {}, {}};
}

QCoro::Task<AppBootstrapResult> preparedIn(QString folder) {
  co_return AppBootstrapResult{AppInstallPaths::inFolder(folder), false};
}

// Start-up on `settings`, with the install in `folder`.
BootResult bootOn(std::shared_ptr<InMemorySettingsStore> settings, const QString& folder) {
  BootProgress progress;
  LibraryUpdating updating;
  BootCollaborators with;
  // A plain lambda that calls a coroutine function: the folder is copied into that coroutine's
  // frame, so it doesn't depend on the lambda's lifetime.
  with.prepare = [folder] { return preparedIn(folder); };
  with.openLibrary = [settings](QString, std::function<void()>) { return openWith(settings); };
  return test::awaitTask(bootstrap({}, &progress, &updating, nullptr, std::move(with)));
}

}  // namespace

TEST(Boot, LoadsTheLibraryRegistryWithAStoredSwitchApplied) {
  QTemporaryDir data;
  auto settings = std::make_shared<InMemorySettingsStore>();
  const LibraryRegistryStore store(settings);
  test::awaitTask(store.upsert({"org.default", LibraryKind::computer, QStringLiteral("other"), "This computer", 1}));
  // Left as an earlier run would leave it: this computer's library is registered and a switch to
  // the church library waits for the next start.
  test::awaitTask(store.setPendingSwitch(LibrarySwitch::church("grace", "Grace")));

  const BootResult result = bootOn(settings, data.path());
  const LibraryRegistryState registry = result.container->read(libraryRegistryProvider);
  // Read without waiting: the registry must be loaded by the time bootstrap's task ends.
  EXPECT_FALSE(registry.load.isLoading());
  EXPECT_EQ(registry.activeWorkspaceId, "church.grace");
  // The applied switch is removed from the settings, or each later start would make it again.
  EXPECT_EQ(settings->value(kLibrariesPendingKey), std::nullopt);
}

TEST(Boot, TheAccountSheetsRestoreOfferComesFromTheBackup) {
  QTemporaryDir data;
  const BootResult result = bootOn(std::make_shared<InMemorySettingsStore>(), data.path());
  // Unbound, the sheet would never offer a restore after a sign-in.
  EXPECT_TRUE(result.container->read(accountRestoreOffersProvider));
}

TEST(Boot, MediaImportsPickWithTheSystemDialog) {
  QTemporaryDir data;
  const BootResult result = bootOn(std::make_shared<InMemorySettingsStore>(), data.path());
  // Unbound, "Import media" and "Import audio" would pick nothing.
  EXPECT_TRUE(result.container->read(mediaFilePickerProvider));
}
