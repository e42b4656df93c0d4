// libFuzzer target: any bytes as a .pro file; a refusal is a PpFormatException, nothing else.
// What reads goes on through the mapping into slides and a song, which must never fail.
#include <cstddef>
#include <cstdint>

#include "features/propresenter_import/models/pp_presentation_mapper.h"
#include "features/songs/models/section_presets.h"
#include "tivro_propresenter/src/pp7/pp7_presentation_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const tivro::PpPresentation presentation =
        tivro::readPp7Presentation(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const tivro::MappedPresentation mapped =
        tivro::mapPpPresentation(presentation, tivro::defaultSongSectionPresets(), presentation.name);
    for (const tivro::Slide& slide : mapped.slides) (void)slide.toJson().dump();
    if (mapped.song) (void)mapped.song->encode();
  } catch (const tivro::PpFormatException&) {
  }
  return 0;
}
