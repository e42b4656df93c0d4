#pragma once
// The elements the editor's insert commands add, with their defaults and fresh ids.
#include "features/slides/models/slide_element.h"

#include <QString>

namespace tivro {

TextSlideElement newSlideTextElement();
ShapeSlideElement newSlideShapeElement();
ImageSlideElement newSlideImageElement(const QString& path, const SlideRect& rect);
VideoSlideElement newSlideVideoElement(const QString& path);

// A centred box taking 62 % of the slide's limiting side with the picture's aspect; the
// fallback box when the file is missing, unreadable or has no height.
SlideRect defaultImageRectForPath(const QString& path, double slideAspectRatio);

}  // namespace tivro
