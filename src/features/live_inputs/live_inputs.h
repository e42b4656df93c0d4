#pragma once
// The inputs the service transport and the output scenes take from the service workflow, the
// slides repository, the content library and the settings. Each is one holder here, so that
// the transport and the scenes read them in one way whichever part of the program fills them.
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/slides/models/slide.h"
#include "features/songs/models/song.h"
#include "features/transitions/models/presentation_transition.h"
#include "platform/state/state.h"

namespace tivro {

// The presentation open in the show workspace; `isOpen` false for the empty reference.
struct OpenPresentation {
  bool isOpen = false;
  QString id{};
  QString deckId{};
  QString title{};
  PresentationTransition transition{};

  bool operator==(const OpenPresentation&) const = default;
};

// Reads one deck as stored now; none when it does not exist. Failures reach the caller.
class DeckReader {
 public:
  virtual ~DeckReader();
  virtual QCoro::Task<std::optional<SlideDeck>> getDeck(QString deckId) = 0;
};

inline const auto openPresentationProvider =
    StateProvider<OpenPresentation>([](Ref&) { return OpenPresentation{}; }, {.name = "openPresentation"});

// None until a library is open.
inline const auto deckReaderProvider = Provider<std::shared_ptr<DeckReader>>(
    [](Ref&) { return std::shared_ptr<DeckReader>(); }, {.name = "deckReader"});

// The open deck's latest value; none before the first one arrives or with nothing open.
inline const auto openDeckProvider =
    StateProvider<std::optional<SlideDeck>>([](Ref&) { return std::optional<SlideDeck>(); }, {.name = "openDeck"});

// The song stored with the open presentation, unreduced.
inline const auto openSongSourceProvider =
    StateProvider<std::optional<Song>>([](Ref&) { return std::optional<Song>(); }, {.name = "openSongSource"});

// The arrangement chosen by the active playlist entry (an empty text asks for the master order);
// none when there is no entry or it chose none.
inline const auto activeEntryArrangementIdProvider = StateProvider<std::optional<QString>>(
    [](Ref&) { return std::optional<QString>(); }, {.name = "activeEntryArrangementId"});

// The presentation settings' switch for the copyright line of a song's last slot.
inline const auto songCopyrightEnabledProvider =
    StateProvider<bool>([](Ref&) { return false; }, {.name = "songCopyrightEnabled"});

// Whether the booth appearance is in force.
inline const auto boothAppearanceProvider =
    StateProvider<bool>([](Ref&) { return false; }, {.name = "boothAppearance"});

}  // namespace tivro
