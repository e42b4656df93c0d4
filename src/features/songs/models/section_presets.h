#pragma once
// Song section colours: the built-in presets and the lookup of a colour by section name.
#include <optional>
#include <utility>
#include <vector>

#include "shared/settings/presentation_settings.h"

namespace tivro {

const std::vector<SongSectionPreset>& defaultSongSectionPresets();
// The saved presets, or the built-in ones when none are saved.
const std::vector<SongSectionPreset>& sectionPresetsInForce(const PresentationSettings& settings);

// The first preset whose name matches (trimmed, any letter case), retried without a trailing
// number ("Verse 2" finds "Verse"); none when nothing matches.
std::optional<qint64> colorForSectionName(const std::vector<SongSectionPreset>& presets, const QString& name);

// The two retired default colours (the red Chorus and the green Tag) give way to today's.
std::optional<qint64> replacementForRetiredColor(qint64 color);

struct SongColourPatch {
  int replaced = 0;
  QString text{};  // the stored text itself when nothing was replaced
};

// The stored song JSON with the retired section colours replaced, every other key and the key
// order kept; none when the text is unreadable (not a JSON object, "sections" not an array,
// nested deeper than 64 levels).
std::optional<SongColourPatch> patchRetiredSectionColours(const std::optional<QString>& songJson);

// The presets with the retired colours replaced, in order, and how many were.
std::pair<std::vector<SongSectionPreset>, int> withRetiredPresetColoursReplaced(
    const std::vector<SongSectionPreset>& presets);

}  // namespace tivro
