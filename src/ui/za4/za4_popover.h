#pragma once
// The floating glass panel that menus and popovers are drawn on.
#include "ui/za4/za4_surface.h"

namespace tivro {

class Za4Popover : public Za4Surface {
  Q_OBJECT
 public:
  // Corner radius of items inside a panel (menu items, the menu's filter field).
  static constexpr double itemRadius = 10;

  // `width`: the panel is exactly that wide; otherwise as wide as `child`.
  explicit Za4Popover(QWidget* child, double padding = 6, std::optional<double> width = std::nullopt,
                      QWidget* parent = nullptr);
};

}  // namespace tivro
