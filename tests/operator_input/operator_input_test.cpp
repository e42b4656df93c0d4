// The operator's main roads through the whole program, on a virtual X display of their own with
// a window manager (openbox), driven by X input through XTest: what a click gives the focus and
// where each key then goes is decided by the X server, the window manager and the toolkit, as for
// a person. Each road starts the program in a child process on a fresh display; the outer tests
// start the display and the window manager, the inner ones are skipped anywhere else. Every road
// leaves a screenshot in the test's screenshot folder.
#include <gtest/gtest.h>

#include <atomic>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHostInfo>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>

#include "app/entry/tivro_app.h"
#include "app/entry/tivro_main.h"
#include "features/commands/ui/live_key_hint.h"
#include "shared/services/focus/live_key_guard.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_theme.h"
#include "features/output_management/stage_editor/stage_editor_window_screen.h"
#include "features/output_management/stage_editor/za4_stage_properties.h"
#include "features/output_management/services/display_enumerator.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/output_management/state/output_scene_providers.h"
#include "features/output_management/state/stage_display_settings_controller.h"
#include "features/remote_control/state/remote_control_host.h"
#include "features/settings/ui/za4_network_page.h"
#include "features/shell_state/sidebar/sidebar_collection_data.h"
#include "features/shell_state/workspace/workspace_view_data.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "features/slides/ui/editor/slide_editor_window_screen.h"
#include "platform/engine/engine_instance.h"
#include "runner/main_window.h"
#include "runner/runner.h"
#include "state/app_layout/app_layout_controller.h"
#include "state/settings/general_settings.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "support/virtual_x_server.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_tiles.h"
#include "x_input.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;

constexpr const char* kDataDir = "TIVRO_OPERATOR_DATA";

// The hand-over has faded the window in once the program says it revealed it.
std::atomic<bool> revealed = false;
QtMessageHandler previousHandler = nullptr;

void watchForReveal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(u"startup.revealed")) revealed = true;
  if (previousHandler) previousHandler(type, context, message);
}

// The program as the runner starts it, in this process, on the display of the outer test.
class Program {
 public:
  explicit Program(const QString& dataDir) {
    qputenv("TIVRO_DATA_DIR", dataDir.toLocal8Bit());
    revealed = false;
    static const bool watching = [] { return (previousHandler = qInstallMessageHandler(watchForReveal)), true; }();
    (void)watching;
    runner_ = std::make_unique<runner::Runner>(runner::Project{}, [](EngineInstance& engine) { tivroMain(engine); });
  }

  // Started, shown and active, with its shell built.
  bool start() {
    if (!input.ready() || !runner_->start()) return false;
    const bool up = test::waitUntil(
        [&] {
          app_ = window()->findChild<TivroApp*>();
          return app_ && window()->isVisible() && window()->isActiveWindow() &&
                 find<QWidget>([](QWidget* w) { return w->objectName() == u"tivro-shell-root"; });
        },
        60s);
    return up && test::waitUntil([] { return revealed.load(); }, 60s);
  }

  QWidget* window() const { return runner_->mainWindow(); }
  ProviderContainer& container() const { return app_->container(); }

  template <typename T = QWidget>
  T* find(const std::function<bool(T*)>& match) const {
    for (T* w : window()->findChildren<T*>()) {
      if (w->isVisible() && match(w)) return w;
    }
    return nullptr;
  }
  // A control by its label, or by its spoken name.
  QWidget* findButton(const QString& label) const {
    if (Za4Button* b = find<Za4Button>([&](Za4Button* b) { return b->label() == label; })) return b;
    return find<QWidget>([&](QWidget* w) { return w->accessibleName() == label; });
  }
  QLineEdit* findField(const QString& placeholder) const {
    return find<QLineEdit>([&](QLineEdit* e) { return e->placeholderText() == placeholder; });
  }
  static QPoint centre(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }

  // Clicks the widget once it is shown and waits a moment for what the click starts.
  bool click(QWidget* w) {
    if (!w) return false;
    input.click(centre(w));
    test::waitUntil([] { return false; }, 300ms);
    return true;
  }
  void key(const QString& chord) {
    input.key(chord);
    test::waitUntil([] { return false; }, 200ms);
  }
  // The toolbar's activity tabs: Show, Scripture, Media, Setup, left to right (at these shares
  // of the tab strip's width).
  bool clickTab(int percent) {
    QWidget* tabs = find<QWidget>([](QWidget* w) { return w->inherits("tivro::Za4PageTabs"); });
    if (!tabs) return false;
    const QRect r(tabs->mapToGlobal(QPoint()), tabs->size());
    input.click(QPoint(r.left() + r.width() * percent / 100, r.center().y()));
    test::waitUntil([] { return false; }, 500ms);
    return true;
  }
  bool clickSetupTab() { return clickTab(88); }
  bool clickScriptureTab() { return clickTab(37); }
  bool clickButton(const QString& label) {
    QWidget* button = nullptr;
    test::waitUntil([&] { return (button = findButton(label)) != nullptr; }, 10s);
    return click(button);
  }

  void shot(const QString& name) const {
    const QString folder = test::screenshotFolder();
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name + QStringLiteral(".png"));
  }

  PresentationRuntimeState runtime() const { return container().read(presentationRuntimeProvider); }

  test::XInput input;

 private:
  std::unique_ptr<runner::Runner> runner_;
  TivroApp* app_ = nullptr;
};

QString dataDirForChild() { return qEnvironmentVariable(kDataDir); }

