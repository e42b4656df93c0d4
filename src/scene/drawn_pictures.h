#pragma once
// How every renderer of a drawn scene (the projection engine and the toolkit's painter of the
// same scene) reads a picture file, so both show the same pixels.
#include <QImage>
#include <QSize>
#include <QString>

namespace tivro::drawn {

// Decodes the first frame of a local file, as stored (no orientation), premultiplied; a picture
// larger than `maxSide` on either axis is scaled down to fit, and with a `cover` size it comes
// out as ScaledToCover would give it, read at that size where the format can (a photo's
// decoder then skips most of its pixels). Null when it cannot be read. Any thread.
QImage DecodeImageFile(const QString& path, int maxSide, QSize cover = {});
// Scaled down, keeping its shape, to the smallest size that still covers `target` (unchanged
// when it is no larger or `target` is empty): a picture is never drawn larger than its target.
QImage ScaledToCover(QImage image, QSize target);

}  // namespace tivro::drawn
