#pragma once
// Plain text on output layers drawn: the style's lines (models/output_text_style.h) at fixed
// line heights, with a line cap and an ellipsis.
#include <QRectF>
#include <QString>

#include "features/output_management/models/output_text_style.h"

class QPainter;

namespace tivro {

// Draws from the top of `box`, clipped to it; the last line that fits (or the style's
// `maxLines`) ends with an ellipsis when text is left over. Answers the height used.
double paintOutputText(QPainter& painter, const QRectF& box, const QString& text, const OutputTextStyle& style);

}  // namespace tivro
