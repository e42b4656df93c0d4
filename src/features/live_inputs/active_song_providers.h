#pragma once
// The open presentation's song, the arrangement in force and the cue order of the open deck.
#include <QList>

#include "features/live_inputs/live_inputs.h"
#include "features/songs/models/song_slots.h"

namespace tivro {

// The song stored with the open presentation; none when it has none.
inline const auto activeSongSourceProvider = Provider<std::optional<Song>>(
    [](Ref& ref) { return ref.watch(openSongSourceProvider); }, {.name = "activeSongSource"});

// The active playlist entry's arrangement when it chose one, else the song's default.
inline const auto activeArrangementIdProvider = Provider<std::optional<QString>>(
    [](Ref& ref) -> std::optional<QString> {
      if (auto chosen = ref.watch(activeEntryArrangementIdProvider)) return chosen;
      const std::optional<Song> song = ref.watch(activeSongSourceProvider);
      return song ? song->defaultArrangementId : std::nullopt;
    },
    {.name = "activeArrangementId"});

// The song reduced to the open deck's slides (unreduced while the deck is not loaded).
inline const auto activeSongProvider = Provider<std::optional<Song>>(
    [](Ref& ref) -> std::optional<Song> {
      const std::optional<Song> song = ref.watch(activeSongSourceProvider);
      if (!song) return std::nullopt;
      const std::optional<SlideDeck> deck = ref.watch(openDeckProvider);
      if (!deck) return song;
      QSet<QString> ids;
      for (const Slide& slide : deck->slides) ids.insert(slide.id);
      return song->pruned(ids);
    },
    {.name = "activeSong"});

// The cue order of the open deck; empty while no deck is loaded.
inline const auto activeSongSlotsProvider = Provider<QList<SongSlot>>(
    [](Ref& ref) -> QList<SongSlot> {
      const std::optional<SlideDeck> deck = ref.watch(openDeckProvider);
      if (!deck) return {};
      return songSlotsFor(*deck, ref.watch(activeArrangementIdProvider), ref.watch(activeSongSourceProvider));
    },
    {.name = "activeSongSlots"});

}  // namespace tivro
