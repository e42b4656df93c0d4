// Opening the slide editor on a slide of a 300-slide deck stored in a real database, until the
// editor's first paint with the slide, against the show workspace opening the same deck until
// its first paint (the view the editor is opened from); and a repaint of the editing stage
// at 1440 x 900 with a 50-element slide after a selection change and after a hover change,
// against one refresh (16.7 ms); the first read of the installed font families; and the inspector
// made again for another selected element; one step of dragging an element of a 50-element slide
// and one keystroke typed into a four-line auto-fit text box on the stage, each from the event
// to the editor repainted (stage, inspector, layers), against one refresh; and a 256 KiB line pasted
// into a text box on the stage, to the repainted window and to a click answered. Run on the offscreen
// platform:
//   QT_QPA_PLATFORM=offscreen taskset -c 0 build/relwithdebinfo/bench/slide_editor/slide_editor_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QDirIterator>
#include <QLayout>
#include <QThread>

#include "../support/lyric_slides.h"
#include "features/account/state/current_workspace_scope.h"
#include "features/show_workspace/ui/za4_show_workspace.h"
#include "features/slides/state/slides_providers.h"
#include "features/slides/ui/editor/slide_editor_window_screen.h"
#include "features/slides/ui/editor/slide_editor_stage.h"
#include "features/slides/text/slide_font_families.h"
#include "features/slides/ui/editor/za4_slide_editor.h"
#include "features/slides/ui/editor/za4_slide_properties.h"
#include "shared/database/app_database_provider.h"
#include "state/settings/app_settings_store.h"
#include "ui/za4/za4_theme.h"

namespace tivro {
namespace {

using bench::lyricSlides;

void waitFor(const std::function<bool()>& done) {
  while (!done()) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(100);
  }
}

struct Library {
  Library() {
    db = TivroDatabase::openAtPath(dir.filePath(QStringLiteral("tivro.db")), [] {});
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        appDatabaseProvider.overrideWithValue(db),
        appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>())});
    waitFor([&] { return container->read(currentWorkspaceScopeProvider).isReady; });
    auto repo = container->read(slidesRepositoryProvider);
    bool stored = false;
    [](std::shared_ptr<SlidesRepository> r, bool& done) -> QCoro::Task<> {
      QCoro::Task<> write = r->upsertDeck({QStringLiteral("deck"), QStringLiteral("Sunday"), lyricSlides(300), 1, std::nullopt});
      co_await std::move(write);
      done = true;
    }(repo, stored);
    waitFor([&] { return stored; });
  }
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
  std::unique_ptr<ProviderContainer> container;
};

// A paint of the whole window, as the first frame on screen.
void paintNow(QWidget& window) { (void)window.grab(); }

void BM_EditorOpenToFirstPaint(benchmark::State& state) {
  Library library;
  for (auto _ : state) {
    QWidget window;
    za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::dark));
    window.resize(1600, 900);
    auto* screen = new SlideEditorWindowScreen(*library.container, {QStringLiteral("shell"), QStringLiteral("deck"),
                                                                    QStringLiteral("s150")},
                                               {}, nullptr, &window);
    screen->resize(window.size());
    window.show();
    waitFor([&] { return screen->frame() && screen->frame()->inputs().slides.size() == 300; });
    paintNow(window);
    state.PauseTiming();
    delete screen;
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EditorOpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly();

inline const auto benchDeckCards = Provider<TivroWorkspaceViewData>(
    [](Ref&) {
      TivroWorkspaceViewData data;
      data.hasPresentation = true;
      data.headerTitle = QStringLiteral("Sunday");
      data.cards = buildWorkspaceCards(buildSongSlots(lyricSlides(300)), QStringLiteral("deck"), {});
      return data;
    },
    {.name = "benchEditorDeckCards"});

