/*
 * Stores a widget's accessible role and states as dynamic properties and turns them into a Qt
 * accessibility interface. The setters only write properties; the factory, installed when the
 * first role is set, builds an interface for widgets that carry a role, and that interface reads
 * the other properties each time its state is asked for. Without a role, the factory ignores the
 * widget's other values.
 */
#include "ui/za4/za4_accessible.h"

#include <QAccessibleWidget>
#include <QWidget>
#include <mutex>

namespace tivro {

namespace {
constexpr char kRoleKey[] = "_za4_role";
constexpr char kSelectedKey[] = "_za4_selected";
constexpr char kCheckedKey[] = "_za4_checked";
constexpr char kExpandedKey[] = "_za4_expanded";
constexpr char kEnabledKey[] = "_za4_enabled";

class Za4AccessibleControl : public QAccessibleWidget {
 public:
  Za4AccessibleControl(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {
    // Looking the signal up first keeps Qt from warning about a widget class that has no such
    // signal.
    if (role == QAccessible::Button && w->metaObject()->indexOfSignal("tapped()") >= 0) {
      addControllingSignal(QStringLiteral("tapped()"));
    }
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (widget()->property(kSelectedKey).toBool()) s.selected = true;
    // An unset property also reads as false, so only a stored false disables; a stored true leaves
    // Qt's own state as it is.
    if (!widget()->property(kEnabledKey).toBool() && widget()->property(kEnabledKey).isValid()) {
      s.disabled = true;
      s.focusable = false;
    }
    const QVariant checked = widget()->property(kCheckedKey);
    if (checked.isValid()) {
      s.checkable = true;
      s.checked = checked.toBool();
    }
    const QVariant expanded = widget()->property(kExpandedKey);
    if (expanded.isValid()) {
      s.expandable = true;
      s.expanded = expanded.toBool();
      s.collapsed = !expanded.toBool();
    }
    return s;
  }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  const QVariant role = widget->property(kRoleKey);
  if (!role.isValid()) return nullptr;
  return new Za4AccessibleControl(widget, static_cast<QAccessible::Role>(role.toInt()));
}
}  // namespace

void za4SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
  static std::once_flag once;
  std::call_once(once, [] { QAccessible::installFactory(factory); });
  widget->setProperty(kRoleKey, static_cast<int>(role));
}

void za4SetAccessibleSelected(QWidget* widget, bool selected) {
  widget->setProperty(kSelectedKey, selected);
}

void za4SetAccessibleEnabled(QWidget* widget, bool enabled) {
  widget->setProperty(kEnabledKey, enabled);
}

void za4SetAccessibleChecked(QWidget* widget, std::optional<bool> checked) {
  // Setting an invalid QVariant removes the dynamic property, so state() then stops reporting the
  // control as checkable.
  widget->setProperty(kCheckedKey, checked ? QVariant(*checked) : QVariant());
}

void za4SetAccessibleExpanded(QWidget* widget, std::optional<bool> expanded) {
  widget->setProperty(kExpandedKey, expanded ? QVariant(*expanded) : QVariant());
}

}  // namespace tivro