// A file dialog is open, has the X focus and holds the keys in its file name field.
bool fileDialogTakesTyping() {
  return test::waitUntil(
      [] {
        QWidget* dialog = QApplication::activeModalWidget();
        QWidget* focus = QApplication::focusWidget();
        return dialog && dialog->isActiveWindow() && qobject_cast<QLineEdit*>(focus) && dialog->isAncestorOf(focus);
      },
      10s);
}

// The file dialog has gone and the main window has the X focus again.
bool backFromFileDialog(const Program& p) {
  return test::waitUntil([&] { return !QApplication::activeModalWidget() && p.window()->isActiveWindow(); }, 10s);
}

// A presentation of four slides, open in the show workspace: lyrics pasted into a new item.
bool openFourSlides(Program& p) {
  QGuiApplication::clipboard()->setText(QStringLiteral("One\n\nTwo\n\nThree\n\nFour"));
  if (!p.clickButton(QStringLiteral("New presentation"))) return false;
  if (!p.clickButton(QStringLiteral("Paste lyrics"))) return false;
  return test::waitUntil([&] { return p.window()->findChildren<Za4ThumbnailTile*>().size() >= 4; }, 10s);
}

QList<Za4ThumbnailTile*> tiles(Program& p) {
  QList<Za4ThumbnailTile*> all = p.window()->findChildren<Za4ThumbnailTile*>();
  std::sort(all.begin(), all.end(), [](auto* a, auto* b) {
    const QPoint pa = Program::centre(a), pb = Program::centre(b);
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  return all;
}

int indexOfSlide(Program& p, const std::optional<QString>& id) {
  if (!id) return -1;
  const auto& cards = p.container().read(tivroWorkspaceDataProvider).cards;
  for (int i = 0; i < int(cards.size()); ++i) {
    if (cards[i].slide && cards[i].slide->id == *id) return i;
  }
  return -1;
}

#define SKIP_OUTSIDE_SCREEN()                                                      \
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside its own display"; \
  Program p(dataDirForChild());                                                    \
  ASSERT_TRUE(p.start()) << "the program did not come up"

// ---- inner roads

TEST(OperatorRoad, ShowKeysAfterClickingATileOrTheGrid) {
  SKIP_OUTSIDE_SCREEN();
  ASSERT_TRUE(openFourSlides(p));
  const auto preview = [&] { return indexOfSlide(p, p.runtime().previewSlideId); };
  const auto selected = [&] { return indexOfSlide(p, p.runtime().selectedSlideId); };
  ASSERT_TRUE(p.click(tiles(p)[0]));
  ASSERT_TRUE(test::waitUntil([&] { return preview() == 0; })) << "a click puts the slide in preview";
  p.key(QStringLiteral("Right"));
  EXPECT_TRUE(test::waitUntil([&] { return preview() == 1; })) << "Right after a tile click";
  p.key(QStringLiteral("Next"));
  EXPECT_TRUE(test::waitUntil([&] { return preview() == 2; })) << "PageDown";
  p.key(QStringLiteral("Left"));
  EXPECT_TRUE(test::waitUntil([&] { return preview() == 1; })) << "Left";
  p.key(QStringLiteral("Prior"));
  EXPECT_TRUE(test::waitUntil([&] { return preview() == 0; })) << "PageUp";

  // A click on the grid between the tiles, then the cue keys.
  const QList<Za4ThumbnailTile*> all = tiles(p);
  const QRect last = QRect(all.last()->mapToGlobal(QPoint()), all.last()->size());
  p.input.click(QPoint(last.center().x(), last.bottom() + 40));
  test::waitUntil([] { return false; }, 300ms);
  p.key(QStringLiteral("shift+Down"));
  EXPECT_TRUE(test::waitUntil([&] { return selected() == 1; })) << "Shift+Down after a grid click";
  p.key(QStringLiteral("shift+Down"));
  p.key(QStringLiteral("shift+Up"));
  EXPECT_TRUE(test::waitUntil([&] { return selected() == 1; })) << "Shift+Up";
  p.key(QStringLiteral("shift+space"));
  EXPECT_TRUE(test::waitUntil([&] { return preview() == 1; })) << "Shift+Space previews the selected cue";
  p.shot(QStringLiteral("show-keys-after-tile-click"));
}

// A presentation of 400 slides: only the rows near the view have tiles. Scrolled down with the
// wheel, a click on a far tile previews it; the arrow keys then step past the rows that were
// built, and the grid follows the preview.
TEST(OperatorRoad, LongDeckScrollClickAndStepPastTheBuiltRows) {
  SKIP_OUTSIDE_SCREEN();
  QStringList stanzas;
  for (int i = 1; i <= 400; ++i) stanzas << QStringLiteral("Line %1").arg(i);
  QGuiApplication::clipboard()->setText(stanzas.join(QStringLiteral("\n\n")));
  ASSERT_TRUE(p.clickButton(QStringLiteral("New presentation")));
  ASSERT_TRUE(p.clickButton(QStringLiteral("Paste lyrics")));
  ASSERT_TRUE(test::waitUntil([&] { return p.container().read(tivroWorkspaceDataProvider).cards.size() == 400; }, 20s));
  QWidget* grid = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    grid = p.find<QWidget>([](QWidget* w) { return w->objectName() == u"za4-show-grid"; });
    return grid && !tiles(p).isEmpty();
  }));
  EXPECT_LT(tiles(p).size(), 120) << "only the rows near the view have tiles";
  const QRect view(grid->mapToGlobal(QPoint()), grid->size());
  const auto shownInView = [&](const QString& slideId) {
    for (Za4ThumbnailTile* tile : tiles(p)) {
      if (tile->isVisible() && tile->objectName() == QStringLiteral("za4-show-tile-") + slideId)
        return view.contains(QRect(tile->mapToGlobal(QPoint()), tile->size()));
    }
    return false;
  };
  const auto preview = [&] { return indexOfSlide(p, p.runtime().previewSlideId); };

  p.input.wheel(view.center(), 100);
  test::waitUntil([] { return false; }, 300ms);
  // The tile in the middle of the view, far down the deck.
  Za4ThumbnailTile* far = nullptr;
  for (Za4ThumbnailTile* tile : tiles(p)) {
    if (tile->isVisible() && QRect(tile->mapToGlobal(QPoint()), tile->size()).contains(view.center())) far = tile;
  }
  ASSERT_TRUE(far) << "no tile under the middle of the view after the wheel";
  const QString farId = far->objectName().mid(QStringLiteral("za4-show-tile-").size());
  const int farIndex = indexOfSlide(p, farId);
  ASSERT_GT(farIndex, 40) << "the wheel scrolled far down the deck";
  ASSERT_TRUE(p.click(far));
  ASSERT_TRUE(test::waitUntil([&] { return preview() == farIndex; })) << "a click on a far tile previews it";

  const int steps = 80;
  for (int i = 0; i < steps; ++i) p.input.key(QStringLiteral("Right"));
  ASSERT_TRUE(test::waitUntil([&] { return preview() == farIndex + steps; })) << preview();
  const QString steppedId = p.container().read(tivroWorkspaceDataProvider).cards[farIndex + steps].slide->id;
  EXPECT_TRUE(test::waitUntil([&] { return shownInView(steppedId); })) << "the preview's tile is in view";
  p.shot(QStringLiteral("long-deck-stepped"));
}

