#pragma once
// A slide held by the runtime and the outputs without copying it: one staged or live slide is
// read by many panels, windows and the engine at once, and never changed after it is made.
#include <memory>
#include <vector>

#include "features/slides/models/slide.h"

namespace tivro {

using SharedSlide = std::shared_ptr<const Slide>;

inline SharedSlide shareSlide(Slide slide) { return std::make_shared<const Slide>(std::move(slide)); }

// By value: two holders of equal slides are the same slide; none equals only none.
inline bool sameSlide(const SharedSlide& a, const SharedSlide& b) {
  return a == b || (a && b && *a == *b);
}

inline bool sameSlides(const std::vector<SharedSlide>& a, const std::vector<SharedSlide>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!sameSlide(a[i], b[i])) return false;
  return true;
}

}  // namespace tivro
