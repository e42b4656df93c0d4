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

// The screen showing most of a physical rectangle; the primary screen when none does.
QScreen* screenForPhysical(const PixelRect& rect);

// The screen under the mouse cursor, else the nearest one, else the primary screen.
QScreen* screenUnderCursor();

}  // namespace tivro::runner