TEST(OperatorRoad, TextFieldsTakeClicksOnTheFirstStartAndAfterAFileDialog) {
  SKIP_OUTSIDE_SCREEN();
  QLineEdit* filter = p.findField(QStringLiteral("Filter library and folders"));
  ASSERT_TRUE(p.click(filter));
  p.input.type(QStringLiteral("grace"));
  EXPECT_TRUE(test::waitUntil([&] { return filter->text() == u"grace"; })) << "the library filter took no typing";
  p.shot(QStringLiteral("library-filter-typed"));
  // Made at start-up, before it joined the window, the field draws its text in the window's
  // theme: some pixel of the typed word has the theme's text colour.
  {
    const QColor text = Za4Theme::find(filter).value_or(Za4Theme::forAppearance(Za4Appearance::dark)).color(&Za4Colors::text);
    const QRect area(filter->mapToGlobal(QPoint()), filter->size());
    const QImage seen = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    // Antialiased strokes seldom reach the exact colour; the light theme's near-black text on
    // the dark field never comes near it.
    int closest = 3 * 255;
    for (int y = 0; y < seen.height(); ++y)
      for (int x = 0; x < seen.width(); ++x) {
        const QColor c = seen.pixelColor(x, y);
        closest = std::min(closest, std::abs(c.red() - text.red()) + std::abs(c.green() - text.green()) +
                                        std::abs(c.blue() - text.blue()));
      }
    EXPECT_LT(closest, 150) << "the start-up field's text is not in the theme's text colour " << text.name().toStdString()
                            << " (closest " << closest << ")";
  }

  // A file dialog whose path is typed (its completer pops up) and confirmed with Enter.
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("preset.json"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("{}");
  out.close();
  ASSERT_TRUE(p.clickSetupTab());
  ASSERT_TRUE(p.clickButton(QStringLiteral("Keyboard & Macros")));
  ASSERT_TRUE(p.clickButton(QStringLiteral("Import\u2026")));
  ASSERT_TRUE(fileDialogTakesTyping()) << "no file dialog";
  p.input.type(file);
  p.key(QStringLiteral("Return"));
  ASSERT_TRUE(backFromFileDialog(p));
  QLineEdit* search = p.findField(QStringLiteral("Search settings"));
  ASSERT_TRUE(p.click(search));
  p.input.type(QStringLiteral("audio"));
  EXPECT_TRUE(test::waitUntil([&] { return search->text() == u"audio"; })) << "fields take no typing after the dialog";
  p.shot(QStringLiteral("field-after-file-dialog"));
}

TEST(OperatorRoad, LeaveOnSetup) {
  SKIP_OUTSIDE_SCREEN();
  ASSERT_TRUE(p.clickSetupTab());
  ASSERT_TRUE(test::waitUntil([&] { return p.findField(QStringLiteral("Search settings")) != nullptr; }));
  test::waitUntil([] { return false; }, 1500ms);  // the layout is saved
}

TEST(OperatorRoad, SearchSettingsOnAStartThatReopensOnSetup) {
  SKIP_OUTSIDE_SCREEN();
  QLineEdit* search = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (search = p.findField(QStringLiteral("Search settings"))) != nullptr; }))
      << "the start did not reopen on Setup";
  ASSERT_TRUE(p.click(search));
  p.input.type(QStringLiteral("audio"));
  EXPECT_TRUE(test::waitUntil([&] { return search->text() == u"audio"; }));
  p.shot(QStringLiteral("search-settings-on-reopen"));
}

