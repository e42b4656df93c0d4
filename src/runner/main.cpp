#include "runner/runner.h"
#include "runner/standin_app.h"

int main(int argc, char** argv) { return tivro::runner::runTivro(argc, argv, tivro::runner::runStandInApplication); }
