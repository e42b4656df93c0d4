// Where the regions of a stage layout sit when the operator has not placed them.
#include "shared/settings/stage_display_settings.h"

namespace tivro {
namespace {

using R = StageCanvasRegion;
using P = StageLayoutPreset;

// Pixels of the 1920 by 1080 reference stage.
StageRegionGeometry px(double x, double y, double w, double h) { return {x / 1920, y / 1080, w / 1920, h / 1080}; }

// The layout a settings object falls back to before it is filled with the ZA4 places.
StageRegionGeometry defaultGeometryFor(P preset, R region) {
  // The first switch settles the six regions whose place is the same for each preset; current,
  // next, status, clock and timer break out to the second one.
  switch (region) {
    case R::title: return {0.03, 0.03, 0.34, 0.07};
    case R::progress: return {0.03, 0.92, 0.54, 0.05};
    case R::message: return {0.033, 0.837, 0.933, 0.104};
    case R::notes: return {0.633, 0.574, 0.333, 0.167};
    case R::groupName: return {0.633, 0.756, 0.333, 0.067};
    case R::video: return {0.633, 0.574, 0.25, 0.25};
    default: break;
  }
  const bool band = preset == P::currentNext;
  const bool lyrics = preset == P::currentOnly;
  switch (region) {
    case R::current:
      // The columns follow from the numbers: for currentNext, current ends at 0.025 + 0.45 = 0.475
      // and next starts at 0.525, side by side. For presenter both start at x 0.025, with current
      // ending at 0.49 and next below it at 0.57.
      return band ? StageRegionGeometry{0.025, 0.08, 0.45, 0.56}
                  : lyrics ? StageRegionGeometry{0.03, 0.08, 0.94, 0.64} : StageRegionGeometry{0.025, 0.06, 0.58, 0.43};
    case R::next:
      return band ? StageRegionGeometry{0.525, 0.08, 0.45, 0.56}
                  : lyrics ? StageRegionGeometry{0.23, 0.76, 0.54, 0.13} : StageRegionGeometry{0.025, 0.57, 0.58, 0.23};
    case R::status:
      return band ? StageRegionGeometry{0.43, 0.02, 0.14, 0.055}
                  : lyrics ? StageRegionGeometry{0.42, 0.02, 0.16, 0.055} : StageRegionGeometry{0.68, 0.08, 0.22, 0.08};
    case R::clock:
      return band ? StageRegionGeometry{0.525, 0.72, 0.45, 0.13}
                  : lyrics ? StageRegionGeometry{0.76, 0.02, 0.21, 0.085} : StageRegionGeometry{0.64, 0.46, 0.32, 0.13};
    // Only the timer gets here, since the other regions have returned by now. As a default it
    // would also take a newly added region without any notice.
    default:
      return band ? StageRegionGeometry{0.025, 0.72, 0.45, 0.13}
                  : lyrics ? StageRegionGeometry{0.23, 0.78, 0.54, 0.12} : StageRegionGeometry{0.64, 0.66, 0.32, 0.13};
  }
}

}  // namespace

// Places are written in reference pixels and turned into fractions by px, so a width of 480
// becomes 480 / 1920 = 0.25. The preset changes only the heights of current and next.
StageRegionGeometry za4Geometry(StageLayoutPreset preset, StageCanvasRegion region) {
  switch (region) {
    case R::title: return px(1216, 700, 640, 48);
    // Current and next share a column that ends at 784. With a height of 280 current ends at 344,
    // 12 pixels above next at 356; currentNext then stretches next by 428 to 784. For currentOnly,
    // current takes the full 720 itself and so covers the place of next.
    case R::current: return px(64, 64, 1104, preset == P::currentOnly ? 720 : 280);
    case R::next: return px(64, 356, 1104, preset == P::currentNext ? 428 : 112);
    case R::status: return px(1216, 636, 640, 48);
    case R::clock: return px(1216, 64, 640, 168);
    case R::timer: return px(1216, 268, 640, 336);
    case R::progress: return px(64, 816, 1104, 56);
    case R::message: return px(64, 904, 1792, 112);
    case R::notes: return px(1216, 620, 640, 180);
    case R::groupName: return px(1216, 816, 640, 72);
    case R::video: break;
  }
  return px(1216, 620, 480, 270);
}

// Casting const away is sound here because this overload runs only on a non-const object. It keeps
// the region-to-member mapping in one place.
std::optional<StageRegionGeometry>& StageDisplaySettings::geometryField(StageCanvasRegion region) {
  return const_cast<std::optional<StageRegionGeometry>&>(std::as_const(*this).geometryField(region));
}

// A region without its own case would end up sharing the video rectangle, for reading and writing
// alike.
const std::optional<StageRegionGeometry>& StageDisplaySettings::geometryField(StageCanvasRegion region) const {
  switch (region) {
    case R::title: return titleGeometry;
    case R::current: return currentGeometry;
    case R::next: return nextGeometry;
    case R::status: return statusGeometry;
    case R::clock: return clockGeometry;
    case R::timer: return timerGeometry;
    case R::progress: return progressGeometry;
    case R::message: return messageGeometry;
    case R::notes: return notesGeometry;
    case R::groupName: return groupNameGeometry;
    case R::video: break;
  }
  return videoGeometry;
}

// The fallback is the classic table, not the ZA4 one, so an unplaced region can move once
// withZa4Defaults has filled it.
StageRegionGeometry StageDisplaySettings::geometryFor(StageCanvasRegion region) const {
  const std::optional<StageRegionGeometry>& stored = geometryField(region);
  return stored ? *stored : defaultGeometryFor(layoutPreset, region);
}

StageRegionGeometry StageDisplaySettings::za4DefaultGeometry(StageCanvasRegion region) const {
  return za4Geometry(layoutPreset, region);
}

StageDisplaySettings StageDisplaySettings::withZa4Defaults() const {
  StageDisplaySettings s = *this;
  // Only empty rectangles are filled. From then on they count as stored, so a later change of
  // preset no longer moves them.
  for (StageCanvasRegion region : kStageCanvasRegions)
    if (!s.geometryField(region)) s.geometryField(region) = za4Geometry(layoutPreset, region);
  return s;
}

StageDisplaySettings StageDisplaySettings::updateGeometry(StageCanvasRegion region,
                                                          const StageRegionGeometry& geometry) const {
  StageDisplaySettings s = *this;
  // Clamping happens before storing, so callers may pass a raw drag result.
  s.geometryField(region) = geometry.clamp();
  return s;
}

}  // namespace tivro
