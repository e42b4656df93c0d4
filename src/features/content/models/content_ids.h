#pragma once
#include <QString>

namespace tivro {

// prefix + "_" + epoch milliseconds + "_" + 8 lower-case hex digits of a random 32-bit draw.
QString generateContentId(const QString& prefix);

// Decks the program keeps for itself: never listed, counted or recorded as recent.
bool isUnlistedDeckId(const QString& deckId);

inline const QString kTransientScriptureDeckId = QStringLiteral("transient_scripture_deck");
// Names the transient deck in the workflow; no presentation row has it.
inline const QString kTransientScripturePresentationId = QStringLiteral("transient_scripture_presentation");

}  // namespace tivro
