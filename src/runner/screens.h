#pragma once
// The monitors as Qt reports them, in physical pixels. Qt lays each screen out at its native
// origin and scales sizes by its device pixel ratio; these helpers make the same mapping so
// window rectangles can be given in physical pixels as the channels carry them.
#include "runner/desktop_geometry.h"

#include <QRect>
#include <vector>

class QScreen;

namespace tivro::runner {

int screenDpi(const QScreen* screen);  // 96 x device pixel ratio
Monitor monitorOf(const QScreen* screen);
std::vector<Monitor> currentMonitors();  // in Qt's screen order

PixelRect toPhysical(const QRect& logical, const QScreen* screen);
QRect toLogical(const PixelRect& physical, const QScreen* screen);

// The screen showing most of a physical rectangle; the primary screen when none does. With
// `desktopOf`, only the screens of its X screen count (each X screen has its own desktop that
// starts at 0, 0), and that screen when none of them shows any of it.
QScreen* screenForPhysical(const PixelRect& rect, QScreen* desktopOf = nullptr);

// The screen under the mouse cursor, else the nearest one, else the primary screen.
QScreen* screenUnderCursor();

}  // namespace tivro::runner
