/*
 * Turns sigma into three box radii, then slides a running-sum window along the rows and columns
 * once per radius, so the work per pixel does not grow with sigma. The passes share one scratch
 * buffer, which holds the unblurred line while its pixels are overwritten.
 */
#include "features/slides/ui/canvas/picture_blur.h"

#include <array>
#include <cmath>
#include <vector>

namespace tivro {

namespace {

// Three box widths whose repeated average approximates a Gaussian of sigma.
std::array<int, 3> boxRadii(double sigma) {
  // Widths are odd so that a box centres on a pixel. For sigma 2 the ideal is sqrt(17), about 4.1,
  // giving widths 3 and 5; m is 1.5, rounds to 2, and the radii are 1, 1, 2.
  const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
  int lower = int(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = (12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4.0 * lower - 4);
  const int useLower = int(std::lround(m));
  std::array<int, 3> radii{};
  for (int i = 0; i < 3; ++i) radii[size_t(i)] = ((i < useLower ? lower : upper) - 1) / 2;
  return radii;
}

// One box pass along a line of `count` pixels, `step` apart (in uint32 units).
void boxLine(quint32* line, int count, int step, int radius, std::vector<quint32>& scratch) {
  if (radius <= 0 || count <= 1) return;
  scratch.resize(size_t(count));
  for (int i = 0; i < count; ++i) scratch[size_t(i)] = line[i * step];
  const int width = 2 * radius + 1;
  quint32 sum[4] = {0, 0, 0, 0};
  auto add = [&](int index, int sign) {
    if (index < 0 || index >= count) return;
    const quint32 p = scratch[size_t(index)];
    // A sign of -1 wraps in unsigned arithmetic, yet the sum stays right because a pixel is
    // removed only after it was added.
    for (int c = 0; c < 4; ++c) sum[c] += quint32(sign) * ((p >> (8 * c)) & 0xFF);
  };
  for (int i = -radius; i <= radius; ++i) add(i, 1);
  for (int i = 0; i < count; ++i) {
    quint32 out = 0;
    for (int c = 0; c < 4; ++c) out |= ((sum[c] + width / 2) / width) << (8 * c);
    line[i * step] = out;
    add(i - radius, -1);
    add(i + radius + 1, 1);
  }
}

}  // namespace

void blurPicture(QImage& image, double sigma) {
  // Written as a negation so that a NaN sigma also leaves the picture alone.
  if (!(sigma > 0) || image.isNull()) return;
  if (image.format() != QImage::Format_ARGB32_Premultiplied) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  const int w = image.width();
  const int h = image.height();
  const int stride = int(image.bytesPerLine() / 4);
  // bits() detaches the image, so other copies sharing its pixels keep theirs.
  auto* pixels = reinterpret_cast<quint32*>(image.bits());
  std::vector<quint32> scratch;
  for (int radius : boxRadii(sigma)) {
    for (int y = 0; y < h; ++y) boxLine(pixels + y * stride, w, 1, radius, scratch);
    for (int x = 0; x < w; ++x) boxLine(pixels + x, h, stride, radius, scratch);
  }
}

}  // namespace tivro
