// The network cards of Setup › Outputs: the remote control's rows in each state, and the NDI
// card's labels and choices.
#include "features/settings/ui/za4_network_page.h"
#include "remote_control/remote_test_support.h"
#include "setup_routes.h"
#include "state/settings/general_settings.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QScrollBar>
#include <QTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivro;
using namespace tivro::test;

namespace {

using Kind = Za4RemoteInfoRow::Kind;

// Builds the state of a host that is loaded, switched on and running. The primary address is the
// first network address, or the localhost one when the list is empty, so localhostUrl has to be
// set before it is read here.
RemoteControlHostState running(QStringList network) {
  RemoteControlHostState s;
  s.load = LoadedStore::loaded();
  s.settings.enabled = true;
  s.isRunning = true;
  s.port = 38165;
  s.localhostUrl = QStringLiteral("http://127.0.0.1:38165?token=t");
  s.networkUrls = network;
  s.primaryUrl = network.isEmpty() ? *s.localhostUrl : network.first();
  return s;
}

TEST(NetworkRows, FollowTheHostState) {
  const QString local = QStringLiteral("http://127.0.0.1:38165?token=t");
  const QString a = QStringLiteral("http://10.0.0.5:38165?token=t"), b = QStringLiteral("http://192.168.1.2:38165?token=t");
  RemoteControlHostState off;
  off.load = LoadedStore::loaded();
  // Switched on with an error but not running. The rows then say "Starting…" with "-" for the
  // port, and the error text comes last.
  RemoteControlHostState failed = off;
  failed.settings.enabled = true;
  failed.errorMessage = kRemoteControlStartFailed;
  RemoteControlHostState seen = running({a, b});
  // Just the time of day reaches the row, as "09:05" with a leading zero; the date is not shown.
  seen.lastClientConnectedAt = QDateTime(QDate(2026, 12, 16), QTime(9, 5));
  RemoteControlHostState memoryOnly = running({});
  // Changes no other row: the note about secure storage is added at the end of the usual running
  // rows.
  memoryOnly.tokenKeptForThisRunOnly = true;
  RemoteControlHostState loading;  // stored as on, not yet loaded: shows off
  loading.settings.enabled = true;

  // The lists are compared whole, so the order of rows counts too. With network addresses the
  // first leads as "Address", then comes "This computer", then the second as "Also". With none,
  // "This computer" moves up and a secondary line says that no address was found.
  const struct {
    const char* name;
    RemoteControlHostState state;
    QList<Za4RemoteInfoRow> rows;
  } cases[] = {
      {"off", off, {{"Status", "Off", Kind::value}}},
      {"loading", loading, {{"Status", "Off", Kind::value}}},
      {"failed",
       failed,
       {{"Status", "Starting…", Kind::value}, {"Port", "-", Kind::value}, {"Last phone", "Never", Kind::value},
        {"", "Unable to start remote control.", Kind::error}}},
      {"no network",
       running({}),
       {{"Status", "Running", Kind::ok}, {"Port", "38165", Kind::value}, {"Last phone", "Never", Kind::value},
        {"This computer", local, Kind::address}, {"Address", "No network address found", Kind::secondary}}},
      {"two addresses",
       seen,
       {{"Status", "Running", Kind::ok}, {"Port", "38165", Kind::value}, {"Last phone", "09:05", Kind::value},
        {"Address", a, Kind::address}, {"This computer", local, Kind::address}, {"Also", b, Kind::address}}},
      {"memory only",
       memoryOnly,
       {{"Status", "Running", Kind::ok}, {"Port", "38165", Kind::value}, {"Last phone", "Never", Kind::value},
        {"This computer", local, Kind::address}, {"Address", "No network address found", Kind::secondary},
        {"", "Secure storage is unavailable, so this address works until Tivro quits.", Kind::note}}},
  };
  for (const auto& c : cases) EXPECT_EQ(za4RemoteControlInfoRows(c.state), c.rows) << c.name;
  // Both occurrences of ".local" are dropped, not just the one at the end: "foh.local-pc.local"
  // becomes "foh-pc".
  EXPECT_EQ(za4RemoteNamePlaceholder(QStringLiteral("foh.local-pc.local")), QStringLiteral("foh-pc"));
}

TEST(NetworkRows, NdiSenderLineAndFootnote) {
  // The default state has no runtime, and that comes before anything else in the line. The state
  // is then changed step by step, from a runtime that is idle to a sender that runs.
  NdiAudienceOutputState sender;
  NdiOutputSettings settings;
  EXPECT_EQ(za4NdiSenderLine(sender), QStringLiteral("NDI runtime not found"));
  sender.sdkAvailable = true;
  EXPECT_EQ(za4NdiSenderLine(sender), QStringLiteral("Stopped"));
  sender.senderRunning = true;
  sender.publishedFrameCount = 1200;
  EXPECT_EQ(za4NdiSenderLine(sender), QStringLiteral("Sending · 1200 frames"));
  // The singular is for exactly 1; 0 takes the plural like 2. The dot in these literals is not
  // ASCII, hence fromUtf8 below.
  for (const auto& [count, line] : {std::pair{0, "Sending · 0 frames"}, std::pair{1, "Sending · 1 frame"},
                                    std::pair{2, "Sending · 2 frames"}}) {
    sender.publishedFrameCount = count;
    EXPECT_EQ(za4NdiSenderLine(sender), QString::fromUtf8(line));
  }
  EXPECT_EQ(za4NdiFootnote(sender, settings), QStringLiteral("Sends 1080p at 29.97p."));
  settings.resolutionPreset = NdiResolutionPreset::qhd540;
  settings.frameRatePreset = NdiFrameRatePreset::fps5994;
  EXPECT_EQ(za4NdiFootnote(sender, settings), QStringLiteral("Sends 540p at 59.94p."));
  // An error takes the place of the format sentence, with the spaces around it trimmed.
  sender.lastError = QStringLiteral("  Sender failed.  ");
  EXPECT_EQ(za4NdiFootnote(sender, settings), QStringLiteral("Sender failed."));
}

// Shows network cards over a container fed by RemoteWorld's overrides. A test clicks a control,
// waits for the provider to reach the new state, drains events and then reads the visible texts.
// Page pointers are plain because the window owns the pages.
class NetworkPageTest : public ::testing::Test {
 protected:
  NetworkPageTest() : container(world.overrides()) {
    Za4Scope::install(&window);
    window.resize(700, 900);
  }
  // `sections` names the cards to build, so a test gets just the one it is about. The width sets
  // the card's room without resizing the window.
  Za4NetworkPage* show(QSet<QString> sections, int width = 700) {
    auto* page = new Za4NetworkPage(container, std::move(sections), &window);
    page->setGeometry(0, 0, width, 900);
    window.show();
    drainEvents();
    return page;
  }
  // Hidden text views are left out, so a row that is built but not visible doesn't count as shown.
  QStringList texts(QWidget* page) {
    QStringList out;
    for (Za4TextView* v : page->findChildren<Za4TextView*>())
      if (v->isVisibleTo(page)) out << v->text();
    return out;
  }

