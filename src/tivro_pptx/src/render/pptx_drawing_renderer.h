#pragma once
// Paints a PptxDrawing into a picture of a given pixel size. QPainter on a QImage is safe off
// the UI thread, so the PNG is painted and encoded on a worker.
#include "tivro_pptx/src/model/pptx_drawing.h"

#include <QCoroTask>
#include <QImage>

namespace tivro {

// The fill colour as a DrawingML path fill mode shades it ("darken", "lightenLess", ...).
quint32 shadeFill(quint32 argb, const QString& fillMode);

// Paints on the calling thread. Throws std::invalid_argument for a size or box without area.
QImage paintPptxDrawing(const PptxDrawing& drawing, int width, int height);

// The PNG bytes of the drawing painted at width x height pixels. Fails with
// std::invalid_argument for a bad size or box and std::runtime_error when encoding fails.
QCoro::Task<QByteArray> renderPptxDrawingPng(std::shared_ptr<const PptxDrawing> drawing, int width, int height);

}  // namespace tivro
