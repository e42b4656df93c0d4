#pragma once
// Pieces every gallery page is laid out with: captions, cards with a heading, rows.
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/za4/za4_widget.h"

namespace tivro::gallery {

// A line of text in one of the kit's type styles.
class Text : public Za4Widget {
 public:
  Text(QString text, Za4TextStyle style, quint32 Za4Colors::*color, bool upper = false);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  Za4TextStyle style_;
  quint32 Za4Colors::*color_;
};

// A page column on the canvas colour.
class Column : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;

 protected:
  void paintEvent(QPaintEvent*) override;
};

class Card : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;

 protected:
  void paintEvent(QPaintEvent*) override;
};

QHBoxLayout* row(QVBoxLayout* into, int spacing = 8);

// A page column themed in one appearance, headed by the mark, the appearance's name and
// `note`; `head` is the heading row, open for more at its right end.
struct PageColumn {
  Column* widget;
  QVBoxLayout* layout;
  QHBoxLayout* head;
};
PageColumn pageColumn(Za4Appearance appearance, double scale, QWidget* parent, const QString& note);
// A card with a heading, added to `column`; returns the card's own column.
QVBoxLayout* section(QVBoxLayout* column, const QString& title);

}  // namespace tivro::gallery
