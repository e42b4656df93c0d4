#pragma once
// The inputs the service transport and the output scenes take from the service workflow, the
// slides repository, the content library and the settings, so that the transport and the scenes
// read them in one way.
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/slides/models/slide.h"
#include "features/songs/models/song.h"
#include "shared/settings/presentation_transition.h"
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
  // Completes once every deck change stored before the call has reached the decks' watches.
  virtual QCoro::Task<> published();
};

OpenPresentation openPresentationOf(Ref& ref);
std::shared_ptr<DeckReader> deckReaderOf(Ref& ref);
std::optional<SlideDeck> openDeckOf(Ref& ref);
std::optional<Song> openSongSourceOf(Ref& ref);
std::optional<QString> activeEntryArrangementIdOf(Ref& ref);
bool songCopyrightEnabledOf(Ref& ref);
bool boothAppearanceOf(Ref& ref);

// What the service workflow has open.
extern const Provider<OpenPresentation> openPresentationProvider;

// The open library's slides; none until a library is open.
extern const Provider<std::shared_ptr<DeckReader>> deckReaderProvider;

// The open deck's latest value; none before the first one arrives or with nothing open.
extern const Provider<std::optional<SlideDeck>> openDeckProvider;

// The song stored with the open presentation, unreduced.
extern const Provider<std::optional<Song>> openSongSourceProvider;

// The arrangement chosen by the active playlist entry (an empty text asks for the master order);
// none when there is no entry or it chose none.
extern const Provider<std::optional<QString>> activeEntryArrangementIdProvider;

// The presentation settings' switch for the copyright line of a song's last slot.
extern const Provider<bool> songCopyrightEnabledProvider;

// Whether the booth appearance is in force.
extern const Provider<bool> boothAppearanceProvider;

}  // namespace tivro