  // The order matters. The container is made from world.overrides(), so world comes first. The
  // window comes last and is destroyed first, taking the pages with it while the container they
  // use still exists.
  RemoteWorld world;
  ProviderContainer container;
  QWidget window;
};

TEST_F(NetworkPageTest, TheSwitchRunsTheRemoteAndTheCardFollows) {
  Za4NetworkPage* page = show({QStringLiteral("Remote control")});
  // Just the asked-for card exists; the NDI controls are not built at all.
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("za4-ndi-resolution")), nullptr);
  Za4FormToggle* toggle = page->findChild<Za4FormToggle*>();
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->value());
  QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
  waitUntil([&] { return container.read(remoteControlHostProvider).isRunning; });
  drainEvents();
  const QStringList shown = texts(page);
  EXPECT_TRUE(shown.contains(QStringLiteral("Running")));
  EXPECT_TRUE(shown.contains(QStringLiteral("This computer")));
  EXPECT_TRUE(shown.contains(QStringLiteral("No network address found")));
  // With no network address, the localhost row is the single one to copy from.
  EXPECT_TRUE(page->findChildren<QWidget*>(QStringLiteral("za4-remote-copy")).size() == 1);
  // Switching off hides the port and the addresses at once.
  toggle = page->findChild<Za4FormToggle*>();
  // The toggle was looked up again just above, since the card may have rebuilt its rows when the
  // host started.
  QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
  waitUntil([&] { return !container.read(remoteControlHostProvider).isRunning; });
  drainEvents();
  EXPECT_FALSE(texts(page).contains(QStringLiteral("Port")));
  EXPECT_TRUE(page->findChildren<QWidget*>(QStringLiteral("za4-remote-copy")).isEmpty());
}

