#include "app/entry/tivro_main.h"
#include "runner/runner.h"

int main(int argc, char** argv) {
  return tivro::runner::runTivro(argc, argv, [](tivro::EngineInstance& engine) { tivro::tivroMain(engine); });
}
