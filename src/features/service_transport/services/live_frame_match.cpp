#include "features/service_transport/services/live_frame_match.h"

#include <atomic>

namespace tivro {
namespace {

std::atomic<quint64> retriggerCounter{1};

QString dumpedJson(const nlohmann::ordered_json& value) {
  try {
    return QString::fromStdString(value.dump());
  } catch (const nlohmann::json::exception&) {
    // Invalid UTF-8 in a string: its text form with the bad bytes replaced.
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
}

}  // namespace

QString jsonSignature(const std::optional<nlohmann::ordered_json>& value) {
  return value ? dumpedJson(*value) : QString();
}

QString jsonListSignature(const std::vector<nlohmann::ordered_json>& values) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const auto& value : values) array.push_back(value);
  return dumpedJson(array);
}

bool matchesLiveFrame(const PresentationFrame* current, const PresentationFrame& candidate) {
  if (!current) return false;
  return current->slideId == candidate.slideId && current->presentationId == candidate.presentationId &&
         current->deckId == candidate.deckId && current->title == candidate.title &&
         current->subtitle == candidate.subtitle && current->body == candidate.body &&
         jsonSignature(std::optional(current->slide)) == jsonSignature(std::optional(candidate.slide)) &&
         jsonListSignature(current->preloadSlides) == jsonListSignature(candidate.preloadSlides);
}

QString freshActivationToken(const Clock& clock) {
  const quint64 count = retriggerCounter.fetch_add(1);
  return QString::number(clock.nowUs()) + QLatin1Char(':') + QString::number(count);
}

}  // namespace tivro