// The card sits in the narrow column of the Outputs page: an address longer than the card is
// broken over lines rather than cut, and stays one line where it fits.
TEST_F(NetworkPageTest, AnAddressIsShownWholeInANarrowCard) {
  for (const int width : {240, 700}) {
    Za4NetworkPage* page = show({QStringLiteral("Remote control")}, width);
    // The host lives in the container and keeps running between the two passes. Clicking again for
    // the second width would switch it off.
    if (!container.read(remoteControlHostProvider).isRunning) {
      Za4FormToggle* toggle = page->findChild<Za4FormToggle*>();
      QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
      waitUntil([&] { return container.read(remoteControlHostProvider).isRunning; });
    }
    drainEvents();
    const auto urls = page->findChildren<QTextEdit*>();
    // The single text edit is the localhost address, as this setup has no network address to show.
    ASSERT_EQ(urls.size(), 1) << width;
    QTextEdit* url = urls.first();
    EXPECT_EQ(url->toPlainText(), *container.read(remoteControlHostProvider).localhostUrl);
    // The right edge of the text, taken into the page's coordinates, must not pass the width given
    // to the page.
    EXPECT_LE(url->mapTo(page, QPoint(url->width(), 0)).x(), width);
    EXPECT_EQ(url->verticalScrollBar()->maximum(), 0) << width;  // every line shows
    // Whole-number division: any height beyond full lines is dropped, so a small margin doesn't
    // count as another line.
    const int lines = url->height() / QFontMetrics(url->font()).lineSpacing();
    if (width == 240) EXPECT_GE(lines, 2);
    else EXPECT_EQ(lines, 1);
    // Each pass gets a page of its own. Left alone, the first would stay in the window, as its
    // child, beside the second.
    delete page;
  }
}

TEST_F(NetworkPageTest, PickingAFrameRateStoresItAndTheFootnoteFollows) {
  Za4NetworkPage* page = show({QStringLiteral("NDI output")});
  EXPECT_EQ(page->findChild<Za4FormToggle*>()->accessibleName(), QStringLiteral("Audience over NDI"));
  auto* resolution = page->findChild<Za4PopUpButton*>(QStringLiteral("za4-ndi-resolution"));
  ASSERT_NE(resolution, nullptr);
  EXPECT_EQ(resolution->label(), QStringLiteral("1080p · 1920 × 1080"));
  auto* rate = page->findChild<Za4PopUpButton*>(QStringLiteral("za4-ndi-frame-rate"));
  QTest::mouseClick(rate, Qt::LeftButton, {}, rate->rect().center());
  // The menu is looked for in the window, not in the page.
  Za4Menu* menu = waitForMenu(&window);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(chooseMenuEntry(&window, menu, QStringLiteral("59.94p")));
  waitUntil([&] { return container.read(generalSettingsProvider).ndiOutput.frameRatePreset == NdiFrameRatePreset::fps5994; });
  drainEvents();
  // The resolution was not touched, so just the rate in the sentence changes, from 29.97p to
  // 59.94p.
  EXPECT_TRUE(texts(page).contains(QStringLiteral("Sends 1080p at 59.94p.")));
}

}  // namespace
