// libFuzzer target: any bytes as a playlist document and as a group library.
#include <cstddef>
#include <cstdint>

#include "tivro_propresenter/src/pp7/pp7_playlist_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    (void)tivro::readPp7PlaylistDocument(bytes);
  } catch (const tivro::PpFormatException&) {
  }
  try {
    (void)tivro::readPp7Groups(bytes);
  } catch (const tivro::PpFormatException&) {
  }
  return 0;
}
