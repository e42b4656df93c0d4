/*
 * Keeps what one camera view shows, a texture id or a placeholder message, and asks the plug-in to
 * stop a texture the view gives up. Construction and a change of device both run start, which
 * raises the generation and reports the new state through set. After disposal set does nothing, so
 * the changed callback no longer runs.
 */
#include "features/output_management/services/stage_camera.h"

#include "platform/channel/method_channel.h"
#include "platform/log/logged_task.h"

namespace tivro {

QString stageCameraUnavailableNotice() { return QStringLiteral("Camera input isn't available on Linux yet"); }

std::optional<QString> stageCameraPlaceholderMessage(const std::optional<QString>& deviceId) {
  if (!deviceId || deviceId->isEmpty()) return std::nullopt;
  return stageCameraUnavailableNotice();
}

QCoro::Task<> TivroCamera::stop(qint64 textureId) const {
  if (!messenger_) co_return;
  const MethodChannel channel(*messenger_, QStringLiteral("tivro_camera"));
  // The standard codec's integer: 32 bits while it fits.
  const EncodableValue id = textureId == qint64(std::int32_t(textureId)) ? EncodableValue(std::int32_t(textureId))
                                                                         : EncodableValue(std::int64_t(textureId));
  const EncodableValue args(EncodableMap{{EncodableValue("textureId"), id}});
  co_await channel.invokeMethod(QStringLiteral("stop"), args);
}

StageCameraView::StageCameraView(std::shared_ptr<StageCamera> camera, std::optional<QString> deviceId,
                                 std::function<void()> changed)
    : camera_(std::move(camera)), deviceId_(std::move(deviceId)), changed_(std::move(changed)) {
  // Runs the changed callback before the constructor returns, so the callback can't count on its
  // owner already holding this view.
  start();
}

StageCameraView::~StageCameraView() { dispose(); }

void StageCameraView::start() {
  ++startGeneration_;
  set(std::nullopt, stageCameraPlaceholderMessage(deviceId_));
}

void StageCameraView::set(std::optional<qint64> textureId, std::optional<QString> message) {
  if (disposed_) return;
  textureId_ = textureId;
  message_ = std::move(message);
  if (changed_) changed_();
}

void StageCameraView::release() {
  if (!textureId_) return;
  const qint64 id = *textureId_;
  // Cleared before the call, so a second release finds no id and sends no second stop.
  textureId_.reset();
  if (camera_) runLogged(camera_->stop(id), QStringLiteral("stageCamera.stopFailed"));
}

void StageCameraView::setDeviceId(std::optional<QString> deviceId) {
  if (deviceId == deviceId_) return;
  deviceId_ = std::move(deviceId);
  // Has to come before start, whose set clears textureId_ without a stop and would leave the old
  // texture running.
  release();
  start();
}

// The raised generation makes a start still under way stale. The destructor comes here again after
// an explicit dispose and returns at the flag.
void StageCameraView::dispose() {
  if (disposed_) return;
  ++startGeneration_;
  release();
  disposed_ = true;
}

const Provider<std::shared_ptr<StageCamera>> stageCameraProvider(
    [](Ref&) -> std::shared_ptr<StageCamera> { return std::make_shared<PluginStageCamera>(); },
    {.name = "stageCamera"});

const StateProvider<int> stageCameraRetryProvider([](Ref&) { return 0; }, {.name = "stageCameraRetry"});

}  // namespace tivro