TEST(OperatorRoad, StageEditorKeysAfterAnInspectorFieldAndAfterDone) {
  SKIP_OUTSIDE_SCREEN();
  auto& actions = *p.container().read(tivroShellActionsProvider);
  test::await(actions.openStageEditor(p.container().read(stageOutputSceneProvider)));
  Za4StageEditor* editor = nullptr;
  const bool opened = test::waitUntil([&] { return (editor = p.find<Za4StageEditor>([](auto*) { return true; })) != nullptr; });
  p.shot(QStringLiteral("stage-editor-open"));
  ASSERT_TRUE(opened);
  test::waitUntil([] { return false; }, 800ms);
  // Select the clock on the objects panel, type its name in the inspector and press Enter.
  ASSERT_TRUE(p.click(p.find<QWidget>([](QWidget* w) { return w->accessibleName() == u"Clock"; })));
  QLineEdit* name = p.find<QLineEdit>([&](QLineEdit* e) { return editor->inspectorPanel()->isAncestorOf(e) && !e->isReadOnly(); });
  ASSERT_TRUE(p.click(name));
  p.key(QStringLiteral("ctrl+a"));
  p.input.type(QStringLiteral("300"));
  p.key(QStringLiteral("Return"));
  // The value is taken; the field keeps the focus until the operator clicks elsewhere in the
  // editor, and the keys then belong to the editor again.
  test::waitUntil([] { return false; }, 500ms);
  ASSERT_TRUE(p.click(p.find<QWidget>([](QWidget* w) { return w->accessibleName() == u"Clock"; })));
  const auto typing = [] {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->inputMethodQuery(Qt::ImEnabled).toBool();
  };
  EXPECT_FALSE(typing()) << "a click beside the fields left a field holding the keys";
  const auto geometry = [&] {
    return p.container().read(stageDisplaySettingsProvider).working().withZa4Defaults().geometryFor(StageCanvasRegion::clock);
  };
  const double before = geometry().x;
  p.key(QStringLiteral("Right"));
  EXPECT_TRUE(test::waitUntil([&] { return geometry().x > before; })) << "the nudge after Enter in a field";
  p.shot(QStringLiteral("stage-editor-after-field"));
  p.key(QStringLiteral("ctrl+Return"));
  EXPECT_TRUE(test::waitUntil([&] { return !p.find<Za4StageEditor>([](auto*) { return true; }); }))
      << "Done's key after Enter in a field";
  const bool booth = p.container().read(generalSettingsProvider).appearance.booth;
  p.key(QStringLiteral("ctrl+alt+b"));
  EXPECT_TRUE(test::waitUntil([&] { return p.container().read(generalSettingsProvider).appearance.booth != booth; }))
      << "Ctrl+Alt+B after leaving the editor with Done";
  p.key(QStringLiteral("ctrl+alt+b"));
  p.key(QStringLiteral("ctrl+k"));
  EXPECT_TRUE(test::waitUntil([&] { return p.container().read(appLayoutProvider).overlay != OverlayType::none; }))
      << "Ctrl+K after leaving the editor with Done";
  p.shot(QStringLiteral("quick-open-after-stage-done"));
}

TEST(OperatorRoad, LeavingFullScreenKeepsTheWindowMaximised) {
  SKIP_OUTSIDE_SCREEN();
  p.window()->showMaximized();  // as the window manager's maximise gives it
  ASSERT_TRUE(test::waitUntil([&] { return p.window()->isMaximized(); }));
  test::waitUntil([] { return false; }, 500ms);
  p.key(QStringLiteral("F11"));
  ASSERT_TRUE(test::waitUntil([&] { return p.window()->isFullScreen(); }));
  test::waitUntil([] { return false; }, 500ms);
  p.key(QStringLiteral("F11"));
  EXPECT_TRUE(test::waitUntil([&] { return !p.window()->isFullScreen() && p.window()->isMaximized(); }));
  test::waitUntil([] { return false; }, 500ms);
  EXPECT_TRUE(p.window()->isMaximized());
  p.shot(QStringLiteral("after-full-screen"));
}

TEST(OperatorRoad, DoubleClickOnTheSlideEditorsDone) {
  SKIP_OUTSIDE_SCREEN();
  ASSERT_TRUE(openFourSlides(p));
  p.window()->showMaximized();
  ASSERT_TRUE(test::waitUntil([&] { return p.window()->isMaximized(); }));
  test::waitUntil([] { return false; }, 500ms);
  p.input.doubleClick(Program::centre(tiles(p)[1]));
  ASSERT_TRUE(test::waitUntil([&] { return p.find<SlideEditorWindowScreen>([](auto*) { return true; }) != nullptr; }))
      << "a double click on a tile opens the editor";
  test::waitUntil([] { return false; }, 800ms);
  QWidget* done = p.findButton(QStringLiteral("Done"));
  ASSERT_TRUE(done);
  p.input.doubleClick(Program::centre(done));
  EXPECT_TRUE(test::waitUntil([&] { return !p.find<SlideEditorWindowScreen>([](auto*) { return true; }); }));
  test::waitUntil([] { return false; }, 800ms);
  EXPECT_TRUE(p.window()->isMaximized()) << "the second click restored the window";
  p.shot(QStringLiteral("after-double-click-done"));
}

