/*
 * Checks the dash positions and stroke limits of DashedFrame as plain numbers, then renders and
 * hit-tests a ScaleBox to show that size, painting and child lookup follow one scale.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "features/output_windows/ui/dashed_frame.h"

namespace tivro {
namespace {

TEST(DashedFrame, DashesRoundEachSide) {
  const DashedFrame frame(2);
  const QList<QLineF> lines = frame.segments(QSizeF(25, 12));
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], QLineF(0, 0, 6, 0));
  EXPECT_EQ(lines[1], QLineF(10, 0, 16, 0));
  EXPECT_EQ(lines[2], QLineF(20, 0, 25, 0));  // cut at the side's end
  EXPECT_EQ(lines[3], QLineF(25, 0, 25, 6));  // then down the right side
  EXPECT_EQ(lines.last(), QLineF(0, 2, 0, 0));  // and up the left side last
  // Dashes are 6 long with gaps of 4 and start afresh at each corner: a side of 25 gives 0-6,
  // 10-16 and 20-25, a side of 12 gives 0-6 and 10-12.
  EXPECT_EQ(lines.size(), 3 + 2 + 3 + 2);

  // Stroke widths are held within 1 to 4.
  EXPECT_EQ(DashedFrame(0.2).strokeWidth(), 1.0);
  EXPECT_EQ(DashedFrame(9).strokeWidth(), 4.0);
  EXPECT_TRUE(DashedFrame(2).shouldRepaint(DashedFrame(3)));
  EXPECT_FALSE(DashedFrame(2).shouldRepaint(DashedFrame(2)));
}

// A view that fills itself red and asks for 400 x 200.
class Filled : public QWidget {
 public:
  QSize sizeHint() const override { return {400, 200}; }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

TEST(ScaleBox, ShowsItsChildAtTheScale) {
  auto* child = new Filled;
  auto* inner = new QWidget(child);
  inner->setGeometry(200, 100, 100, 50);
  ScaleBox box(0.5, child);
  EXPECT_EQ(box.sizeHint(), QSize(200, 100));
  box.resize(box.sizeHint());
  QImage picture(300, 150, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::black);
  box.render(&picture);
  // The picture is larger than the 200 x 100 box, so the black pixel just past its corner shows
  // that painting stops there.
  EXPECT_EQ(picture.pixelColor(199, 99), QColor(Qt::red));
  EXPECT_EQ(picture.pixelColor(201, 101), QColor(Qt::black));
  // Points are divided by the scale: (110, 60) is (220, 120) in the child, inside inner, while
  // (250, 10) is (500, 20), beyond its width of 400.
  EXPECT_EQ(box.childWidgetAt({110, 60}), inner);
  EXPECT_EQ(box.childWidgetAt({10, 10}), child);
  EXPECT_EQ(box.childWidgetAt({250, 10}), nullptr);
  EXPECT_EQ(box.mapFromChild({200, 100}), QPointF(100, 50));
}

}  // namespace
}  // namespace tivro
