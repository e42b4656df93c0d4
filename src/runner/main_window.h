#pragma once
// The one top-level window the runner creates itself: the small launch window of the boot
// screen, later resized by the application into the full main window. It draws no system
// frame (the application draws its own title bar), holds every show request until the
// application allows it, and hosts the engine's root view as its only child.
#include "platform/os/window_frame.h"

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace tivro::runner {

class WindowFrameKit;

// Thread affinity: UI thread only.
class MainWindow : public QWidget, public WindowFrame {
  Q_OBJECT
 public:
  explicit MainWindow(const QString& title);
  ~MainWindow() override;

  // The single child that fills the window.
  void setContent(QWidget* child);
  QWidget* content() const { return content_; }

  // The runner's own show after the first frame: held back until the application allows it.
  void requestShow();
  // The application's show through the frame kit; from now on show requests go through.
  void allowShow();
  bool showAllowed() const { return showAllowed_; }

  // WindowFrame
  void showWindow() override { allowShow(); }
  void setMinimumWindowSize(QSize size) override { setAppMinimumSize(size); }

  // Launch mode: the user cannot resize the window; its size is fixed, so the desktop offers
  // no maximise either. Moving it to a screen with another scale keeps its logical size.
  void setLaunchMode(bool on);
  bool launchMode() const { return launchMode_; }

  // The minimum size the application asks for; in force whenever launch mode is off.
  void setAppMinimumSize(QSize size);
  QSize appMinimumSize() const { return appMinimumSize_; }

  // Moves and sizes the window (logical pixels); in launch mode the new size becomes the
  // fixed one, since launch mode only stops the user from resizing.
  void placeAt(const QRect& geometry);

  // Whether the user may resize it from its borders now.
  bool userResizable() const;
  WindowFrameKit* frameKit() const { return frameKit_; }

  // The background shown before the first frame: dark (RGB 22, 23, 28) or white.
  static QColor launchBackground(bool darkTheme);

 signals:
  // The user or the application closed the window.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void applySizeConstraints();

  QPointer<QWidget> content_;
  WindowFrameKit* frameKit_ = nullptr;
  QSize appMinimumSize_;
  QColor background_;
  bool showAllowed_ = false;
  bool launchMode_ = false;
};

// Whether the desktop uses a dark application theme (read from the palette Qt was given).
bool desktopUsesDarkTheme();

// Sets window flags without hiding a visible window (QWidget::setWindowFlags re-creates it).
void setWindowFlagsLive(QWidget* window, Qt::WindowFlags flags);

}  // namespace tivro::runner
