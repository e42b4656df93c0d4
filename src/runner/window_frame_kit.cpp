/*
 * Gives a frameless window resize borders by filtering events on its native window: moves near an
 * edge change the cursor, and a left press there hands the resize to the window system. The widget
 * is filtered too, since its native window can appear late or be replaced, and the filter must
 * follow it. The cursor override is application-wide, so a flag pairs each push with one restore.
 */
#include "runner/window_frame_kit.h"

#include "runner/main_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

namespace tivro::runner {
namespace {

Qt::CursorShape cursorForEdges(Qt::Edges edges) {
  const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
  const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
  if (horizontal && vertical) {
    const bool falling = (edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
    return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
  }
  return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

}  // namespace

WindowFrameKit::WindowFrameKit(MainWindow* window) : QObject(window), window_(window) {
  window_->installEventFilter(this);
  watchNativeWindow();
}

WindowFrameKit::~WindowFrameKit() {
  // Without this the resize cursor would stay over the whole application after the window is gone.
  if (cursorSet_) QGuiApplication::restoreOverrideCursor();
}

// At a width of 800, x below 6 is the left edge and x from 794 up the right one. A corner yields
// two edges.
Qt::Edges WindowFrameKit::edgesAt(QPointF position) const {
  if (!window_->userResizable()) return {};
  Qt::Edges edges;
  if (position.x() < kBorder) edges |= Qt::LeftEdge;
  if (position.x() >= window_->width() - kBorder) edges |= Qt::RightEdge;
  if (position.y() < kBorder) edges |= Qt::TopEdge;
  if (position.y() >= window_->height() - kBorder) edges |= Qt::BottomEdge;
  return edges;
}

void WindowFrameKit::watchNativeWindow() {
  QWindow* native = window_->windowHandle();
  // The same handle is left alone; a destroyed one has already become null in native_, so only a
  // living one loses its filter.
  if (native == native_) return;
  if (native_) native_->removeEventFilter(this);
  native_ = native;
  if (native_) native_->installEventFilter(this);
}

bool WindowFrameKit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) watchNativeWindow();
    return false;
  }
  if (watched != native_) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // With a button held no edge is reported, so dragging across the border does not bring up
      // the resize cursor.
      const Qt::Edges edges = mouse->buttons() == Qt::NoButton ? edgesAt(mouse->position()) : Qt::Edges();
      if (edges && !cursorSet_) {
        QGuiApplication::setOverrideCursor(cursorForEdges(edges));
        cursorSet_ = true;
      } else if (edges && cursorSet_) {
        // Replaces the top of Qt's cursor stack instead of pushing again, so a single restore is
        // still enough.
        QGuiApplication::changeOverrideCursor(cursorForEdges(edges));
      } else if (!edges && cursorSet_) {
        QGuiApplication::restoreOverrideCursor();
        cursorSet_ = false;
      }
      return false;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const Qt::Edges edges = edgesAt(mouse->position());
      if (mouse->button() == Qt::LeftButton && edges) {
        native_->startSystemResize(edges);
        // Consumes the press, so the content beneath the border does not also receive a click.
        return true;
      }
      return false;
    }
    case QEvent::Leave:
    // No further move may arrive once the pointer has left or the window is hidden, so the
    // override is dropped here.
    case QEvent::Hide:
      if (cursorSet_) {
        QGuiApplication::restoreOverrideCursor();
        cursorSet_ = false;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace tivro::runner

#include "moc_window_frame_kit.cpp"
