#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "features/slides/models/shared_slide.h"

namespace tivro {

struct PresentationFrameChanges {
  std::optional<QString> activationToken{};
};

// One staged or live slide, with everything an output needs to show it.
struct PresentationFrame {
  QString title{};     // the slide's name
  QString body{};      // one-line summary of its text
  QString subtitle{};  // "Slide <order + 1>", or "Black frame"
  QString slideId{};
  std::optional<QString> presentationId{};
  std::optional<QString> deckId{};
  SharedSlide slide{};                     // none only for a frame that was never given one
  std::vector<SharedSlide> preloadSlides{};  // the slides that follow
  QString activationToken{};  // new for each activation; empty while only staged

  // The slides by value, as the other fields.
  bool operator==(const PresentationFrame& other) const;

  PresentationFrame copyWith(const PresentationFrameChanges& changes) const;
};

}  // namespace tivro
