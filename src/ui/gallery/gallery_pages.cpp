/*
 * Draws sample slide pictures and builds the gallery column for a page chosen by name.
 * buildPageColumn finds the name in a table, creates the themed column and passes its layout and
 * theme to that page's builder. Another page needs a builder and an entry in the table.
 */
#include "ui/gallery/gallery_pages.h"

#include <QPainter>

namespace tivro::gallery {

QImage slideImage(const QString& text, QSize size, QColor from, QColor to) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  // A new QImage has undefined pixels, so this fill must cover all of it before the text is drawn.
  p.fillRect(image.rect(), g);
  QFont f("VUV Ozor");
  // A seventh of the height, but at least 8: a height of 270 gives 38, one of 40 would give 5 and
  // gets 8.
  f.setPixelSize(std::max(8, size.height() / 7));
  f.setWeight(QFont::DemiBold);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(image.rect().adjusted(size.width() / 10, 0, -size.width() / 10, 0), Qt::AlignCenter | Qt::TextWordWrap,
             text);
  return image;
}

QWidget* buildPageColumn(const QString& page, Za4Appearance appearance, double scale, QWidget* parent) {
  using Builder = void (*)(QVBoxLayout*, const Za4Theme&);
  static const std::pair<const char*, std::pair<Builder, const char*>> pages[] = {
      {"live", {buildLivePage, "Hold buttons, monitors, progress, transport"}},
      {"lists", {buildListsPage, "Rows, layer stack, empty states"}},
      {"tiles", {buildTilesPage, "Tiles, cards, grids, scroll indicator"}},
      {"forms", {buildFormsPage, "Choice controls, settings, colour, slider, code, chrome"}},
  };
  for (const auto& [name, entry] : pages) {
    if (page != QLatin1String(name)) continue;
    PageColumn column = pageColumn(appearance, scale, parent, QString::fromLatin1(entry.second));
    entry.first(column.layout, Za4Theme::of(column.widget));
    // Comes after the builder so that it lies below the cards.
    column.layout->addStretch(1);
    return column.widget;
  }
  return nullptr;
}

}  // namespace tivro::gallery
