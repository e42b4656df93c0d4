#include "ui/za4/za4_accessible.h"

#include <QAccessibleWidget>
#include <QWidget>
#include <mutex>

namespace tivro {

namespace {
constexpr char kRoleKey[] = "_za4_role";
constexpr char kSelectedKey[] = "_za4_selected";

class Za4AccessibleControl : public QAccessibleWidget {
 public:
  Za4AccessibleControl(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {
    if (role == QAccessible::Button) addControllingSignal(QStringLiteral("tapped()"));
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (widget()->property(kSelectedKey).toBool()) s.selected = true;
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

}  // namespace tivro
