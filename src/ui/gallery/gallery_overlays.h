#pragma once
#include <QWidget>

#include "ui/za4/za4_theme.h"

namespace tivro {

// One appearance's column of the fields-and-overlays page: text fields, menus, popovers,
// dialogs and sheets, drawn in place and opened live from its buttons.
QWidget* buildOverlaysColumn(Za4Appearance appearance, double scale, QWidget* parent);

// Opens one overlay from the column for a screenshot: "menu", "filter", "popover", "confirm",
// "destructive", "notice", "sheet", "locked", "context" or "legacy". False for an unknown name.
bool openGalleryOverlay(const QString& name, QWidget* column);

}  // namespace tivro
