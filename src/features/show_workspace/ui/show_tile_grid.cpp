/*
 * Lays a deck's pictures out as rows of equally wide tiles in a scroll area that holds only the
 * tile widgets it was last handed. relayout turns the view's width, the minimum tile width and the
 * ratios into columns, a tile width and the table of row tops; the scroll range, the tile
 * rectangles and the wanted positions are all read from that table. Scrolls, resizes and layouts
 * end in announce, which emits a signal when the wanted positions differ from those last
 * announced. The owner answers through setTiles.
 */
#include "features/show_workspace/ui/show_tile_grid.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "ui/za4/za4_tiles.h"
#include "ui/za4/za4_widget.h"

namespace tivro {
namespace {

// The view's surface: it follows the theme and zoom of the window like every kit widget, and
// lays the rows out again when they change.
class GridSurface : public Za4Widget {
 public:
  GridSurface(std::function<void()> onAmbient) : onAmbient_(std::move(onAmbient)) {}

 protected:
  void ambientChanged() override {
    Za4Widget::ambientChanged();
    if (onAmbient_) onAmbient_();
  }

 private:
  std::function<void()> onAmbient_;
};

}  // namespace

ShowTileGrid::ShowTileGrid(double minTileWidth, const QMargins& padding, QWidget* parent)
    : QAbstractScrollArea(parent), min_(minTileWidth), padding_(padding) {
  // tileHeight and relayout cast viewport() to Za4Widget without a check, so the viewport has to
  // stay a widget of that type.
  setViewport(new GridSurface([this] { relayout(); }));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(20);
  viewport()->setAutoFillBackground(false);
}

void ShowTileGrid::setMinTileWidth(double minTileWidth) {
  if (minTileWidth == min_) return;
  min_ = minTileWidth;
  relayout();
}

void ShowTileGrid::setAspectRatios(const QList<double>& ratios) {
  if (ratios == ratios_) return;
  ratios_ = ratios;
  relayout();
}

int ShowTileGrid::tileHeight(int index) const {
  const Za4Theme t = static_cast<const Za4Widget*>(viewport())->themeForLayout();
  return Za4ThumbnailTile::heightFor(tileWidth_, ratios_.value(index), t);
}

int ShowTileGrid::rowAt(double y) const {
  // The table closes with the end of the rows, so even one row makes two entries; fewer means
  // there are no rows.
  if (rowTop_.size() < 2) return 0;
  // The closing entry is left out of the search, which finds the first top beyond y; the row
  // before it is the answer. With tops 0 and 108 and an end of 216, y = 150 gives row 1, and a
  // negative y is clamped to row 0.
  const auto after = std::upper_bound(rowTop_.begin(), rowTop_.end() - 1, y);
  return std::clamp(int(after - rowTop_.begin()) - 1, 0, int(rowTop_.size()) - 2);
}

// The rows and margins are in the view's pixels; the rows' own measures follow the zoom as the
// kit's tile grid does.
void ShowTileGrid::relayout() {
  const QScrollBar* bar = verticalScrollBar();
  // The first card of the row at the top of the view (where the padding ends), and how far
  // into that row the view starts.
  const int line = bar->value();
  // Read from the old columns and row tops, before they are overwritten below. A card is
  // remembered rather than a row because the columns may change: the first card of row 2 at three
  // columns is card 6, which lies in row 1 once there are four.
  const int anchorRow = rowAt(line);
  const int anchor = rowTop_.size() >= 2 && line > 0 ? anchorRow * columns_ : -1;
  const double into = anchor >= 0 ? line - rowTop_[size_t(anchorRow)] : 0;

  const Za4Theme t = static_cast<const Za4Widget*>(viewport())->themeForLayout();
  gap_ = t.px(8);
  const double min = t.px(min_);
  const double width = std::max(0, viewport()->width() - padding_.left() - padding_.right());
  // n tiles need n * min + (n - 1) * gap, hence the gap added on both sides. A width of 632 with a
  // minimum of 200 and a gap of 8 gives 640 / 208, so 3 columns, each (632 - 16) / 3 rounded down
  // to 205. The tiny addend keeps an exact fit from losing a column to floating-point rounding.
  columns_ = std::max(1, static_cast<int>(std::floor((width + gap_) / (min + gap_) + 1e-9)));
  tileWidth_ = std::max(0, static_cast<int>(std::floor((width - (columns_ - 1) * gap_) / columns_)));
  const int n = count();
  // Division rounded up: 7 cards in 3 columns make 3 rows, and no cards make none, which leaves
  // the table with its closing 0 alone.
  const int rows = (n + columns_ - 1) / columns_;
  rowTop_.assign(size_t(rows) + 1, 0.0);
  double y = 0;
  double lastRatio = -1;
  int lastHeight = 0;
  for (int r = 0; r < rows; ++r) {
    // Only the stored top is rounded; y keeps its fraction, so a fractional gap does not add up to
    // an error over many rows.
    rowTop_[size_t(r)] = std::round(y);
    int rowHeight = 0;
    for (int i = r * columns_; i < std::min(n, (r + 1) * columns_); ++i) {
      // Decks mostly keep one aspect ratio: measure each new one once.
      if (ratios_[i] != lastRatio) {
        lastRatio = ratios_[i];
        lastHeight = Za4ThumbnailTile::heightFor(tileWidth_, lastRatio, t);
      }
      rowHeight = std::max(rowHeight, lastHeight);
    }
    y += rowHeight + gap_;
  }
  rowTop_[size_t(rows)] = std::round(y);

  // Changing the range or the value can scroll the view and so reach announce; the flag holds that
  // back while the position is only half restored.
  relayingOut_ = true;
  updateRange();
  if (anchor >= 0) {
    const int row = std::min(anchor / columns_, std::max(0, rows - 1));
    const double rowHeight = rowTop_[size_t(row) + 1] - rowTop_[size_t(row)];
    verticalScrollBar()->setValue(int(std::lround(rowTop_[size_t(row)] + std::clamp(into, 0.0, rowHeight))));
  }
  relayingOut_ = false;
  // tileRect subtracts the scroll value, so the tiles are placed after it is set, and announce
  // does nothing until the flag is cleared.
  place();
  announce();
}

int ShowTileGrid::contentHeight() const {
  // The closing entry includes a gap after the last row, which is taken off: an end of 216 with a
  // gap of 8 means 208 of rows.
  const double rows = rowTop_.size() >= 2 ? std::ceil(rowTop_.back() - gap_) : 0;
  return int(rows) + padding_.top() + padding_.bottom();
}

void ShowTileGrid::updateRange() {
  QScrollBar* bar = verticalScrollBar();
  const int view = viewport()->height();
  bar->setPageStep(view);
  bar->setRange(0, std::max(0, contentHeight() - view));
}

std::pair<int, int> ShowTileGrid::rangeFor(double margin) const {
  if (count() == 0 || rowTop_.size() < 2) return {0, 0};
  // Row tops count from below the top padding, so the view's edges are moved into that measure
  // first.
  const double top = verticalScrollBar()->value() - padding_.top();
  const double view = viewport()->height();
  const int first = rowAt(top - margin);
  const int last = rowAt(top + view + margin);
  // The end is exclusive and the last row may be part full: with 7 cards in 3 columns, row 2 ends
  // at 7, not 9.
  return {first * columns_, std::min(count(), (last + 1) * columns_)};
}

std::pair<int, int> ShowTileGrid::wantedRange() const { return rangeFor(viewport()->height() / 2.0); }

std::pair<int, int> ShowTileGrid::keptRange() const { return rangeFor(viewport()->height()); }

QRect ShowTileGrid::tileRect(int index) const {
  if (index < 0 || index >= count() || rowTop_.size() < 2) return {};
  const int row = index / columns_, column = index % columns_;
  const int x = padding_.left() + static_cast<int>(std::round(column * (tileWidth_ + gap_)));
  const int y = padding_.top() + int(rowTop_[size_t(row)]) - verticalScrollBar()->value();
  return {x, y, tileWidth_, tileHeight(index)};
}

void ShowTileGrid::setTiles(const QList<std::pair<int, QWidget*>>& tiles) {
  // The list holds plain pointers that place uses again later, so a tile must leave it before it
  // is deleted. Tiles dropped from the list are neither hidden nor deleted here.
  tiles_ = tiles;
  for (const auto& [index, tile] : tiles_) {
    if (tile->parentWidget() != viewport()) tile->setParent(viewport());
    tile->setGeometry(tileRect(index));
    tile->show();
  }
}

void ShowTileGrid::place() {
  for (const auto& [index, tile] : tiles_) tile->setGeometry(tileRect(index));
}

void ShowTileGrid::announce() {
  if (relayingOut_) return;
  const std::pair<int, int> wanted = wantedRange();
  // announced_ starts as {0, 0}, which is also the range without cards, so a grid that has never
  // had cards emits nothing.
  if (wanted == announced_) return;
  announced_ = wanted;
  emit wantedRangeChanged();
}

void ShowTileGrid::ensureVisible(int index) {
  const QRect r = tileRect(index);
  if (r.isNull()) return;
  QScrollBar* bar = verticalScrollBar();
  const int top = padding_.top(), bottom = viewport()->height() - padding_.bottom();
  // A tile that starts too high, or is taller than the room between the paddings, is aligned by
  // its top. One that only runs past the bottom moves by the excess: ending at 500 with the limit
  // at 480, it scrolls 20. QRect::bottom() is the last pixel inside, hence the + 1.
  if (r.top() < top || r.height() > bottom - top) {
    bar->setValue(bar->value() + r.top() - top);
  } else if (r.bottom() + 1 > bottom) {
    bar->setValue(bar->value() + r.bottom() + 1 - bottom);
  }
}

void ShowTileGrid::scrollToTop() { verticalScrollBar()->setValue(0); }

void ShowTileGrid::scrollContentsBy(int dx, int dy) {
  // The tiles that exist move with the viewport. The viewport is not opaque and the scroll
  // indicator lies over it, so Qt repaints every visible tile rather than only the uncovered strip.
  viewport()->scroll(dx, dy);
  announce();
}

void ShowTileGrid::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // Height alone changes neither the columns nor the tiles, only the range and the rows in reach;
  // relayout sees to both itself.
  if (e->size().width() != e->oldSize().width()) {
    relayout();
    return;
  }
  updateRange();
  announce();
}

}  // namespace tivro

#include "moc_show_tile_grid.cpp"
