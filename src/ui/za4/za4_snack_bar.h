#pragma once
// The kit's toast: one short message on a floating card, painted from the snack-bar theme of
// the tree it sits in. It never takes the pointer, so what lies under it stays usable.
#include "ui/za4/za4_widget.h"

namespace tivro {

class Za4SnackBar : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4SnackBar(QWidget* parent = nullptr);

  // An empty message hides the bar.
  void setMessage(const QString& message);
  QString message() const { return message_; }

  // Where the bar floats inside `area` (its parent's coordinates): centred at the bottom, as
  // wide as the theme says or as the area allows, as tall as its text.
  QRect placementIn(const QRect& area) const;
  void placeIn(const QRect& area) { setGeometry(placementIn(area)); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString message_;
};

}  // namespace tivro
