/*
 * Gives renderers that cannot split a scene a default: it renders the whole frame and hands it
 * over as the slide part alone.
 */
#include "features/output_management/services/managed_output_frame_renderer.h"

#include <QImage>

namespace tivro {

QCoro::Task<std::optional<drawn::AudienceFrameParts>> ManagedOutputFrameRenderer::renderSceneParts(
    std::optional<ManagedOutputScene> scene, SceneFrameOptions options) {
  options.format = ManagedOutputFrameFormat::rgba8888;
  QCoro::Task<std::optional<ManagedOutputFrame>> rendering = renderSceneFrame(std::move(scene), options);
  const std::optional<ManagedOutputFrame> frame = co_await std::move(rendering);
  // QImage trusts the given size, so a shorter buffer would be read past its end.
  if (!frame || frame->bytes.size() != qsizetype(frame->width * frame->height * 4)) co_return std::nullopt;
  // The view borrows the frame's bytes; converting to another format makes the copy that outlives
  // them.
  const QImage view(reinterpret_cast<const uchar*>(frame->bytes.constData()), int(frame->width), int(frame->height),
                    QImage::Format_RGBA8888_Premultiplied);
  co_return drawn::AudienceFrameParts{.slide = view.convertToFormat(QImage::Format_ARGB32_Premultiplied)};
}

}  // namespace tivro
