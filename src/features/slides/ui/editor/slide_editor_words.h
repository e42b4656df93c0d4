#pragma once
// The holder through which words mode of the slide editor reaches the songs feature.
#include "platform/state/state.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace tivro {

// What words mode needs of the songs feature: the song presentation that owns a deck, a flush
// of its pending word edits, and its words view. The songs feature provides them by overriding
// this holder; without that no deck is a song.
struct SlideEditorWords {
  std::function<std::optional<QString>(const QString& deckId)> songPresentationId{};
  // Calls `changed` when the answer of songPresentationId for the deck changes (the library's
  // song list arrives after the editor opens).
  std::function<ProviderSubscription(ProviderContainer& container, const QString& deckId, std::function<void()> changed)>
      watchSongPresentation{};
  std::function<QCoro::Task<>(QString presentationId)> flushSong{};
  std::function<QWidget*(ProviderContainer& container, const QString& presentationId, const QString& deckId)>
      wordsPanel{};
};
extern const Provider<SlideEditorWords> slideEditorWordsProvider;

}  // namespace tivro
