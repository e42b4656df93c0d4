/*
 * Works out window rectangles from monitor data, in physical pixels and without touching any
 * window. A stored placement goes through placementScreenRect, which shifts it by the offset from
 * workAreaOffset, and overlapsSomeWorkArea can then tell whether enough of the result is
 * reachable. centredRect needs no stored placement, only a work area and a scale. Nothing is kept
 * between calls.
 */
#include "runner/desktop_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tivro::runner {
namespace {

// A dpi of 0 counts as 100 % scale; used as it is, it would make the required overlap and the
// centred size zero.
int effectiveDpi(int dpi) { return dpi == 0 ? 96 : dpi; }

bool fitsInt32(qint64 v) {
  return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

}  // namespace

qint64 roundHalfAway(double value) { return qint64(std::round(value)); }

PixelRect virtualScreen(const std::vector<Monitor>& monitors) {
  if (monitors.empty()) return {};
  // Starts from a real monitor, since an all-zero box would pull the origin in even when no
  // monitor touches it.
  PixelRect box = monitors.front().bounds;
  for (const Monitor& m : monitors) {
    box.left = std::min(box.left, m.bounds.left);
    box.top = std::min(box.top, m.bounds.top);
    box.right = std::max(box.right, m.bounds.right);
    box.bottom = std::max(box.bottom, m.bounds.bottom);
  }
  return box;
}

PixelOffset workAreaOffset(const std::vector<Monitor>& monitors) {
  for (const Monitor& m : monitors) {
    if (m.primary) return {m.workArea.left - m.bounds.left, m.workArea.top - m.bounds.top};
  }
  return {};
}

std::optional<PixelRect> placementScreenRect(const PlacementRecord& record, qint32 virtualWidth,
                                             qint32 virtualHeight, PixelOffset offset) {
  const PixelRect& r = record.normal;
  if (r.left >= r.right || r.top >= r.bottom) return std::nullopt;
  // Widened before subtracting: edges at -2,000,000,000 and 2,000,000,000 are 4,000,000,000 apart,
  // more than 32 bits hold.
  if (qint64(r.right) - r.left > virtualWidth || qint64(r.bottom) - r.top > virtualHeight) return std::nullopt;
  const qint64 left = qint64(r.left) + offset.x;
  const qint64 right = qint64(r.right) + offset.x;
  const qint64 top = qint64(r.top) + offset.y;
  const qint64 bottom = qint64(r.bottom) + offset.y;
  if (!fitsInt32(left) || !fitsInt32(right) || !fitsInt32(top) || !fitsInt32(bottom)) return std::nullopt;
  return PixelRect{qint32(left), qint32(top), qint32(right), qint32(bottom)};
}

bool overlapsSomeWorkArea(const PixelRect& rect, const std::vector<Monitor>& monitors) {
  for (const Monitor& m : monitors) {
    const int dpi = effectiveDpi(m.dpi);
    // At 144 dpi this asks for 240 by 180 physical pixels.
    const qint64 needWidth = roundHalfAway(dpi * 160.0 / 96.0);
    const qint64 needHeight = roundHalfAway(dpi * 120.0 / 96.0);
    // Negative when the two lie apart, which fails the test below. Each monitor is judged alone,
    // so parts on two monitors are not added up.
    const qint64 overlapWidth = qint64(std::min(rect.right, m.workArea.right)) - std::max(rect.left, m.workArea.left);
    const qint64 overlapHeight = qint64(std::min(rect.bottom, m.workArea.bottom)) - std::max(rect.top, m.workArea.top);
    if (overlapWidth >= needWidth && overlapHeight >= needHeight) return true;
  }
  return false;
}

PixelRect centredRect(QSizeF logicalSize, const PixelRect& workArea, int dpi) {
  const int d = effectiveDpi(dpi);
  const qint64 workWidth = workArea.width();
  const qint64 workHeight = workArea.height();
  // For 560 by 340 at 144 dpi in a 1920 by 1040 work area at (0, 0), the size is 840 by 510 and
  // the corner (540, 265).
  const qint64 width = std::min(roundHalfAway(logicalSize.width() * d / 96.0), workWidth);
  const qint64 height = std::min(roundHalfAway(logicalSize.height() * d / 96.0), workHeight);
  const qint64 left = workArea.left + (workWidth - width) / 2;
  const qint64 top = workArea.top + (workHeight - height) / 2;
  return PixelRect{qint32(left), qint32(top), qint32(left + width), qint32(top + height)};
}

PixelRect launchRect(const PixelRect& workArea, int dpi) { return centredRect(QSizeF(560, 340), workArea, dpi); }

}  // namespace tivro::runner
