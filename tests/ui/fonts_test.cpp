// The bundled fonts: read on a thread of their own, they are registered by the time loading
// returns, and the slide family's stand-in is set.
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QTemporaryDir>

#include "ui/za4/za4_fonts.h"

namespace tivro {
namespace {

TEST(Za4Fonts, FontsReadInTheBackgroundAreRegisteredWhenLoadingReturns) {
  const QString source = QStringLiteral("/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf");
  if (!QFile::exists(source)) GTEST_SKIP() << "no font file to bundle";
  QTemporaryDir folder;
  ASSERT_TRUE(QFile::copy(source, folder.filePath(QStringLiteral("JetBrainsMono-Regular.ttf"))));

  Za4Fonts::startLoading({folder.path()});
  Za4Fonts::startLoading({folder.path()});  // once: a second start reads nothing more
  EXPECT_EQ(Za4Fonts::loadBundled({folder.path()}), QStringList{QStringLiteral("JetBrains Mono")});
  EXPECT_EQ(QFont::substitute(QStringLiteral("VUV Ozor")).toLower(), QStringLiteral("inter"));
  // Loading again gives the same families, without waiting for anything.
  EXPECT_EQ(Za4Fonts::loadBundled({folder.path()}), QStringList{QStringLiteral("JetBrains Mono")});
}

}  // namespace
}  // namespace tivro
