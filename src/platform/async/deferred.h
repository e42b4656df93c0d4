#pragma once
// Calls that wait for the event loop.
//
//   deferCall(this, [this] { focusFirstField(); });        // on the next event-loop turn
//   afterNextFrame(appLayer, [this] { reveal(); });       // once the window has painted
//   const bool shown = co_await nextFrame(appLayer);      // the same, awaited
//
// Nothing is called when the context or widget is destroyed first (nextFrame then gives false).
// afterNextFrame hooks the next update of the widget's top-level window and asks for one. When
// nothing will paint (the window is hidden) it runs on the next turn instead, and it gives up
// waiting for a paint after half a second, so a window the platform never paints cannot hang
// the caller. UI thread only.
#include <QObject>
#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace tivro {

void deferCall(QObject* context, std::function<void()> callback);

void afterNextFrame(QWidget* widget, std::function<void()> callback);
QCoro::Task<bool> nextFrame(QWidget* widget);

}  // namespace tivro
