#pragma once
// The show workspace's grid of slide tiles over a whole deck. The scroll range is the height of
// all the deck's rows, but only the tiles of the rows in and near the view exist: the grid says
// which card positions it wants, the workspace builds (or keeps) their tiles and hands them
// back, and the grid places them. Rows are laid out as the kit's tile grid lays them out: as
// many columns of at least the minimum width as fit, 8 px apart both ways, each row as high as
// its highest tile, whose height follows its picture's aspect ratio.
#include <QAbstractScrollArea>
#include <QList>
#include <QMargins>
#include <utility>
#include <vector>

namespace tivro {

class ShowTileGrid : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // `padding`: room inside the view around the rows.
  ShowTileGrid(double minTileWidth, const QMargins& padding, QWidget* parent = nullptr);

  void setMinTileWidth(double minTileWidth);
  // Width ÷ height of every card's picture, in card order (16/9 where not positive). The card
  // at the top of the view stays there.
  void setAspectRatios(const QList<double>& ratios);
  int count() const { return int(ratios_.size()); }

  // Card positions [first, last) whose tiles should exist: the rows in view and half a view
  // above and below.
  std::pair<int, int> wantedRange() const;
  // Positions whose tiles may stay: a view above and below, so that scrolling a little back and
  // forth does not build the same rows again.
  std::pair<int, int> keptRange() const;
  // The tiles that exist, with their card positions; the grid places and shows them.
  void setTiles(const QList<std::pair<int, QWidget*>>& tiles);
  // Scrolls the least that shows the whole tile of the card.
  void ensureVisible(int index);
  void scrollToTop();
  // Where the card's tile lies, in the view's coordinates.
  QRect tileRect(int index) const;
  int columns() const { return columns_; }
  int tileWidth() const { return tileWidth_; }
  // The rows and the padding around them.
  int contentHeight() const;

 signals:
  // The wanted range moved (a scroll, a resize, new cards): its tiles are to be built.
  void wantedRangeChanged();

 protected:
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void relayout();
  void updateRange();
  void place();
  void announce();
  int rowAt(double y) const;
  std::pair<int, int> rangeFor(double margin) const;
  int tileHeight(int index) const;

  double min_;
  QMargins padding_;
  QList<double> ratios_;
  int columns_ = 1;
  int tileWidth_ = 0;
  double gap_ = 8;
  std::vector<double> rowTop_;  // every row's top and, last, the end of the rows plus a gap
  QList<std::pair<int, QWidget*>> tiles_;
  std::pair<int, int> announced_{0, 0};
  bool relayingOut_ = false;
};

}  // namespace tivro
