#pragma once
// Slides turned into presentation frames, and the small texts the transport, the stage scene
// and the shell share.
#include <QList>
#include <QString>
#include <optional>

#include "features/presentation_runtime/models/presentation_frame.h"
#include "features/slides/models/slide.h"

namespace tivro {

// The deck's slides by ascending order.
QList<Slide> buildOrderedSlides(const SlideDeck& deck);

// The trimmed text of the first text element that has any; "(No text content)" otherwise.
QString slideBodySummary(const Slide& slide);

// Up to three slides after the first with `slideId`; empty when it is not in the list.
QList<Slide> buildPreloadSlides(const QString& slideId, const QList<Slide>& slidesInCueOrder);

struct PresentationFrameOptions {
  QString activationToken{};
  // When given (even empty) replaces the default: the slides after this one in the list.
  std::optional<QList<Slide>> preloadSlides{};
};

PresentationFrame buildPresentationFrame(const std::optional<QString>& deckId,
                                         const QList<Slide>& slidesInCueOrder,
                                         const std::optional<QString>& presentationId,
                                         const Slide& slide,
                                         const PresentationFrameOptions& options = {});

// "None" without an id, "Unavailable" when no slide has it, else "3/5 • Name".
QString describeSlidePosition(const QList<Slide>& slides, const std::optional<QString>& slideId);

}  // namespace tivro
