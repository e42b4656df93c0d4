/*
 * Fills the main window's view with a centred label, then starts a coroutine that drives the
 * launch sequence over the main window channel. The coroutine runs on the event loop after the
 * starting call has returned, so it checks that the view still exists after the waits that precede
 * its use.
 */
#include "runner/standin_app.h"

#include "platform/channel/method_channel.h"
#include "platform/os/window_frame.h"
#include "platform/engine/engine_instance.h"
#include "platform/engine/window_manager.h"
#include "runner/runner_channels.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace tivro::runner {
namespace {

// Guarded pointers are taken by value because the coroutine outlives its caller's frame and the
// view can be destroyed during a wait.
QCoro::Task<> launchAndHandOver(QPointer<QWidget> view, QPointer<BinaryMessenger> messenger) {
  using namespace std::chrono_literals;
  if (!view || !messenger) co_return;
  MethodChannel placement(*messenger, QString::fromLatin1(kMainWindowChannel));
  view->window()->setWindowTitle(QStringLiteral("Tivro"));
  // Awaited before the show, so the launch mode request has been answered by the time the window
  // appears.
  co_await placement.invokeMethod(QStringLiteral("setLaunchMode"), true);
  if (!view) co_return;
  if (WindowFrame* frame = WindowFrame::of(view)) frame->showWindow();

  co_await QCoro::sleepFor(800ms);
  if (!view) co_return;
  if (WindowFrame* frame = WindowFrame::of(view)) frame->setMinimumWindowSize(QSize(960, 640));
  co_await placement.invokeMethod(QStringLiteral("setLaunchMode"), false);
  EncodableMap defaultSize;
  defaultSize.set(EncodableValue("width"), EncodableValue(1280.0));
  defaultSize.set(EncodableValue("height"), EncodableValue(800.0));
  co_await placement.invokeMethod(QStringLiteral("applyCentred"), EncodableValue(std::move(defaultSize)));
}

}  // namespace

void runStandInApplication(EngineInstance& engine) {
  if (engine.windowId() != WindowManager::mainWindowId()) return;
  QWidget* view = engine.rootView();
  // The view owns the layout and the label, and deletes them with itself.
  auto* layout = new QVBoxLayout(view);
  auto* label = new QLabel(QStringLiteral("Tivro"), view);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  launchAndHandOver(view, &engine.appMessenger());
}

}  // namespace tivro::runner
