#pragma once
// Video stills through FFmpeg. Only existing local regular files are opened, and FFmpeg may use
// no protocol but "file", so a crafted container cannot make it reach the network.
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace tivro {

inline constexpr QSize kVideoThumbnailBounds{640, 360};

// The first picture of the video, scaled down (never up) to fit `bounds` with its display
// aspect kept; none when the file is missing, no picture decodes or the media runtime is missing.
std::optional<QImage> grabFirstVideoFrame(const QString& videoPath, QSize bounds = kVideoThumbnailBounds);

// Writes the first picture as a PNG file at `outputPath` (its folder is created); the file
// appears whole or not at all. False on any failure.
bool writeVideoThumbnailPng(const QString& videoPath, const QString& outputPath);

}  // namespace tivro
