// "Import text…" as the operator runs it: the file is read and previewed, the preview dialog is
// shown, and the slides are imported into a fresh library. Two files: one line of 256 KiB
// without a space, and 15 MiB of four-line verses (about 65,000 slides); the verses also as
// clipboard text. Reported: the longest pause of the UI thread's event loop over the whole
// flow, and, for the 15 MiB presentation, the time from opening it (reading its deck) until
// every visible tile of the show workspace shows its picture, and a click on one of its tiles
// until the tile has repainted showing the cue. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/bench-o2/bench/document_import/text_import_bench
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include "../support/stall_probe.h"
#include "features/content/data/sql_content_repository.h"
#include "features/document_import/services/text_document_import_service.h"
#include "features/left_sidebar/ui/import_dialogs.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/shell_state/workspace/workspace_card_data.h"
#include "features/show_workspace/ui/za4_show_workspace.h"
#include "features/slides/data/sql_slides_repository.h"
#include "features/slides/state/slides_providers.h"
#include "shared/database/app_database_provider.h"
#include "features/songs/models/song_slots.h"
#include "state/settings/app_settings_store.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_tiles.h"

namespace tivro {
namespace {

QString writeFile(const QString& name, const QByteArray& bytes) {
  const QString path = QDir::temp().filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

QString oneLongLine() {
  static const QString path = writeFile(QStringLiteral("tivro-bench-one-line-256k.txt"), QByteArray(256 * 1024, 'a'));
  return path;
}

QString fifteenMegabytesOfVerses() {
  static const QString path = [] {
    QByteArray text;
    text.reserve(15 * 1024 * 1024 + 512);
    for (int verse = 0; text.size() < 15 * 1024 * 1024 - 512; ++verse) {
      text += "Amazing grace, how sweet the sound that saved a wretch " + QByteArray::number(verse) + "\n";
      text += "I once was lost, but now am found, was blind but now I see\n";
      text += "Through many dangers, toils and snares I have already come\n";
      text += "His grace has brought me safe thus far, and grace will lead\n\n";
    }
    return writeFile(QStringLiteral("tivro-bench-verses-15m.txt"), text);
  }();
  return path;
}

struct Library {
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db{TivroDatabase::openAtPath(dir.filePath("tivro.db"), [] {})};
  std::shared_ptr<SqlContentRepository> content = std::make_shared<SqlContentRepository>(db, QString());
  std::shared_ptr<SqlSlidesRepository> slides = std::make_shared<SqlSlidesRepository>(db, QString());
  TextDocumentImporter importer{std::make_shared<ImportedPresentationCreator>(ImportedPresentationCreator::Dependencies{
                                    .database = db,
                                    .workspaceId = std::nullopt,
                                    .presentations = content,
                                    .playlistEntries = content,
                                    .slides = slides}),
                                TextSlideParser()};
  Library() { QCoro::waitFor(db->ensureDefaultLibrary()); }
  ~Library() { QCoro::waitFor(db->close()); }
};

// The flow of one import with the preview dialog shown in a themed window, as the shell does it.
// Named tasks and requests: GCC 12 destroys some temporaries of a co_await operand twice.
QCoro::Task<DocumentImportResult> importWithPreview(Library& library, QWidget* window,
                                                    QCoro::Task<TextImportPreview> previewing) {
  TextImportPreview preview = co_await std::move(previewing);
  QWidget* dialog = makeTextImportPreviewDialog(preview, [](std::optional<QString>) {});
  dialog->setParent(window);
  dialog->show();
  dialog->repaint();  // laid out and drawn, as the operator sees it
  delete dialog;
  QCoro::Task<DocumentImportResult> importing =
      library.importer.importParsedSlides({}, preview.request, preview.slideTexts, preview.title);
  co_return co_await std::move(importing);
}

QCoro::Task<TextImportPreview> filePreview(Library& library, QString path) {
  const DocumentImportRequest request{.filePath = path};
  QCoro::Task<TextImportPreview> previewing = library.importer.buildFilePreview(request);
  co_return co_await std::move(previewing);
}

// The clipboard's text as the shell previews it, once it has been read.
QCoro::Task<TextImportPreview> clipboardPreview(Library& library, QString text) {
  DocumentImportRequest request{.filePath = QStringLiteral("clipboard.txt"), .title = QStringLiteral("Clipboard Import")};
  QCoro::Task<TextImportPreview> previewing =
      library.importer.buildPreview(QStringLiteral("The clipboard does not contain any slide content."), std::move(text),
                                    std::move(request), QStringLiteral("Clipboard"), TextImportSourceType::clipboard);
  co_return co_await std::move(previewing);
}

// The program's window has drawn text and dialogs before anyone imports: fonts are loaded and
// the dialog's shadow is made once, untimed, as it would have been. A window that is not on
// screen yet draws nothing, so the dialog waits for it.
void drawOneDialog(QWidget* window) {
  QElapsedTimer waited;
  waited.start();
  while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 2000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  const TextImportPreview small{.title = QStringLiteral("Warm"), .slideTexts = {QStringLiteral("One line")}};
  QWidget* dialog = makeTextImportPreviewDialog(small, [](std::optional<QString>) {});
  dialog->setParent(window);
  dialog->show();
  dialog->repaint();
  delete dialog;
}

enum class Source { file, clipboard };

void runImport(benchmark::State& state, const QString& path, Source source) {
  double stall = 0;
  double busy = 0;
  double waiting = 0;
  qint64 slides = 0;
  QString clipboard;
  if (source == Source::clipboard) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) clipboard = QString::fromUtf8(file.readAll());
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto library = std::make_unique<Library>();
    QWidget window;
    za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::dark));
    window.resize(1280, 800);
    window.show();
    drawOneDialog(&window);
    state.ResumeTiming();
    bench::StallProbe probe;
    QCoro::Task<TextImportPreview> previewing =
        source == Source::file ? filePreview(*library, path) : clipboardPreview(*library, clipboard);
    const DocumentImportResult result = QCoro::waitFor(importWithPreview(*library, &window, std::move(previewing)));
    if (probe.longestMs() > stall) {
      stall = probe.longestMs();
      waiting = probe.waitInLongestMs();
    }
    busy = std::max(busy, probe.longestBusyMs());
    slides = result.slideCount;
    state.PauseTiming();
    library.reset();
    state.ResumeTiming();
  }
  state.counters["longest_stall_ms"] = stall;
  // The UI thread's own CPU time in its busiest gap, and its wait for a core in the longest.
  state.counters["longest_busy_ms"] = busy;
  state.counters["wait_in_longest_ms"] = waiting;
  state.counters["slides"] = double(slides);
}

