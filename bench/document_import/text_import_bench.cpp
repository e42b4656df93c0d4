// "Import text…" as the operator runs it: the file is read and previewed, the preview dialog is
// shown, and the slides are imported into a fresh library. Two files: one line of 256 KiB
// without a space, and 15 MiB of four-line verses (about 65,000 slides); the verses also as
// clipboard text. Reported: the longest pause of the UI thread's event loop over the whole
// flow, and, for the 15 MiB presentation, the time from opening it (reading its deck) until
// every visible tile of the show workspace shows its picture. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/bench-o2/bench/document_import/text_import_bench
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include "../support/stall_probe.h"
#include "features/content/data/sql_content_repository.h"
#include "features/document_import/services/text_document_import_service.h"
#include "features/left_sidebar/import_dialogs.h"
#include "features/shell_state/workspace/workspace_card_data.h"
#include "features/show_workspace/ui/za4_show_workspace.h"
#include "features/slides/data/sql_slides_repository.h"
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

inline const auto openedDeckCards = StateProvider<TivroWorkspaceViewData>([](Ref&) { return TivroWorkspaceViewData{}; });

// Opening the imported 15 MiB presentation: its deck is read, its cards made and the show
// workspace shown until every visible tile has its picture.
void BM_Open15MiBPresentationUntilVisibleTilesPainted(benchmark::State& state) {
  Library library;
  const DocumentImportRequest request{.filePath = fifteenMegabytesOfVerses()};
  const TextImportPreview preview = QCoro::waitFor(library.importer.buildFilePreview(request));
  const DocumentImportResult imported =
      QCoro::waitFor(library.importer.importParsedSlides({}, request, preview.slideTexts, {}));
  ProviderContainer container({appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
                               tivroWorkspaceDataProvider.overrideWith([](Ref& ref) { return ref.watch(openedDeckCards); })});
  double stall = 0;
  for (auto _ : state) {
    bench::StallProbe probe;
    const std::optional<SlideDeck> deck = QCoro::waitFor(library.slides->getDeck(imported.presentation.deckId));
    TivroWorkspaceViewData data;
    data.hasPresentation = true;
    data.headerTitle = imported.presentation.title;
    data.cards = buildWorkspaceCards(buildSongSlots(deck ? deck->slides : QList<Slide>()), imported.presentation.deckId, {}, {});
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

}  // namespace
}  // namespace tivro
