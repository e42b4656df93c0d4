#pragma once
// Fixtures for drawing output scenes: scenes, pictures written at test time and a painter into
// a QImage.
#include <QColor>
#include <QImage>
#include <QString>
#include <functional>

#include "features/output_management/models/managed_output_scene.h"
#include "features/slides/ui/canvas/slide_canvas_media.h"

class QPainter;

namespace tivro::test {

SlideCanvasServices sceneServices();
SlideCanvasMediaOptions sceneMediaOptions();

// An audience scene whose live slide is one colour.
ManagedOutputScene colouredScene(qint64 argb);

// `paint` into an opaque black picture of `size`.
QImage paintInto(QSize size, const std::function<void(QPainter&, const QRectF&)>& paint);

// Writes a one-colour PNG into `folder`.
QString writePng(const QString& folder, QColor color, QSize size = {64, 36});

// Whether two colours differ by at most `tolerance` in every channel.
bool near(QColor actual, QColor expected, int tolerance = 12);
// How many pixels of `image` in `area` pass `test`.
int countPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test);

}  // namespace tivro::test
