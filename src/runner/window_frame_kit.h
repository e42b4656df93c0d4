#pragma once
// The frame of a frameless window: resizing from its borders (the system frame is not
// drawn), refused while the window may not be resized.
#include <QObject>
#include <QPointer>

class QWindow;

namespace tivro::runner {

class MainWindow;

// Thread affinity: UI thread only.
class WindowFrameKit : public QObject {
  Q_OBJECT
 public:
  static constexpr int kBorder = 6;  // logical pixels at each edge that resize

  explicit WindowFrameKit(MainWindow* window);
  ~WindowFrameKit() override;

  // The edges a point (window coordinates) would resize; none when resizing is refused.
  Qt::Edges edgesAt(QPointF position) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchNativeWindow();

  MainWindow* window_;
  QPointer<QWindow> native_;
  bool cursorSet_ = false;
};

}  // namespace tivro::runner
