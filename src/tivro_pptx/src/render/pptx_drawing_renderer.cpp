/*
 * Paints a resolved drawing onto a transparent image and, through the coroutine entry point,
 * encodes it as a PNG on a worker thread. Path coordinates share the EMU units of the drawing's
 * box and are scaled to pixels separately across and down. The drawing's paths go down in list
 * order, then its head and tail on top. Both entry points check their arguments first and throw on
 * bad ones.
 */
#include "tivro_pptx/src/render/pptx_drawing_renderer.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent>
#include <cmath>
#include <stdexcept>

namespace tivro {

namespace {

constexpr double emuPerPoint = 12700;

void checkArguments(const PptxDrawing& drawing, int width, int height) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument(QStringLiteral("A drawing needs a positive size, not %1×%2.").arg(width).arg(height).toStdString());
  // The negated comparison also rejects NaN, which "<= 0" would let through into the scale
  // factors.
  if (!(drawing.boxWidthEmu > 0) || !(drawing.boxHeightEmu > 0))
    throw std::invalid_argument("A drawing needs a box with an area.");
}

QPainterPath outline(const ResolvedPath& path, double sx, double sy) {
  QPainterPath out;
  // Qt's default odd-even rule would punch holes where subpaths overlap in the same direction.
  out.setFillRule(Qt::WindingFill);
  for (const PathOp& op : path.ops) {
    std::visit(
        [&](const auto& o) {
          using T = std::decay_t<decltype(o)>;
          if constexpr (std::is_same_v<T, MoveOp>) out.moveTo(o.x * sx, o.y * sy);
          else if constexpr (std::is_same_v<T, LineOp>) out.lineTo(o.x * sx, o.y * sy);
          else if constexpr (std::is_same_v<T, QuadOp>) out.quadTo(o.x1 * sx, o.y1 * sy, o.x * sx, o.y * sy);
          else if constexpr (std::is_same_v<T, CubicOp>)
            out.cubicTo(o.x1 * sx, o.y1 * sy, o.x2 * sx, o.y2 * sy, o.x * sx, o.y * sy);
          else out.closeSubpath();
        },
        op);
  }
  return out;
}

void draw(QPainter& painter, const ResolvedPath& path, std::optional<quint32> fill, std::optional<quint32> stroke,
          double sx, double sy, double strokePx) {
  const QPainterPath shape = outline(path, sx, sy);
  if (path.fill && fill) painter.fillPath(shape, QColor::fromRgba(shadeFill(*fill, path.fillMode)));
  if (path.stroke && stroke) {
    QPen pen(QColor::fromRgba(*stroke), strokePx, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin);
    // SvgMiterJoin bevels a corner whose mitre is longer than the limit (in outline widths)
    // instead of clipping it, as the usual mitre limit does.
    pen.setMiterLimit(4);
    painter.strokePath(shape, pen);
  }
}

QByteArray encodePng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  // The empty array marks a failed write; renderPptxDrawingPng turns it into an exception.
  if (!writer.write(image)) return {};
  return bytes;
}

QByteArray paintAndEncode(std::shared_ptr<const PptxDrawing> drawing, int width, int height) {
  return encodePng(paintPptxDrawing(*drawing, width, height));
}

}  // namespace

// Darkening scales each channel towards 0, lightening shrinks its distance to 255; alpha is kept
// and other modes return the colour unchanged. For a channel of 100, "darken" gives 60 and
// "lighten" gives 255 - 155 * 0.6 = 162.
quint32 shadeFill(quint32 argb, const QString& fillMode) {
  double d = 1.0, l = 1.0;
  if (fillMode == QStringLiteral("darken")) d = 0.6;
  else if (fillMode == QStringLiteral("darkenLess")) d = 0.8;
  else if (fillMode == QStringLiteral("lighten")) l = 0.6;
  else if (fillMode == QStringLiteral("lightenLess")) l = 0.8;
  if (d == 1.0 && l == 1.0) return argb;
  auto shade = [d, l](quint32 c) {
    return quint32(std::clamp(std::round(255 - (255 - double(c) * d) * l), 0.0, 255.0));
  };
  return (argb & 0xFF000000u) | shade((argb >> 16) & 0xFF) << 16 | shade((argb >> 8) & 0xFF) << 8 | shade(argb & 0xFF);
}

QImage paintPptxDrawing(const PptxDrawing& drawing, int width, int height) {
  checkArguments(drawing, width, height);
  const double sx = width / drawing.boxWidthEmu;
  const double sy = height / drawing.boxHeightEmu;
  // Points become EMU, then pixels by the horizontal scale: 2 pt in a box 1270000 EMU wide drawn
  // 200 pixels wide is 25400 * 200 / 1270000 = 4 pixels.
  const double strokePx = drawing.strokeWidthPt * emuPerPoint * sx;
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  for (const ResolvedPath& path : drawing.paths) draw(painter, path, drawing.fill, drawing.stroke, sx, sy, strokePx);
  // Line ends take the stroke colour as their fill too, so without a stroke they are not drawn.
  for (const auto* end : {&drawing.head, &drawing.tail})
    if (*end && drawing.stroke) draw(painter, (*end)->path, drawing.stroke, drawing.stroke, sx, sy, strokePx);
  painter.end();
  return image;
}

QCoro::Task<QByteArray> renderPptxDrawingPng(std::shared_ptr<const PptxDrawing> drawing, int width, int height) {
  checkArguments(*drawing, width, height);
  // The shared pointer is passed by value, so the drawing outlives the worker's use of it.
  const QByteArray png = co_await QtConcurrent::run(&paintAndEncode, drawing, width, height);
  if (png.isEmpty()) throw std::runtime_error("The drawing could not be encoded as a PNG.");
  co_return png;
}

}  // namespace tivro
