#pragma once
#include <QWidget>

#include "ui/za4/za4_theme.h"

namespace tivro {

// One appearance's column of the gallery: every control of the kit.
QWidget* buildGalleryColumn(Za4Appearance appearance, double scale, QWidget* parent);

}  // namespace tivro
