// Benchmarks that build widgets: the offscreen platform unless a display is asked for.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "platform/os/memory_release.h"
#include "scratch_temp.h"

int main(int argc, char** argv) {
  tivro::releaseLargeBlocksWhenFreed();  // as the program does
  const tivro::bench::ScratchTempFolder scratch;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
