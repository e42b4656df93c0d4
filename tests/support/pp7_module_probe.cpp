// Opens the ProPresenter decoder's module file as the program does and decodes each file named
// after it: one line per file, "ok <presentation name>" or "failed <format|other> <message>".
// A process of its own, because a binary that links the decoder has registered the same
// protobuf schema the module registers, which libprotobuf refuses.
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "tivro_propresenter/src/model/pp7_runtime.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() < 2) return 2;
  const tivro::RuntimeModule<tivro::Pp7Runtime> module(tivro::kPp7RuntimeModule, nullptr);
  const tivro::Pp7RuntimeLoad load = module.open(arguments[1]);
  if (!load.runtime) {
    std::printf("unavailable %s\n", qPrintable(load.error));
    return 1;
  }
  for (qsizetype i = 2; i < arguments.size(); ++i) {
    QFile file(arguments[i]);
    if (!file.open(QIODevice::ReadOnly)) return 2;
    tivro::Pp7Failure failure;
    const std::optional<tivro::PpPresentation> presentation = load.runtime->presentation(file.readAll(), failure);
    if (presentation) {
      std::printf("ok %s\n", qPrintable(presentation->name));
    } else {
      std::printf("failed %s %s\n", failure.formatError ? "format" : "other", qPrintable(failure.message));
    }
  }
  return 0;
}
