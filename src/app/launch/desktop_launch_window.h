#pragma once
// The window operations the launch hand-over uses; tests replace them with a fake, since bare
// X has no window manager to maximise or fade a window.
#include "app/launch/main_window_placement.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace tivro {

class DesktopLaunchWindow {
 public:
  virtual ~DesktopLaunchWindow() = default;
  virtual QCoro::Task<> setOpacity(double opacity) = 0;
  virtual QCoro::Task<> setMinSize() = 0;  // 960 by 640
  virtual QCoro::Task<> setLaunchMode(bool on) = 0;
  virtual QCoro::Task<bool> applyPlacement(QString placement) = 0;
  virtual QCoro::Task<bool> applyCentred() = 0;
  virtual QCoro::Task<> maximize() = 0;
  virtual QCoro::Task<> resizeAndCentre() = 0;  // 1280 by 800 on the window's display
  // Whether a change of opacity can be seen: without a compositor it cannot.
  virtual bool opacityShows() const { return true; }
  // While held the window's content is not drawn: the hand-over holds it while it moves and
  // sizes the window, so the content is drawn once, at the size it is revealed at, rather than
  // at every size in between.
  virtual void holdContent(bool held) { (void)held; }
};

class QtDesktopLaunchWindow final : public DesktopLaunchWindow {
 public:
  QtDesktopLaunchWindow(QWidget* window, std::shared_ptr<MainWindowPlacement> placement);

  QCoro::Task<> setOpacity(double opacity) override;
  QCoro::Task<> setMinSize() override;
  QCoro::Task<> setLaunchMode(bool on) override;
  QCoro::Task<bool> applyPlacement(QString placement) override;
  QCoro::Task<bool> applyCentred() override;
  QCoro::Task<> maximize() override;
  QCoro::Task<> resizeAndCentre() override;
  bool opacityShows() const override;
  void holdContent(bool held) override;

 private:
  QPointer<QWidget> window_;
  std::shared_ptr<MainWindowPlacement> placement_;
};

}  // namespace tivro
