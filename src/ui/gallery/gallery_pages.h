#pragma once
// The gallery's pages of live-show views, lists, tiles and forms, one column per appearance.
#include <QImage>
#include <QVBoxLayout>

#include "ui/gallery/gallery_parts.h"

namespace tivro::gallery {

// A slide picture for monitors and tiles: a gradient with a line of lyrics.
QImage slideImage(const QString& text, QSize size, QColor from, QColor to);

void buildLivePage(QVBoxLayout* v, const Za4Theme& theme);
void buildListsPage(QVBoxLayout* v, const Za4Theme& theme);
void buildTilesPage(QVBoxLayout* v, const Za4Theme& theme);
void buildFormsPage(QVBoxLayout* v, const Za4Theme& theme);

// "live", "lists", "tiles" or "forms"; null for another name.
QWidget* buildPageColumn(const QString& page, Za4Appearance appearance, double scale, QWidget* parent);

}  // namespace tivro::gallery
