// The bundled King James Version: installed from its asset into a fresh library, "John 3:16"
// parsed and resolved, and a full-text query of the verses for "love*" through the SQL layer
// and through bare sqlite3 on the same file. Run with --benchmark_repetitions for medians.
#include "features/scripture/services/bible_translation_importer.h"
#include "features/scripture/services/scripture_reference_resolver.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>

#include <cstdio>
#include <optional>

using namespace tivro;
using namespace Qt::StringLiterals;

namespace {

// The parse and search benchmarks share one library, built by installed() on first use, while the
// install benchmark makes databases of its own. The layer and bare SQLite run this same query
// text, so its column order is also what the bare reader's column indexes rely on. Each user of
// the shared library calls installed() before its timed loop, which keeps the installation out of
// its figures.
const QString kFtsQuery =
    u"SELECT rowid, version, book, chapter, verse, verse_text FROM bible_verses_fts WHERE bible_verses_fts MATCH ?"_s;

struct Installed {
  // Declared before db, so on destruction the database handle is released before the folder is
  // deleted.
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
  Installed() {
    db = std::shared_ptr<TivroDatabase>(TivroDatabase::openAtPath(dir.filePath("tivro.db"), [] {}));
    BibleTranslationImporter importer(db);
    QCoro::waitFor(importer.ensureBundledPublicDomainTranslationsInstalled());
    // Checked once here, because a partial library would still give timings, only for fewer
    // verses.
    if (QCoro::waitFor(db->countBibleVersesForVersion(u"KJV"_s)) != 31102) {
      std::fprintf(stderr, "the KJV did not install from %s\n", qPrintable(bundledBibleAssetPath()));
      std::abort();
    }
  }
};

// A resolve result has no empty state, which QCoro::waitFor needs.
QCoro::Task<std::optional<ScriptureResolveResult>> resolved(const ScriptureReferenceResolver& resolver,
                                                             ScriptureReference reference) {
  // The coroutine owns its copy of the reference but only refers to the resolver, which must
  // outlive the task; callers ensure this by blocking in waitFor.
  ScriptureResolveResult result = co_await resolver.resolve(reference, u"KJV"_s);
  std::optional<ScriptureResolveResult> out;
  out.emplace(std::move(result));
  co_return out;
}

Installed& installed() {
  static Installed kjv;
  return kjv;
}

void BM_InstallKjvFromAsset(benchmark::State& state) {
  QTemporaryDir dir;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The counter gives every iteration a new file name in the shared folder ("0", then "1"), so
    // no install finds the verses of an earlier one.
    auto db = std::shared_ptr<TivroDatabase>(TivroDatabase::openAtPath(dir.filePath(QString::number(n++)), [] {}));
    QCoro::waitFor(db->countBibleVersesForVersion(u"KJV"_s));  // opens the file and makes the schema
    BibleTranslationImporter importer(db);
    state.ResumeTiming();
    QCoro::waitFor(importer.ensureBundledPublicDomainTranslationsInstalled());
    state.PauseTiming();
    QCoro::waitFor(db->close());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstallKjvFromAsset)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ParseAndResolveJohn316(benchmark::State& state) {
  auto repository = std::make_shared<SqlProductionContentRepository>(installed().db, QString());
  const ScriptureReferenceResolver resolver(repository);
  const ScriptureReferenceParser parser;
  QCoro::waitFor(resolved(resolver, *parser.parse(u"John 3:16"_s).reference()));  // the books once
  for (auto _ : state) {
    // Parsing is inside the loop, so the time covers both parsing and resolving.
    const ScriptureParseResult parsed = parser.parse(u"John 3:16"_s);
    const std::optional<ScriptureResolveResult> result = QCoro::waitFor(resolved(resolver, *parsed.reference()));
    if (!result->isSuccess()) state.SkipWithError("John 3:16 did not resolve");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ParseAndResolveJohn316)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FtsLoveThroughLayer(benchmark::State& state) {
  TivroDatabase& db = *installed().db;
  int rows = 0;
  for (auto _ : state) {
    const SqlResult r = QCoro::waitFor(db.select(kFtsQuery, {u"love*"_s}));
    // Overwritten, not summed: the counter is one query's matches and can be compared with the
    // bare runs.
    rows = r.rowCount();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_FtsLoveThroughLayer)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Bare SQLite on the same file: the verse text alone, or every column the query selects, as the
// layer hands every column to its caller.
void ftsLoveBareSqlite(benchmark::State& state, bool everyColumn) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(installed().db->path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  // Prepared once outside the loop, so the iterations measure binding, stepping and reading, not
  // compiling the SQL.
  sqlite3_prepare_v3(db, kFtsQuery.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  const int columns = sqlite3_column_count(stmt);
  int rows = 0;
  for (auto _ : state) {
    // SQLite refuses to bind to a statement that has been stepped and not reset; on the first pass
    // this does nothing.
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, "love*", -1, SQLITE_STATIC);
    rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      if (!everyColumn) {
        // Result columns count from 0, so 5 is verse_text, after rowid, version, book, chapter and
        // verse; the bound parameter above counts from 1.
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, 5));
      } else {
        for (int c = 0; c < columns; ++c) {
          // Integers are read as integers, since asking for their text would add a conversion to
          // the measured time.
          if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER) benchmark::DoNotOptimize(sqlite3_column_int64(stmt, c));
          else benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
        }
      }
      ++rows;
    }
  }
  state.counters["rows"] = rows;
  // The statement goes first: sqlite3_close refuses to close a connection that still has one.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

void BM_FtsLoveBareSqlite(benchmark::State& state) { ftsLoveBareSqlite(state, false); }
BENCHMARK(BM_FtsLoveBareSqlite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FtsLoveBareSqliteEveryColumn(benchmark::State& state) { ftsLoveBareSqlite(state, true); }
BENCHMARK(BM_FtsLoveBareSqliteEveryColumn)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
