#pragma once
// Soft shadows under floating panels and the frosted backdrop behind glass: both are blurred
// images, computed once per size and cached, never per frame.
#include <QImage>
#include <QMargins>
#include <QRectF>
#include <vector>

#include "ui/za4/za4_theme.h"

class QPainter;

namespace tivro {

// How far the shadows reach beyond the shape on each side, in px (already scaled).
QMargins za4ShadowMargins(const std::vector<Za4Shadow>& shadows, double scale = 1.0);

// Paints `shadows` (blur and offset in unscaled px, multiplied by `scale`) of a rounded
// rectangle `shape` with corner `radius`.
void za4PaintShadow(QPainter& painter, const QRectF& shape, double radius,
                    const std::vector<Za4Shadow>& shadows, double scale = 1.0);

// The blurred image of one shadow of a rounded rectangle of `shape` px, as large as the shape
// and the shadow's reach (blur and spread) on every side, before its offset.
QImage za4ShadowImage(const QSize& shape, double radius, const Za4Shadow& shadow, double scale = 1.0);

// A Gaussian-looking blur of `image` with standard deviation `sigma` (px of `image`): three
// box passes. Returns ARGB32 premultiplied.
QImage za4BlurImage(const QImage& image, double sigma);

// The frosted form of a backdrop: downscaled by `factor`, blurred so that the result, drawn
// back at full size, looks like a blur of `sigma` px.
QImage za4FrostedBackdrop(const QImage& backdrop, double sigma, int factor = 4);

}  // namespace tivro
