#pragma once
// The small card the import host lays over the window while an import writes words or copies
// media: what it is doing, the file in hand, a thin bar and Cancel. Hidden in every other state.
#include <optional>
#include <vector>

#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class Za4Button;
class Za4ProgressBar;
class Za4TextView;
struct PpImportState;

// The panel's title and bar for a state; none when the panel is absent.
struct PpProgressView {
  QString title;
  QString detail;
  std::optional<double> fraction;  // none: indeterminate
  bool operator==(const PpProgressView&) const = default;
};
std::optional<PpProgressView> ppProgressView(const PpImportState& state);

class Za4PpImportProgress : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4PpImportProgress(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4PpImportProgress() override;

  Za4TextView* title() const { return title_; }
  Za4TextView* detail() const { return detail_; }
  Za4ProgressBar* bar() const { return bar_; }
  Za4Button* cancelButton() const { return cancel_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void sync(const PpImportState& state);

  Za4TextView* title_;
  Za4TextView* detail_;
  Za4ProgressBar* bar_;
  Za4Button* cancel_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
