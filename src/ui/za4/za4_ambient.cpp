#include "ui/za4/za4_ambient.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace tivro {
namespace {

// The widgets that hold a value. Asking a widget for a property by name first searches every
// declared property of its class (a QWidget has dozens): a look-up walks many ancestors, and
// layout and painting look up the theme all the time, so only holders are asked.
QSet<const QObject*>& holders() {
  static QSet<const QObject*> widgets;
  return widgets;
}

}  // namespace

QEvent::Type Za4Ambient::changeEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void Za4Ambient::set(QWidget* root, const char* key, const QVariant& value) {
  if (!root) return;
  if (!holders().contains(root)) {
    holders().insert(root);
    QObject::connect(root, &QObject::destroyed, [root] { holders().remove(root); });
  }
  root->setProperty(key, value);
  notifySubtree(root);
}

QVariant Za4Ambient::find(const QWidget* widget, const char* key) {
  const QSet<const QObject*>& holding = holders();
  if (holding.isEmpty()) return {};
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (!holding.contains(w)) continue;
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
