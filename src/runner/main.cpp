/*
 * Calls releaseLargeBlocksWhenFreed before anything else, then gives the runner a callback into
 * tivroMain.
 */
#include "app/entry/tivro_main.h"
#include "platform/os/memory_release.h"
#include "runner/runner.h"

int main(int argc, char** argv) {
  tivro::releaseLargeBlocksWhenFreed();
  return tivro::runner::runTivro(argc, argv, [](tivro::EngineInstance& engine) { tivro::tivroMain(engine); });
}
