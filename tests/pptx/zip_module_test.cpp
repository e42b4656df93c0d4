// Archives as the program reads them: libzip from the zip module file this build made, and
// without it.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/modules/zip_library.h"
#include "support/zip_fixture.h"
#include "tivro_pptx/src/package/zip_archive.h"

namespace tivro {
namespace {

TEST(ZipModule, TheBuiltModuleOpensOnItsOwnAndReadsAnArchive) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("two.zip"));
  test::writeZip(path, {{QStringLiteral("a.txt"), "alpha"}, {QStringLiteral("b/"), {}}});
  const ZipRuntimeLoad load = zipRuntimeModule().open(QStringLiteral(TIVRO_ZIP_RUNTIME_MODULE));
  ASSERT_NE(load.runtime, nullptr) << load.error.toStdString();
  // Its own copy of the code, not the one this test binary links.
  EXPECT_NE(load.runtime, zipRuntimeModule().load().runtime);
  const ZipLibrary& zip = load.runtime->library();
  int error = 0;
  zip_t* archive = zip.open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  ASSERT_NE(archive, nullptr) << error;
  EXPECT_EQ(zip.get_num_entries(archive, 0), 2);
  EXPECT_EQ(zip.name_locate(archive, "a.txt", 0), 0);
  zip.discard(archive);
}

TEST(ZipModule, WithoutTheModuleAnArchiveFailsWithTheReason) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("one.zip"));
  test::writeZip(path, {{QStringLiteral("a.txt"), "alpha"}});
  const ZipRuntimeLoad missing{nullptr, QStringLiteral("The zip module libtivro_zip_runtime.so was not found.")};
  zipRuntimeModule().override(&missing);
  try {
    (void)PptxZipArchive::openFile(path);
    ADD_FAILURE() << "opened without libzip";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), "ZIP archives can't be read or written on this computer. " + missing.error);
  }
  zipRuntimeModule().override(nullptr);
  EXPECT_TRUE(PptxZipArchive::openFile(path));
}

}  // namespace
}  // namespace tivro
