#pragma once
// Song section colours: the built-in presets and the lookup of a colour by section name.
#include <optional>
#include <vector>

#include "shared/settings/presentation_settings.h"

namespace tivro {

const std::vector<SongSectionPreset>& defaultSongSectionPresets();
// The saved presets, or the built-in ones when none are saved.
const std::vector<SongSectionPreset>& sectionPresetsInForce(const PresentationSettings& settings);

// The first preset whose name matches (trimmed, any letter case), retried without a trailing
// number ("Verse 2" finds "Verse"); none when nothing matches.
std::optional<qint64> colorForSectionName(const std::vector<SongSectionPreset>& presets, const QString& name);

}  // namespace tivro