void BM_ShowWorkspaceOpenToFirstPaint(benchmark::State& state) {
  auto container = std::make_unique<ProviderContainer>(std::vector<Override>{
      appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
      tivroWorkspaceDataProvider.overrideWith([](Ref& ref) { return ref.watch(benchDeckCards); })});
  container->read(benchDeckCards);
  for (auto _ : state) {
    QWidget window;
    Za4Scope::install(&window);
    auto* workspace = new Za4ShowWorkspace(*container, {}, {}, &window);
    window.resize(1600, 900);
    workspace->resize(1600, 900);
    window.show();
    QApplication::processEvents();
    paintNow(window);
  }
}
BENCHMARK(BM_ShowWorkspaceOpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly();


// 50 elements: text boxes, shapes and turned shapes spread over the slide.
Slide fiftyElementSlide() {
  Slide s = Slide::create(QStringLiteral("Busy"));
  s.elements.clear();
  for (int i = 0; i < 50; ++i) {
    const SlideRect r{0.02 + 0.09 * (i % 10), 0.05 + 0.18 * (i / 10), 0.08, 0.12};
    if (i % 3 == 0) {
      TextSlideElement t;
      t.id = QStringLiteral("e%1").arg(i);
      t.rect = r;
      t.text = QStringLiteral("Line %1").arg(i);
      s.elements << t;
    } else {
      ShapeSlideElement sh;
      sh.id = QStringLiteral("e%1").arg(i);
      sh.rect = r;
      sh.rotation = i % 3 == 2 ? 0.3 : 0;
      sh.fillColorValue = 0xFF3366AA + i;
      s.elements << sh;
    }
  }
  return s;
}

// One timed step per repetition, so the repetitions give the median and the worst.
void perStep(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(100)
      ->ReportAggregatesOnly()
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// Stores one deck of one slide and opens the editor on it in a 1600 x 900 window.
struct OpenEditor {
  OpenEditor(Library& library, const QString& deckId, Slide slide) {
    slide.id = deckId;
    auto repo = library.container->read(slidesRepositoryProvider);
    bool stored = false;
    [](std::shared_ptr<SlidesRepository> r, QString id, Slide s, bool& done) -> QCoro::Task<> {
      QCoro::Task<> write = r->upsertDeck({id, id, {s}, 1, std::nullopt});
      co_await std::move(write);
      done = true;
    }(repo, deckId, slide, stored);
    waitFor([&] { return stored; });
    za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::dark));
    window.resize(1600, 900);
    screen = new SlideEditorWindowScreen(*library.container, {QStringLiteral("shell"), deckId, deckId}, {}, nullptr, &window);
    screen->resize(window.size());
    window.show();
    window.activateWindow();
    waitFor([&] { return screen->frame() && screen->frame()->inputs().slide.id == deckId; });
    QApplication::processEvents();
    paintNow(window);
  }
  SlideEditorStage* stage() const { return screen->frame()->stage(); }
  QPointF onSlide(double x, double y) const {
    const QRectF box = stage()->slideBox();
    return box.topLeft() + QPointF(x * box.width(), y * box.height());
  }
  void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, qint64 ms = 0) {
    QMouseEvent e(type, at, stage()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    e.setTimestamp(static_cast<quint64>(ms));
    QApplication::sendEvent(stage(), &e);
  }
  QWidget window;
  SlideEditorWindowScreen* screen = nullptr;
};

