/*
 * Keeps the logged calls in one ordered list, so a test can check both the order and the number of
 * operations. Rectangles go into lists of their own, because the matching log entries carry only a
 * name. Of the three coroutines only the set-up wait can suspend; the other two answer at once.
 * The handle and the pixel ratio are answered without a log entry, so reading them never disturbs
 * an exact comparison of the list.
 */
#pragma once
// A recording stand-in for the output window's own window: every operation is logged by name,
// "coverDisplay" answers as told, and set-up can be held until the test releases it.
#include <QRectF>
#include <QStringList>
#include <optional>
#include <vector>

#include "features/output_window_app/output_window_host.h"
#include "state/settings/one_shot_signal.h"

namespace tivro::test {

class FakeOutputWindowHost final : public OutputWindowHost {
 public:
  QStringList calls;
  std::vector<QRectF> covered;   // rectangles asked of "coverDisplay"
  std::vector<QRectF> bounds;    // rectangles set directly
  bool coverAnswer = true;
  // Read when the wait begins, so it has to be set before the app starts its set-up.
  bool holdSetUp = false;
  OneShotSignal setUpReleased;
  double ratio = 1;

  QCoro::Task<> waitUntilReadyToShow() override {
    calls << QStringLiteral("waitUntilReadyToShow");
    if (holdSetUp) co_await setUpReleased.wait();
  }
  void hide() override { calls << QStringLiteral("hide"); }
  void show() override { calls << QStringLiteral("show"); }
  void setOpacity(double opacity) override { calls << QStringLiteral("opacity %1").arg(opacity); }
  void setTransparentBackground() override { calls << QStringLiteral("transparent"); }
  // A fixed value that tests can find again as the windowId sent to the native side.
  std::optional<qint64> nativeHandle() const override { return 42; }
  double devicePixelRatio() const override { return ratio; }
  void makeFrameless() override { calls << QStringLiteral("frameless"); }
  void leaveFullScreen() override { calls << QStringLiteral("leaveFullScreen"); }
  void moveToDisplay(const QString& displayId) override { calls << QStringLiteral("moveToDisplay ") + displayId; }
  void setBounds(const QRectF& physical) override {
    calls << QStringLiteral("setBounds");
    bounds.push_back(physical);
  }
  void setAlwaysOnTop(bool onTop) override { calls << QStringLiteral("alwaysOnTop %1").arg(onTop); }
  void setSkipTaskbar(bool skip) override { calls << QStringLiteral("skipTaskbar %1").arg(skip); }
  void setIgnoreMouseEvents(bool ignore) override { calls << QStringLiteral("ignoreMouse %1").arg(ignore); }
  void close() override { calls << QStringLiteral("close"); }
  QCoro::Task<bool> applyNonInteractiveStyle() override {
    calls << QStringLiteral("nonInteractive");
    co_return true;
  }
  QCoro::Task<bool> coverDisplay(qint64 x, qint64 y, qint64 width, qint64 height) override {
    calls << QStringLiteral("coverDisplay");
    covered.emplace_back(double(x), double(y), double(width), double(height));
    co_return coverAnswer;
  }

  // Matches whole entries: "opacity 1" does not count "opacity 0", and a call logged with a value
  // needs that value here.
  int count(const QString& call) const { return int(calls.count(call)); }
};

}  // namespace tivro::test
