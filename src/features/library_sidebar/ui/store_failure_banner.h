#pragma once
// The note a failed library write leaves, shown in the view that started it until the
// operator dismisses it or another failure replaces it.
#include "features/library_sidebar/model/store_failures.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class Za4ErrorLine;

class StoreFailureBanner : public Za4Widget {
  Q_OBJECT
 public:
  StoreFailureBanner(ProviderContainer& container, StoreFailureSource source, QWidget* parent = nullptr);
  QString message() const;

 private:
  void refresh();
  ProviderContainer& container_;
  StoreFailureSource source_;
  ProviderSubscription sub_;
  Za4ErrorLine* line_;
};

}  // namespace tivro