TEST(OperatorRoad, SlideEditorKeysAfterAPictureFromTheFileDialog) {
  SKIP_OUTSIDE_SCREEN();
  ASSERT_TRUE(openFourSlides(p));
  p.input.doubleClick(Program::centre(tiles(p)[0]));
  SlideEditorWindowScreen* editor = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (editor = p.find<SlideEditorWindowScreen>([](auto*) { return true; })) != nullptr; }));
  ASSERT_TRUE(test::waitUntil([&] { return editor->state().slide.has_value(); }));
  test::waitUntil([] { return false; }, 800ms);
  const auto elements = [&] { return editor->state().slide ? editor->state().slide->elements.size() : -1; };
  const qsizetype start = elements();

  QTemporaryDir folder;
  const QString picture = folder.filePath(QStringLiteral("cross.png"));
  QImage image(64, 36, QImage::Format_RGB32);
  image.fill(Qt::darkBlue);
  ASSERT_TRUE(image.save(picture));
  p.key(QStringLiteral("i"));
  ASSERT_TRUE(fileDialogTakesTyping()) << "I opens no file dialog";
  p.input.type(picture);
  p.key(QStringLiteral("Return"));
  ASSERT_TRUE(test::waitUntil([&] { return elements() == start + 1; }, 10s)) << "the picture was not added";
  ASSERT_TRUE(backFromFileDialog(p));

  // The editor's keys, not the show's: T adds a text box (L would be the logo hold), Delete
  // removes it, Ctrl+Z brings it back.
  p.key(QStringLiteral("t"));
  EXPECT_TRUE(test::waitUntil([&] { return elements() == start + 2; })) << "T after the file dialog";
  p.shot(QStringLiteral("slide-editor-after-picture"));
  constexpr auto kOneUndoStep = 600ms;  // edits closer together than this are undone as one
  test::waitUntil([] { return false; }, kOneUndoStep);
  p.key(QStringLiteral("Delete"));
  EXPECT_TRUE(test::waitUntil([&] { return elements() == start + 1; })) << "Delete after the file dialog";
  test::waitUntil([] { return false; }, kOneUndoStep);
  p.key(QStringLiteral("ctrl+z"));
  EXPECT_TRUE(test::waitUntil([&] { return elements() == start + 2; })) << "Ctrl+Z after the file dialog";
  // The element it brought back is selected, so the arrows move it.
  ASSERT_TRUE(editor->state().slide);
  const QString restored = editor->state().slide->elements.last().id();
  EXPECT_TRUE(editor->state().selectedIds.contains(restored)) << "the restored element is not selected";
}

TEST(OperatorRoad, SearchKeyFromTheScriptureRailsFilter) {
  SKIP_OUTSIDE_SCREEN();
  ASSERT_TRUE(p.clickScriptureTab());
  QLineEdit* filter = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (filter = p.findField(QStringLiteral("Filter"))) != nullptr; }));
  ASSERT_TRUE(p.click(filter));
  p.input.type(QStringLiteral("ps"));
  ASSERT_TRUE(test::waitUntil([&] { return filter->text() == u"ps"; })) << "the rail's filter took no typing";
  p.key(QStringLiteral("ctrl+f"));
  QLineEdit* reference = p.findField(QStringLiteral("John 3:16, Psalm 23, Romans 8:28-39"));
  ASSERT_TRUE(reference);
  EXPECT_TRUE(test::waitUntil([&] { return reference->hasFocus(); })) << "Ctrl+F from the rail's filter";
  p.shot(QStringLiteral("scripture-search-key"));
}

// ---- where the main window opens, and outputs on its display

// The displays found, the primary one first.
std::pair<OutputDisplayInfo, OutputDisplayInfo> primaryAndOther(Program& p) {
  test::await(p.container().read(displaySettingsProvider.controller()).refreshDisplays());
  const QList<OutputDisplayInfo> displays = p.container().read(outputManagementProvider).discoveredDisplays;
  EXPECT_EQ(displays.size(), 2);
  if (displays.size() != 2) return {};
  return displays[0].isPrimary ? std::pair(displays[0], displays[1]) : std::pair(displays[1], displays[0]);
}

QScreen* screenOf(const QWidget* window) { return QGuiApplication::screenAt(window->frameGeometry().center()); }

// The audience goes to the second monitor. The main window is moved there too, and then its
// place forgotten, as on a machine where it was never saved; should a last save come after, the
// next start finds a saved place on the audience's monitor, which it must not use either.
TEST(OperatorRoad, AssignTheAudienceToTheSecondMonitor) {
  SKIP_OUTSIDE_SCREEN();
  const auto [primary, other] = primaryAndOther(p);
  ASSERT_FALSE(other.displayId.isEmpty());
  test::await(p.container().read(displaySettingsProvider.controller()).assignDisplay(ManagedOutputRole::audience, other));
  p.window()->setWindowState(Qt::WindowNoState);
  p.window()->move(QPoint(int(other.x) + 100, int(other.y) + 100));
  test::waitUntil([] { return false; }, 1500ms);  // the window's own place is saved after a move
  test::await(p.container().read(generalSettingsProvider.controller()).setMainWindowPlacement(QString()));
}

