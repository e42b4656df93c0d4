#pragma once
// Reads a ProPresenter 7 presentation (.pro bytes) into the import model: slides in play order
// with their text, shapes, media, backgrounds and notes, groups, arrangements, credits and the
// presentation's transition. What cannot be carried over becomes a warning.
#include <QByteArrayView>
#include <cmath>

#include "tivro_propresenter/src/model/pp_model.h"

namespace rv::data {
class Color;
class URL;
}  // namespace rv::data

namespace tivro {

// Throws PpFormatException for bytes that are no ProPresenter 7 presentation.
PpPresentation readPp7Presentation(QByteArrayView bytes);

quint32 argbOf(const rv::data::Color& color);
PpMediaRef mediaRefOf(const rv::data::URL& url);
PpTransition transitionOf(const QString& effectName, double duration);

// A number from a file that is NaN or infinite reads as the field's default.
inline double ppFinite(double value, double fallback = 0) { return std::isfinite(value) ? value : fallback; }

QString ppSha1Hex(QByteArrayView bytes);

}  // namespace tivro
