#pragma once
// How kit controls present themselves to assistive technology: each painted control sets a
// role (and selection) that a small accessibility factory turns into the right interface.
#include <QAccessible>
#include <optional>

class QWidget;

namespace tivro {

void za4SetAccessibleRole(QWidget* widget, QAccessible::Role role);
void za4SetAccessibleSelected(QWidget* widget, bool selected);
// Whether the control can be used, when that differs from the widget's enabled state.
void za4SetAccessibleEnabled(QWidget* widget, bool enabled);
// Toggled or checked state; nullopt when the control has none.
void za4SetAccessibleChecked(QWidget* widget, std::optional<bool> checked);
// Expanded or collapsed; nullopt when the control cannot expand.
void za4SetAccessibleExpanded(QWidget* widget, std::optional<bool> expanded);

}  // namespace tivro
