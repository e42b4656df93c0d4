/*
 * Compares two frames by content and makes activation tokens that differ even when the content
 * does not.
 */
#include "features/service_transport/services/live_frame_match.h"

#include <atomic>

namespace tivro {
namespace {

std::atomic<quint64> retriggerCounter{1};

}  // namespace

bool matchesLiveFrame(const PresentationFrame* current, const PresentationFrame& candidate) {
  if (!current) return false;
  return current->slideId == candidate.slideId && current->presentationId == candidate.presentationId &&
         current->deckId == candidate.deckId && current->title == candidate.title &&
         current->subtitle == candidate.subtitle && current->body == candidate.body &&
         sameSlide(current->slide, candidate.slide) && sameSlides(current->preloadSlides, candidate.preloadSlides);
}

QString freshActivationToken(const Clock& clock) {
  // fetch_add returns the value before adding, so the first token ends in ":1"; two calls within
  // the same microsecond still differ by this count.
  const quint64 count = retriggerCounter.fetch_add(1);
  return QString::number(clock.nowUs()) + QLatin1Char(':') + QString::number(count);
}

}  // namespace tivro
