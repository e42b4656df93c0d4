#pragma once
// The setup page's Account section until its full page exists: sign in or create an account,
// sign in again after the session ended, and when signed in the name, e-mail, "Verify now"
// while the address is unverified, the card the page is given to show between the identity and
// the sign-in rows (the cloud backup), and "Sign out".
#include <QPointer>
#include <functional>

#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

class QVBoxLayout;

namespace tivro {

class Za4Button;
class SheetErrorLine;

class AccountSetupSection : public Za4Widget {
  Q_OBJECT
 public:
  // `signedInCard` makes the card shown while signed in; it is made once and kept while signed in.
  explicit AccountSetupSection(ProviderContainer& container, QWidget* parent = nullptr,
                               std::function<QWidget*()> signedInCard = {});
  ~AccountSetupSection() override;

  // The buttons shown now, by label.
  Za4Button* button(const QString& label) const;
  QString verifyError() const;

 private:
  void rebuild();
  void open(int step, std::optional<QString> email);

  ProviderContainer& container_;
  std::function<QWidget*()> makeCard_;
  QVBoxLayout* column_;
  QWidget* content_ = nullptr;
  QPointer<QWidget> card_;
  QPointer<class VerifyNowButton> verify_;
  std::optional<QString> shownFor_;  // the account the section was built for
  ProviderSubscription watch_;
};

}  // namespace tivro
