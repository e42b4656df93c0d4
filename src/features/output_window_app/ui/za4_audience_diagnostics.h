#pragma once
// The audience output's diagnostics overlay: a dashed title-safe frame, a chip naming the output
// and a card with the display, frame rate, dropped frames, the layers on screen and the renderer.
// Laid out in a 1920-wide design space scaled to the output's width; it takes no input.
#include <QColor>
#include <QRectF>

#include "features/output_window_app/audience_diagnostics.h"

class QPainter;

namespace tivro {

struct Za4Colors;

struct Za4AudienceDiagnostics {
  // `colors`: the window's theme palette (the light one when the window has none).
  static void paint(QPainter& painter, const QRectF& box, const AudienceDiagnosticsData& data,
                    const Za4Colors& colors);
};

}  // namespace tivro
