#include "features/songs/models/section_presets.h"

#include <QRegularExpression>

namespace tivro {
namespace {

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

const std::vector<SongSectionPreset>& sectionPresetsInForce(const PresentationSettings& settings) {
  return settings.sectionPresets ? *settings.sectionPresets : defaultSongSectionPresets();
}

std::optional<qint64> colorForSectionName(const std::vector<SongSectionPreset>& presets, const QString& name) {
  if (const auto found = findPreset(presets, name)) return found;
  static const QRegularExpression trailingNumber(QStringLiteral("\\s*\\d+$"));
  QString stripped = name;
  const QRegularExpressionMatch match = trailingNumber.match(stripped);
  if (!match.hasMatch()) return std::nullopt;
  stripped.remove(match.capturedStart(), match.capturedLength());
  return findPreset(presets, stripped);
}

}  // namespace tivro
