// What the bounded decoder costs over a plain libprotobuf parse of the same presentation:
// the wire check walks the bytes once more before the parse.
#include "tivro_propresenter/src/gen/pp7_roots.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A long song: `cues` slides, each a text box with RTF, notes and a background video action.
std::string longSong(int cues) {
  rv::data::Presentation p;
  p.set_name("Long Song");
  for (int i = 0; i < cues; ++i) {
    rv::data::Cue& cue = *p.add_cues();
    cue.mutable_uuid()->set_string("cue-" + std::to_string(i));
    auto& slide = *cue.add_actions()->mutable_slide()->mutable_presentation();
    auto& box = *slide.mutable_baseslide()->add_elements()->mutable_element();
    box.mutable_bounds()->mutable_size()->set_width(1728);
    box.mutable_text()->set_rtfdata("{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0\\fs84 Line " +
                                    std::to_string(i) + " of the song, sung once more\\par}");
    box.mutable_text()->mutable_attributes()->mutable_font()->set_name("Helvetica");
    slide.mutable_notes()->set_rtfdata("{\\rtf1 Notes}");
    auto& media = *cue.add_actions()->mutable_media()->mutable_element();
    media.mutable_url()->set_absolutestring("file:///C:/Media/Waves.mp4");
    media.mutable_video()->mutable_transport()->set_playrate(1.0);
  }
  return p.SerializeAsString();
}

void BM_Pp7DecodePresentation(benchmark::State& state) {
  const std::string bytes = longSong(int(state.range(0)));
  for (auto _ : state) {
    auto decoded = tivro::decodePp7Presentation(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_ProtobufParsePresentation(benchmark::State& state) {
  const std::string bytes = longSong(int(state.range(0)));
  for (auto _ : state) {
    rv::data::Presentation p;
    benchmark::DoNotOptimize(p.ParseFromArray(bytes.data(), int(bytes.size())));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

}  // namespace

BENCHMARK(BM_Pp7DecodePresentation)->Arg(2000);
BENCHMARK(BM_ProtobufParsePresentation)->Arg(2000);
BENCHMARK_MAIN();
