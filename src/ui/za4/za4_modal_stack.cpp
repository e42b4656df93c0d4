/*
 * Keeps one list of open overlays per window, in the window's direct child found by a fixed object
 * name. Pushes and removals report through changed only when the list turns from empty to
 * non-empty or back.
 */
#include "ui/za4/za4_modal_stack.h"

namespace tivro {

namespace {
constexpr const char* kStackName = "za4-modal-stack";
}

Za4ModalStack::Za4ModalStack(QWidget* window) : QObject(window) { setObjectName(QLatin1String(kStackName)); }

Za4ModalStack* Za4ModalStack::find(const QWidget* widget) {
  if (!widget) return nullptr;
  return widget->window()->findChild<Za4ModalStack*>(QLatin1String(kStackName), Qt::FindDirectChildrenOnly);
}

Za4ModalStack* Za4ModalStack::of(QWidget* widget) {
  if (!widget) return nullptr;
  if (Za4ModalStack* stack = find(widget)) return stack;
  return new Za4ModalStack(widget->window());
}

bool Za4ModalStack::isOpenOver(const QWidget* widget) {
  const Za4ModalStack* stack = find(widget);
  return stack && stack->isOpen();
}

void Za4ModalStack::prune() { overlays_.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); }); }

void Za4ModalStack::push(QWidget* overlay) {
  if (!overlay) return;
  prune();
  const bool was = isOpen();
  // A second push of the same overlay keeps its place and adds no entry.
  if (!overlays_.contains(overlay)) overlays_.append(overlay);
  // A window destroyed with the overlay still open leaves no dangling entry behind.
  connect(overlay, &QObject::destroyed, this, [this, overlay] { remove(overlay); });
  if (!was) emit changed(true);
}

void Za4ModalStack::remove(QWidget* overlay) {
  const bool was = isOpen();
  // When destroyed arrives the QPointer is already null, so the null test drops that entry;
  // reading was beforehand lets changed(false) still go out.
  overlays_.removeIf([overlay](const QPointer<QWidget>& w) { return w.isNull() || w.data() == overlay; });
  if (was != isOpen()) emit changed(isOpen());
}

QWidget* Za4ModalStack::top() const {
  for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
    if (*it) return *it;
  return nullptr;
}

}  // namespace tivro

#include "moc_za4_modal_stack.cpp"
