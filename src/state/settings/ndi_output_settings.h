#pragma once
// The NDI audience sender's part of the general settings.
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace tivro {

enum class NdiResolutionPreset { qhd540, hd720, fullHd1080 };
enum class NdiFrameRatePreset { fps2997, fps30, fps5994, fps60 };

QString ndiResolutionPresetName(NdiResolutionPreset preset);
QString ndiFrameRatePresetName(NdiFrameRatePreset preset);
// "960 × 540", and the short "540p".
QString ndiResolutionSizeLabel(NdiResolutionPreset preset);
QString ndiResolutionShortLabel(NdiResolutionPreset preset);
int ndiResolutionWidth(NdiResolutionPreset preset);
int ndiResolutionHeight(NdiResolutionPreset preset);
// "29.97p"; the rate as numerator over denominator (30000/1001).
QString ndiFrameRateLabel(NdiFrameRatePreset preset);
int ndiFrameRateNumerator(NdiFrameRatePreset preset);
int ndiFrameRateDenominator(NdiFrameRatePreset preset);

struct NdiOutputSettings {
  bool audienceEnabled = false;
  QString senderName{};
  NdiResolutionPreset resolutionPreset = NdiResolutionPreset::fullHd1080;
  NdiFrameRatePreset frameRatePreset = NdiFrameRatePreset::fps2997;

  bool operator==(const NdiOutputSettings&) const = default;
  // Missing or null members and unknown preset names give the defaults; none when a member
  // has the wrong type.
  static std::optional<NdiOutputSettings> fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
};

}  // namespace tivro
