// 50,000 slides written in one transaction and their deck read back, through the SQL layer
// and through the bare sqlite3 C API in the same process, on the same data and statements.
// Prints rows per second for each and the layer's time as a ratio of the bare one.
#include "shared/database/tivro_database.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>

using namespace tivro;

namespace {
// The number of rows each insert writes, the size each read must return, and the count behind the
// rows per second figure.
constexpr int kSlides = 50000;
// openBare writes the same id as a literal in its SQL, so the two have to change together.
const QString kDeck = QStringLiteral("deck_bench");

struct SlideInput {
  QString id;
  qint64 sortOrder;
  QString name;
  double aspectRatio;
  qint64 backgroundColor;
  QString elementsJson;
  qint64 updatedAt;
};

// Builds the slides on the first call and hands out the same vector afterwards, so both sides
// write identical rows. The strings live until the process ends, which bindText relies on. Index 0
// gives id slide_0, sort order 0 and the name "Slide 1".
const std::vector<SlideInput>& inputs() {
  static const std::vector<SlideInput> slides = [] {
    std::vector<SlideInput> v;
    v.reserve(kSlides);
    for (int i = 0; i < kSlides; ++i)
      v.push_back({QStringLiteral("slide_%1").arg(i), i, QStringLiteral("Slide %1").arg(i + 1), 16.0 / 9,
                   0xff101820 + i,
                   QStringLiteral(R"([{"type":"text","text":"Amazing grace, how sweet the sound %1",)"
                                  R"("rect":{"x":0.1,"y":0.1,"w":0.8,"h":0.3}}])")
                       .arg(i),
                   1700000000000 + i});
    return v;
  }();
  return slides;
}

// A fresh file with the schema and the deck, opened the way each side opens it.
struct Files {
  QTemporaryDir dir;
  int next = 0;
  // A new name on each call, bench_0.db, then bench_1.db, so an insert iteration never meets the
  // slides of the one before it.
  QString fresh() { return dir.filePath(QStringLiteral("bench_%1.db").arg(next++)); }
};

// The deck row goes in here, before the slides that name it, so that layerInsert has only slides
// to write.
std::unique_ptr<TivroDatabase> openLayer(const QString& path) {
  auto db = TivroDatabase::openAtPath(path, [] {});
  QCoro::waitFor(db->insert(db->slideDecks(), SlideDecksCompanion::insert(kDeck, "Bench", 1)));
  return db;
}

// body is a coroutine lambda that reaches db through its closure, so the closure has to outlive
// each suspension; as a named local it stays in this coroutine's frame until the transaction has
// been awaited. The caller must likewise keep db alive until the task ends, which waiting on it
// ensures.
QCoro::Task<void> layerInsert(TivroDatabase& db) {
  const std::function<QCoro::Task<void>(SqlExecutor&)> body = [&db](SqlExecutor& tx) -> QCoro::Task<void> {
    const std::function<void(SqlBatch&)> build = [&db](SqlBatch& b) {
      for (const SlideInput& s : inputs())
        b.insert(db.slides(), SlidesCompanion::insert(s.id, kDeck, s.sortOrder, s.name, s.aspectRatio,
                                                      s.backgroundColor, s.elementsJson, s.updatedAt));
    };
    // The batch runs on the transaction's own executor, which makes the 50,000 rows one
    // transaction, as BEGIN and COMMIT do in bareInsert.
    co_await tx.batch(build);
  };
  co_await db.transaction(body);
}

// The same filter and order as the SQL in bareRead; a change to one needs the same change in the
// other.
std::vector<SlideRow> layerRead(TivroDatabase& db) {
  SqlQuery query{.where = db.slides().deckId().equals(kDeck), .orderBy = {{db.slides().sortOrder()}}};
  return QCoro::waitFor(db.selectRows(db.slides(), query));
}

// OK, DONE and ROW are the results that are not errors. With anything else the process aborts, so
// a failed statement cannot end up as a rate in the table.
void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::abort();
  }
}

// The caller owns the returned handle and has to close it with sqlite3_close.
sqlite3* openBare(const QString& path) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db);
  // Foreign key enforcement is a setting of the connection, not of the file, so it is set after
  // each open.
  check(sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr), db);
  // The statements come from the layer's table classes, so a change to the schema reaches this
  // side without an edit here. The column lists in bareInsert and bareRead are written by hand and
  // do need one.
  for (const QString& sql : {SlideDecksTable::tableInfo().createTableStatement(),
                             ThemesTable::tableInfo().createTableStatement(),
                             SlidesTable::tableInfo().createTableStatement()})
    check(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), db);
  // The same three values as the row openLayer inserts.
  check(sqlite3_exec(db, "INSERT INTO slide_decks (id, name, updated_at) VALUES ('deck_bench', 'Bench', 1)", nullptr,
                     nullptr, nullptr),
        db);
  return db;
}

// The length is in bytes, two for each UTF-16 unit: "Slide 1" has 7 units and passes 14.
// SQLITE_STATIC tells SQLite not to copy the text, so t must stay alive and unchanged until the
// parameter is bound again or the statement is finalized. Don't pass a temporary.
void bindText(sqlite3_stmt* s, int i, const QString& t) {
  sqlite3_bind_text16(s, i, t.utf16(), int(t.size() * 2), SQLITE_STATIC);
}

