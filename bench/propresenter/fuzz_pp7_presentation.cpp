// libFuzzer target: any bytes as a .pro file; a refusal is a PpFormatException, nothing else.
#include <cstddef>
#include <cstdint>

#include "tivro_propresenter/src/pp7/pp7_presentation_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)tivro::readPp7Presentation(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  } catch (const tivro::PpFormatException&) {
  }
  return 0;
}
