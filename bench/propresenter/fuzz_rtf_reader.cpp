// libFuzzer target: any bytes through the RTF reader; it must return, never crash or hang.
#include <cstddef>
#include <cstdint>

#include "tivro_propresenter/src/rtf/rtf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tivro::RtfText text = tivro::parseRtf(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  (void)text.plainText();
  (void)text.dominantRun();
  return 0;
}
