/*
 * Stretches one Za4PaletteView over its whole area and gives keyboard focus to the view's text
 * field each time it is shown, so typing goes there without a click.
 */
#include "features/command_palette/ui/palette_overlay.h"

#include "features/command_palette/ui/za4_palette_view.h"

#include <QLineEdit>

namespace tivro {

PaletteOverlay::PaletteOverlay(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), view_(new Za4PaletteView(container, this)) {
  setObjectName(QStringLiteral("tivro-palette-overlay"));
}

void PaletteOverlay::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  view_->setGeometry(rect());
}

void PaletteOverlay::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  view_->field()->setFocus(Qt::OtherFocusReason);
}

}  // namespace tivro

#include "moc_palette_overlay.cpp"
