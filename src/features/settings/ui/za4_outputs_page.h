#pragma once
// The Outputs setup page: the displays part beside the network part, on one scrolling view,
// side by side from 900 px and stacked below, and a note that changes reach the outputs at once.
#include <QList>
#include <QSet>
#include <functional>

#include "platform/state/provider_container.h"
#include "ui/za4/za4_widget.h"

class QScrollArea;

namespace tivro {

class Za4DisplaysPage;

// The network part limited to the sections named (remote control, NDI output); none where the
// program has no such part.
using OutputsNetworkPartBuilder = std::function<QWidget*(ProviderContainer& container, QSet<QString> sections)>;

class Za4OutputsPage : public Za4Widget {
  Q_OBJECT
 public:
  Za4OutputsPage(ProviderContainer& container, OutputsNetworkPartBuilder network = {}, QWidget* parent = nullptr);

  static constexpr double kSideBySideWidth = 900;

  QScrollArea* scrollArea() const { return scroll_; }
  // The rows from the top: arrangement, screens, defaults and stage; the network parts beside
  // the first two (null without a network part).
  Za4DisplaysPage* displaysPart(int row) const { return displays_.value(row); }
  QWidget* networkPart(int row) const { return network_.value(row); }
  QWidget* liveNote() const { return note_; }
  // Whether the pairs sit side by side at the width the page has now.
  bool sideBySide() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;

 private:
  QScrollArea* scroll_;
  QList<Za4DisplaysPage*> displays_;
  QList<QWidget*> network_;
  QWidget* note_;
};

}  // namespace tivro
