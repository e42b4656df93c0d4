#include "ui/za4/za4_ambient.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace tivro {

QEvent::Type Za4Ambient::changeEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void Za4Ambient::set(QWidget* root, const char* key, const QVariant& value) {
  if (!root) return;
  root->setProperty(key, value);
  notifySubtree(root);
}

QVariant Za4Ambient::find(const QWidget* widget, const char* key) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    QVariant v = w->property(key);
    if (v.isValid()) return v;
  }
  return {};
}

void Za4Ambient::notifySubtree(QWidget* root) {
  if (!root) return;
  QEvent event(changeEventType());
  QCoreApplication::sendEvent(root, &event);
  // A widget may rebuild (and delete) parts of its subtree when told: skip what is gone.
  QList<QPointer<QWidget>> children;
  for (QWidget* child : root->findChildren<QWidget*>()) children.append(child);
  for (const QPointer<QWidget>& child : std::as_const(children)) {
    if (!child) continue;
    QEvent e(changeEventType());
    QCoreApplication::sendEvent(child, &e);
  }
}

}  // namespace tivro
