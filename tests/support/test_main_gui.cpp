#include <QApplication>
#include <QEvent>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int failed = RUN_ALL_TESTS();
  // Widgets a test dropped with deleteLater (rows rebuilt with no event loop running) go while
  // the application still exists: they may hold workers that draw text.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return failed;
}
