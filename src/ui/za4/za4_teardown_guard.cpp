#include "ui/za4/za4_teardown_guard.h"

namespace tivro {

void Za4TeardownGuard::capture(const QWidget* control) {
  control_ = control;
  entries_.clear();
  for (const QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
    entries_.push_back({w, &typeid(*w)});
  }
}

bool Za4TeardownGuard::ancestorsIntact() const {
  // The widgets above now; one that was there when captured but has since fallen back to a
  // base class is in the middle of its destruction.
  for (const QWidget* w = control_ ? control_->parentWidget() : nullptr; w; w = w->parentWidget()) {
    for (const Entry& e : entries_) {
      if (e.widget == w && *e.type != typeid(*w)) return false;
    }
  }
  return true;
}

}  // namespace tivro

#include "moc_za4_teardown_guard.cpp"
