/*
 * Fixes one surface style for floating panels, leaving the padding and the card width to the
 * caller.
 */
#include "ui/za4/za4_popover.h"

namespace tivro {

Za4Popover::Za4Popover(QWidget* child, double padding, std::optional<double> width, QWidget* parent)
    : Za4Surface(child, Za4SurfaceStyle{16, padding, true, true, Za4Elevation::popover}, parent) {
  setObjectName(QStringLiteral("za4-popover"));
  setCardWidth(width);
}

}  // namespace tivro

#include "moc_za4_popover.cpp"
