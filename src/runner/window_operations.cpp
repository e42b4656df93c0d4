/*
 * Reads and applies window placement in physical pixels, and prepares, positions and closes
 * windows given as either a QWidget or a QWindow. Rectangles are worked out against the current
 * monitors, converted to logical coordinates for a chosen screen, and applied through one helper
 * for widgets. Placing a main window also avoids displays assigned to outputs. Failures are
 * reported as false or an empty optional.
 */
#include "runner/window_operations.h"

#include "platform/os/display_id.h"
#include "platform/os/output_window_flags.h"
#include "runner/desktop_geometry.h"
#include "runner/main_window.h"
#include "runner/screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <limits>

namespace tivro::runner {
namespace {

// Caps a requested size before it is rounded to an integer, so a huge finite double stays in
// range.
constexpr double kCentredSizeLimit = 100000.0;
constexpr Qt::WindowStates kMinMax = Qt::WindowMaximized | Qt::WindowMinimized;

// Main windows keep launch mode's fixed size in step with programmatic moves.
void placeWidget(QWidget* window, const QRect& logical) {
  if (auto* main = qobject_cast<MainWindow*>(window)) {
    main->placeAt(logical);
  } else {
    window->setGeometry(logical);
  }
}

// Records the rectangle the window returns to, not the one it fills while maximised. A window
// minimised from maximised gets the minimised command plus the flag that remembers the maximised
// state.
PlacementRecord currentPlacement(QWidget* window, const std::vector<Monitor>& monitors) {
  const Qt::WindowStates state = window->windowState();
  PlacementRecord record;
  if (state & Qt::WindowMinimized) {
    record.showCommand = PlacementRecord::kShowMinimized;
    if (state & Qt::WindowMaximized) record.flags = PlacementRecord::kRestoreToMaximized;
  } else if (state & Qt::WindowMaximized) {
    record.showCommand = PlacementRecord::kShowMaximized;
  }
  // normalGeometry can be invalid, in which case the present geometry stands in.
  const QRect normal = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
  const PixelRect screenRect = toPhysical(normal, window->screen());
  // Stored coordinates are relative to the work area offset: with an offset of 0, 30 a top edge at
  // 130 is stored as 100. applyPlacementText passes the same kind of offset when it turns a record
  // back into a screen rectangle.
  const PixelOffset offset = workAreaOffset(monitors);
  record.normal = {screenRect.left - offset.x, screenRect.top - offset.y, screenRect.right - offset.x,
                   screenRect.bottom - offset.y};
  return record;
}

// A null screen or an empty list counts as no output, so the searches below stop at once when no
// outputs are assigned.
bool isOutputDisplay(const QScreen* screen, const QStringList& outputDisplays) {
  return screen && !outputDisplays.isEmpty() && outputDisplays.contains(displayIdOf(*screen));
}

// The screen for the main window: `screen` itself unless outputs are assigned to it; then the
// primary screen, else the first other one; `screen` when every one has an output.
QScreen* controlsScreen(QScreen* screen, const QStringList& outputDisplays) {
  if (!isOutputDisplay(screen, outputDisplays)) return screen;
  if (QScreen* primary = QGuiApplication::primaryScreen(); !isOutputDisplay(primary, outputDisplays)) return primary;
  for (QScreen* other : QGuiApplication::screens()) {
    if (!isOutputDisplay(other, outputDisplays)) return other;
  }
  return screen;
}

// Equal edges count as covering.
bool coversMonitor(const PixelRect& window, const PixelRect& monitor) {
  return window.left <= monitor.left && window.top <= monitor.top && window.right >= monitor.right &&
         window.bottom >= monitor.bottom;
}

}  // namespace

std::optional<QString> getPlacementText(QWidget* window) {
  if (!window) return std::nullopt;
  // A full-screen window that covers its monitor has no placement worth keeping, so no text is
  // given. One in the full-screen state that falls short of the monitor's bounds is still
  // recorded.
  if (window->isFullScreen()) {
    const PixelRect frame = toPhysical(window->frameGeometry(), window->screen());
    if (coversMonitor(frame, monitorOf(window->screen()).bounds)) return std::nullopt;
  }
  return placementText(normalisePlacement(currentPlacement(window, currentMonitors())));
}

// Every refusal comes before the first change to the window, so a false answer leaves it as it
// was. The text must parse, give a screen rectangle, overlap some work area, and not land mostly
// on an output's display.
bool applyPlacementText(QWidget* window, const QString& text, const QStringList& outputDisplays) {
  if (!window) return false;
  const auto decoded = parsePlacementText(text);
  if (!decoded) return false;
  const std::vector<Monitor> monitors = currentMonitors();
  const PixelRect desktop = virtualScreen(monitors);
  const auto screenRect = placementScreenRect(*decoded, desktop.width(), desktop.height(), workAreaOffset(monitors));
  if (!screenRect || !overlapsSomeWorkArea(*screenRect, monitors)) return false;
  // The audience would cover the controls there at the first Go Live.
  if (isOutputDisplay(screenForPhysical(*screenRect), outputDisplays)) return false;

  const PlacementRecord record = normalisePlacement(*decoded);
  // The rectangle is meant for the normal state, so maximised, minimised and full screen are left
  // first.
  if (window->windowState() & (kMinMax | Qt::WindowFullScreen)) window->setWindowState(Qt::WindowNoState);
  // Twice: the first move may take the window to a screen of another scale.
  placeWidget(window, toLogical(*screenRect, screenForPhysical(*screenRect)));
  // Converted again with the screen the window is now on, whose ratio may differ from the one used
  // for the first move.
  placeWidget(window, toLogical(*screenRect, window->screen()));
  // Maximising follows the placement, so it starts from the restored rectangle. Any other show
  // command leaves the window in its normal state.
  if (record.showCommand == PlacementRecord::kShowMaximized) window->setWindowState(Qt::WindowMaximized);
  return true;
}

bool applyCentredSize(QWidget* window, double width, double height, const QStringList& outputDisplays) {
  if (!window) return false;
  // NaN and infinities are refused explicitly, as a NaN would pass both comparisons with 1.
  if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1) return false;
  // Clearing the state may not take effect at the first request, so it is tried at most twice. A
  // hidden window that is maximised or minimised is refused without a try.
  for (int attempt = 0; attempt < 2 && (window->windowState() & kMinMax); ++attempt) {
    if (!window->isVisible()) return false;
    window->setWindowState(window->windowState() & ~kMinMax);
  }
  if (window->windowState() & kMinMax) return false;

