#pragma once
// Templates: a deck whose first slide gives other slides their background, text box styles and
// fixed pieces. Pure functions; storing is the repository's.
#include <QString>
#include <optional>

#include "features/slides/models/slide.h"

namespace tivro {

inline const QString kSlideTemplateDeckPrefix = QStringLiteral("slide_template_");
inline const QString kTemplatePiecePrefix = QStringLiteral("tpl_");

bool isSlideTemplateDeckId(const QString& deckId);

// The slide with the template's background, pieces and text box styles; its own texts and the
// elements not linked to the template are kept.
Slide applySlideTemplate(const Slide& slide, const Slide& templateSlide, const QString& templateId);
// A new slide following the template: one text box per template box.
Slide slideFromTemplate(const Slide& templateSlide, const QString& templateId, const std::optional<QString>& title,
                        qint64 order);
// Re-keys the copy's template pieces to its own id, so it still follows its template.
Slide keepTemplatePieces(const Slide& copy, const Slide& source);
// A copy of the deck with new slide and element ids, orders 0..n-1.
SlideDeck copyDeck(const SlideDeck& deck, const QString& newId, const QString& newName);
// The built-in blank template slide.
Slide blankSlideTemplate(const QString& name, const QString& slideId);

// The JSON text of the slide's background and elements.
QString look(const Slide& slide);
bool sameTemplateLook(const Slide& a, const Slide& b);
bool slideFollowsTemplate(const Slide& slide, const Slide& templateSlide);

}  // namespace tivro
