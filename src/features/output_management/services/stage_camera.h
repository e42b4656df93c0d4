#pragma once
// The camera picture of the stage's video region. Capture is a camera plug-in's job, reached
// over the channel "tivro_camera"; this build has none, so a chosen device shows a notice in
// place of the picture and nothing ever holds a camera texture.
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "platform/channel/binary_messenger.h"
#include "platform/state/state.h"

namespace tivro {

// Said wherever a camera would be chosen or shown: this build captures none.
QString stageCameraUnavailableNotice();

// What the video region shows instead of a picture: none without a device (the region's own
// "Video input"), the notice with one.
std::optional<QString> stageCameraPlaceholderMessage(const std::optional<QString>& deviceId);

// The application side of the channel "tivro_camera".
class TivroCamera {
 public:
  explicit TivroCamera(BinaryMessenger* messenger = nullptr) : messenger_(messenger) {}
  // "stop" with {"textureId": id}; nothing without a plug-in.
  QCoro::Task<> stop(qint64 textureId) const;

 private:
  QPointer<BinaryMessenger> messenger_;
};

class StageCamera {
 public:
  virtual ~StageCamera() = default;
  virtual QCoro::Task<> stop(qint64 textureId) = 0;
};

class PluginStageCamera final : public StageCamera {
 public:
  explicit PluginStageCamera(TivroCamera camera = TivroCamera()) : camera_(std::move(camera)) {}
  QCoro::Task<> stop(qint64 textureId) override { return camera_.stop(textureId); }

 private:
  TivroCamera camera_;
};

extern const Provider<std::shared_ptr<StageCamera>> stageCameraProvider;
// Every change starts every camera view again; nothing in the program changes it yet.
extern const StateProvider<int> stageCameraRetryProvider;

// What one camera view shows: a texture of a running camera, else a placeholder with an
// optional message. A start that finishes after a newer start or after dispose is stale.
class StageCameraView {
 public:
  StageCameraView(std::shared_ptr<StageCamera> camera, std::optional<QString> deviceId,
                  std::function<void()> changed = {});
  ~StageCameraView();

  void start();
  void set(std::optional<qint64> textureId, std::optional<QString> message);
  void release();
  void setDeviceId(std::optional<QString> deviceId);
  void dispose();

  std::optional<qint64> textureId() const { return textureId_; }
  std::optional<QString> message() const { return message_; }
  int startGeneration() const { return startGeneration_; }

 private:
  std::shared_ptr<StageCamera> camera_;
  std::optional<QString> deviceId_;
  std::function<void()> changed_;
  std::optional<qint64> textureId_{};
  std::optional<QString> message_{};
  int startGeneration_ = 0;
  bool disposed_ = false;
};

}  // namespace tivro
