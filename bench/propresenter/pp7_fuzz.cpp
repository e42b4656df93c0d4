// libFuzzer entry: every input is decoded as each of the three root messages. Besides "no
// crash, no sanitizer report", it checks that the wire check refuses exactly what libprotobuf
// refuses (apart from our own size limits), and that whatever decodes encodes and decodes
// again to the same message.
#include "tivro_propresenter/src/gen/pp7_roots.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

template <typename T>
void fuzzRoot(QByteArrayView bytes) {
  const auto fault = tivro::checkPp7Wire(*T::descriptor(), bytes);
  const bool overLimit = fault && (fault->fault == tivro::Pp7DecodeFault::fileTooLarge ||
                                   fault->fault == tivro::Pp7DecodeFault::contentTooLarge);
  if (!overLimit) {
    T plain;
    if (plain.ParseFromArray(bytes.data(), int(bytes.size())) == bool(fault)) std::abort();
  }
  const auto decoded = tivro::decodePp7Message<T>(bytes);
  if (decoded.ok() == bool(fault)) std::abort();
  if (!decoded.ok()) {
    if (decoded.error->description().isEmpty()) std::abort();
    return;
  }
  const std::string again = decoded.message.SerializeAsString();
  const auto second = tivro::decodePp7Message<T>(QByteArrayView(again.data(), qsizetype(again.size())));
  if (!second.ok() || second.message.SerializeAsString() != again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  fuzzRoot<rv::data::Presentation>(bytes);
  fuzzRoot<rv::data::PlaylistDocument>(bytes);
  fuzzRoot<rv::data::ProGroupsDocument>(bytes);
  return 0;
}
