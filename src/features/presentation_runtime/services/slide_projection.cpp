/*
 * Orders a deck's slides, then builds a frame from one slide together with the slides that follow
 * it in a given list. Frames hold slides made by shareSlide, and lookups by id take the first
 * match.
 */
#include "features/presentation_runtime/services/slide_projection.h"

#include <algorithm>

namespace tivro {
namespace {

qsizetype indexOfSlide(const QList<Slide>& slides, const QString& slideId) {
  const auto it =
      std::find_if(slides.begin(), slides.end(), [&](const Slide& s) { return s.id == slideId; });
  return it == slides.end() ? -1 : it - slides.begin();
}

}  // namespace

QList<Slide> buildOrderedSlides(const SlideDeck& deck) {
  // Slides of equal order count as sorted here and keep their places in the stable sort below, so
  // both paths give the same sequence.
  const auto byOrder = [](const Slide& a, const Slide& b) { return a.order < b.order; };
  // Stored decks are kept in order: they are shared as they are, not copied and sorted again.
  if (std::is_sorted(deck.slides.cbegin(), deck.slides.cend(), byOrder)) return deck.slides;
  QList<Slide> slides = deck.slides;
  std::stable_sort(slides.begin(), slides.end(), byOrder);
  return slides;
}

QString slideBodySummary(const Slide& slide) {
  for (const SlideElement& element : slide.elements) {
    if (const auto* text = element.as<TextSlideElement>()) {
      // Text of nothing but spaces is skipped: "  " followed by " Hi " gives "Hi". Line breaks
      // inside the text stay.
      const QString trimmed = text->text.trimmed();
      if (!trimmed.isEmpty()) return trimmed;
    }
  }
  return QStringLiteral("(No text content)");
}

QList<Slide> buildPreloadSlides(const QString& slideId, const QList<Slide>& slidesInCueOrder) {
  const qsizetype index = indexOfSlide(slidesInCueOrder, slideId);
  if (index < 0) return {};
  // mid stops at the end of the list: in five slides, index 3 gives one slide and index 4 none.
  return slidesInCueOrder.mid(index + 1, 3);
}

PresentationFrame buildPresentationFrame(const std::optional<QString>& deckId,
                                         const QList<Slide>& slidesInCueOrder,
                                         const std::optional<QString>& presentationId,
                                         const Slide& slide,
                                         const PresentationFrameOptions& options) {
  PresentationFrame frame;
  frame.title = slide.name;
  frame.body = slideBodySummary(slide);
  // Counts from the slide's stored order, not its place in the list: order 0 reads "Slide 1".
  frame.subtitle = QStringLiteral("Slide %1").arg(slide.order + 1);
  frame.slideId = slide.id;
  frame.presentationId = presentationId;
  frame.deckId = deckId;
  frame.slide = shareSlide(slide);
  // An empty list given in the options still counts as given, so nothing is preloaded.
  const QList<Slide> preload = options.preloadSlides
                                   ? *options.preloadSlides
                                   : buildPreloadSlides(slide.id, slidesInCueOrder);
  frame.preloadSlides.reserve(static_cast<size_t>(preload.size()));
  for (const Slide& next : preload) frame.preloadSlides.push_back(shareSlide(next));
  frame.activationToken = options.activationToken;
  return frame;
}

QString describeSlidePosition(const QList<Slide>& slides, const std::optional<QString>& slideId) {
  if (!slideId) return QStringLiteral("None");
  const qsizetype index = indexOfSlide(slides, *slideId);
  if (index < 0) return QStringLiteral("Unavailable");
  // The number is the place in this list. All three texts go in with one arg call, so a slide name
  // that contains "%1" is not filled in again.
  return QStringLiteral("%1/%2 \u2022 %3")
      .arg(QString::number(index + 1), QString::number(slides.size()), slides[index].name);
}

}  // namespace tivro