// A drag on the first element, then one pointer move per iteration (10 px one way, then back):
// the move, the host's new slide with its undo step and autosave, and the repaint of the window.
void BM_DragStep(benchmark::State& state) {
  // One editor for all repetitions, its drag held on.
  static Library* library = new Library;
  static OpenEditor* editor = new OpenEditor(*library, QStringLiteral("busy"), fiftyElementSlide());
  static const QPointF start = [] {
    const QPointF at = editor->onSlide(0.06, 0.11);
    editor->mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    editor->mouse(QEvent::MouseMove, at + QPointF(20, 0), Qt::LeftButton);
    return at;
  }();
  static int i = 0;
  for (auto _ : state) {
    const QPointF at = start + QPointF(++i % 2 ? 30 : 20, 0);
    QElapsedTimer timer;
    timer.start();
    editor->mouse(QEvent::MouseMove, at, Qt::LeftButton);
    QApplication::processEvents();  // what the move posted, as the event loop runs it before painting
    paintNow(editor->window);
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
  state.counters["moving"] = editor->stage()->isMoving() ? 1 : 0;
}
BENCHMARK(BM_DragStep)->Apply(perStep);

// The editor on a slide of one auto-fit text box of these words, opened on the stage by a
// double click.
OpenEditor* editorTypingIn(const QString& deckId, const QString& text, double fontSize) {
  static Library* library = new Library;
  Slide slide = Slide::create(deckId);
  slide.elements.clear();
  TextSlideElement words;
  words.id = QStringLiteral("words");
  words.rect = {0.1, 0.1, 0.8, 0.5};
  words.text = text;
  words.fontSize = fontSize;
  words.autoFit = true;
  slide.elements << words;
  auto* e = new OpenEditor(*library, deckId, slide);
  const QPointF at = e->onSlide(0.5, 0.35);
  for (qint64 ms : {1000, 1100}) {
    e->mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, ms);
    e->mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, ms);
  }
  waitFor([&] { return e->stage()->inlineField() && e->stage()->inlineField()->hasFocus(); });
  return e;
}

