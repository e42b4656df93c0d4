// The program's icon: every size is built in and draws.
#include <QImage>
#include <gtest/gtest.h>

#include "runner/app_icon.h"

namespace tivro::runner {
namespace {

TEST(AppIcon, EverySizeIsBuiltInAndDraws) {
  const QIcon icon = appIcon();
  ASSERT_FALSE(icon.isNull());
  QList<QSize> expected;
  for (const int size : appIconSizes()) expected << QSize(size, size);
  EXPECT_EQ(icon.availableSizes(), expected);
  for (const int size : appIconSizes()) {
    const QImage picture = icon.pixmap(QSize(size, size)).toImage();
    ASSERT_EQ(picture.size(), QSize(size, size)) << size;
    // Opaque in the middle (the slide), clear in the corner (the rounded ground).
    EXPECT_EQ(qAlpha(picture.pixel(size / 2, size / 2)), 255) << size;
    EXPECT_LT(qAlpha(picture.pixel(0, 0)), 64) << size;
  }
}

}  // namespace
}  // namespace tivro::runner
