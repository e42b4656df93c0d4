#pragma once
// The Account setup page. The account is optional: signed out, the page says what one adds and
// offers sign-in; signed in, it shows who, whether the e-mail is verified, the cloud backup
// card, and the password, sign-out and deletion dialogs.
#include "features/account/ui/verify_now_button.h"
#include "features/content/data/content_repositories.h"
#include "features/settings/state/data_settings_summary.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

class SetupSlot;
class Za4Button;
class Za4TextView;

// The avatar's initials: the first user-perceived characters of the first and the last word
// of the name, upper-cased; without a name the first of the e-mail's local part; else "?".
QString accountPageInitials(const QString& name, const QString& email);
// "Stored on this computer", and once both are known " · 1 presentation, 0 media".
QString accountLibraryLine(const AsyncValue<PresentationTypeCounts>& counts, const AsyncValue<DataSettingsSummary>& summary);

class Za4AccountPage : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4AccountPage(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4AccountPage() override;

  // The button of that label shown now, or null.
  Za4Button* button(const QString& label) const;
  QString headerLine() const;
  // The Library row's text, or empty while it is not shown.
  QString libraryLine() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuild();
  void refreshLibraryLine();
  void openSheet(int step, std::optional<QString> email);

  ProviderContainer& container_;
  QWidget* page_;
  SetupSlot* body_;
  Za4TextView* header_;
  QPointer<Za4TextView> library_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
