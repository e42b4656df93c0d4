#pragma once
// The open presentation's song, the arrangement in force and the cue order of the open deck.
#include <QList>

#include "features/live_inputs/live_inputs.h"
#include "features/songs/models/song_slots.h"

namespace tivro {

// The song stored with the open presentation; none when it has none.
extern const Provider<std::optional<Song>> activeSongSourceProvider;

// The active playlist entry's arrangement when it chose one, else the song's default.
extern const Provider<std::optional<QString>> activeArrangementIdProvider;

// The song reduced to the open deck's slides (unreduced while the deck is not loaded).
extern const Provider<std::optional<Song>> activeSongProvider;

// The cue order of the open deck; empty while no deck is loaded.
extern const Provider<QList<SongSlot>> activeSongSlotsProvider;

}  // namespace tivro
