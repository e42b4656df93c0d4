/*
 * Checks the callback registries and the opening of web addresses. Registering a callback hands
 * out a token, and removal needs that same token, so a late removal by an old view leaves the new
 * entry working. Addresses go through a launcher passed in by the test, so no program starts.
 */
#include "shared/services/focus/external_url.h"
#include "shared/services/focus/modal_actions.h"
#include "shared/services/focus/panel_focus.h"
#include "shared/services/focus/workspace_search.h"
#include "support/task_wait.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

TEST(CallbackRegistries, OnlyTheSameRegistrationRemovesAnEntry) {
  WorkspaceSearchController search;
  EXPECT_FALSE(search.focusSearch(ActivityId::tivro));
  // The two callbacks return different values, so focusSearch tells which one is registered.
  const int older = search.registerCallback(ActivityId::media, [] { return false; });
  const int newer = search.registerCallback(ActivityId::media, [] { return true; });  // a rebuilt view
  search.unregisterCallback(ActivityId::media, older);
  EXPECT_TRUE(search.focusSearch(ActivityId::media));
  search.unregisterCallback(ActivityId::media, newer);
  EXPECT_FALSE(search.focusSearch(ActivityId::media));

  ModalActionController modals;
  const QString palette = QStringLiteral("modal.commandPalette");
  EXPECT_FALSE(modals.confirm(palette));
  EXPECT_FALSE(modals.cancel(palette));
  const int token = modals.registerCallback(palette, {.confirm = [] { return true; }, .cancel = {}});
  EXPECT_TRUE(modals.confirm(palette));
  EXPECT_FALSE(modals.cancel(palette));  // a binding without a cancel action
  modals.unregisterCallback(palette, token + 1);
  EXPECT_TRUE(modals.isRegistered(palette));

  PanelFocusController panels;
  EXPECT_FALSE(panels.requestFocus(QStringLiteral("panel.shell.centerWorkspace")));
}

struct Launch {
  QString program;
  QStringList arguments;
};

TEST(ExternalUrl, OpensOnlyWebAddressesAsOneArgumentAndNeverFails) {
  QList<Launch> launches;
  const ProgramLauncher launcher = [&launches](QString program, QStringList arguments) -> QCoro::Task<> {
    launches.push_back({program, arguments});
    co_return;
  };
  test::await(openExternalUrl(launcher, QStringLiteral("https://example.org/download?a=1&b=$(rm -rf x)")));
  ASSERT_EQ(launches.size(), 1);
  EXPECT_EQ(launches.first().program, "xdg-open");
  // The launcher gets the address as one list element, so "$(" stays plain text; only the spaces
  // change, to %20.
  EXPECT_EQ(launches.first().arguments, QStringList{"https://example.org/download?a=1&b=$(rm%20-rf%20x)"});

  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/", "not an address",
                              "/usr/bin/xterm", "https://", ""}) {
    test::await(openExternalUrl(launcher, QString::fromUtf8(refused)));
  }
  EXPECT_EQ(launches.size(), 1);

  // The co_return after the throw makes this lambda a coroutine, so the exception is carried by
  // the task and reaches whoever awaits it.
  const ProgramLauncher failing = [](QString, QStringList) -> QCoro::Task<> {
    throw std::runtime_error("xdg-open is missing");
    co_return;
  };
  test::await(openExternalUrl(failing, QStringLiteral("http://example.org/")));  // returns normally
}

}  // namespace
}  // namespace tivro