// With the pointer on the audience's monitor, a first start opens the controls on the other
// one. An output opened on the controls' monitor never locks the operator out of them: it opens
// behind them, and the keys go on reaching them.
TEST(OperatorRoad, TheControlsOpenOffTheAudienceAndComeBackOverAnOutput) {
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside its own display";
  Program p(dataDirForChild());
  QScreen* audience = nullptr;
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen != QGuiApplication::primaryScreen()) audience = screen;
  }
  ASSERT_TRUE(audience);
  p.input.moveTo(audience->geometry().center());
  ASSERT_TRUE(p.start()) << "the program did not come up";
  std::printf("placed %s\n", p.container().read(generalSettingsProvider).mainWindowPlacement.value_or(QString()).isEmpty()
                                 ? "for the first time"
                                 : "from a place saved on the audience's monitor");
  EXPECT_NE(screenOf(p.window()), audience) << "the controls opened on the audience's monitor";
  QScreen* controls = screenOf(p.window());
  ASSERT_TRUE(controls);
  p.shot(QStringLiteral("controls-off-the-audience"));

  // The audience output goes to the controls' own monitor.
  const auto [primary, other] = primaryAndOther(p);
  const OutputDisplayInfo mine = displayIdOf(*controls) == primary.displayId ? primary : other;
  test::await(p.container().read(displaySettingsProvider.controller()).assignDisplay(ManagedOutputRole::audience, mine));
  p.container().read(outputManagementProvider.controller()).setOutputEnabled(ManagedOutputRole::audience, true);
  const auto outputShown = [&] {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window != p.window()->windowHandle() && window->isVisible() && window->screen() == controls &&
          window->flags().testFlag(Qt::WindowTransparentForInput)) {
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(test::waitUntil(outputShown, 20s)) << "the output did not open";
  const QRect area = p.window()->frameGeometry().intersected(controls->geometry());
  const auto looksLikeTheControls = [&] {
    const QImage seen = controls->grabWindow(0, area.x() - controls->geometry().x(), area.y() - controls->geometry().y(),
                                             area.width(), area.height()).toImage();
    const QImage drawn = p.window()->grab().toImage().scaled(seen.size()).convertToFormat(seen.format());
    qint64 alike = 0;
    for (int y = 0; y < seen.height(); y += 4) {
      for (int x = 0; x < seen.width(); x += 4) alike += seen.pixel(x, y) == drawn.pixel(x, y);
    }
    return double(alike) / double((seen.height() / 4 + 1) * (seen.width() / 4 + 1)) > 0.6;
  };
  EXPECT_TRUE(test::waitUntil(looksLikeTheControls, 10s)) << "the output opened over the controls";
  p.shot(QStringLiteral("output-behind-the-controls"));

  // The keys still go to the controls: Tab moves their focus.
  EXPECT_TRUE(test::waitUntil([&] { return p.window()->isActiveWindow(); })) << "the keys do not reach the controls";
  const QWidget* before = QApplication::focusWidget();
  p.key(QStringLiteral("Tab"));
  EXPECT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() && QApplication::focusWidget() != before; }))
      << "Tab did not reach the controls";
  p.shot(QStringLiteral("controls-with-an-output-beside-them"));
}

// What the audience sees and what a key command would have left behind: a hold, a hint.
struct Untouched {
  PresentationRuntimeState runtime;
  static bool sameAudience(const PresentationRuntimeState& a, const PresentationRuntimeState& b) {
    return a.liveSlideId == b.liveSlideId && a.liveSlotKey == b.liveSlotKey && a.liveContent == b.liveContent &&
           a.activeOutputSceneByChannel == b.activeOutputSceneByChannel && a.blackoutByChannel == b.blackoutByChannel;
  }
  bool holds(Program& p) const {
    return sameAudience(p.runtime(), runtime) && p.container().read(liveKeyGuardProvider) == LiveKeyGuardState{} &&
           LiveKeyHint::currentMessage().isEmpty();
  }
};

const QString kTyped = QStringLiteral("Please silence your phones, lb LB @ 12");

QLineEdit* focusedField() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
QLineEdit* fieldInTopOverlay(Program& p) {
  const QList<Za4Route*> routes = Za4Route::openRoutes(p.window());
  if (routes.isEmpty()) return nullptr;
  for (QLineEdit* e : routes.last()->findChildren<QLineEdit*>())
    if (e->isVisible() && !e->isReadOnly()) return e;
  return nullptr;
}
bool noOverlay(Program& p) {
  return Za4Route::openRoutes(p.window()).isEmpty() && p.container().read(appLayoutProvider).overlay == OverlayType::none;
}

// Wheels the page under the pointer until the field is wholly in view.
bool wheelIntoView(Program& p, QLineEdit* field) {
  const auto inView = [field] { return field->visibleRegion().boundingRect().size() == field->size(); };
  const QWidget* page = field->window();
  for (int turn = 0; turn < 40 && !inView(); ++turn) {
    const QPoint at = field->mapToGlobal(QPoint(0, 0));
    p.input.wheel(page->mapToGlobal(page->rect().center()), -3);
    test::waitUntil([&] { return inView() || field->mapToGlobal(QPoint(0, 0)) != at; }, 2s);
  }
  return inView();
}

// The menu that opened takes the keys: Down to its first entry, Return to choose it.
bool chooseFirstMenuEntry(Program& p) {
  const int routes = Za4Route::openRoutes(p.window()).size();
  if (!test::waitUntil([&] {
        return QApplication::activePopupWidget() != nullptr || Za4Route::openRoutes(p.window()).size() > routes;
      }))
    return false;
  p.key(QStringLiteral("Down"));
  p.key(QStringLiteral("Return"));
  return true;
}

bool hasFolderNamed(Program& p, const QString& name) {
  for (const ContentLibrary& library : p.container().read(tivroLibrariesProvider).valueOr({}))
    if (library.name == name) return true;
  return false;
}

