#pragma once
// "Verify now": sends the e-mail verification and then opens the account sheet at its code
// step, unless the address turned out verified already or the request could not reach the
// service (then the error line stands under the button). Disabled while it works.
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

class Za4Button;

class VerifyNowButton : public Za4Widget {
  Q_OBJECT
 public:
  explicit VerifyNowButton(ProviderContainer& container, QWidget* parent = nullptr);
  bool isBusy() const { return busy_; }
  std::optional<QString> error() const { return error_; }
  Za4Button* button() const { return button_; }
  QCoro::Task<> press();

 private:
  void sync();
  ProviderContainer& container_;
  bool busy_ = false;
  std::optional<QString> error_;
  Za4Button* button_;
  QWidget* errorLine_ = nullptr;
};

}  // namespace tivro
