// Opening a version-7 file with 10,000 media rows and 20,000 lyrics lines (the upgrade to 12
// with its media table rebuild and index rebuild), against opening the same content already at
// 12; and the media search over 10,000 rows, against a LIKE scan of the same rows.
#include "database/legacy_files.h"
#include "shared/database/tivro_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace tivro;

namespace {

// Also the size of the search library, and the count openCopyOf expects after each open.
constexpr int kMedia = 10000;
constexpr int kLyricsLines = 20000;

struct Files {
  QTemporaryDir dir;
  QString v7;
  QString v12;
  QString search;
  int next = 0;
  QString fresh() { return dir.filePath(QStringLiteral("open_%1.db").arg(next++)); }
};

// Makes the source files on the first call and keeps them for the whole process. The benchmarks
// open only copies of them, so v7.db stays at version 7.
Files& files() {
  static Files* f = [] {
    auto* made = new Files;
    const test::LegacyRows rows{3, {{QStringLiteral("media_items"), kMedia}, {QStringLiteral("lyrics_lines"), kLyricsLines}}};
    made->v7 = made->dir.filePath(QStringLiteral("v7.db"));
    test::writeLegacyFile(made->v7, 7, rows);
    made->v12 = made->dir.filePath(QStringLiteral("v12.db"));
    // The version-12 file is the version-7 one upgraded through the layer itself, so the two hold
    // the same content.
    QFile::copy(made->v7, made->v12);
    auto upgraded = TivroDatabase::openAtPath(made->v12, [] {});
    QCoro::waitFor(upgraded->select(QStringLiteral("SELECT 1")));
    // Closed before anything copies it, because openCopyOf takes only the database file itself.
    QCoro::waitFor(upgraded->close());
    return made;
  }();
  return *f;
}

// Each iteration gets its own copy, because opening a version-7 file upgrades it and a second open
// would find nothing left to do. The time covers open, one count and close; copying and deleting
// the file are left out.
void openCopyOf(benchmark::State& state, const QString& source) {
  for (auto _ : state) {
    state.PauseTiming();
    const QString path = files().fresh();
    QFile::copy(source, path);
    state.ResumeTiming();
    auto db = TivroDatabase::openAtPath(path, [] {});
    const SqlResult r = QCoro::waitFor(db->select(QStringLiteral("SELECT COUNT(*) FROM media_items")));
    // A wrong count means rows were lost on the way, and the timing would be worthless.
    if (r.value(0, 0).integer() != kMedia) std::abort();
    QCoro::waitFor(db->close());
    state.PauseTiming();
    // The database object goes before its file is removed.
    db.reset();
    QFile::remove(path);
    state.ResumeTiming();
  }
}

void BM_OpenVersion7(benchmark::State& state) { openCopyOf(state, files().v7); }
void BM_OpenVersion12(benchmark::State& state) { openCopyOf(state, files().v12); }

const char* const kWords[] = {"sunrise", "lake", "chapel", "choir", "harvest", "candle", "mountain", "river"};
// Picked by the benchmark's argument, 0 to 4. The last one occurs in none of the generated texts
// and so measures a search without hits.
const char* const kQueries[] = {"sun", "lake chap", "photo 12", "candle video", "zzz"};

// Opened and filled once, then shared by both search benchmarks, so they query the same rows.
TivroDatabase& searchDatabase() {
  static TivroDatabase* db = [] {
    TivroDatabase* made = TivroDatabase::openAtPath(files().dir.filePath(QStringLiteral("search.db")), [] {}).release();
    const std::function<QCoro::Task<void>(SqlExecutor&)> fill = [made](SqlExecutor& tx) {
      const std::function<void(SqlBatch&)> build = [made](SqlBatch& batch) {
        for (int i = 0; i < kMedia; ++i) {
          // The first word changes with every row and the second with every eighth, so the pairs
          // repeat after 64 rows. Row 10 gets kWords[2] and kWords[1]: "Photo 10 chapel lake".
          const QString word = QString::fromLatin1(kWords[i % 8]);
          const QString other = QString::fromLatin1(kWords[(i / 8) % 8]);
          MediaItemsCompanion c{.mediaKey = QStringLiteral("m%1").arg(i), .workspaceId = QStringLiteral("org.default"),
                                .filePath = QStringLiteral("/media/images/m%1.jpg").arg(i),
                                .displayName = QStringLiteral("Photo %1 %2 %3").arg(i).arg(word, other),
                                .metadataText = QStringLiteral("%1 image jpg image/jpeg").arg(word),
                                .createdAt = qint64(i), .updatedAt = qint64(i)};
          // Every fifth row, 2,000 of the 10,000, is described as a video, which gives "candle
          // video" something to match: row 5 is the first.
          if (i % 5 == 0) c.metadataText = QStringLiteral("%1 video mp4 video/mp4").arg(word);
          batch.insert(made->mediaItems(), c);
        }
      };
      return tx.batch(build);
    };
    QCoro::waitFor(made->transaction(fill));
    return made;
  }();
  return *db;
}

void BM_SearchMedia(benchmark::State& state) {
  TivroDatabase& db = searchDatabase();
  const QString query = QString::fromLatin1(kQueries[state.range(0)]);
  for (auto _ : state) {
    const auto hits = QCoro::waitFor(db.searchMedia(query, 50, QStringLiteral("org.default")));
    benchmark::DoNotOptimize(hits.data());
  }
  // Shows the query text in the table, where the name has only its index.
  state.SetLabel(query.toStdString());
}

// What the index saves: every word as a LIKE over both columns, reading all rows.
void BM_SearchMediaByScan(benchmark::State& state) {
  TivroDatabase& db = searchDatabase();
  const QStringList words = QString::fromLatin1(kQueries[state.range(0)]).split(QLatin1Char(' '));
  QStringList terms;
  // The parameters must follow the order of the question marks: the workspace first, then each
  // word twice, once per column. "lake chap" makes two terms joined by AND and five parameters.
  SqlParams params{QStringLiteral("org.default")};
  for (const QString& w : words) {
    terms << QStringLiteral("(display_name LIKE ? OR metadata_text LIKE ?)");
    params.push_back(QStringLiteral("%") + w + QStringLiteral("%"));
    params.push_back(QStringLiteral("%") + w + QStringLiteral("%"));
  }
  const QString sql = QStringLiteral("SELECT media_key FROM media_items WHERE workspace_id = ? AND %1 LIMIT 50")
                          .arg(terms.join(QStringLiteral(" AND ")));
  // The SQL and its parameters are ready by now, so only the select is timed.
  for (auto _ : state) {
    const SqlResult r = QCoro::waitFor(db.select(sql, params));
    benchmark::DoNotOptimize(r.rowCount());
  }
  state.SetLabel(words.join(QLatin1Char(' ')).toStdString());
}

// Five iterations in each of three repetitions, so 15 copies are opened; only the aggregates, such
// as mean and median, are printed.
BENCHMARK(BM_OpenVersion7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenVersion12)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);
// Both ends of the range count, giving one run per entry of kQueries. A longer or shorter list
// needs a new upper bound here and on the scan below.
BENCHMARK(BM_SearchMedia)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchMediaByScan)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  files();  // written before any timing
  // Filled here so that the first search benchmark does not pay for it. Its file lies in the
  // directory that files() owns.
  searchDatabase();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