void BM_ImportTextOneLine256KiB(benchmark::State& state) { runImport(state, oneLongLine(), Source::file); }
BENCHMARK(BM_ImportTextOneLine256KiB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ImportText15MiB(benchmark::State& state) { runImport(state, fifteenMegabytesOfVerses(), Source::file); }
BENCHMARK(BM_ImportText15MiB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// "Import from clipboard" of the same 15 MiB of verses, from the clipboard's text read.
void BM_ImportClipboardText15MiB(benchmark::State& state) {
  runImport(state, fifteenMegabytesOfVerses(), Source::clipboard);
}
BENCHMARK(BM_ImportClipboardText15MiB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

bool visiblePicturesShown(Za4ShowWorkspace& workspace) {
  for (Za4ThumbnailTile* tile : workspace.tiles()) {
    auto* picture = static_cast<Za4SlideThumbnail*>(tile->picture());
    if (!picture->visibleRegion().isEmpty() && !picture->showsPicture()) return false;
  }
  return true;
}

// The 15 MiB of verses imported into the library, untimed.
DocumentImportResult importVerses(Library& library) {
  const DocumentImportRequest request{.filePath = fifteenMegabytesOfVerses()};
  const TextImportPreview preview = QCoro::waitFor(library.importer.buildFilePreview(request));
  return QCoro::waitFor(library.importer.importParsedSlides({}, request, preview.slideTexts, {}));
}

inline const auto openedDeckCards = StateProvider<TivroWorkspaceViewData>([](Ref&) { return TivroWorkspaceViewData{}; });

// Opening the imported 15 MiB presentation: its deck is read, its cards made and the show
// workspace shown until every visible tile has its picture.
void BM_Open15MiBPresentationUntilVisibleTilesPainted(benchmark::State& state) {
  Library library;
  const DocumentImportResult imported = importVerses(library);
  ProviderContainer container({appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
                               tivroWorkspaceDataProvider.overrideWith([](Ref& ref) { return ref.watch(openedDeckCards); })});
  double stall = 0;
  for (auto _ : state) {
    bench::StallProbe probe;
    const std::optional<SlideDeck> deck = QCoro::waitFor(library.slides->getDeck(imported.presentation.deckId));
    TivroWorkspaceViewData data;
    data.hasPresentation = true;
    data.headerTitle = imported.presentation.title;
    data.cards = buildWorkspaceCards(buildSongSlots(deck ? deck->slides : QList<Slide>()), imported.presentation.deckId, {});
    container.read(openedDeckCards.controller()).setState(std::move(data));
    QWidget window;
    Za4Scope::install(&window);
    auto* workspace = new Za4ShowWorkspace(container, {}, {}, &window);
    window.resize(1600, 900);
    workspace->resize(1600, 900);
    window.show();
    QApplication::processEvents();
    while (!visiblePicturesShown(*workspace)) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    stall = std::max(stall, probe.longestMs());
    state.PauseTiming();
    container.read(openedDeckCards.controller()).setState(TivroWorkspaceViewData{});
    state.ResumeTiming();
  }
  state.counters["slides"] = double(imported.slideCount);
  state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(BM_Open15MiBPresentationUntilVisibleTilesPainted)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

qint64 uiThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Counts the paints of a widget and of the widgets inside it.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : QObject(widget) {
    widget->installEventFilter(this);
    for (QWidget* inside : widget->findChildren<QWidget*>()) inside->installEventFilter(this);
  }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void click(QWidget* widget) {
  const QPointF at = QRectF(widget->rect()).center();
  const QPointF global = widget->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// How a click reaches the runtime: through the service transport as the shell wires it (it
// selects the slot and stages its preview, and with "Live on select" takes it live), or straight
// to the runtime, which leaves only the workspace's own part of the click.
enum class ClickRoad { preview, liveOnSelect, runtimeOnly };

ShowWorkspaceActions clickActions(ProviderContainer& container, ClickRoad road) {
  if (road != ClickRoad::runtimeOnly) return serviceTransportWorkspaceActions(container);
  ShowWorkspaceActions actions;
  ProviderContainer* c = &container;
  actions.selectSlot = [c](const SongSlot& slot) {
    auto& runtime = c->read(presentationRuntimeProvider.controller());
    runtime.selectSlide(slot.slide.id, slot.key());
    runtime.stagePreview(PresentationFrame{}, slot.slide.id, slot.key());
  };
  return actions;
}

// A click on a slide of the opened 15 MiB presentation: the workspace's model follows the
// runtime and the show workspace redraws. Clicks alternate between two tiles in view. Reported:
// the UI thread's CPU time from the click until the clicked tile has repainted with its cue
// (median and worst; the loop sleeps while it waits, so this is the work the click costs), and
// the wall time. Target: well under one frame (16.7 ms).
void BM_Click15MiBPresentationSlideUntilRepainted(benchmark::State& state) {
  const auto road = ClickRoad(state.range(0));
  const bool liveOnSelect = road == ClickRoad::liveOnSelect;
  Library library;
  const DocumentImportResult imported = importVerses(library);
  ProviderContainer container({appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
                               appDatabaseProvider.overrideWithValue(library.db),
                               slidesRepositoryProvider.overrideWithValue(
                                   std::shared_ptr<SlidesRepository>(library.slides))});
  QCoro::waitFor(container.read(liveOnSelectProvider.controller()).setEnabled(liveOnSelect));
  container.read(serviceWorkflowProvider.controller())
      .openPresentation(std::nullopt, std::nullopt,
                        {.id = imported.presentation.id,
                         .deckId = imported.presentation.deckId,
                         .title = imported.presentation.title,
                         .kind = PresentationKind::presentation});
  QWidget window;
  Za4Scope::install(&window);
  auto* workspace = new Za4ShowWorkspace(container, {}, clickActions(container, road), &window);
  window.resize(1600, 900);
  workspace->resize(1600, 900);
  window.show();
  QElapsedTimer opening;
  opening.start();
  while ((workspace->bodyName() != QStringLiteral("grid") || workspace->tiles().size() < 2 ||
          !visiblePicturesShown(*workspace)) &&
         opening.elapsed() < 120'000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (workspace->tiles().size() < 2) {
    state.SkipWithError("the presentation did not open");
    return;
  }
  // The pictures of the tiles near the view are drawn too before the clicks: their arrival is
  // no part of a click.
  workspace->thumbnails()->renderer().waitForDone();
  QApplication::processEvents();
  // By key: a tile may be made again.
  const QString targets[] = {workspace->tiles()[0]->objectName(), workspace->tiles()[1]->objectName()};
  const auto tileNamed = [workspace](const QString& name) {
    return workspace->findChild<Za4ThumbnailTile*>(name);
  };
  const Za4Tally shown = liveOnSelect ? Za4Tally::live : Za4Tally::preview;
  std::vector<double> cpuMs, wallMs;
  int next = 0;
  QTimer wake;  // the wait below never sleeps past a timeout
  wake.start(100);
  for (auto _ : state) {
    const QString name = targets[next++ % 2];
    Za4ThumbnailTile* tile = tileNamed(name);
    QPointer<PaintCounter> paints = new PaintCounter(tile);  // goes with its tile
    QElapsedTimer waited;
    waited.start();
    const qint64 cpuBefore = uiThreadCpuNs();
    click(tile);
    // Paints before the tile shows the cue (its press) do not count.
    const auto shows = [&] { return tile == tileNamed(name) && tile->tally() == shown; };
    while (!(shows() && paints->paints > 0) && waited.elapsed() < 10'000) {
      if (tile != tileNamed(name)) {  // made again: its own paints count
        tile = tileNamed(name);
        if (!tile) break;
        paints = new PaintCounter(tile);
      }
      if (!shows()) paints->paints = 0;
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    cpuMs.push_back(double(uiThreadCpuNs() - cpuBefore) / 1e6);
    wallMs.push_back(double(waited.nsecsElapsed()) / 1e6);
    if (!tile || !shows()) {
      state.SkipWithError("the clicked tile never showed its cue");
      break;
    }
    delete paints;
  }
  std::sort(cpuMs.begin(), cpuMs.end());
  std::sort(wallMs.begin(), wallMs.end());
  state.counters["slides"] = double(imported.slideCount);
  state.counters["ui_cpu_median_ms"] = cpuMs.empty() ? 0 : cpuMs[cpuMs.size() / 2];
  state.counters["ui_cpu_worst_ms"] = cpuMs.empty() ? 0 : cpuMs.back();
  state.counters["wall_median_ms"] = wallMs.empty() ? 0 : wallMs[wallMs.size() / 2];
}
BENCHMARK(BM_Click15MiBPresentationSlideUntilRepainted)
    ->ArgName("road")  // 0: transport, preview; 1: transport, live on select; 2: runtime only
    ->Arg(int(ClickRoad::preview))
    ->Arg(int(ClickRoad::liveOnSelect))
    ->Arg(int(ClickRoad::runtimeOnly))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->UseRealTime();

}  // namespace
}  // namespace tivro
