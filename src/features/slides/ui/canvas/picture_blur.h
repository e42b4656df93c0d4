#pragma once
#include <QImage>

namespace tivro {

// Blurs a premultiplied ARGB32 picture in place, close to a Gaussian of `sigma` pixels (three
// box passes each way). Pixels past the edges count as transparent.
void blurPicture(QImage& image, double sigma);

}  // namespace tivro
