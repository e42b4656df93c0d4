#pragma once
// The elements a slide keeps as one JSON array of element objects.
#include <QList>
#include <QStringView>
#include <optional>

#include "features/slides/models/slide_element.h"
#include "platform/state/stored_read.h"

namespace tivro {

// The stored elements of a slide, named `key` in what the operator is told: unreadable for text
// that is not JSON, JSON of another kind than a list, or an element with a value of the wrong
// type; blank text and JSON null are no elements. Items that are not objects are skipped.
StoredRead<QList<SlideElement>> readStoredSlideElements(const QString& key, QStringView text);
// The name a slide's stored elements go by in what the operator is told.
QString storedSlideElementsKey(const QString& slideName);

// Every object of the array as an element; what `readStoredSlideElements` finds unreadable gives
// no elements. Text boxes written the way this program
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
