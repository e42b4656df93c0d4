#pragma once
// Fixtures for the canvas tests: generated pictures, slides and a renderer into QImages.
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include "features/slides/ui/canvas/slide_canvas.h"
#include "features/slides/ui/canvas/slide_canvas_media.h"

namespace tivro::test {

// Four vertical stripes, left to right: red, green, blue, yellow.
inline const QColor kStripes[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                                   QColor(255, 255, 0)};
// Writes a striped PNG of `size` into `folder`; returns its path.
QString writeStripedPng(const QString& folder, QSize size = {400, 100});

// Decoding at once, no fades, no thumbnail service: what a test can draw in one go.
SlideCanvasServices testServices();
SlideCanvasMediaOptions immediateOptions();

// The canvas painted into a transparent ARGB32 picture of `size`.
QImage renderCanvas(const SlideCanvasInputs& inputs, QSize size = {320, 180},
                    SlideCanvasMedia* media = nullptr);

Slide slideWith(QList<SlideElement> elements, qint64 backgroundColor = 0xFF000000);
TextSlideElement textBox(const QString& id, const QString& text, SlideRect rect, double fontSize = 56);

// Whether two colours differ by at most `tolerance` in every channel (alpha included).
bool closeTo(QColor actual, QColor expected, int tolerance = 24);
// Any pixel of `image` in `area` for which `test` holds.
bool anyPixel(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test);

}  // namespace tivro::test
