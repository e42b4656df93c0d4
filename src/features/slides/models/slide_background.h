#pragma once
#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>

#include "features/slides/models/slide_enums.h"

namespace tivro {

// For the four paths and media keys an inner none clears the field; an outer none keeps it.
struct SlideBackgroundChanges {
  std::optional<qint64> colorValue{};
  std::optional<SlideBackgroundImageFit> imageFit{};
  std::optional<std::optional<QString>> imagePath{};
  std::optional<std::optional<QString>> imageMediaKey{};
  std::optional<bool> videoAutoplay{};
  std::optional<SlideBackgroundImageFit> videoFit{};
  std::optional<bool> videoLoop{};
  std::optional<std::optional<QString>> videoMediaKey{};
  std::optional<std::optional<QString>> videoPath{};
  std::optional<double> videoVolume{};
};

struct SlideBackground {
  qint64 colorValue = 0xFF000000;
  std::optional<QString> imagePath{};
  std::optional<QString> imageMediaKey{};
  SlideBackgroundImageFit imageFit = SlideBackgroundImageFit::fill;
  double imageMargin = 0;  // 0..0.45 of the slide's width (left, right) and height (top, bottom)
  std::optional<QString> videoPath{};
  std::optional<QString> videoMediaKey{};
  bool videoLoop = true;
  double videoVolume = 1;  // 0..1
  SlideBackgroundImageFit videoFit = SlideBackgroundImageFit::fill;
  bool videoAutoplay = true;

  bool operator==(const SlideBackground&) const = default;

  SlideBackground copyWith(const SlideBackgroundChanges& changes) const;

  nlohmann::ordered_json toJson() const;
  static SlideBackground fromJson(const nlohmann::ordered_json& json);
};

}  // namespace tivro
