#pragma once
// What the centre shows for the account activity: the setup workspace, which one frame later
// turns into the settings activity at the account section. Entering the account activity,
// also a restored one at start-up, thus always ends in the settings.
#include "platform/state/state.h"

#include <QWidget>

namespace tivro {

class Za4AccountRedirect : public QWidget {
  Q_OBJECT
 public:
  explicit Za4AccountRedirect(ProviderContainer& container, QWidget* parent = nullptr);
  QWidget* content() const { return content_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* content_;
};

}  // namespace tivro
