#pragma once
// "Verify now": sends the e-mail verification and then opens the account sheet at its code
// step, unless the address turned out verified already or the request could not reach the
// service (then the error shows under the button). Disabled while it works.
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace tivro {

class Za4Button;
class SheetErrorLine;

class VerifyNowButton : public Za4Widget {
  Q_OBJECT
 public:
  explicit VerifyNowButton(ProviderContainer& container, QWidget* parent = nullptr);
  Za4Button* button() const { return button_; }
  bool isWorking() const { return working_; }
  // The error line's text, empty when none shows.
  QString errorText() const;

 private:
  QCoro::Task<> verify();
  void refresh();

  ProviderContainer& container_;
  QVBoxLayout* column_;
  Za4Button* button_;
  SheetErrorLine* error_ = nullptr;
  bool working_ = false;
};

}  // namespace tivro
