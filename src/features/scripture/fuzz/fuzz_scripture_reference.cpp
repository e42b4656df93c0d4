// libFuzzer entry: bytes as typed reference text (UTF-8), parsed; a success must label itself
// and hold its own invariants.
#include "features/scripture/models/scripture_reference_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tivro;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  static const ScriptureReferenceParser parser;
  const ScriptureParseResult result = parser.parse(text);
  if (const auto& r = result.reference()) {
    if (r->chapter < 1 || result.message() != r->label()) std::abort();
    if (r->kind != ScriptureReferenceKind::chapterOnly && (!r->startVerse || !r->endVerse || *r->startVerse < 1 ||
                                                           *r->endVerse < *r->startVerse))
      std::abort();
  } else if (!result.errorCode() || result.message().isEmpty()) {
    std::abort();
  }
  return 0;
}
