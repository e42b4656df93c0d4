/*
 * Lays slides out as a list of slots, once each in deck order or repeated as an arrangement asks,
 * and finds positions in that list from stored keys. songSlotsFor orders the deck's slides, prunes
 * the song to them and passes both to buildSongSlots, which picks the layout. A slot's key joins
 * the slide id with a repeat number, and resolveSlotIndex turns it back into an index.
 * slotAnchorIndex and stepCueSlot use that lookup on the runtime state, each with its own order of
 * preference.
 */
#include "features/songs/models/song_slots.h"

#include <algorithm>

#include <QHash>
#include <QSet>

#include "features/presentation_runtime/services/slide_projection.h"

namespace tivro {
namespace {

// A slide listed by several sections gets the first of them; a null song leaves the slots without
// a section.
QList<SongSlot> masterOrderSlots(const QList<Slide>& slides, const Song* song) {
  QList<SongSlot> slotList;
  slotList.reserve(slides.size());
  for (const Slide& slide : slides) {
    SongSlot slot{.slide = slide, .index = slotList.size()};
    if (song) {
      for (const SongSection& section : song->sections) {
        if (section.slideIds.contains(slide.id)) {
          slot.section = section;
          break;
        }
      }
    }
    slotList.push_back(std::move(slot));
  }
  return slotList;
}

// Within a section the slides come in deck order, whatever the order of its id list. Slides that
// no section lists follow at the end, while those of a section the arrangement leaves out do not
// appear.
QList<SongSlot> arrangedSlots(const QList<Slide>& slides, const Song& song,
                              const SongArrangement& arrangement) {
  QHash<QString, const SongSection*> sectionsById;
  QSet<QString> listed;
  for (const SongSection& section : song.sections) {
    sectionsById.insert(section.id, &section);  // a later duplicate id wins
    for (const QString& id : section.slideIds) listed.insert(id);
  }
  QHash<QString, qsizetype> seen;
  QList<SongSlot> slotList;
  auto add = [&](const Slide& slide, const SongSection* section) {
    // A new slide starts at 0 and the count rises after use, so a slide played three times gets
    // occurrences 0, 1 and 2.
    qsizetype& count = seen[slide.id];
    SongSlot slot{.slide = slide, .index = slotList.size(), .occurrence = count++};
    if (section) slot.section = *section;
    slotList.push_back(std::move(slot));
  };
  for (const QString& sectionId : arrangement.sectionIds) {
    const SongSection* section = sectionsById.value(sectionId, nullptr);
    if (!section) continue;
    for (const Slide& slide : slides) {
      if (section->slideIds.contains(slide.id)) add(slide, section);
    }
  }
  for (const Slide& slide : slides) {
    if (!listed.contains(slide.id)) add(slide, nullptr);
  }
  return slotList;
}

}  // namespace

// The first showing has the bare slide id as its key; the third showing of "s1" has "s1~2".
QString SongSlot::key() const {
  if (occurrence == 0) return slide.id;
  return slide.id + QLatin1Char('~') + QString::number(occurrence);
}

// Cuts at the first '~', which relies on slide ids not containing that sign.
QString slideIdOfSlotKey(const QString& key) {
  const qsizetype tilde = key.indexOf(QLatin1Char('~'));
  return tilde < 0 ? key : key.left(tilde);
}

QList<SongSlot> buildSongSlots(const QList<Slide>& slides, const SongSlotOptions& options) {
  const Song* song = options.song ? &*options.song : nullptr;
  if (!song || !song->hasSections()) return masterOrderSlots(slides, nullptr);
  const SongArrangement* arrangement = nullptr;
  // An empty id asks for the master order and skips the song's default; an unset or unknown id
  // falls back to that default.
  if (!(options.arrangementId && options.arrangementId->isEmpty())) {
    arrangement = song->arrangementById(options.arrangementId);
    if (!arrangement) arrangement = song->arrangementById(song->defaultArrangementId);
  }
  if (arrangement && !arrangement->sectionIds.isEmpty()) {
    QList<SongSlot> slotList = arrangedSlots(slides, *song, *arrangement);
    // An arrangement that yields no slots falls through to the master order, so the song still
    // shows its slides.
    if (!slotList.isEmpty()) return slotList;
  }
  return masterOrderSlots(slides, song);
}

QList<SongSlot> songSlotsFor(const SlideDeck& deck, const std::optional<QString>& arrangementId,
                             const std::optional<Song>& song) {
  const QList<Slide> slides = buildOrderedSlides(deck);
  std::optional<Song> reduced;
  if (song) {
    QSet<QString> ids;
    for (const Slide& slide : slides) ids.insert(slide.id);
    reduced = song->pruned(ids);
  }
  return buildSongSlots(slides, {.song = reduced, .arrangementId = arrangementId});
}

qsizetype resolveSlotIndex(const QList<SongSlot>& slotList, const std::optional<QString>& key) {
  if (!key) return -1;
  for (qsizetype i = 0; i < slotList.size(); ++i) {
    if (slotList[i].key() == *key) return i;
  }
  // When the exact key is gone, the first slot of the same slide is taken: "s1~2" still finds s1
  // after an arrangement loses its repeats.
  const QString slideId = slideIdOfSlotKey(*key);
  for (qsizetype i = 0; i < slotList.size(); ++i) {
    if (slotList[i].slide.id == slideId) return i;
  }
  return -1;
}

qsizetype slotAnchorIndex(const QList<SongSlot>& slotList, const PresentationRuntimeState& state) {
  for (const auto* key : {&state.previewSlotKey, &state.previewSlideId, &state.selectedSlotKey,
                          &state.selectedSlideId, &state.liveSlotKey, &state.liveSlideId}) {
    // The first key that is set decides, even when it resolves to -1; the later ones are not
    // tried.
    if (*key) return resolveSlotIndex(slotList, *key);
  }
  return -1;
}

std::optional<SongSlot> stepCueSlot(const QList<SongSlot>& slotList, const PresentationRuntimeState& state, int step) {
  // Also guards the clamp below, whose upper bound would be -1 for an empty list.
  if (slotList.isEmpty()) return std::nullopt;
  qsizetype current = -1;
  // Selection goes before preview here, the reverse of slotAnchorIndex.
  for (const auto* key : {&state.selectedSlotKey, &state.selectedSlideId, &state.previewSlotKey,
                          &state.previewSlideId, &state.liveSlotKey, &state.liveSlideId}) {
    if (*key) {
      current = resolveSlotIndex(slotList, *key);
      break;
    }
  }
  const qsizetype target = current < 0 ? qsizetype(step) : current + step;
  // Stepping stops at the ends and does not wrap: from index 4 of five slots, a step of 1 gives 5,
  // clamped to 4.
  return slotList[std::clamp<qsizetype>(target, 0, slotList.size() - 1)];
}

}  // namespace tivro
