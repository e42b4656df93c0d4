/*
 * Checks the steps that run before the user interface starts: reading the GPU preference file,
 * passing it on, decoding the command line and choosing the Qt platform. A preference travels as a
 * number, 0 for automatic, 1 for powerSaving and 2 for highPerformance, from readGpuPreference
 * through applyGpuPreference into an environment variable and the Project. prepareProcess joins
 * these steps, taking the file from the folder in TIVRO_DATA_DIR.
 */
#include "runner/gpu_preference.h"
#include "runner/process_setup.h"
#include "runner/project.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivro::runner;

namespace {

// The content is a QByteArray so that a case can hold raw bytes, including a NUL.
struct FileCase {
  const char* label;
  QByteArray content;
  int expected;
};

class GpuPreferenceFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(GpuPreferenceFile, FirstTokenDecides) {
  QTemporaryDir dir;
  const QString path = dir.filePath("gpu_preference");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(GetParam().content);
  // The text may still be in the buffer until the file is closed, and the next line reads it by
  // path.
  file.close();
  EXPECT_EQ(readGpuPreference(path), GetParam().expected) << GetParam().label;
}

// The first word between white space must match whole and in the same case; anything else gives 0.
// In " powerSaving more" the leading space is skipped and the next one ends the word, giving 1.
// The NUL case states its length, 5 + 1 + 6 = 12, because the text would otherwise end at "power".
INSTANTIATE_TEST_SUITE_P(
    Table, GpuPreferenceFile,
    ::testing::Values(FileCase{"high with line end", "highPerformance\n", 2},
                      FileCase{"high with CRLF", "highPerformance\r\n", 2},
                      FileCase{"space, power, space, further word", " powerSaving more", 1},
                      FileCase{"leading tabs and lines", "\t\n\n  powerSaving", 1},
                      FileCase{"automatic word", "automatic", 0},
                      FileCase{"capital first letter", "HighPerformance", 0},
                      FileCase{"byte-order mark", "\xEF\xBB\xBFhighPerformance", 0},
                      FileCase{"longer word", "highPerformanceX", 0},
                      FileCase{"prefix only", "highPerf", 0},
                      FileCase{"empty file", "", 0},
                      FileCase{"white space only", " \n\t", 0},
                      FileCase{"NUL inside", QByteArray("power\0Saving", 12), 0}));

TEST(GpuPreference, MissingFileOrFolderIsAutomatic) {
  QTemporaryDir dir;
  EXPECT_EQ(readGpuPreference(dir.filePath("gpu_preference")), 0);
  EXPECT_EQ(readGpuPreference(dir.path()), 0);  // a folder is unreadable as a file
  EXPECT_EQ(readGpuPreference(QString()), 0);
}

// Numbers outside 0 to 2 get the automatic name.
TEST(GpuPreference, NamesOfEveryValue) {
  EXPECT_EQ(gpuPreferenceName(0), "automatic");
  EXPECT_EQ(gpuPreferenceName(1), "powerSaving");
  EXPECT_EQ(gpuPreferenceName(2), "highPerformance");
  EXPECT_EQ(gpuPreferenceName(3), "automatic");
  EXPECT_EQ(gpuPreferenceName(-1), "automatic");
}

TEST(GpuPreference, ApplySetsVariableProjectAndAppliedValue) {
  struct Case {
    int preference;
    const char* variable;
    int project;
  };
  for (const Case c : {Case{2, "highPerformance", 2}, Case{1, "powerSaving", 1}, Case{0, "automatic", 0},
                       Case{7, "automatic", 0}}) {
    Project project;
    applyGpuPreference(c.preference, project);
    EXPECT_EQ(qgetenv("TIVRO_GPU_PREFERENCE"), c.variable);
    EXPECT_EQ(project.gpuPreference, c.project);
    // The applied value is the number as it was passed in: 7 stays 7 here, although the variable
    // and the project treat it as automatic.
    EXPECT_EQ(appliedGpuPreference(), c.preference);
  }
}

TEST(GpuPreference, StartUpReadsTheDataFolderFile) {
  QTemporaryDir dir;
  qputenv("TIVRO_DATA_DIR", dir.path().toUtf8());
  qunsetenv("DRI_PRIME");
  const char* argv[] = {"tivro"};

  // The folder no-sys does not exist, so no adapters are found and the result does not depend on
  // the graphics cards of the machine running the test.
  Project without = prepareProcess(1, argv, "/opt/tivro/data", tivro::GpuAdapterEnumerator(dir.filePath("no-sys")));
  EXPECT_EQ(qgetenv("TIVRO_GPU_PREFERENCE"), "automatic");
  EXPECT_EQ(without.gpuPreference, 0);
  EXPECT_EQ(without.installDataFolder, "/opt/tivro/data");
  EXPECT_TRUE(qEnvironmentVariableIsEmpty("DRI_PRIME"));

  QFile file(dir.filePath("gpu_preference"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("highPerformance\n");
  file.close();
  // Without a second adapter there is nothing for Mesa to choose.
  Project with = prepareProcess(1, argv, {}, tivro::GpuAdapterEnumerator(dir.filePath("no-sys")));
  EXPECT_EQ(qgetenv("TIVRO_GPU_PREFERENCE"), "highPerformance");
  EXPECT_EQ(with.gpuPreference, 2);
  EXPECT_TRUE(qEnvironmentVariableIsEmpty("DRI_PRIME"));

  qunsetenv("DRI_PRIME");
  qunsetenv("TIVRO_DATA_DIR");
}

TEST(CommandLine, ArgumentsAfterTheProgramDecodedStrictly) {
  const char* none[] = {"tivro"};
  EXPECT_TRUE(commandLineArguments(1, none).isEmpty());

  // Four arguments give four entries, so positions are kept. The one with the invalid UTF-8 byte
  // becomes an empty string as a whole, with neither "bad" nor a replacement character left.
  const char* some[] = {"tivro", "two words", "\xC3\xBC", "bad\xFF", ""};
  EXPECT_EQ(commandLineArguments(5, some), (QStringList{"two words", QString::fromUtf8("\xC3\xBC"), QString(), QString()}));
}

TEST(ProcessSetup, WaylandSessionAsksForX11UnlessChosen) {
  // Later tests in the same process see these variables too, so their values are kept for the end.
  // The checks between are EXPECT, which lets the test reach that point even after a failure.
  const QByteArray savedPlatform = qgetenv("QT_QPA_PLATFORM");
  const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");

  qunsetenv("QT_QPA_PLATFORM");
  qputenv("WAYLAND_DISPLAY", "wayland-0");
  preferX11Platform();
  EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "xcb");

  qputenv("QT_QPA_PLATFORM", "offscreen");
  preferX11Platform();
  EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "offscreen");

  // Without a Wayland display there is nothing to steer away from, and the variable stays unset.
  qunsetenv("QT_QPA_PLATFORM");
  qunsetenv("WAYLAND_DISPLAY");
  preferX11Platform();
  EXPECT_TRUE(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));

  qputenv("QT_QPA_PLATFORM", savedPlatform);
  if (savedWayland.isEmpty()) qunsetenv("WAYLAND_DISPLAY"); else qputenv("WAYLAND_DISPLAY", savedWayland);
}

}  // namespace
