// The page phones load: its colours, that it sets every text from the API as text, and, in a
// headless Chromium when one is installed, that a title made of markup shows as its letters.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "features/remote_control/web/remote_control_page.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "remote_control/remote_test_support.h"
#include "ui/za4/za4_colors.h"

namespace tivro {
namespace {

using test::await;

TEST(RemotePage, ColoursAreTheDesignSystemPalettes) {
  const struct {
    const char* name;
    const char* light;
    const char* dark;
  } table[] = {
      {"canvas", "#f4f4f7", "#0d0e12"},
      {"surface", "#ffffff", "#16171c"},
      {"s2", "#ededf2", "#1e1f26"},
      {"sep", "rgba(220, 220, 227, 1.000)", "rgba(255, 255, 255, 0.078)"},
      {"sepS", "rgba(201, 201, 210, 1.000)", "rgba(255, 255, 255, 0.161)"},
      {"fill", "rgba(17, 18, 22, 0.059)", "rgba(255, 255, 255, 0.078)"},
      {"fillP", "rgba(17, 18, 22, 0.141)", "rgba(255, 255, 255, 0.161)"},
      {"text", "#111216", "#f3f3f6"},
      {"text2", "#5b5c66", "#a6a7b2"},
      {"text3", "#686974", "#878893"},
      {"dis", "rgba(166, 167, 176, 1.000)", "rgba(85, 86, 95, 1.000)"},
      {"accent", "#5145db", "#665bee"},
      {"onAccent", "#ffffff", "#ffffff"},
      {"accentText", "#4a3fd0", "#a39cff"},
      {"accentTint", "#eceafd", "#262245"},
      {"liveFill", "#d42a1e", "#d7261b"},
      {"liveOn", "#ffffff", "#ffffff"},
      {"prevFill", "#17732f", "#30d158"},
      {"prevOn", "#ffffff", "#000000"},
      {"armFill", "#f5a524", "#ffb224"},
      {"armOn", "#000000", "#000000"},
      {"armStroke", "#b87100", "#ffb224"},
      {"ok", "#111216", "#f3f3f6"},
      {"danger", "#c42318", "#ff5147"},
      {"dangerFill", "#c42318", "#d7261b"},
      {"onDanger", "#ffffff", "#ffffff"},
      {"slideBg", "#14161f", "#0b0c12"},
      {"scrim", "rgba(17, 18, 22, 0.239)", "rgba(0, 0, 0, 0.502)"},
  };
  const QString light = remoteControlCssVars(za4LightColors), dark = remoteControlCssVars(za4DarkColors);
  for (const auto& row : table) {
    // The leading dashes, the colon and the closing semicolon pin the whole declaration. For the
    // text row this looks for "--text: #111216;", which the text2 line cannot satisfy by accident.
    EXPECT_TRUE(light.contains(QStringLiteral("--%1: %2;").arg(row.name, row.light))) << row.name;
    EXPECT_TRUE(dark.contains(QStringLiteral("--%1: %2;").arg(row.name, row.dark))) << row.name;
  }
  const QString page = buildZa4RemoteControlPageHtml();
  EXPECT_TRUE(page.contains(light));
  EXPECT_TRUE(page.contains(QStringLiteral("@media (prefers-color-scheme: dark)")));
  // A single @, as in the media query above, is allowed; two in a row anywhere in the finished
  // page fail.
  EXPECT_FALSE(page.contains(QStringLiteral("@@")));
}

// This searches the page's source and runs nothing, so one of these names in a script comment
// would fail as well.
TEST(RemotePage, NeverPutsDataInAsMarkup) {
  const QString page = buildZa4RemoteControlPageHtml();
  // The bracket in "eval(" matters: without it a harmless word such as "evaluate" would match.
  for (const char* sink : {"innerHTML", "outerHTML", "insertAdjacentHTML", "document.write", "eval("})
    EXPECT_FALSE(page.contains(QLatin1String(sink))) << sink;
  // The positive half of the check: a page that wrote no text at all would pass the loop above.
  EXPECT_TRUE(page.contains(QStringLiteral("textContent")));
  // Every icon the page names is in its table.
  for (const char* name : {"wifi_tethering", "more_horiz", "settings", "layers_clear", "queue_music", "skip_previous",
                           "skip_next", "play_arrow", "bolt", "input", "chat", "sticky_note_2", "campaign", "slideshow",
                           "image", "keyboard_arrow_down", "close"})
    EXPECT_TRUE(page.contains(QStringLiteral("\"%1\": [").arg(QLatin1String(name)))) << name;
}

// The page in a real browser against a real server: the status poll draws a title of markup as
// plain letters. Needs Debian's chromium.
TEST(RemotePage, AMarkupTitleStaysTextInABrowser) {
  QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
  if (chromium.isEmpty()) GTEST_SKIP() << "chromium is not installed";
  test::RemoteWorld world;
  ProviderContainer container(world.overrides());
  // The presentation is opened before the server starts, so the first poll can already carry the
  // title. Its deck id is not in the world's deck map; the title comes from the reference itself.
  container.read(serviceWorkflowProvider.controller())
      .openPresentation(std::nullopt, std::nullopt,
                        PresentationRef{.id = "p1", .deckId = "missing", .title = "<img src=x onerror=alert(1)><b>Hi</b>",
                                        .kind = PresentationKind::presentation});
  auto& host = container.read(remoteControlHostProvider.controller());
  // The host has to be up before its state is read, because localhostUrl is dereferenced for the
  // command line below.
  await(host.setEnabled(true));
  const RemoteControlHostState state = container.read(remoteControlHostProvider);
  // A fresh profile keeps earlier browser runs out of this one. It is declared before the process,
  // so it is destroyed after it and the directory outlives the browser using it.
  QTemporaryDir profile;
  QProcess browser;
  // Standard output must hold nothing but the dumped DOM; the browser's messages stay on the error
  // channel and are used only in the skip text.
  browser.setProcessChannelMode(QProcess::SeparateChannels);
  QEventLoop loop;
  QObject::connect(&browser, &QProcess::finished, &loop, &QEventLoop::quit);
  // A program that cannot start never emits finished, so errors have to end the wait too.
  QObject::connect(&browser, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  // The time budget lets the page's scripts and timers run for 4000 ms of virtual time before the
  // DOM is printed; a dump taken at load could miss the first poll.
  browser.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                           QStringLiteral("--disable-background-networking"),
                           QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--virtual-time-budget=4000"),
                           QStringLiteral("--dump-dom"), *state.localhostUrl});
  loop.exec();  // the server answers the page's polls meanwhile
  const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
  if (dom.isEmpty()) GTEST_SKIP() << "chromium printed nothing: " << browser.readAllStandardError().left(400).toStdString();
  // The dump is serialised HTML, in which the angle brackets of a text node come out as entities.
  // Finding the escaped form shows that the title is text; had it been parsed, the dump would hold
  // a real b element, which the next check rules out.
  EXPECT_TRUE(dom.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt;&lt;b&gt;Hi&lt;/b&gt;"))) << dom.left(2000).toStdString();
  EXPECT_FALSE(dom.contains(QStringLiteral("<b>Hi</b>")));
  EXPECT_TRUE(dom.contains(QStringLiteral("Connected · ")));
  // The host state is read again because the copy above was taken before the browser connected.
  EXPECT_TRUE(container.read(remoteControlHostProvider).lastClientConnectedAt.has_value());
}

}  // namespace
}  // namespace tivro
