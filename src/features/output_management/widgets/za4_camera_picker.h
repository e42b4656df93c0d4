#pragma once
// The camera choice of the stage layout's video region. This build captures no camera, so the
// device list stays empty: the picker shows only the notice and never reports a choice.
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class StageCamera;
class Za4TextView;

struct StageCameraDevice {
  QString id;
  QString name;
};

class Za4CameraPicker : public Za4Widget {
  Q_OBJECT
 public:
  Za4CameraPicker(ProviderContainer& container, std::optional<QString> deviceId,
                  std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);

  void setDeviceId(std::optional<QString> deviceId) { deviceId_ = std::move(deviceId); }
  const std::optional<QString>& deviceId() const { return deviceId_; }
  const QList<StageCameraDevice>& devices() const { return devices_; }
  QString noticeText() const;

 private:
  std::shared_ptr<StageCamera> camera_;
  std::optional<QString> deviceId_;
  std::function<void(const QString&)> onChanged_;
  QList<StageCameraDevice> devices_;
  Za4TextView* notice_;
};

}  // namespace tivro
