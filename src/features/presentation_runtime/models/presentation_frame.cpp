#include "features/presentation_runtime/models/presentation_frame.h"

namespace tivro {

PresentationFrame PresentationFrame::copyWith(const PresentationFrameChanges& changes) const {
  PresentationFrame next = *this;
  if (changes.activationToken) next.activationToken = *changes.activationToken;
  return next;
}

}  // namespace tivro
