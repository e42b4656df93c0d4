/*
 * Finds the colour that belongs to a section name and swaps retired default colours for current
 * ones, in preset lists and in stored song text. The lookup works on the list it is given, such as
 * the one sectionPresetsInForce picks. Both bulk replacements ask replacementForRetiredColor about
 * each colour and report how many they changed, so a caller can tell whether there is anything new
 * to store.
 */
#include "features/songs/models/section_presets.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace tivro {
namespace {

// When names repeat, the first preset wins.
std::optional<qint64> findPreset(const std::vector<SongSectionPreset>& presets, const QString& name) {
  const QString wanted = name.trimmed().toLower();
  for (const SongSectionPreset& preset : presets)
    if (preset.name.trimmed().toLower() == wanted) return qint64(preset.color);
  return std::nullopt;
}

}  // namespace

const std::vector<SongSectionPreset>& defaultSongSectionPresets() {
  static const std::vector<SongSectionPreset> presets{
      {QStringLiteral("Verse"), 0xFF0078CC},     {QStringLiteral("Chorus"), 0xFFB4009E},
      {QStringLiteral("Pre-Chorus"), 0xFFE07B00}, {QStringLiteral("Bridge"), 0xFF7500CC},
      {QStringLiteral("Tag"), 0xFF0891B2},       {QStringLiteral("Intro"), 0xFF5B6475},
      {QStringLiteral("Ending"), 0xFF5B6475},    {QStringLiteral("Outro"), 0xFF5B6475},
      {QStringLiteral("Interlude"), 0xFF008C8C}, {QStringLiteral("Vamp"), 0xFFB8860B},
      {QStringLiteral("Turnaround"), 0xFF8B5A2B}, {QStringLiteral("Blank"), 0xFF3A3A3A},
  };
  return presets;
}

// An empty saved list still counts as saved and hides the built-in presets. The reference may
// point into `settings`, so it must not outlive them.
const std::vector<SongSectionPreset>& sectionPresetsInForce(const PresentationSettings& settings) {
  return settings.sectionPresets ? *settings.sectionPresets : defaultSongSectionPresets();
}

std::optional<qint64> colorForSectionName(const std::vector<SongSectionPreset>& presets, const QString& name) {
  // The full name is tried first, so a preset of its own for "Verse 2" wins over "Verse".
  if (const auto found = findPreset(presets, name)) return found;
  static const QRegularExpression trailingNumber(QStringLiteral("\\s*\\d+$"));
  QString stripped = name;
  const QRegularExpressionMatch match = trailingNumber.match(stripped);
  // Only digits at the very end are cut: "Verse2" is retried as "Verse", but "Verse 2b" gives
  // none.
  if (!match.hasMatch()) return std::nullopt;
  stripped.remove(match.capturedStart(), match.capturedLength());
  return findPreset(presets, stripped);
}

// The whole value is compared, alpha included, so the same red or green with another alpha stays.
std::optional<qint64> replacementForRetiredColor(qint64 color) {
  if (color == 0xFFCC004F) return 0xFFB4009E;
  if (color == 0xFF2E9E4F) return 0xFF0891B2;
  return std::nullopt;
}

std::optional<SongColourPatch> patchRetiredSectionColours(const std::optional<QString>& songJson) {
  using Json = nlohmann::ordered_json;
  if (!songJson || songJson->trimmed().isEmpty()) return std::nullopt;
  // Re-encoding walks the tree recursively, so a deeply nested text counts as unreadable.
  constexpr int kMaxDepth = 64;
  bool tooDeep = false;
  // Called as each object or array opens, with depth 0 for the outermost, so the 65th level sets
  // the flag. The flag is kept apart from the parse result so that a text cut short by this check
  // is surely refused.
  const Json::parser_callback_t depthCheck = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxDepth)
      tooDeep = true;
    return !tooDeep;
  };
  // The last argument turns exceptions off; malformed text then gives a discarded value, tested on
  // the next line.
  Json json = Json::parse(songJson->toStdString(), depthCheck, false);
  if (tooDeep || json.is_discarded() || !json.is_object()) return std::nullopt;
  const auto sections = json.find("sections");
  if (sections == json.end() || sections->is_null()) return SongColourPatch{.text = *songJson};
  if (!sections->is_array()) return std::nullopt;
  int replaced = 0;
  for (Json& section : *sections) {
    if (!section.is_object()) continue;
    const auto color = section.find("color");
    if (color == section.end() || !color->is_number_integer()) continue;
    // The JSON library keeps signed and unsigned integers as different kinds, so each is read as
    // its own type.
    const qint64 value = color->is_number_unsigned() ? qint64(color->get<quint64>()) : color->get<qint64>();
    if (const auto next = replacementForRetiredColor(value)) {
      *color = *next;
      ++replaced;
    }
  }
  // Returning the stored text and not a new dump leaves its spacing as it was.
  if (replaced == 0) return SongColourPatch{.text = *songJson};
  // The replace handler puts a substitute character for invalid UTF-8, where the default handler
  // would throw.
  return SongColourPatch{.replaced = replaced,
                         .text = QString::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace))};
}

std::pair<std::vector<SongSectionPreset>, int> withRetiredPresetColoursReplaced(
    const std::vector<SongSectionPreset>& presets) {
  std::vector<SongSectionPreset> out;
  int replaced = 0;
  for (const SongSectionPreset& preset : presets) {
    if (const auto next = replacementForRetiredColor(preset.color)) {
      // The narrowing loses nothing, as both replacement colours fit in 32 bits.
      out.push_back({preset.name, quint32(*next)});
      ++replaced;
    } else {
      out.push_back(preset);
    }
  }
  return {out, replaced};
}

}  // namespace tivro
