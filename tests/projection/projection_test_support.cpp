/*
 * Builds bare slides and text elements for the projection tests, with auto-fit off so that text
 * keeps its font size until a test turns it on.
 */
#include "projection/projection_test_support.h"

#include "features/projection/services/tivro_vovazovor_engine.h"

namespace tivro::test {

Slide plainSlide(const QString& id, qint64 updatedAt) {
  Slide slide;
  slide.id = id;
  slide.updatedAt = updatedAt;
  return slide;
}

TextSlideElement textElement(const QString& id, const QString& text, SlideRect rect) {
  TextSlideElement element;
  element.id = id;
  element.text = text;
  element.rect = rect;
  element.autoFit = false;
  return element;
}

}  // namespace tivro::test
