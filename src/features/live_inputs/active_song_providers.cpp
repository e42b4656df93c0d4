/*
 * Derives the song as the operator sees it from live inputs: the stored song, the arrangement in
 * force, the song cut to the deck's slides, and the cue slots. Each value is recomputed when an
 * input it watched changes.
 */
#include "features/live_inputs/active_song_providers.h"

namespace tivro {

const Provider<std::optional<Song>> activeSongSourceProvider(
    [](Ref& ref) { return ref.watch(openSongSourceProvider); }, {.name = "activeSongSource"});

const Provider<std::optional<QString>> activeArrangementIdProvider(
    [](Ref& ref) -> std::optional<QString> {
      // The test is for presence, not for text: an empty id still counts as chosen and keeps the
      // song's default from applying.
      if (auto chosen = ref.watch(activeEntryArrangementIdProvider)) return chosen;
      const std::optional<Song> song = ref.watch(activeSongSourceProvider);
      return song ? song->defaultArrangementId : std::nullopt;
    },
    {.name = "activeArrangementId"});

const Provider<std::optional<Song>> activeSongProvider(
    [](Ref& ref) -> std::optional<Song> {
      const std::optional<Song> song = ref.watch(activeSongSourceProvider);
      if (!song) return std::nullopt;
      const std::optional<SlideDeck> deck = ref.watch(openDeckProvider);
      // Without a deck there are no ids to prune by; an empty set would stand for a deck without
      // slides.
      if (!deck) return song;
      QSet<QString> ids;
      for (const Slide& slide : deck->slides) ids.insert(slide.id);
      return song->pruned(ids);
    },
    {.name = "activeSong"});

const Provider<QList<SongSlot>> activeSongSlotsProvider(
    [](Ref& ref) -> QList<SongSlot> {
      const std::optional<SlideDeck> deck = ref.watch(openDeckProvider);
      if (!deck) return {};
      return songSlotsFor(*deck, ref.watch(activeArrangementIdProvider), ref.watch(activeSongSourceProvider));
    },
    {.name = "activeSongSlots"});

}  // namespace tivro
