#pragma once
// Tells a control whether the widgets above it are still whole. Deleting a visible window
// sends hide and focus-out events to its children after the window's own destructor has run,
// when whatever the window owned (a model a field reports to) may already be gone. A control
// that reports to its owner on hide or focus loss asks the guard first.
#include <QWidget>
#include <typeinfo>
#include <vector>

namespace tivro {

class Za4TeardownGuard {
 public:
  // Remembers the class of every widget above `control` (call when it is shown or moved).
  void capture(const QWidget* control);
  // False while any remembered ancestor is being destroyed: its dynamic type falls back to
  // its base classes as their destructors run, with or without Q_OBJECT.
  bool ancestorsIntact() const;

 private:
  struct Entry {
    const QWidget* widget;  // compared only, never dereferenced
    const std::type_info* type;
  };
  const QWidget* control_ = nullptr;
  std::vector<Entry> entries_;
};

}  // namespace tivro
