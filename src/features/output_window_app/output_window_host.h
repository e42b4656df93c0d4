#pragma once
// What an output window asks of its own window: showing, hiding, placing and the projector
// style. The real host drives the top-level widget and the runner's "tivro/vovazovor_window"
// channel; tests put a recording fake in its place. UI thread.
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "platform/channel/method_channel.h"

namespace tivro {

class OutputWindowHost {
 public:
  virtual ~OutputWindowHost() = default;

  // Completes once the window can be shown; it leaves full-screen, maximized and minimized state.
  virtual QCoro::Task<> waitUntilReadyToShow() = 0;
  virtual void hide() = 0;
  virtual void show() = 0;
  virtual void setOpacity(double opacity) = 0;
  virtual void setTransparentBackground() = 0;
  virtual std::optional<qint64> nativeHandle() const = 0;
  virtual double devicePixelRatio() const = 0;
  // Frameless, no shadow, not resizable, minimizable or maximizable.
  virtual void makeFrameless() = 0;
  virtual void leaveFullScreen() = 0;
  // Puts the window on the screen of that display (a screen of another X screen included);
  // nothing when no connected screen has the id.
  virtual void moveToDisplay(const QString& displayId) = 0;
  // Physical pixels, without animation.
  virtual void setBounds(const QRectF& physical) = 0;
  virtual void setAlwaysOnTop(bool onTop) = 0;
  virtual void setSkipTaskbar(bool skip) = 0;
  virtual void setIgnoreMouseEvents(bool ignore) = 0;
  virtual void close() = 0;

  // The runner's projector operations; any failure answers false.
  virtual QCoro::Task<bool> applyNonInteractiveStyle() = 0;
  virtual QCoro::Task<bool> coverDisplay(qint64 x, qint64 y, qint64 width, qint64 height) = 0;
};

// The host of a real top-level widget, calling the runner through `messenger`. `closeWindow`
// closes it through the window manager (so the engine goes too); without it the widget closes.
class WidgetOutputWindowHost final : public OutputWindowHost {
 public:
  WidgetOutputWindowHost(QWidget* window, BinaryMessenger& messenger, std::function<void()> closeWindow = {});

  QCoro::Task<> waitUntilReadyToShow() override;
  void hide() override;
  void show() override;
  void setOpacity(double opacity) override;
  void setTransparentBackground() override;
  std::optional<qint64> nativeHandle() const override;
  double devicePixelRatio() const override;
  void makeFrameless() override;
  void leaveFullScreen() override;
  void moveToDisplay(const QString& displayId) override;
  void setBounds(const QRectF& physical) override;
  void setAlwaysOnTop(bool onTop) override;
  void setSkipTaskbar(bool skip) override;
  void setIgnoreMouseEvents(bool ignore) override;
  void close() override;
  QCoro::Task<bool> applyNonInteractiveStyle() override;
  QCoro::Task<bool> coverDisplay(qint64 x, qint64 y, qint64 width, qint64 height) override;

 private:
  void setFlag(Qt::WindowType flag, bool on);

  QPointer<QWidget> window_;
  std::shared_ptr<MethodChannel> runner_;
  std::function<void()> closeWindow_;
};

}  // namespace tivro
