#include "features/output_management/ui/offscreen/toolkit_managed_output_frame_renderer.h"

#include <QPainter>
#include <algorithm>

#include "platform/async/worker_task.h"

#include "features/output_management/ui/managed_output_scene_canvas.h"
#include "features/slides/ui/canvas/slide_canvas.h"

namespace tivro {

ToolkitManagedOutputFrameRenderer::ToolkitManagedOutputFrameRenderer(SlideCanvasServices services)
    : services_(std::move(services)) {}

QCoro::Task<std::optional<ManagedOutputFrame>> ToolkitManagedOutputFrameRenderer::renderSceneFrame(
    std::optional<ManagedOutputScene> scene, SceneFrameOptions options) {
  if (!scene) co_return std::nullopt;
  PersistentWidgetFrameSession& session = resolveSceneSession(options.logicalSize.value_or(kDefaultOutputFrameSize));
  AudienceLayerMedia& media = session.layerMedia();
  const bool preferNative = options.preferNativeVideoPaths;
  const ManagedOutputScene& shown = *scene;
  const FrameContent content = [&shown, &media, preferNative](QPainter& painter, const QRectF& box, SlideCanvasMedia&) {
    painter.fillRect(box, Qt::black);
    OffscreenManagedOutputSceneCanvas::paint(painter, box, shown, preferNative, media);
  };
  QCoro::Task<std::optional<ManagedOutputFrame>> encoding =
      encoded(session.paint(content), options.format, std::move(options.stream));
  std::optional<ManagedOutputFrame> frame = co_await std::move(encoding);
  co_return frame;
}

QCoro::Task<std::optional<drawn::AudienceFrameParts>> ToolkitManagedOutputFrameRenderer::renderSceneParts(
    std::optional<ManagedOutputScene> scene, SceneFrameOptions options) {
  const QSizeF size = options.logicalSize.value_or(kDefaultOutputFrameSize);
  const QSize pixels(int(std::max(0.0, size.width())), int(std::max(0.0, size.height())));
  if (!scene || scene->kind == ManagedOutputSceneKind::stageConfidence || pixels.isEmpty()) {
    QCoro::Task<std::optional<drawn::AudienceFrameParts>> whole =
        ManagedOutputFrameRenderer::renderSceneParts(std::move(scene), options);
    std::optional<drawn::AudienceFrameParts> parts = co_await std::move(whole);
    co_return parts;
  }
  AudienceLayerMedia& media = resolveSceneSession(size).layerMedia();
  const bool preferNative = options.preferNativeVideoPaths;
  co_return presentationSceneParts(*scene, pixels, 1.0, [&](QPainter& painter, SceneLayerPart which) {
    paintPresentationSceneLayers(painter, QRectF(QPointF(0, 0), size), *scene, false, preferNative, media, which);
  });
}

QCoro::Task<std::optional<ManagedOutputFrame>> ToolkitManagedOutputFrameRenderer::renderSlideFrame(
    std::optional<Slide> slide) {
  if (!slide) co_return std::nullopt;
  const SlideCanvasInputs inputs{.slide = std::move(*slide), .mode = SlideCanvasMode::thumbnail};
  PersistentWidgetFrameSession once(kDefaultOutputFrameSize, services_,
                                    {.decode = PictureDecode::synchronous, .fadeIn = false});
  std::optional<QImage> picture = once.paint([&inputs](QPainter& painter, const QRectF& box, SlideCanvasMedia& media) {
    SlideCanvas::paint(painter, box, inputs, media);
  });
  QCoro::Task<std::optional<ManagedOutputFrame>> encoding =
      encoded(std::move(picture), ManagedOutputFrameFormat::png, QByteArray());
  std::optional<ManagedOutputFrame> frame = co_await std::move(encoding);
  co_return frame;
}

QCoro::Task<std::optional<ManagedOutputFrame>> ToolkitManagedOutputFrameRenderer::renderSceneContent(
    FrameContent content, ManagedOutputFrameFormat format, std::optional<QSizeF> logicalSize, QByteArray stream) {
  PersistentWidgetFrameSession& session = resolveSceneSession(logicalSize.value_or(kDefaultOutputFrameSize));
  QCoro::Task<std::optional<ManagedOutputFrame>> encoding = encoded(session.paint(content), format, std::move(stream));
  std::optional<ManagedOutputFrame> frame = co_await std::move(encoding);
  co_return frame;
}

QCoro::Task<std::optional<ManagedOutputFrame>> ToolkitManagedOutputFrameRenderer::encoded(
    std::optional<QImage> picture, ManagedOutputFrameFormat format, QByteArray stream) {
  if (!picture) co_return std::nullopt;
  // Raw pixels are one copy: the caller sends them on at once.
  if (format != ManagedOutputFrameFormat::png) co_return encodeFrame(*picture, format);
  if (WorkerStop::closeBegun()) co_return std::nullopt;
  const std::shared_ptr<QHash<QByteArray, quint64>> newest = newest_;
  const quint64 mine = stream.isEmpty() ? 0 : ++(*newest)[stream];
  // One still waiting for a pool thread when the close begins is stopped, as an import is:
  // nobody will be shown the picture.
  const WorkerStop stop = WorkerStop::forImport();
  const auto encode = [picture = std::move(*picture), stop] {
    stop.throwIfStopped();
    return encodeFrame(picture, ManagedOutputFrameFormat::png);
  };
  std::optional<ManagedOutputFrame> frame;
  try {
    QCoro::Task<std::optional<ManagedOutputFrame>> encoding = onWorker(encode);
    frame = co_await std::move(encoding);
  } catch (const OperationCancelled&) {
    co_return std::nullopt;
  }
  if (!stream.isEmpty() && newest->value(stream) != mine) co_return std::nullopt;
  co_return frame;
}

PersistentWidgetFrameSession& ToolkitManagedOutputFrameRenderer::resolveSceneSession(QSizeF size) {
  if (!session_ || !session_->matches(size)) {
    session_ = std::make_unique<PersistentWidgetFrameSession>(size, services_);
  }
  return *session_;
}

const Provider<std::shared_ptr<ManagedOutputFrameRenderer>> managedOutputFrameRendererProvider(
    [](Ref& ref) -> std::shared_ptr<ManagedOutputFrameRenderer> {
      return std::make_shared<ToolkitManagedOutputFrameRenderer>(ref.read(slideCanvasServicesProvider));
    },
    {.name = "managedOutputFrameRenderer"});

}  // namespace tivro
