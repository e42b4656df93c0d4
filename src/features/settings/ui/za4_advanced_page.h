#pragma once
// The Advanced setup page: the window layout sizes Tivro remembers and the storage schema
// versions, with ways to the Displays settings and to Media.
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class SetupSlot;
struct AppLayoutState;

// "Database schema 12 · package schema 1", "-" in place of the number without a database.
QString advancedStorageLine(std::optional<int> databaseSchema);

class Za4AdvancedPage : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4AdvancedPage(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4AdvancedPage() override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuild();

  ProviderContainer& container_;
  QWidget* page_;
  SetupSlot* layoutCard_;
  SetupSlot* supportCard_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
