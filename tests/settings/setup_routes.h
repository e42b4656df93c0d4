#pragma once
// The menus and dialogs a setup page opens over its window, found and answered the way a user
// would leave them.
#include "support/task_wait.h"
#include "support/test_support.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_route.h"

#include <QString>
#include <any>
#include <chrono>

namespace tivro::test {

inline Za4Route* topRoute(QWidget* window) {
  const QList<Za4Route*> routes = Za4Route::openRoutes(window);
  return routes.isEmpty() ? nullptr : routes.last();
}

inline Za4Menu* waitForMenu(QWidget* window) {
  waitUntil([&] { return topRoute(window) && topRoute(window)->page() && topRoute(window)->page()->findChild<Za4Menu*>(); });
  Za4Route* top = topRoute(window);
  return top && top->page() ? top->page()->findChild<Za4Menu*>() : nullptr;
}

// Chooses the menu's entry labelled `label`; false when it has none.
inline bool chooseMenuEntry(QWidget* window, Za4Menu* menu, const QString& label) {
  const auto& lines = menu->lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].divider || lines[i].label != label) continue;
    Za4Route* route = topRoute(window);
    route->pop(std::any(static_cast<int>(i)));
    // Until it has gone, its scrim takes the clicks.
    waitUntil([&] { return !Za4Route::openRoutes(window).contains(route); });
    drainEvents();
    return true;
  }
  return false;
}

inline Za4AlertDialog* waitForDialog(QWidget* window) {
  waitUntil([&] { return topRoute(window) && topRoute(window)->page() &&
                         (qobject_cast<Za4AlertDialog*>(topRoute(window)->page()) ||
                          topRoute(window)->page()->findChild<Za4AlertDialog*>()); });
  Za4Route* top = topRoute(window);
  if (!top || !top->page()) return nullptr;
  if (auto* card = qobject_cast<Za4AlertDialog*>(top->page())) return card;
  return top->page()->findChild<Za4AlertDialog*>();
}

inline void answerDialog(QWidget* window, Za4AlertDialog* card, bool yes) {
  Za4Route::of(card)->pop(std::any(yes));
  waitUntil([&] { return !topRoute(window); });
  drainEvents();
}

}  // namespace tivro::test
