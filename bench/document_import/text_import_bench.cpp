// "Import text…" as the operator runs it: the file is read and previewed, the preview dialog is
// shown, and the slides are imported into a fresh library. Two files: one line of 256 KiB
// without a space, and 15 MiB of four-line verses (about 65,000 slides). Reported: the longest
// pause of the UI thread's event loop over the whole flow, and, for the 15 MiB presentation, the
// time from opening it (reading its deck) until every visible tile of the show workspace shows
// its picture. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/release-bench/bench/document_import/text_import_bench
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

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
QCoro::Task<DocumentImportResult> importWithPreview(Library& library, QWidget* window, QString path) {
  const DocumentImportRequest request{.filePath = path};
  QCoro::Task<TextImportPreview> previewing = library.importer.buildFilePreview(request);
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

// The program's window has drawn text and dialogs before anyone imports: fonts are loaded and
// the dialog's shadow is made once, untimed, as it would have been.
void drawOneDialog(QWidget* window) {
  const TextImportPreview small{.title = QStringLiteral("Warm"), .slideTexts = {QStringLiteral("One line")}};
  QWidget* dialog = makeTextImportPreviewDialog(small, [](std::optional<QString>) {});
  dialog->setParent(window);
  dialog->show();
  dialog->repaint();
  delete dialog;
}

void runImport(benchmark::State& state, const QString& path) {
  double stall = 0;
  qint64 slides = 0;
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
    const DocumentImportResult result = QCoro::waitFor(importWithPreview(*library, &window, path));
    stall = std::max(stall, probe.longestMs());
    slides = result.slideCount;
    state.PauseTiming();
    library.reset();
    state.ResumeTiming();
  }
  state.counters["longest_stall_ms"] = stall;
  state.counters["slides"] = double(slides);
}

void BM_ImportTextOneLine256KiB(benchmark::State& state) { runImport(state, oneLongLine()); }
BENCHMARK(BM_ImportTextOneLine256KiB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ImportText15MiB(benchmark::State& state) { runImport(state, fifteenMegabytesOfVerses()); }
BENCHMARK(BM_ImportText15MiB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
