// Scanning a show folder as an import does: 2,000 presentations of RTF lyrics in ten
// libraries, sharing twenty pictures below Media. Reported in files per second.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <string>

#include "tivro_propresenter/src/gen/pp7_roots.h"
#include "tivro_propresenter/src/source/pp_source_scanner.h"

namespace {

// Eight cues of three lines each. Names and identifiers carry the index, so no two songs are the
// same document.
std::string song(int index) {
  rv::data::Presentation p;
  p.mutable_uuid()->set_string("song-" + std::to_string(index));
  p.set_name("Song " + std::to_string(index));
  for (int c = 0; c < 8; ++c) {
    rv::data::Cue& cue = *p.add_cues();
    cue.mutable_uuid()->set_string("cue-" + std::to_string(index) + "-" + std::to_string(c));
    cue.set_isenabled(true);
    rv::data::Action& show = *cue.add_actions();
    show.set_type(rv::data::Action::ACTION_TYPE_PRESENTATION_SLIDE);
    auto& slide = *show.mutable_slide()->mutable_presentation()->mutable_baseslide();
    slide.mutable_size()->set_width(1920);
    slide.mutable_size()->set_height(1080);
    auto& box = *slide.add_elements()->mutable_element();
    box.mutable_bounds()->mutable_size()->set_width(1728);
    box.mutable_bounds()->mutable_size()->set_height(900);
    // The code page named in the header gives the byte \'92 its meaning, an apostrophe. The verse
    // number makes the text differ from cue to cue.
    box.mutable_text()->set_rtfdata(
        "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}"
        "{\\colortbl;\\red255\\green255\\blue255;}\\pard\\qc\\f0\\fs120\\cf1 Line one of verse " +
        std::to_string(c) + "\\par Line two, sung once more\\par Line three\\'92s end}");
    // Only the first cue has a picture, and index % 20 spreads the songs over the pictures: song
    // 37 uses back-17.png, as do songs 17 and 57, so 2,000 songs share each picture a hundred
    // times.
    if (c == 0) {
      rv::data::Action& media = *cue.add_actions();
      media.set_type(rv::data::Action::ACTION_TYPE_MEDIA);
      media.mutable_media()->mutable_element()->mutable_url()->set_absolutestring(
          "file:///C:/Media/back-" + std::to_string(index % 20) + ".png");
    }
  }
  return p.SerializeAsString();
}

// Creates the library and media folders on the way, as QFile opens no file in a missing folder.
void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
}

void BM_PpScanShowFolder(benchmark::State& state) {
  QTemporaryDir dir;
  const QString show = dir.filePath("Show");
  const int count = int(state.range(0));
  for (int i = 0; i < count; ++i) {
    // Song 37 goes into Library 7; with a count of 2,000 each library holds 200 songs. All files
    // are written before the timed loop.
    write(show + QStringLiteral("/Libraries/Library %1/Song %2.pro").arg(i % 10).arg(i),
          QByteArray::fromStdString(song(i)));
  }
  // Pictures by name only: the scan lists and sizes them, and the resolver checks each once.
  const QByteArray png = QByteArray::fromBase64(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/iZk9HQAAAABJRU5ErkJggg==");
  // These lie in Media/Backgrounds while the songs name C:/Media/back-N.png, so the stored path
  // does not lead straight to the file.
  for (int m = 0; m < 20; ++m) write(show + QStringLiteral("/Media/Backgrounds/back-%1.png").arg(m), png);
  for (auto _ : state) {
    // The temporary folder is passed as the home folder in place of the user's own.
    const tivro::PpScan scan = tivro::scanSource(show, {.homeDir = dir.path()});
    // A scan that missed files would look faster than it is, so a wrong count is reported as an
    // error.
    if (scan.presentations.size() != count) state.SkipWithError("presentations missing");
    benchmark::DoNotOptimize(scan.mediaBytes);
  }
  // Turns the result into files per second: three passes over 2,000 songs count as 6,000 items.
  // The cast comes first so that the product is computed in 64 bits.
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
// Wall time makes the rate include waiting for the disk, which CPU time would leave out.
BENCHMARK(BM_PpScanShowFolder)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
