#include "ui/za4/za4_ambient.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace tivro {
namespace {

struct HeldValue {
  QByteArray key;
  QVariant value;
};

// The values each holding widget was given. Layout and painting look values up all the time,
// walking many ancestors; a widget's own property by name would first search every declared
// property of its class (a QWidget has dozens), so the values are kept here instead.
QHash<const QObject*, std::vector<HeldValue>>& holders() {
  static QHash<const QObject*, std::vector<HeldValue>> widgets;
  return widgets;
}

}  // namespace

QEvent::Type Za4Ambient::changeEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void Za4Ambient::attach(QWidget* root, const char* key, const QVariant& value) {
  if (!root) return;
  auto& all = holders();
  auto held = all.find(root);
  if (held == all.end()) {
    held = all.insert(root, {});
    QObject::connect(root, &QObject::destroyed, [root] { holders().remove(root); });
  }
  for (HeldValue& h : *held) {
    if (h.key == key) {
      h.value = value;
      return;
    }
  }
  held->push_back({QByteArray(key), value});
}

void Za4Ambient::set(QWidget* root, const char* key, const QVariant& value) {
  if (!root) return;
  attach(root, key, value);
  notifySubtree(root);
}

QVariant Za4Ambient::find(const QWidget* widget, const char* key) {
  const auto& all = holders();
  if (all.isEmpty()) return {};
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const auto held = all.constFind(w);
    if (held == all.cend()) continue;
    for (const HeldValue& h : *held) {
      if (h.key == key && h.value.isValid()) return h.value;
    }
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
