#pragma once
// A row of items with an indicator drawn under the selected one that slides (small spring)
// from item to item. The first known position is shown in place.
#include <QHBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>

#include "ui/za4/motion/za4_animated_value.h"

namespace tivro {

class Za4SlidingIndicator : public QWidget {
  Q_OBJECT
 public:
  using IndicatorPainter = std::function<void(QPainter&, const QRectF&)>;

  explicit Za4SlidingIndicator(QWidget* parent = nullptr);
  // The row owns the items; each gets an equal share of the width when `expand`.
  void setItems(const QList<QWidget*>& items);
  void setExpand(bool expand);
  void setSelectedIndex(std::optional<int> index);
  void setIndicatorPainter(IndicatorPainter painter);

  // While no rectangle is known the selected item draws its own selected look, so the
  // selection shows on the first frame.
  bool itemDrawsOwnSelection(int index) const;
  std::optional<QRectF> storedRect() const { return stored_; }
  QRectF indicatorRect() const;
  // Runs a pending measurement now (it normally runs after the current frame).
  void measureNow();

 signals:
  void ownSelectionChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void scheduleMeasure();
  void measure();
  QHBoxLayout* row_;
  QList<QWidget*> items_;
  bool expand_ = false;
  std::optional<int> selected_;
  std::optional<QRectF> stored_;
  bool measurePending_ = false;
  IndicatorPainter painter_;
  Za4Spring x_, y_, w_, h_;
};

}  // namespace tivro
