#pragma once
// "Import from ProPresenter" on the setup Data page: the install found on this computer, and a
// file or folder the user picks, as sources for a scan. Everything after the scan runs
// through the import host.
//
//   page->addWidget(new Za4PpImportSection(container));
#include <optional>
#include <vector>

#include "platform/state/state.h"
#include "tivro_propresenter/src/source/pp_local_install.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class Za4Button;
class Za4FormRow;
class Za4SettingsSection;
class Za4TextView;

QString ppInstallText(const std::optional<PpInstallSummary>& summary);

class Za4PpImportSection : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4PpImportSection(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4PpImportSection() override;

  Za4SettingsSection* section() const { return section_; }
  Za4FormRow* computerRow() const { return computerRow_; }
  Za4TextView* installText() const { return installText_; }
  Za4Button* computerButton() const { return computerButton_; }
  Za4Button* fileButton() const { return fileButton_; }
  Za4Button* folderButton() const { return folderButton_; }

 private:
  void sync();

  ProviderContainer& container_;
  std::optional<PpLocalInstall> install_;
  Za4SettingsSection* section_;
  Za4FormRow* computerRow_;
  Za4TextView* installText_;
  Za4Button* computerButton_;
  Za4Button* fileButton_;
  Za4Button* folderButton_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
