#pragma once
// A song deck is cued slot by slot in the order of the arrangement in force, so one slide can
// come up several times (a chorus after every verse).
#include <QList>
#include <QString>
#include <optional>

#include "features/presentation_runtime/models/presentation_runtime_state.h"
#include "features/slides/models/slide.h"
#include "features/songs/models/song.h"

namespace tivro {

struct SongSlot {
  Slide slide{};
  qsizetype index = 0;       // position in its slot list
  qsizetype occurrence = 0;  // earlier slots of the list showing the same slide
  std::optional<SongSection> section{};

  bool operator==(const SongSlot&) const = default;

  // The slide id, or for a repeat the slide id, "~" and the occurrence.
  QString key() const;
};

// The part of a slot key before its first "~".
QString slideIdOfSlotKey(const QString& key);

struct SongSlotOptions {
  std::optional<Song> song{};
  // The empty text asks for the master order; none or an unknown id falls back to the default.
  std::optional<QString> arrangementId{};
};

// `slides` in deck order.
QList<SongSlot> buildSongSlots(const QList<Slide>& slides, const SongSlotOptions& options = {});

// The deck's ordered slides with the song pruned to them.
QList<SongSlot> songSlotsFor(const SlideDeck& deck, const std::optional<QString>& arrangementId,
                             const std::optional<Song>& song);

// The first slot with the key, else the first showing its slide; -1 for none or no match.
qsizetype resolveSlotIndex(const QList<SongSlot>& slotList, const std::optional<QString>& key);

// The slot of the preview, else of the selection, else of the audience live cue; -1 when none.
qsizetype slotAnchorIndex(const QList<SongSlot>& slotList, const PresentationRuntimeState& state);

// Cue selection: the slot `step` (+1 or -1) from the selected slot, else the preview's, else the
// live one's (from `step` itself when none is found), clamped to the list; none for no slots.
std::optional<SongSlot> stepCueSlot(const QList<SongSlot>& slotList, const PresentationRuntimeState& state, int step);

}  // namespace tivro
