#pragma once
// The General setup page: start-up switches, the usage check-in and update check switches, the
// download row when a newer version is known, and the tooltip switch.
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

#include <vector>

namespace tivro {

class SetupSlot;
class Za4Button;
class Za4FormToggle;

class Za4GeneralPage : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4GeneralPage(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4GeneralPage() override;

  // By title: "Restore workspace layout", "Send anonymous usage check-in", "Show tooltips"...;
  // none when the page does not show it.
  Za4FormToggle* toggle(const QString& title) const;
  Za4Button* downloadButton() const;  // none without a newer version

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuildUpdates();

  ProviderContainer& container_;
  QWidget* page_;
  SetupSlot* updates_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
