#pragma once
#include <QString>
#include <optional>

#include "features/slides/models/slide_background.h"
#include "platform/state/stored_read.h"

namespace tivro {

// The slide row's background column: pictures, videos and their settings (the colour has a
// column of its own).
struct StoredBackgroundImage {
  std::optional<QString> imagePath{};
  std::optional<QString> imageMediaKey{};
  SlideBackgroundImageFit imageFit = SlideBackgroundImageFit::fill;
  double margin = 0;
  std::optional<QString> videoPath{};
  std::optional<QString> videoMediaKey{};
  bool videoLoop = true;
  double videoVolume = 1;
  SlideBackgroundImageFit videoFit = SlideBackgroundImageFit::fill;
  bool videoAutoplay = true;

  bool operator==(const StoredBackgroundImage&) const = default;

  static StoredBackgroundImage of(const SlideBackground& background);
  // The background with these values; paths as given (the caller resolves media keys first).
  SlideBackground toBackground(qint64 colorValue) const;
};

// The column text: a ten-key object, or none when the background has neither picture nor video.
std::optional<QString> encodeBackgroundColumn(const SlideBackground& background);
// Reads every stored form: the ten-key object, the slide model's own keys ("imagePath",
// "imageFit", "imageMargin") where the short ones are absent, and a bare path. Absent for a NULL
// or blank column; unreadable (named `key`) for text written as JSON that is not JSON, not an
// object, or has a value of the wrong type.
StoredRead<StoredBackgroundImage> readStoredBackground(const QString& key, const std::optional<QString>& column);
// The name a slide's stored background goes by in what the operator is told.
QString storedSlideBackgroundKey(const QString& slideName);
// The same with the default for absent or unreadable text.
StoredBackgroundImage decodeBackgroundMedia(const std::optional<QString>& column);

}  // namespace tivro
