// The main of tests that draw on a real X display: each run gets a fresh virtual X server of
// its own, so what the tests read back from the screen is only their own windows. A child whose
// parent chose its display keeps it.
#include <QApplication>
#include <QEvent>
#include <cstdio>
#include <gtest/gtest.h>

#include "support/virtual_x_server.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  tivro::test::VirtualXServer server;
  if (!tivro::test::displayChosenByParent()) {
    const QString failed = server.start(tivro::test::singleScreen());
    if (!failed.isEmpty()) {
      std::fprintf(stderr, "no virtual X display for the tests: %s\n", qPrintable(failed));
      return 1;
    }
    qputenv("DISPLAY", server.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  QApplication app(argc, argv);
  const int failed = RUN_ALL_TESTS();
  // Widgets a test dropped with deleteLater (rows rebuilt with no event loop running) go while
  // the application still exists: they may hold workers that draw text.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return failed;
}