void bareInsert(sqlite3* db) {
  // Without an explicit transaction SQLite would commit after every row, and the commits would
  // outweigh the inserts being measured.
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db,
                           "INSERT INTO \"slides\" (\"id\", \"deck_id\", \"sort_order\", \"name\", \"aspect_ratio\", "
                           "\"background_color\", \"elements_json\", \"updated_at\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &s, nullptr),
        db);
  for (const SlideInput& in : inputs()) {
    bindText(s, 1, in.id);
    bindText(s, 2, kDeck);
    sqlite3_bind_int64(s, 3, in.sortOrder);
    bindText(s, 4, in.name);
    sqlite3_bind_double(s, 5, in.aspectRatio);
    sqlite3_bind_int64(s, 6, in.backgroundColor);
    bindText(s, 7, in.elementsJson);
    sqlite3_bind_int64(s, 8, in.updatedAt);
    check(sqlite3_step(s), db);
    // A statement that has been stepped refuses new bindings until it is reset. The reset keeps
    // the old values, but the next round binds all eight again.
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

// Keeps NULL apart from an empty string: NULL gives nullopt, an empty text gives an empty QString.
// The type is asked for first because reading the value may convert it, after which the type is
// undefined.
std::optional<QString> optionalText(sqlite3_stmt* s, int c) {
  if (sqlite3_column_type(s, c) == SQLITE_NULL) return std::nullopt;
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
}

// For the columns read as plain strings. The bytes are copied into the QString, as SQLite's
// pointer is good only until the next step or finalize.
QString text(sqlite3_stmt* s, int c) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
}

// What a hand-written reader would do: the same select, each column into the same row class.
std::vector<SlideRow> bareRead(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  // The select order has to match the field order of SlideRow, which is filled by position below.
  // Result columns count from 0, while bound parameters count from 1.
  check(sqlite3_prepare_v2(db,
                           "SELECT \"id\", \"deck_id\", \"sort_order\", \"name\", \"aspect_ratio\", \"background_color\", "
                           "\"background_image\", \"elements_json\", \"theme_id\", \"theme_override_json\", "
                           "\"updated_at\", \"template_id\", \"notes\" FROM \"slides\" WHERE \"deck_id\" = ? "
                           "ORDER BY \"sort_order\" ASC",
                           -1, &s, nullptr),
        db);
  bindText(s, 1, kDeck);
  std::vector<SlideRow> rows;
  while (sqlite3_step(s) == SQLITE_ROW) {
    rows.push_back({text(s, 0), text(s, 1), sqlite3_column_int64(s, 2), text(s, 3), sqlite3_column_double(s, 4),
                    sqlite3_column_int64(s, 5), optionalText(s, 6), text(s, 7), optionalText(s, 8),
                    optionalText(s, 9), sqlite3_column_int64(s, 10), optionalText(s, 11), optionalText(s, 12)});
  }
  sqlite3_finalize(s);
  return rows;
}

// The library multiplies the value by the iterations and divides by the time: 8 iterations in 2
// seconds would give 8 * 50,000 / 2 = 200,000 rows per second.
void setRate(benchmark::State& state) {
  state.counters["rows/s"] = benchmark::Counter(double(kSlides), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_InsertSlides_Layer(benchmark::State& state) {
  Files files;
  for (auto _ : state) {
    // Creating the file, its tables and the deck row stays out of the measured time.
    state.PauseTiming();
    auto db = openLayer(files.fresh());
    state.ResumeTiming();
    QCoro::waitFor(layerInsert(*db));
  }
  setRate(state);
}

void BM_InsertSlides_Bare(benchmark::State& state) {
  Files files;
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = openBare(files.fresh());
    state.ResumeTiming();
    bareInsert(db);
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
  setRate(state);
}

void BM_ReadDeck_Layer(benchmark::State& state) {
  Files files;
  auto db = openLayer(files.fresh());
  // Filled once before the loop; the iterations then read the same unchanged deck.
  QCoro::waitFor(layerInsert(*db));
  for (auto _ : state) {
    const std::vector<SlideRow> rows = layerRead(*db);
    // A short read would look like a fast one, so it stops the run instead.
    if (rows.size() != std::size_t(kSlides)) std::abort();
    benchmark::DoNotOptimize(rows.data());
  }
  setRate(state);
}

void BM_ReadDeck_Bare(benchmark::State& state) {
  Files files;
  sqlite3* db = openBare(files.fresh());
  bareInsert(db);
  for (auto _ : state) {
    const std::vector<SlideRow> rows = bareRead(db);
    if (rows.size() != std::size_t(kSlides)) std::abort();
    // Keeps the compiler from dropping a result nobody uses.
    benchmark::DoNotOptimize(rows.data());
  }
  sqlite3_close(db);
  setRate(state);
}

// The fixed count also sets how many databases an insert benchmark creates, one per iteration. The
// reads leave the count to the library.
BENCHMARK(BM_InsertSlides_Layer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_InsertSlides_Bare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_ReadDeck_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadDeck_Bare)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints, after the usual table, each layer benchmark's time over its bare twin's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Keys the times by bare function name, such as BM_InsertSlides_Layer, without the suffixes the
  // table adds for iterations and real time. Finalize builds its lookups from the same names.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark; a single run stands for itself.
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration ? !times_.count(run.run_name.function_name) : run.aggregate_name == "median")
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* name : {"BM_InsertSlides", "BM_ReadDeck"}) {
      // A benchmark left out by a filter has no entry, so the lookup yields 0 and the check below
      // skips the ratio. Both twins report in milliseconds, so the units cancel: 150 over 100
      // prints 1.50x.
      const double l = times_[std::string(name) + "_Layer"];
      const double b = times_[std::string(name) + "_Bare"];
      if (l > 0 && b > 0) std::printf("%s: layer / bare sqlite3 = %.2fx\n", name, l / b);
    }
  }

 private:
  std::map<std::string, double> times_;
};
}  // namespace

int main(int argc, char** argv) {
  // Waiting on a task runs a Qt event loop, which needs the application object first.
  QCoreApplication app(argc, argv);
  inputs();  // made before any timing, for both sides
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
