#pragma once
// Placed over the whole shell while the layout state asks for quick open or the command
// palette; one sheet serves both and follows the layout state when it switches between them.
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class Za4PaletteView;

class PaletteOverlay : public Za4Widget {
  Q_OBJECT
 public:
  explicit PaletteOverlay(ProviderContainer& container, QWidget* parent = nullptr);
  Za4PaletteView* view() const { return view_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  Za4PaletteView* view_;
};

}  // namespace tivro