// Every overlay and form the operator types into: the click gives the field the typing, every
// key of the sentence lands in it (none runs a show command, the audience sees nothing new),
// and then Escape closes the overlay or Enter runs its primary action.
TEST(OperatorRoad, OverlaysAndFormsKeepEveryTypedKey) {
  SKIP_OUTSIDE_SCREEN();
  struct Form {
    const char* name;
    std::function<bool(Program&)> open;          // the activity or overlay it lives in
    std::function<QLineEdit*(Program&)> field;   // the field to click
    bool escapeCloses;
    std::function<bool(Program&)> enterDid{};  // what Enter did, when Enter is what the form asks for
    bool escapeClearsFirst = false;            // a search field: the first Escape empties it
  };
  const auto byPlaceholder = [](const char* text) {
    return [text](Program& p) { return p.findField(QString::fromUtf8(text)); };
  };
  const auto button = [](const char* label) { return [label](Program& p) { return p.clickButton(QString::fromUtf8(label)); }; };
  const auto chord = [](const char* keys) {
    return [keys](Program& p) {
      p.key(QString::fromUtf8(keys));
      return test::waitUntil([&] { return focusedField() != nullptr; });
    };
  };
  const auto none = [](Program&) { return true; };
  // A field of a Setup page, wheeled into view.
  const auto setupField = [](const char* page, std::function<QString()> placeholder) {
    return [page, placeholder](Program& p) {
      if (!p.clickSetupTab() || !p.clickButton(QString::fromUtf8(page))) return false;
      QLineEdit* field = nullptr;
      return test::waitUntil([&] { return (field = p.findField(placeholder())) != nullptr; }) && wheelIntoView(p, field);
    };
  };
  const auto remoteName = [] { return za4RemoteNamePlaceholder(QHostInfo::localHostName()); };
  const std::vector<Form> forms{
      {"library filter", none, byPlaceholder("Filter library and folders"), false},
      {"message popover", button("Message"), byPlaceholder("Wrap up in 2 minutes"), true},
      {"new folder", button("New folder"), fieldInTopOverlay, true},
      {"new folder named", button("New folder"), fieldInTopOverlay, false,
       [](Program& p) { return noOverlay(p) && hasFolderNamed(p, kTyped); }},
      {"rename folder",
       [](Program& p) {
         Za4TreeRow* row = nullptr;
         if (!test::waitUntil([&] { return (row = p.find<Za4TreeRow>([](Za4TreeRow* r) { return r->label() == kTyped; })); }))
           return false;
         p.input.doubleClick(Program::centre(row));
         return true;
       },
       [](Program& p) { return p.find<QLineEdit>([](QLineEdit* e) { return e->objectName() == u"za4-sidebar-rename"; }); },
       false,
       [](Program& p) {
         return !p.find<QLineEdit>([](QLineEdit* e) { return e->objectName() == u"za4-sidebar-rename"; }) &&
                hasFolderNamed(p, kTyped);
       }},
      {"quick open", chord("ctrl+k"), [](Program&) { return focusedField(); }, true},
      {"command palette", chord("ctrl+shift+k"), [](Program&) { return focusedField(); }, true},
      {"scripture reference", [](Program& p) { return p.clickScriptureTab(); },
       byPlaceholder("John 3:16, Psalm 23, Romans 8:28-39"), false},
      {"search settings", [](Program& p) { return p.clickSetupTab(); }, byPlaceholder("Search settings"), false},
      {"ndi sender name", setupField("Outputs", [] { return QStringLiteral("Tivro - Audience"); }),
       byPlaceholder("Tivro - Audience"), false,
       [](Program& p) { return p.container().read(generalSettingsProvider).ndiOutput.senderName == kTyped; }},
      {"remote name", setupField("Outputs", remoteName), [remoteName](Program& p) { return p.findField(remoteName()); },
       false, [](Program& p) { return p.container().read(remoteControlHostProvider).settings.hostLabel == kTyped; }},
      {"search shortcuts", setupField("Keyboard & Macros", [] { return QStringLiteral("Search shortcuts"); }),
       byPlaceholder("Search shortcuts"), false},
      {"macro step search",
       [](Program& p) {
         return p.clickSetupTab() && p.clickButton(QStringLiteral("Keyboard & Macros")) &&
                p.clickButton(QStringLiteral("New macro")) && chooseFirstMenuEntry(p);
       },
       byPlaceholder("Search steps"), true, {}, true},
      {"sign in sheet", [](Program& p) { return p.clickButton(QStringLiteral("Account")) && p.clickButton(QStringLiteral("Sign in")); },
       fieldInTopOverlay, true},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    ASSERT_TRUE(form.open(p)) << "could not open";
    QLineEdit* field = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (field = form.field(p)) != nullptr; })) << "no field";
    ASSERT_TRUE(p.click(field));
    ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); })) << "the click gave the field no focus";
    field->clear();
    const Untouched before{p.runtime()};
    p.input.type(kTyped);
    EXPECT_TRUE(test::waitUntil([&] { return field->text() == kTyped; })) << field->text().toStdString();
    EXPECT_TRUE(before.holds(p)) << "a typed key ran a show command";
    p.shot(QStringLiteral("typed-") + QString::fromUtf8(form.name).replace(u' ', u'-'));
    if (form.enterDid) {
      p.key(QStringLiteral("Return"));
      EXPECT_TRUE(test::waitUntil([&] { return form.enterDid(p); })) << "Enter did not run the form's action";
    } else if (form.escapeCloses) {
      if (form.escapeClearsFirst) {
        p.key(QStringLiteral("Escape"));
        EXPECT_TRUE(test::waitUntil([&] { return field->text().isEmpty(); })) << "Escape left the search as it was";
        EXPECT_FALSE(noOverlay(p)) << "the first Escape closed the overlay";
      }
      p.key(QStringLiteral("Escape"));
      EXPECT_TRUE(test::waitUntil([&] { return noOverlay(p); })) << "Escape left the overlay open";
    } else {
      p.key(QStringLiteral("ctrl+a"));
      p.key(QStringLiteral("BackSpace"));
      EXPECT_TRUE(test::waitUntil([&] { return field->text().isEmpty(); }));
    }
  }

  // On Setup the search key moves into "Search settings", not into quick open.
  ASSERT_TRUE(p.clickButton(QStringLiteral("Keyboard & Macros")));
  QLineEdit* search = p.findField(QStringLiteral("Search settings"));
  ASSERT_TRUE(search);
  ASSERT_FALSE(search->hasFocus());
  p.key(QStringLiteral("ctrl+f"));
  EXPECT_TRUE(test::waitUntil([&] { return search->hasFocus(); })) << "Ctrl+F on Setup";
  EXPECT_EQ(p.container().read(appLayoutProvider).overlay, OverlayType::none);
}

