// Benchmarks that need an event loop but no display.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "scratch_temp.h"

int main(int argc, char** argv) {
  const tivro::bench::ScratchTempFolder scratch;
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
