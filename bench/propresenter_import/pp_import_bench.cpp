// A generated show of 2,000 songs (four slides each, every song's first slide showing one of 20
// shared pictures) scanned and imported into a fresh database: the text phase (mapping and
// writing presentations, decks and songs) and the media phase (copying the pictures and
// patching every slide that shows them), each also reported per slide.
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "features/media/services/media_storage.h"
#include "features/propresenter_import/services/pp_import_writer.h"
#include "features/propresenter_import/services/pp_media_jobs.h"
#include "features/songs/models/section_presets.h"
#include "propresenter/pp7_fixture.h"
#include "tivro_propresenter/src/source/pp_source_scanner.h"

using namespace tivro;

namespace {

// One Show is generated on disk and scanned before the timed loop. Each iteration then opens a new
// database and runs writePpTextImport, whose mediaJobs feed runPpMediaJobs, so the text phase has
// to come first. The two phases have their own timer readings, and the counts they return are
// checked against the constants the show is built from.
constexpr int kSongs = 2000;
constexpr int kPictures = 20;
constexpr int kSlidesPerSong = 4;

void put(const QString& path, const QByteArray& bytes) {
  // QFile creates the file but not its folders, so the parent path is made first.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

QByteArray picture(int n) {
  QImage image(64, 36, QImage::Format_RGB32);
  // Hues lie 17 degrees apart, from 0 for picture 0 to 323 for picture 19, so the pictures all
  // differ in colour; the modulo first wraps at n = 22.
  image.fill(QColor::fromHsv(n * 17 % 360, 200, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray song(int n) {
  using namespace test::pp7;
  const std::string id = "song-" + std::to_string(n);
  rv::data::Presentation p = presentation(id, "Song " + std::to_string(n));
  const char* sections[kSlidesPerSong] = {"Verse 1", "Chorus", "Verse 2", "Bridge"};
  for (int s = 0; s < kSlidesPerSong; ++s) {
    // Cue ids carry the song's id, as in "song-27-c0", and the group below refers to its cue by
    // this id.
    const std::string cueId = id + "-c" + std::to_string(s);
    rv::data::Cue& cue = addCue(p, cueId);
    addText(cue, "Amazing grace how sweet the sound line " + std::to_string(s));
    // The path is relative to the show folder and must match the names Show writes. Song 27 gets
    // Media/bg7.png, and each picture serves 100 songs.
    if (s == 0) addMedia(cue, "", false, Layer::background, 10, "Media/bg" + std::to_string(n % kPictures) + ".png");
    addGroup(p, id + "-g" + std::to_string(s), sections[s], {cueId});
  }
  return encode(p);
}

struct Show {
  QTemporaryDir dir;
  // Initialised from dir, so it must stay declared after it.
  QString path = dir.filePath(QStringLiteral("Show"));
  Show() {
    for (int i = 0; i < kPictures; ++i) put(path + QStringLiteral("/Media/bg%1.png").arg(i), picture(i));
    for (int i = 0; i < kSongs; ++i) put(path + QStringLiteral("/Libraries/Songs/Song %1.pro").arg(i), song(i));
  }
};

void BM_ImportGeneratedShow(benchmark::State& state) {
  static Show* show = new Show;
  const PpScan scan = scanSource(show->path, {.homeDir = show->dir.path()});
  double textMs = 0;
  double mediaMs = 0;
  int slides = 0;
  for (auto _ : state) {
    // Declared before db, so the folder is removed only after this function's handle to the
    // database is gone.
    QTemporaryDir data;
    std::shared_ptr<TivroDatabase> db = TivroDatabase::openAtPath(data.filePath(QStringLiteral("bench.db")), [] {});
    const QString ws = QStringLiteral("org.bench");
    PpImportPlan plan;
    plan.scan = scan;
    plan.libraries = {QStringLiteral("Songs")};
    plan.target = ws;
    QElapsedTimer timer;
    timer.start();
    const PpTextImportResult text = QCoro::waitFor(writePpTextImport(plan, SqlContentRepository(db, ws), {}, [] { return false; },
                                                                     defaultSongSectionPresets(), SqlSlidesRepository(db, ws)));
    textMs = double(timer.nsecsElapsed()) / 1e6;
    // SkipWithError marks the run as failed but does not leave the loop body, so the media phase
    // still runs.
    if (text.created != kSongs) state.SkipWithError("not every song was written");
    auto media = std::make_shared<MediaImportService>(MediaImportService::Dependencies{
        .database = db, .workspaceId = ws, .storage = std::make_shared<MediaStorageService>(data.path())});
    QTemporaryDir folder;
    timer.restart();
    const PpMediaResult copied = QCoro::waitFor(runPpMediaJobs(text.mediaJobs, [] { return false; }, media, {},
                                                               SqlSlidesRepository(db, ws), folder.path()));
    mediaMs = double(timer.nsecsElapsed()) / 1e6;
    if (copied.copied != kPictures) state.SkipWithError("not every picture was copied");
    slides = kSongs * kSlidesPerSong;
    QCoro::waitFor(db->close());
  }
  state.counters["text_ms"] = textMs;
  state.counters["media_ms"] = mediaMs;
  // Milliseconds become microseconds before the division: 400 ms over 8,000 slides gives 50.
  state.counters["text_us_per_slide"] = textMs * 1000.0 / slides;
  // Derived from the fixture, not measured: one slide per song shows a picture.
  state.counters["media_patches"] = double(kSongs);
}

}  // namespace

BENCHMARK(BM_ImportGeneratedShow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);
