// The library views' reading side on a large library: the text search run per query over
// 20,000 presentations (30 words of slide text each, every third one a song with details),
// through its index and, beside it, as the plain scan of every text; and the first answer of the
// list stream of one library holding 5,000 of them; and the search over a library of 5,000 songs
// (a rare word, a common word, two letters). Reported as the median of repeated runs.
#include "features/content/data/sql_content_repository.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tivro;

namespace {

constexpr int kPresentations = 20000;
constexpr int kInBigLibrary = 5000;
const QString kWorkspace = QStringLiteral("org.default");

struct Library {
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
};

// The colon straight after the number makes it searchable exactly: "number 123:" doesn't match
// song 1234, while "number 123" would.
QString slideText(int i) {
  return QStringLiteral("Verse %1 of song number %2: amazing grace how sweet the sound that saved a wretch like me "
                        "I once was lost but now am found was blind but now I see")
      .arg(i % 7)
      .arg(i);
}

// Filled once in a single batch, then only read by the benchmarks, so their order doesn't affect
// the results.
Library& library() {
  static Library* lib = [] {
    auto* l = new Library;
    l->db = TivroDatabase::openAtPath(l->dir.filePath(QStringLiteral("bench.db")), [] {});
    TivroDatabase& db = *l->db;
    QCoro::waitFor(db.batch([&](SqlBatch& b) {
      for (int lib = 0; lib < 4; ++lib)
        b.insert(db.libraries(), LibrariesCompanion::insert(QStringLiteral("lib_%1").arg(lib), "Library", 1, 1,
                                                            {.workspaceId = kWorkspace, .sortOrder = lib}));
      for (int i = 0; i < kPresentations; ++i) {
        const QString id = QStringLiteral("presentation_%1").arg(i);
        // The first 5,000 go to lib_0, which the list benchmark reads; the others are spread over
        // lib_1 to lib_3. For example, 5000 % 3 is 2, so presentation_5000 goes to lib_3.
        const QString libraryId = QStringLiteral("lib_%1").arg(i < kInBigLibrary ? 0 : 1 + i % 3);
        std::optional<QString> song;
        // Every third one from 0 on is a song: 6,667 of the 20,000. Only these have details, so
        // "Hymnal" occurs in them alone. arg() replaces every %1, so artist, author and number all
        // carry i.
        if (i % 3 == 0)
          song = QStringLiteral(R"({"v":1,"details":{"artist":"Choir %1","author":"Author %1","publisher":"Hymnal",)"
                                R"("copyrightYear":"1990","ccliNumber":"%1","notes":""},"sections":[],)"
                                R"("arrangements":[],"defaultArrangementId":null})")
                     .arg(i);
        b.insert(db.slideDecks(), SlideDecksCompanion::insert(id, id, i, {.workspaceId = kWorkspace}));
        b.insert(db.presentations(),
                 PresentationsCompanion::insert(id, id, QStringLiteral("Hymn %1").arg(i), i % 3 ? "presentation" : "song",
                                                i, i, {.libraryId = libraryId, .workspaceId = kWorkspace, .songJson = song}));
        // The text is put into the JSON without escaping, so slideText() must not produce quotes
        // or backslashes.
        const QString elements =
            QStringLiteral(R"([{"id":"t","type":"text","text":"%1","rect":{"x":0.1,"y":0.1,"w":0.8,"h":0.3}}])")
                .arg(slideText(i));
        b.insert(db.slides(), SlidesCompanion::insert(id + "_s", id, 0, "Slide", 16.0 / 9, 0xff000000, elements, i));
      }
    }));
    return l;
  }();
  return *lib;
}

// 5,000 songs of four lyric slides each, with details; every song holds "grace".
constexpr int kSongs = 5000;

// A database of its own, so searches here run over these songs alone and aren't slowed or widened
// by the 20,000 presentations of library().
Library& songLibrary() {
  static Library* lib = [] {
    auto* l = new Library;
    l->db = TivroDatabase::openAtPath(l->dir.filePath(QStringLiteral("songs.db")), [] {});
    TivroDatabase& db = *l->db;
    QCoro::waitFor(db.batch([&](SqlBatch& b) {
      b.insert(db.libraries(), LibrariesCompanion::insert(QStringLiteral("songs"), "Songs", 1, 1,
                                                          {.workspaceId = kWorkspace, .sortOrder = 0}));
      for (int i = 0; i < kSongs; ++i) {
        const QString id = QStringLiteral("song_%1").arg(i);
        // Song 1234 gets the detail number 101234. The rare query asks for "number 1234:" with its
        // colon, which these details don't contain, so they add no second match.
        const QString song = QStringLiteral(R"({"v":1,"details":{"author":"Writer %1","publisher":"Hymnal",)"
                                            R"("ccliNumber":"%1"},"sections":[],"arrangements":[]})")
                                 .arg(100000 + i);
        b.insert(db.slideDecks(), SlideDecksCompanion::insert(id, id, i, {.workspaceId = kWorkspace}));
        b.insert(db.presentations(),
                 PresentationsCompanion::insert(id, id, QStringLiteral("Song %1").arg(i), "song", i, i,
                                                {.libraryId = QStringLiteral("songs"), .workspaceId = kWorkspace,
                                                 .songJson = song}));
        // The first line serves all three queries: its number with the colon is unique, and
        // "grace" holds both the common word and the two letters.
        const QStringList lines{QStringLiteral("Hymn number %1: amazing grace how sweet the sound").arg(i),
                                QStringLiteral("That saved a wretch like me"),
                                QStringLiteral("I once was lost but now am found"),
                                QStringLiteral("Was blind but now I see, verse %1").arg(i % 5)};
        for (int s = 0; s < lines.size(); ++s) {
          const QString elements =
              QStringLiteral(R"([{"id":"t","type":"text","text":"%1","rect":{"x":0.1,"y":0.1,"w":0.8,"h":0.3}}])")
                  .arg(lines[s]);
          b.insert(db.slides(), SlidesCompanion::insert(QStringLiteral("%1_s%2").arg(id).arg(s), id, s, "Slide",
                                                        16.0 / 9, 0xff000000, elements, i));
        }
      }
    }));
    return l;
  }();
  return *lib;
}

// A query over the songs: the rare word names one song, the common word and the two letters all.
template <bool kIndexed>
void searchSongs(benchmark::State& state, int kind) {
  const SqlContentRepository repo(songLibrary().db, kWorkspace);
  int n = 0;
  for (auto _ : state) {
    // The rare query runs through songs 1234 to 1333, all below kSongs, so each has an answer and
    // 100 queries pass before one repeats. "Grace" and "gR" differ in case from the stored
    // "grace", so they match only if the search ignores case.
    const QString query = kind == 0   ? QStringLiteral("number %1:").arg(1234 + n++ % 100)
                          : kind == 1 ? QStringLiteral("Grace")
                                      : QStringLiteral("gR");
    // The template parameter picks the index or the scan for the same query, so two benchmarks of
    // a pair differ in nothing else.
    const QSet<QString> ids = QCoro::waitFor(kIndexed ? repo.searchPresentationIdsByText(query)
                                                      : repo.scanPresentationIdsByText(query));
    // Checks the number of matches in each iteration, so a search that is fast because it misses
    // songs is reported as an error, not as a time.
    if (ids.size() != (kind == 0 ? 1 : kSongs)) state.SkipWithError("unexpected matches");
  }
}

void BM_SongsSearchRare(benchmark::State& state) { searchSongs<true>(state, 0); }
void BM_SongsScanRare(benchmark::State& state) { searchSongs<false>(state, 0); }
void BM_SongsSearchCommon(benchmark::State& state) { searchSongs<true>(state, 1); }
void BM_SongsScanCommon(benchmark::State& state) { searchSongs<false>(state, 1); }
void BM_SongsSearchTwoLetters(benchmark::State& state) { searchSongs<true>(state, 2); }
void BM_SongsScanTwoLetters(benchmark::State& state) { searchSongs<false>(state, 2); }

template <bool kIndexed>
void searchText(benchmark::State& state) {
  const SqlContentRepository repo(library().db, kWorkspace);
  int n = 0;
  for (auto _ : state) {
    // Runs through numbers 12345 to 12444, all below kPresentations, so exactly one slide text
    // matches. n starts at 0 on each call, so every repetition asks the same queries.
    const QString query = QStringLiteral("song number %1:").arg(12345 + n++ % 100);
    const QSet<QString> ids = QCoro::waitFor(kIndexed ? repo.searchPresentationIdsByText(query)
                                                      : repo.scanPresentationIdsByText(query));
    if (ids.size() != 1) state.SkipWithError("expected one match");
  }
}

// A word every song holds (a third of the library), and two letters only songs hold: the index
// narrows little and every hit is an answer.
template <bool kIndexed>
void searchCommonText(benchmark::State& state, const QString& query) {
  const SqlContentRepository repo(library().db, kWorkspace);
  for (auto _ : state) {
    const QSet<QString> ids = QCoro::waitFor(kIndexed ? repo.searchPresentationIdsByText(query)
                                                      : repo.scanPresentationIdsByText(query));
    // The number of songs, rounded up: 20,002 / 3 gives 6,667. The titles ("Hymn 7") contain the
    // letters of "yM" too, so this count holds only if the search leaves titles out.
    if (ids.size() != (kPresentations + 2) / 3) state.SkipWithError("expected every song");
  }
}

void BM_SearchText(benchmark::State& state) { searchText<true>(state); }
void BM_ScanText(benchmark::State& state) { searchText<false>(state); }
void BM_SearchCommonText(benchmark::State& state) { searchCommonText<true>(state, QStringLiteral("Hymnal")); }
void BM_ScanCommonText(benchmark::State& state) { searchCommonText<false>(state, QStringLiteral("Hymnal")); }
void BM_SearchTwoLetters(benchmark::State& state) { searchCommonText<true>(state, QStringLiteral("yM")); }
void BM_ScanTwoLetters(benchmark::State& state) { searchCommonText<false>(state, QStringLiteral("yM")); }

// Each iteration opens a new watch and ends with its first answer. The watch is declared after the
// loop and the count its callback refers to, so it is destroyed before them.
void BM_ListLibrary(benchmark::State& state) {
  const SqlContentRepository repo(library().db, kWorkspace);
  for (auto _ : state) {
    QEventLoop loop;
    qsizetype count = -1;
    SqlWatch watch = repo.watchPresentationsForLibrary(QStringLiteral("lib_0"), [&](QList<ContentPresentation> list) {
      count = list.size();
      loop.quit();
    });
    // The answer may come during the call above or later from the event loop. A quit() before
    // exec() has no effect, so the loop is entered only while count is still -1; otherwise it
    // could wait for an answer that has already come.
    if (count < 0) loop.exec();
    if (count != kInBigLibrary) state.SkipWithError("wrong list size");
  }
}

}  // namespace

// The iteration counts are fixed, so each of the five repetitions does the same work: here 50
// different queries, as the numbers repeat only after 100.
BENCHMARK(BM_SearchText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScanText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchCommonText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScanCommonText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchTwoLetters)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScanTwoLetters)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SongsSearchRare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SongsScanRare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SongsSearchCommon)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SongsScanCommon)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SongsSearchTwoLetters)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SongsScanTwoLetters)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ListLibrary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  // Must exist before the libraries are filled, because waitFor runs a Qt event loop.
  QCoreApplication app(argc, argv);
  // Both databases are filled before the benchmark options are read, so a run filtered to one
  // benchmark still pays for both, though outside any measured time.
  library();
  songLibrary();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
