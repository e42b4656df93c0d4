#pragma once
// One still picture of an output, rendered offscreen.
#include <QByteArray>
#include <QtGlobal>

namespace tivro {

// png: a complete PNG file. rgba8888 / bgra8888: raw premultiplied pixels, 4 bytes each in
// that byte order, rows top to bottom with no padding. Frames are drawn over opaque black, so
// alpha is 255 in practice.
enum class ManagedOutputFrameFormat { png, rgba8888, bgra8888 };

struct ManagedOutputFrame {
  qint64 width = 0;
  qint64 height = 0;
  QByteArray bytes;
  ManagedOutputFrameFormat format = ManagedOutputFrameFormat::png;

  bool operator==(const ManagedOutputFrame&) const = default;
};

// Exchanges bytes 0 and 2 of every whole 4-byte group, in place; a trailing group of fewer
// than 4 bytes is left alone.
void swapRedBlueChannels(QByteArray& bytes);

}  // namespace tivro
