#pragma once
// What editor screens and the frameless main window need to draw their own title bar: the
// chrome handed down the tree (how far content keeps from the left edge, and the area that moves
// the window), the drag area itself, the caption buttons, a top bar that lays them out, and a
// guard that keeps an editor laid out at 960 px in a narrower window.
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <optional>

#include "ui/za4/za4_pressable.h"

namespace tivro {

// The window operations the chrome uses; the window manager's in the program, a fake in tests.
class Za4WindowService : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Moves the native window with the pointer (QWindow::startSystemMove).
  virtual bool startMove(QWidget* window);
  virtual bool isMaximized(QWidget* window);
  virtual void maximize(QWidget* window);
  virtual void restore(QWidget* window);
  virtual void minimize(QWidget* window);
  virtual void close(QWidget* window);

  // The service installed above `widget`, else the one that talks to the window manager.
  static Za4WindowService* of(const QWidget* widget);
  static void install(QWidget* root, Za4WindowService* service);
};

struct Za4WindowChromeData {
  double leadingInset = 20;                // px from the left edge to the bar's content
  std::function<QWidget*()> dragArea = {};  // makes the area that moves the window; none when absent
};

class Za4WindowChrome {
 public:
  static void install(QWidget* root, Za4WindowChromeData data);
  // The chrome nearest above `widget`, or none.
  static std::optional<Za4WindowChromeData> maybeOf(const QWidget* widget);
  // What a window that draws its own title area gives: 20 px (buttons at the right here) and a
  // drag area.
  static Za4WindowChromeData forOwnTitleArea();
};

// A press and drag moves the window; a double click maximises it, or restores it when it is
// maximised. The move starts once the pointer travels, so a double click is still seen.
class Za4WindowDragArea : public QWidget {
  Q_OBJECT
 public:
  explicit Za4WindowDragArea(QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  std::optional<QPoint> pressAt_;
};

// Minimise, maximise (restore while maximised) and close of a frameless window.
class Za4CaptionButtons : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4CaptionButtons(QWidget* parent = nullptr);
  Za4Pressable* minimizeButton() const { return buttons_[0]; }
  Za4Pressable* maximizeButton() const { return buttons_[1]; }
  Za4Pressable* closeButton() const { return buttons_[2]; }
  bool showsRestore() const;
  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void refresh();
  Za4Pressable* buttons_[3];
  QPointer<QWidget> watched_;
};

// A title bar: the chrome's drag area under all of `content` over the whole bar (empty parts
// move the window, controls stay clickable), the content starting the chrome's inset from the
// left edge (20 px without a chrome, and then no drag area), and optional caption buttons.
class Za4TopBar : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4TopBar(QWidget* content, QWidget* parent = nullptr);
  void setCaptionButtons(bool shown);
  QWidget* content() const { return content_; }
  QWidget* dragArea() const { return drag_; }
  Za4CaptionButtons* captionButtons() const { return caption_; }
  double leadingInset() const;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void relayout();
  QWidget* content_;
  QWidget* drag_ = nullptr;
  Za4CaptionButtons* caption_ = nullptr;
};

// Lays its child out at 960 px when narrower (aligned top left, cut at the right), else at its
// own width.
class Za4EditorMinWidth : public QWidget {
  Q_OBJECT
 public:
  static constexpr int minWidth = 960;
  explicit Za4EditorMinWidth(QWidget* child, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* child_;
  QScrollArea* area_;
};

}  // namespace tivro

Q_DECLARE_METATYPE(tivro::Za4WindowChromeData)
