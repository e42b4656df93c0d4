// libFuzzer target: any bytes as a .probundle; the scan turns every fault into a warning.
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

#include "tivro_propresenter/src/source/pp_source_scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The process id in the name keeps fuzzers running side by side from overwriting each other's
  // file. One process reuses its path and truncates it for each input.
  static const QString path = QDir::temp().filePath(QStringLiteral("tivro-fuzz-%1.probundle").arg(getpid()));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(reinterpret_cast<const char*>(data), qint64(size));
  // Closing flushes the buffered bytes; the scan opens the file by path and could otherwise see it
  // cut short.
  file.close();
  const tivro::PpScan scan = tivro::scanSource(path, {.homeDir = QDir::tempPath()});
  // Resolving background media takes the input through the resolver as well as the scan.
  for (const auto& presentation : scan.presentations) {
    for (const tivro::PpSlide& slide : presentation->presentation.slides) {
      if (slide.background && slide.background->media) (void)presentation->resolver->resolve(*slide.background->media);
    }
  }
  return 0;
}
