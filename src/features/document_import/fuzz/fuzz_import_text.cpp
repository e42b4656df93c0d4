// libFuzzer entry: the bytes are a text file as the text import reads it. Strict decoding, the
// cutting into slide texts and the shaping of each slide's text must hold their invariants.
#include "features/document_import/models/import_text.h"
#include "features/document_import/models/imported_text_slides.h"
#include "features/document_import/models/text_slide_parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace tivro;

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const DecodedImportText decoded = decodeImportTextStrict(bytes);
  // Valid UTF-8 round-trips, apart from a leading byte-order mark, which decoding drops.
  if (!decoded.error) {
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray again = decoded.text.toUtf8();
    check(again == bytes || (bytes.startsWith(bom) && again == bytes.mid(3)));
  }
  const QString text = decoded.error ? QString::fromUtf8(bytes) : decoded.text;

  const QStringList slides = TextSlideParser{}.parse(text);
  check(slides == TextSlideParser{}.parse(unifyLineEnds(text)));
  for (const QString& slide : slides) {
    check(!trimImportText(slide).isEmpty());
    check(!slide.contains(u'\r'));
    const QString formatted = formatImportedSlideText(slide);
    check(!formatted.isEmpty());
    check(formatImportedSlideText(formatted) == formatted);
    for (const QString& line : formatted.split(u'\n')) {
      check(!line.isEmpty() && trimImportText(line) == line);
      check(line.size() <= 36 || !line.contains(u' '));
    }
  }
  const QList<Slide> built = buildImportedTextSlides(slides, 3);
  check(built.size() == slides.size());
  for (qsizetype i = 0; i < built.size(); ++i) check(built[i].order == 3 + i && built[i].elements.size() == 1);
  return 0;
}
