#pragma once
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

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
  nlohmann::ordered_json slide = nlohmann::ordered_json::object();  // as Slide::toJson wrote it
  std::vector<nlohmann::ordered_json> preloadSlides{};              // the slides that follow
  QString activationToken{};  // new for each activation; empty while only staged

  bool operator==(const PresentationFrame&) const = default;

  PresentationFrame copyWith(const PresentationFrameChanges& changes) const;
};

}  // namespace tivro