// Inside either editor every letter and the clearing keys are the editor's or nobody's: none
// reaches the show's live commands.
void typeEveryLetterAndTheClearKeys(Program& p) {
  const Untouched before{p.runtime()};
  QStringList keys;
  for (char c = 'a'; c <= 'z'; ++c) keys << QString(QLatin1Char(c));
  for (int f = 1; f <= 6; ++f) keys << QStringLiteral("F%1").arg(f);
  for (const QString& key : keys) {
    p.key(key);
    // A picker the key opened (I, M in the slide editor) is closed again.
    if (test::waitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 300ms)) {
      test::waitUntil([] { return false; }, 300ms);
      p.key(QStringLiteral("Escape"));
      test::waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 5s);
    }
    while (!Za4Route::openRoutes(p.window()).isEmpty()) Za4Route::openRoutes(p.window()).last()->pop();
    EXPECT_TRUE(before.holds(p)) << key.toStdString() << " ran a show command: runtime "
                                 << Untouched::sameAudience(p.runtime(), before.runtime) << ", hint "
                                 << LiveKeyHint::currentMessage().toStdString() << ", focus "
                                 << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
  }
}

TEST(OperatorRoad, EditorsKeepTheLettersAndClearKeysFromTheShow) {
  SKIP_OUTSIDE_SCREEN();
  ASSERT_TRUE(openFourSlides(p));
  p.input.doubleClick(Program::centre(tiles(p)[0]));
  SlideEditorWindowScreen* slides = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (slides = p.find<SlideEditorWindowScreen>([](auto*) { return true; })) != nullptr; }));
  test::waitUntil([] { return false; }, 800ms);
  {
    SCOPED_TRACE("slide editor");
    typeEveryLetterAndTheClearKeys(p);
  }
  p.key(QStringLiteral("ctrl+Return"));
  ASSERT_TRUE(test::waitUntil([&] { return !p.find<SlideEditorWindowScreen>([](auto*) { return true; }); }));

  auto& actions = *p.container().read(tivroShellActionsProvider);
  test::await(actions.openStageEditor(p.container().read(stageOutputSceneProvider)));
  ASSERT_TRUE(test::waitUntil([&] { return p.find<Za4StageEditor>([](auto*) { return true; }) != nullptr; }));
  test::waitUntil([] { return false; }, 800ms);
  {
    SCOPED_TRACE("stage editor");
    typeEveryLetterAndTheClearKeys(p);
  }
  p.shot(QStringLiteral("stage-editor-after-letters"));
}

// ---- outer tests: a display with a window manager per road

void runRoad(const char* road, const QString& dataDir) {
  qputenv(kDataDir, dataDir.toLocal8Bit());
  test::runOnVirtualScreen({test::singleScreen(), {}, true}, QStringLiteral("OperatorRoad.") + QLatin1String(road),
                           QStringLiteral("operator_input"));
}

TEST(OperatorInput, Roads) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  for (const char* road : {"ShowKeysAfterClickingATileOrTheGrid", "LongDeckScrollClickAndStepPastTheBuiltRows",
                           "TextFieldsTakeClicksOnTheFirstStartAndAfterAFileDialog",
                           "StageEditorKeysAfterAnInspectorFieldAndAfterDone", "LeavingFullScreenKeepsTheWindowMaximised",
                           "DoubleClickOnTheSlideEditorsDone", "SlideEditorKeysAfterAPictureFromTheFileDialog",
                           "SearchKeyFromTheScriptureRailsFilter", "OverlaysAndFormsKeepEveryTypedKey",
                           "EditorsKeepTheLettersAndClearKeysFromTheShow"}) {
    QTemporaryDir data;
    SCOPED_TRACE(road);
    runRoad(road, data.path());
  }
}

TEST(OperatorInput, MainWindowKeepsOffTheAudiencesMonitor) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  QTemporaryDir data;
  qputenv(kDataDir, data.path().toLocal8Bit());
  const test::ScreenLayout monitors{
      {"-screen", "0", "3840x1080x24", "+extension", "GLX", "+extension", "RANDR", "-noreset"},
      {{"--setmonitor", "OPERATOR", "1920/508x1080/286+0+0", "screen"},
       {"--setmonitor", "AUDIENCE", "1920/508x1080/286+1920+0", "none"},
       {"--output", "screen", "--primary"}},
      true};
  test::runOnVirtualScreen(monitors, QStringLiteral("OperatorRoad.AssignTheAudienceToTheSecondMonitor"),
                           QStringLiteral("operator_input"));
  test::runOnVirtualScreen(monitors, QStringLiteral("OperatorRoad.TheControlsOpenOffTheAudienceAndComeBackOverAnOutput"),
                           QStringLiteral("operator_input"));
}

TEST(OperatorInput, SetupReopens) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  QTemporaryDir data;
  runRoad("LeaveOnSetup", data.path());
  runRoad("SearchSettingsOnAStartThatReopensOnSetup", data.path());
}

}  // namespace
}  // namespace tivro
