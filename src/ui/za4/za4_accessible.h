#pragma once
// How kit controls present themselves to assistive technology: each painted control sets a
// role (and selection) that a small accessibility factory turns into the right interface.
#include <QAccessible>

class QWidget;

namespace tivro {

void za4SetAccessibleRole(QWidget* widget, QAccessible::Role role);
void za4SetAccessibleSelected(QWidget* widget, bool selected);

}  // namespace tivro
