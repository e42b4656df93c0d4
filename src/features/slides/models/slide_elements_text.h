#pragma once
// The elements a slide keeps as one JSON array of element objects.
#include <QList>
#include <QStringView>
#include <optional>

#include "features/slides/models/slide_element.h"

namespace tivro {

// Every object of the array as an element; anything that is not a JSON array, or an element
// with a value of the wrong type, gives no elements. Text boxes written the way this program
// writes them are read straight from the text; the rest through the JSON reader, with the same
// result.
QList<SlideElement> readSlideElementsText(QStringView text);

// The JSON reader alone.
QList<SlideElement> parseSlideElementsText(QStringView text);

// The direct reading alone: none when the text holds anything it leaves to the JSON reader
// (another kind, an unknown or repeated key, a missing id, a value of the wrong type, an
// escaped code point, a number it does not read exactly).
std::optional<QList<SlideElement>> readPlainTextBoxes(QStringView text);

}  // namespace tivro
