#pragma once
// The setup page's Account section until its full page exists: sign in or create an account,
// sign in again after the session ended, and when signed in the name, e-mail, "Verify now"
// while the address is unverified, and "Sign out".
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

class QVBoxLayout;

namespace tivro {

class Za4Button;
class SheetErrorLine;

class AccountSetupSection : public Za4Widget {
  Q_OBJECT
 public:
  explicit AccountSetupSection(ProviderContainer& container, QWidget* parent = nullptr);
  ~AccountSetupSection() override;

  // The buttons shown now, by label.
  Za4Button* button(const QString& label) const;
  QString verifyError() const { return verifyError_; }

 private:
  void rebuild();
  void open(int step, std::optional<QString> email);
  QCoro::Task<> verifyNow();

  ProviderContainer& container_;
  QVBoxLayout* column_;
  QWidget* content_ = nullptr;
  bool verifying_ = false;
  QString verifyError_;
  ProviderSubscription watch_;
};

}  // namespace tivro