// A double click opens the field over a four-line text box that fits its box; each iteration
// types one key (a letter, then Backspace) until the window has repainted.
void BM_InlineKeystroke(benchmark::State& state) {
  static OpenEditor* editor = editorTypingIn(
      QStringLiteral("words"),
      QStringLiteral(
          "Amazing grace how sweet the sound\nThat saved a wretch like me\nI once was lost but now am found\nWas blind but now I see"),
      96);
  static int i = 0;
  QWidget* field = editor->stage()->inlineField();
  for (auto _ : state) {
    const bool letter = ++i % 2;
    QKeyEvent key(QEvent::KeyPress, letter ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                  letter ? QStringLiteral("a") : QString());
    QElapsedTimer timer;
    timer.start();
    QApplication::sendEvent(field, &key);
    QApplication::processEvents();
    paintNow(editor->window);
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(BM_InlineKeystroke)->Apply(perStep);

// A 256 KiB line without a space pasted over the words of an auto-fit text box on the stage:
// the time to the repainted window ("canvas_ms") and on to a click on the ribbon answered.
void BM_PasteLongLine(benchmark::State& state) {
  static OpenEditor* editor = editorTypingIn(QStringLiteral("paste"), QStringLiteral("Amazing grace"), 104);
  static int step = 0;
  static qint64 ms = 10'000;
  QWidget* tab = editor->window.findChild<QWidget*>(QStringLiteral("za4-ribbon-tab-Insert"));
  double canvasMs = 0;
  for (auto _ : state) {
    // The click on the ribbon before ended the edit: a double click opens the words again.
    if (!editor->stage()->inlineField()) {
      const QPointF at = editor->onSlide(0.5, 0.35);
      for (int i = 0; i < 2; ++i, ms += 100) {
        editor->mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, ms);
        editor->mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, ms);
      }
      ms += 1000;
      waitFor([&] { return editor->stage()->inlineField() && editor->stage()->inlineField()->hasFocus(); });
    }
    auto* field = qobject_cast<QTextEdit*>(editor->stage()->inlineField());
    QString line;
    line.reserve(256 * 1024);
    for (int i = step++; line.size() < 256 * 1024; ++i) line += QChar(u'a' + i % 26);
    QGuiApplication::clipboard()->setText(line);
    QElapsedTimer timer;
    timer.start();
    field->selectAll();
    field->paste();
    QApplication::processEvents();
    paintNow(editor->window);
    canvasMs += double(timer.nsecsElapsed()) / 1e6;
    if (tab) {
      const QPointF at = tab->rect().center();
      QMouseEvent press(QEvent::MouseButtonPress, at, tab->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, at, tab->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(tab, &press);
      QApplication::sendEvent(tab, &release);
      QApplication::processEvents();
      paintNow(editor->window);
    }
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
  state.counters["canvas_ms"] = benchmark::Counter(canvasMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PasteLongLine)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly()
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

// One repaint per iteration, timed alone, so the repetitions give the median and the worst.
void BM_StageRepaint(benchmark::State& state) {
  const bool hover = state.range(0) == 1;
  QWidget window;
  za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::dark));
  auto* stage = new SlideEditorStage(SlideCanvasServices::createDefault(), &window);
  window.resize(1440, 900);
  stage->resize(1440, 900);
  window.show();
  SlideEditorStageInputs in;
  in.slide = fiftyElementSlide();
  in.style = za4SlideEditorStageStyle(Za4Theme::forAppearance(Za4Appearance::dark), true);
  stage->setInputs(in);
  QImage frame(stage->size(), QImage::Format_ARGB32_Premultiplied);
  stage->render(&frame);
  const QRectF box = stage->slideBox();
  static int i = 0;
  for (auto _ : state) {
    ++i;
    QElapsedTimer timer;
    timer.start();
    if (!hover) {
      in.selectedIds = {QStringLiteral("e%1").arg(i % 50)};
      in.primaryId = in.selectedIds.first();
      stage->setInputs(in);
    } else {
      const SlideRect& r = in.slide.elements[i % 50].rect();
      const QPointF at = box.topLeft() + QPointF((r.x + r.w / 2) * box.width(), (r.y + r.h / 2) * box.height());
      QMouseEvent move(QEvent::MouseMove, at, stage->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(stage, &move);
    }
    stage->render(&frame);
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(BM_StageRepaint)
    ->ArgName("hover")
    ->Arg(0)
    ->Arg(1)
    ->Apply(perStep);

// The installed font families read from the folders fontconfig names, the kept list dropped
// before each run (the files themselves stay in the system's cache after the first run).
void BM_FirstFontDiscovery(benchmark::State& state) {
  qsizetype families = 0;
  for (auto _ : state) {
    resetSystemFontFamiliesForTesting();
    families = discoverSystemFontFamilies().size();
  }
  qsizetype files = 0;
  for (const SlideFontDirectory& d : slideFontDirectories()) {
    QDirIterator it(d.path, {"*.ttf", "*.otf", "*.ttc", "*.TTF", "*.OTF", "*.TTC"}, QDir::Files,
                    d.recursive ? QDirIterator::Subdirectories | QDirIterator::FollowSymlinks : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
      it.next();
      ++files;
    }
  }
  state.counters["families"] = static_cast<double>(families);
  state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_FirstFontDiscovery)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly();

// The inspector made again for another selected element of a 50-element slide, laid out.
void BM_InspectorSelectionChange(benchmark::State& state) {
  QWidget window;
  za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::light));
  window.resize(320, 1000);
  auto* inspector = new Za4SlideInspector(&window);
  inspector->resize(320, 1000);
  Za4SlideInspectorInputs in;
  in.slide = lyricSlides(1)[0];
  in.slide.elements.clear();
  for (int i = 0; i < 50; ++i) {
    if (i % 2 == 0) {
      TextSlideElement t;
      t.id = QStringLiteral("t%1").arg(i);
      t.text = QStringLiteral("Line %1").arg(i);
      in.slide.elements << t;
    } else {
      ShapeSlideElement sh;
      sh.id = QStringLiteral("s%1").arg(i);
      in.slide.elements << sh;
    }
  }
  window.show();
  int n = 0;
  for (auto _ : state) {
    const QString id = in.slide.elements[n++ % 50].id();
    in.selectedIds = {id};
    in.primaryId = id;
    QElapsedTimer timer;
    timer.start();
    inspector->setInputs(in);
    inspector->layout()->activate();
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_InspectorSelectionChange)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(50)
    ->ReportAggregatesOnly();

}  // namespace
}  // namespace tivro

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
