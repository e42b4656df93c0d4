#pragma once
// What the runner's window channels do to a window, in physical pixels. Each takes the
// window a handle resolved to; a null window is one that no longer exists.
#include <QString>
#include <QStringList>
#include <optional>

class QObject;
class QWidget;

namespace tivro::runner {

// The placement text of a top-level window; none for a gone window or a full-screen window
// that covers its whole monitor (never worth saving).
std::optional<QString> getPlacementText(QWidget* window);

// Applies a saved placement when the text is a valid record whose normal rectangle fits the
// virtual screen and overlaps some monitor's work area enough to be reached, and lies mostly on
// a display not named in `outputDisplays` (the displays output windows are assigned to).
bool applyPlacementText(QWidget* window, const QString& text, const QStringList& outputDisplays = {});

// Centres the window at a logical size (each at least 1, at most 100000) in the work area of
// its monitor, after leaving the maximised or minimised state. A monitor named in
// `outputDisplays` gives way to the primary monitor, else to the first other one.
bool applyCentredSize(QWidget* window, double width, double height, const QStringList& outputDisplays = {});

// Click-through projector surface: no focus or activation, no taskbar entry, input passes
// through. Answers whether the window exists.
bool applyNonInteractiveStyle(QObject* window);

// Moves and sizes the window to a display's rectangle in physical screen coordinates.
bool coverDisplay(QObject* window, qint32 x, qint32 y, qint32 width, qint32 height);

// Asks the window to close once the current call has been answered.
bool postCloseRequest(QObject* window);

}  // namespace tivro::runner
