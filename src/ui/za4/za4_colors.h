#pragma once
// The kit's colour tokens: one constant palette per appearance. Widgets never copy or edit a
// palette; a theme points at one of the three constants. Colours are ARGB.
#include <QColor>

#include "platform/look/palette.h"

namespace tivro {

inline QColor za4Color(quint32 argb) { return QColor::fromRgba(argb); }

// The contrast ratio of two opaque colours, 1 to 21 (relative luminance, as accessibility
// guidelines measure it), and the least the kit allows between text and what it lies on.
double za4ContrastRatio(QColor a, QColor b);
inline constexpr double za4MinimumTextContrast = 4.5;

}  // namespace tivro
