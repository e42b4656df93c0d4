#pragma once
#include <QWidget>

#include "ui/za4/za4_theme.h"

namespace tivro {

enum class GalleryPage { basics, live, lists, tiles, forms };

// One appearance's column of the gallery: the controls of one page of the kit.
QWidget* buildGalleryColumn(Za4Appearance appearance, double scale, GalleryPage page,
                            QWidget* parent);

}  // namespace tivro
