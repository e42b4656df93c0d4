/*
 * Compares frames field by field, with the slides going through sameSlide and sameSlides, and
 * copies them with changes. A field added to the frame must be added to the comparison by hand, or
 * differences in it go unnoticed.
 */
#include "features/presentation_runtime/models/presentation_frame.h"

namespace tivro {

bool PresentationFrame::operator==(const PresentationFrame& other) const {
  return title == other.title && body == other.body && subtitle == other.subtitle && slideId == other.slideId &&
         presentationId == other.presentationId && deckId == other.deckId && sameSlide(slide, other.slide) &&
         sameSlides(preloadSlides, other.preloadSlides) && activationToken == other.activationToken;
}

PresentationFrame PresentationFrame::copyWith(const PresentationFrameChanges& changes) const {
  PresentationFrame next = *this;
  if (changes.activationToken) next.activationToken = *changes.activationToken;
  return next;
}

}  // namespace tivro
