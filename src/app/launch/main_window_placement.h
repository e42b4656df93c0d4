#pragma once
// The client of the runner's channel "tivro/main_window". No call ever fails: a channel error,
// a missing handler or an answer of the wrong kind gives none (or false) and a warning.
#include "platform/channel/method_channel.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

inline constexpr const char* kMainWindowPlacementChannel = "tivro/main_window";

class MainWindowPlacement {
 public:
  explicit MainWindowPlacement(BinaryMessenger& messenger);

  QCoro::Task<std::optional<QString>> getPlacement() const;
  // Both keep the window off the displays the output windows are assigned to: a saved place on
  // one is refused, and the centred window goes to another display.
  QCoro::Task<bool> applyPlacement(QString placement) const;
  QCoro::Task<bool> applyCentred() const;  // 1280 by 800
  // The displays (by id) output windows are assigned to.
  void setOutputDisplays(QStringList displayIds) { outputDisplays_ = std::move(displayIds); }
  QCoro::Task<> setLaunchMode(bool on) const;

 private:
  QCoro::Task<std::optional<EncodableValue>> call(QString method, EncodableValue arguments) const;
  QCoro::Task<bool> callForBool(QString method, EncodableValue arguments) const;

  std::shared_ptr<MethodChannel> channel_;
  QStringList outputDisplays_;
};

}  // namespace tivro