  QScreen* screen = controlsScreen(window->screen() ? window->screen() : QGuiApplication::primaryScreen(),
                                   outputDisplays);
  const Monitor monitor = monitorOf(screen);
  // Fractions round and large values are capped: 1280.5 becomes 1281, and 250000 becomes 100000.
  const QSizeF size(double(roundHalfAway(std::min(width, kCentredSizeLimit))),
                    double(roundHalfAway(std::min(height, kCentredSizeLimit))));
  const PixelRect target = centredRect(size, monitor.workArea, monitor.dpi);
  // Both passes convert for the chosen screen, not the window's present one; the second repeats
  // the rectangle after the first may have moved the window to another scale.
  placeWidget(window, toLogical(target, screen));
  placeWidget(window, toLogical(target, screen));
  return true;
}

bool applyNonInteractiveStyle(QObject* window) {
  // The window type bits are cleared before Qt::Tool is added, because types are values within a
  // mask and would otherwise mix. Other hints in the flags are kept.
  auto projectorFlags = [](Qt::WindowFlags flags) {
    return (flags & ~Qt::WindowType_Mask) | Qt::Tool | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;
  };
  if (auto* widget = qobject_cast<QWidget*>(window)) {
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    QWindow* handle = widget->windowHandle();
    // A widget without a native window yet has no handle, so its flags are set on the widget
    // itself. The same happens when keepOwnFlagsWhileHeld answers false.
    if (handle && keepOwnFlagsWhileHeld(handle, projectorFlags(ownWindowFlags(*handle)))) return true;
    setWindowFlagsLive(widget, projectorFlags(widget->windowFlags()));
    return true;
  }
  if (auto* native = qobject_cast<QWindow*>(window)) {
    if (keepOwnFlagsWhileHeld(native, projectorFlags(ownWindowFlags(*native)))) return true;
    native->setFlags(projectorFlags(native->flags()));
    return true;
  }
  return false;
}

bool coverDisplay(QObject* window, qint32 x, qint32 y, qint32 width, qint32 height) {
  if (!window || width <= 0 || height <= 0) return false;
  // The far edges are summed in 64 bits and must fit in 32: x 2147483000 with width 1000 gives
  // 2147484000, above 2147483647, and is refused. The 32-bit sums below rely on this check.
  if (qint64(x) + width > std::numeric_limits<qint32>::max() || qint64(y) + height > std::numeric_limits<qint32>::max()) {
    return false;
  }
  const PixelRect target{x, y, x + width, y + height};
  // The window stays on its X screen (the output window picks that by its display); the
  // rectangle chooses among that X screen's monitors.
  if (auto* widget = qobject_cast<QWidget*>(window)) {
    placeWidget(widget, toLogical(target, screenForPhysical(target, widget->screen())));
    return true;
  }
  if (auto* native = qobject_cast<QWindow*>(window)) {
    native->setGeometry(toLogical(target, screenForPhysical(target, native->screen())));
    return true;
  }
  return false;
}

// The close is queued, so it runs from the event loop and not inside the caller. The window is the
// call's context object, so Qt drops the call if the window is destroyed first. True means the
// request was queued, not that the window has closed; null or another kind of object gives false.
bool postCloseRequest(QObject* window) {
  if (auto* widget = qobject_cast<QWidget*>(window)) {
    return QMetaObject::invokeMethod(widget, [widget] { widget->close(); }, Qt::QueuedConnection);
  }
  if (auto* native = qobject_cast<QWindow*>(window)) {
    return QMetaObject::invokeMethod(native, [native] { native->close(); }, Qt::QueuedConnection);
  }
  return false;
}

}  // namespace tivro::runner
