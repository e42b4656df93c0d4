#pragma once
// Monitor arithmetic of the runner's window channels, in physical pixels, kept apart from the
// toolkit so the rules can be checked for any monitor layout.
#include "runner/placement_record.h"

#include <QSizeF>
#include <optional>
#include <vector>

namespace tivro::runner {

struct Monitor {
  PixelRect bounds;
  PixelRect workArea;
  int dpi = 96;  // 96 is 100 % scale
  bool primary = false;

  bool operator==(const Monitor&) const = default;
};

// The bounding box of all monitors.
PixelRect virtualScreen(const std::vector<Monitor>& monitors);

// The primary monitor's work-area offset from its bounds; (0, 0) without a primary monitor.
struct PixelOffset {
  qint32 x = 0;
  qint32 y = 0;
  bool operator==(const PixelOffset&) const = default;
};
PixelOffset workAreaOffset(const std::vector<Monitor>& monitors);

// The screen rectangle of a record's normal rectangle, or none when it is empty, larger than
// the virtual screen, or leaves the 32-bit range once the work-area offset is added.
std::optional<PixelRect> placementScreenRect(const PlacementRecord& record, qint32 virtualWidth,
                                             qint32 virtualHeight, PixelOffset offset);

// Whether the rectangle overlaps some monitor's work area by at least 160 by 120 logical
// pixels at that monitor's scale.
bool overlapsSomeWorkArea(const PixelRect& rect, const std::vector<Monitor>& monitors);

// `logicalSize` scaled to `dpi`, limited to the work area, centred in it (remainders dropped).
PixelRect centredRect(QSizeF logicalSize, const PixelRect& workArea, int dpi);

// The launch window: 560 by 340 logical pixels, centred in the work area.
PixelRect launchRect(const PixelRect& workArea, int dpi);

// Nearest integer, halves away from zero, as 64 bits.
qint64 roundHalfAway(double value);

}  // namespace tivro::runner
