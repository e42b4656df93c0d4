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
#include <QGraphicsEffect>
#include <QHostInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWindow>
#include <cstdio>
#include <utility>

#include "app/entry/tivro_app.h"
#include "app/entry/tivro_main.h"
#include "features/account/state/account_controller.h"
#include "features/commands/ui/live_key_hint.h"
#include "shared/services/focus/live_key_guard.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_theme.h"
#include "features/output_management/stage_editor/stage_editor_window_screen.h"
#include "features/output_management/stage_editor/za4_stage_fields.h"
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
#include "support/account_fake/fake_account_service.h"
#include "support/virtual_x_server.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_tiles.h"
#include "ui/za4/za4_views.h"
#include "ui/za4/za4_well.h"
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

// A control of the overlay on top, by its spoken name.
QWidget* inTopOverlay(Program& p, const QString& name) {
  QWidget* found = nullptr;
  test::waitUntil([&] {
    const QList<Za4Route*> routes = Za4Route::openRoutes(p.window());
    if (routes.isEmpty()) return false;
    for (QWidget* w : routes.last()->findChildren<QWidget*>())
      if (w->isVisible() && w->accessibleName() == name) found = w;
    return found != nullptr;
  });
  return found;
}

bool hasFolderNamed(Program& p, const QString& name) {
  for (const ContentLibrary& library : p.container().read(tivroLibrariesProvider).valueOr({}))
    if (library.name == name) return true;
  return false;
}

// The text a field holds, line or block.
QString textOf(const QWidget* w) {
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (const auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText();
  if (const auto* e = qobject_cast<const QTextEdit*>(w)) return e->toPlainText();
  return {};
}
void clearText(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->clear();
  if (auto* e = qobject_cast<QTextEdit*>(w)) e->clear();
}
bool takesTyping(const QWidget* w) {
  if (!w || !w->isVisible() || !w->isEnabled()) return false;
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
  if (const auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
  if (const auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
  return false;
}
bool isNumberEditor(const QWidget* w) { return w->parentWidget() && w->parentWidget()->inherits("tivro::Za4NumberField"); }
// What an inline field last had confirmed by its owner.
QString committedValue(const QWidget* editor) {
  const auto* box = editor ? qobject_cast<const Za4CommitField*>(editor->parentWidget()) : nullptr;
  return box ? box->value() : QString();
}
// Every field that takes typing inside `area`, top to bottom.
QList<QWidget*> fieldsIn(const QWidget* area) {
  QList<QWidget*> out;
  for (QWidget* w : area->findChildren<QWidget*>())
    if (takesTyping(w)) out << w;
  std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) {
    const QPoint pa = a->mapToGlobal(QPoint()), pb = b->mapToGlobal(QPoint());
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  return out;
}

// Where the widget stays once what moves or covers it (a panel opening or closing, a bar laid
// out again, a page fading in) is done: a click there reaches it.
QPoint settledCentre(const QWidget* w) {
  QPoint last;
  test::waitUntil([&] {
    const bool still = std::exchange(last, Program::centre(w)) == last;
    QWidget* hit = QApplication::widgetAt(last);
    bool fading = false;
    for (const QWidget* up = w; up; up = up->parentWidget())
      fading = fading || (up->graphicsEffect() && up->graphicsEffect()->isEnabled());
    return still && !fading && hit && (hit == w || w->isAncestorOf(hit));
  });
  return last;
}
// Clicks the widget and waits for what the click brings. A page shown a moment ago may still
// lay itself out again under the pointer (its controls moving when their data arrives): a click
// that brought nothing is given again where the widget then is.
bool tap(Program& p, QWidget* w, const std::function<bool()>& brought) {
  const QPointer<QWidget> target = w;
  for (int attempt = 0; attempt < 3 && target; ++attempt) {
    p.input.click(settledCentre(target));
    if (test::waitUntil(brought)) return true;
  }
  return false;
}
bool tapButton(Program& p, const QString& label, const std::function<bool()>& brought) {
  QWidget* button = nullptr;
  return test::waitUntil([&] { return (button = p.findButton(label)) != nullptr; }) && tap(p, button, brought);
}
// One of the toolbar's activity tabs (at this share of the strip's width, as clickTab).
bool openTab(Program& p, int percent, const std::function<bool()>& shown) {
  QWidget* tabs = p.find<QWidget>([](QWidget* w) { return w->inherits("tivro::Za4PageTabs"); });
  if (!tabs) return false;
  p.input.click(settledCentre(tabs) + QPoint(tabs->width() * (percent - 50) / 100, 0));
  return test::waitUntil(shown);
}
// Setup, on one of its pages.
bool openSetupPage(Program& p, const QString& page, const std::function<bool()>& shown) {
  return openTab(p, 88, [&] { return p.findField(QStringLiteral("Search settings")) != nullptr; }) && tapButton(p, page, shown);
}

// Whether a menu (or another overlay) has opened since the call.
std::function<bool()> menuOpened(Program& p) {
  return [&p, routes = Za4Route::openRoutes(p.window()).size()] {
    return QApplication::activePopupWidget() != nullptr || Za4Route::openRoutes(p.window()).size() > routes;
  };
}

// How a form is left once the sentence is in its field.
enum class Then {
  clear,           // Ctrl+A and Backspace empty the field; nothing else changes
  escapeCloses,    // Escape closes the overlay
  escapeEmpties,   // a search field: the first Escape empties it, the second closes the overlay
  escapeReverts,   // a number field: Escape puts back the value it had, the field keeps the keys
  enter,           // Enter runs the form's action (the field may go with it)
  enterStays,      // Enter saves; the field and its focus stay
  tab,             // Tab saves and takes the focus on to the next control
};

struct Form {
  const char* name;
  std::function<bool(Program&)> open;       // the activity or overlay it lives in
  std::function<QWidget*(Program&)> field;  // the field to click
  Then then;
  std::function<bool(Program&, QWidget*)> stored{};  // what Enter or Tab kept
  bool tabbedInto = false;  // reached with Tab from the row before, not clicked
};

// The click (or Tab) gives the field the typing, every key of the sentence lands in it (none
// runs a show command, the audience sees nothing new), and then the form is left as it asks.
void typeInto(Program& p, const Form& form) {
  SCOPED_TRACE(form.name);
  if (!form.open(p)) return ADD_FAILURE() << "could not open";
  QPointer<QWidget> field;
  if (!test::waitUntil([&] { return (field = form.field(p)) != nullptr; })) return ADD_FAILURE() << "no field";
  if (form.tabbedInto) {
    // Tab walks the controls between the fields (a colour well) on to this one.
    for (int step = 0; step < 3 && !field->hasFocus(); ++step) {
      QWidget* at = QApplication::focusWidget();
      if (step > 0) {
        p.input.key(QStringLiteral("Tab"));
        test::waitUntil([&] { return QApplication::focusWidget() != at; });
      }
    }
    EXPECT_TRUE(field->hasFocus()) << "Tab from the field before did not reach this one";
  }
  if (!field->hasFocus()) tap(p, field, [&] { return field && field->hasFocus(); });
  if (!field || !field->hasFocus()) {
    const QWidget* focus = QApplication::focusWidget();
    return ADD_FAILURE() << "the click gave the field no focus; it is on "
                         << (focus ? focus->metaObject()->className() : "nothing");
  }
  const QString was = textOf(field);
  clearText(field);
  const Untouched before{p.runtime()};
  p.input.type(kTyped);
  EXPECT_TRUE(test::waitUntil([&] { return field && textOf(field) == kTyped; })) << textOf(field).toStdString();
  EXPECT_TRUE(before.holds(p)) << "a typed key ran a show command";
  p.shot(QStringLiteral("typed-") + QString::fromUtf8(form.name).replace(u' ', u'-'));
  if (!field) return ADD_FAILURE() << "the field went while it was typed in";
  switch (form.then) {
    case Then::clear:
      p.input.key(QStringLiteral("ctrl+a"));
      p.input.key(QStringLiteral("BackSpace"));
      EXPECT_TRUE(test::waitUntil([&] { return field && textOf(field).isEmpty(); }));
      break;
    case Then::escapeEmpties:
      p.input.key(QStringLiteral("Escape"));
      EXPECT_TRUE(test::waitUntil([&] { return field && textOf(field).isEmpty(); })) << "Escape left the search as it was";
      EXPECT_FALSE(noOverlay(p)) << "the first Escape closed the overlay";
      [[fallthrough]];
    case Then::escapeCloses:
      p.input.key(QStringLiteral("Escape"));
      EXPECT_TRUE(test::waitUntil([&] { return noOverlay(p); })) << "Escape left the overlay open";
      break;
    case Then::escapeReverts:
      p.input.key(QStringLiteral("Escape"));
      EXPECT_TRUE(test::waitUntil([&] { return field && textOf(field) == was; })) << "Escape did not put back " << was.toStdString();
      EXPECT_TRUE(field && field->hasFocus()) << "Escape took the keys away from the field";
      break;
    case Then::enter:
    case Then::enterStays:
      p.input.key(QStringLiteral("Return"));
      EXPECT_TRUE(test::waitUntil([&] { return form.stored(p, field); })) << "Enter did not run the form's action";
      if (form.then == Then::enterStays) {
        EXPECT_TRUE(field && field->isVisible() && field->hasFocus()) << "the saved field lost its focus or was made again";
      }
      break;
    case Then::tab:
      p.input.key(QStringLiteral("Tab"));
      EXPECT_TRUE(test::waitUntil([&] { return form.stored(p, field); })) << "Tab did not save the field";
      EXPECT_TRUE(test::waitUntil([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus != field && focus->isVisible() && !focus->isWindow();
      })) << "Tab dropped the focus";
      break;
  }
}

bool hasCommitted(Program&, QWidget* field) { return committedValue(field) == kTyped; }

// A song (lyrics with sections) open in the slide editor, on its first slide.
SlideEditorWindowScreen* slideEditor(Program& p) { return p.find<SlideEditorWindowScreen>([](auto*) { return true; }); }
// A new presentation of the lyrics, open in the show workspace.
bool newDeck(Program& p, const QString& lyrics, int slides) {
  if (!openTab(p, 12, [&] { return p.findButton(QStringLiteral("New presentation")) != nullptr; })) return false;
  QGuiApplication::clipboard()->setText(lyrics);
  return tapButton(p, QStringLiteral("New presentation"), [&] { return p.findButton(QStringLiteral("Paste lyrics")) != nullptr; }) &&
         tapButton(p, QStringLiteral("Paste lyrics"), [&] { return int(p.container().read(tivroWorkspaceDataProvider).cards.size()) >= slides; });
}
bool openSongInTheSlideEditor(Program& p) {
  if (SlideEditorWindowScreen* editor = slideEditor(p)) return editor->state().slide.has_value();
  if (!newDeck(p, QStringLiteral("[Verse 1]\nOne\n\n[Chorus]\nTwo\n\n[Verse 2]\nThree"), 3)) {
    ADD_FAILURE() << "no new deck";
    return false;
  }
  Za4ThumbnailTile* first = nullptr;
  if (!test::waitUntil([&] { return !tiles(p).isEmpty() && (first = tiles(p)[0]); })) return false;
  p.input.doubleClick(settledCentre(first));
  const bool opened = test::waitUntil([&] { return slideEditor(p) && slideEditor(p)->state().slide.has_value(); });
  if (!opened) ADD_FAILURE() << "a double click on the first tile opened no editor";
  return opened;
}
Za4SegmentedControl* wordsSwitch(Program& p) {
  return p.find<Za4SegmentedControl>([](QWidget* w) { return w->objectName() == u"za4-slide-words-mode"; });
}
bool inWordsMode(Program& p) { return p.find<QWidget>([](QWidget* w) { return w->objectName() == u"za4-song-panel"; }); }
bool openSongWords(Program& p) {
  if (!openSongInTheSlideEditor(p)) return false;
  if (inWordsMode(p)) return true;
  Za4SegmentedControl* words = nullptr;
  // The editor takes no clicks while it loads the deck.
  if (!test::waitUntil([&] { return !slideEditor(p)->state().isLoading && (words = wordsSwitch(p)) != nullptr; })) return false;
  const bool shown = tap(p, words->segments().value(1), [&] { return inWordsMode(p); });
  if (!shown) ADD_FAILURE() << "Words did not show the song's words";
  return shown;
}
// The song panel's inline fields, top to bottom: the details, then the section names, then the
// arrangement's name.
QWidget* songPanelField(Program& p, int index) {
  QWidget* panel = p.find<QWidget>([](QWidget* w) { return w->objectName() == u"za4-song-panel"; });
  const QList<QWidget*> fields = panel ? fieldsIn(panel) : QList<QWidget*>();
  return index < fields.size() ? fields[index] : nullptr;
}

bool accountPageButton(Program& p, const char* label) {
  const QString text = QString::fromUtf8(label);
  return openSetupPage(p, QStringLiteral("Account"), [&] { return p.findButton(text) != nullptr; }) &&
         tapButton(p, text, [&] { return fieldInTopOverlay(p) != nullptr; });
}
QWidget* wellField(Program& p, const char* label) {
  const QString text = QString::fromUtf8(label);
  Za4WellField* well = p.find<Za4WellField>([&](Za4WellField* w) { return w->params().label == text; });
  return well ? well->editor() : nullptr;
}

const QString kAccountEmail = QStringLiteral("ruth@grace.example");
const QString kAccountPassword = QStringLiteral("correct horse");

// The ways into the forms, shared by the tables below.
const auto byPlaceholder = [](const char* text) {
  return [text](Program& p) -> QWidget* { return p.findField(QString::fromUtf8(text)); };
};
// A toolbar or sidebar button that opens an overlay.
const auto button = [](const char* label) {
  return [label](Program& p) {
    const qsizetype routes = Za4Route::openRoutes(p.window()).size();
    return tapButton(p, QString::fromUtf8(label), [&] { return Za4Route::openRoutes(p.window()).size() > routes; });
  };
};
const auto tab = [](int percent, const char* placeholder) {
  return [percent, placeholder](Program& p) {
    return openTab(p, percent, [&] { return p.findField(QString::fromUtf8(placeholder)) != nullptr; });
  };
};
const auto chord = [](const char* keys) {
  return [keys](Program& p) {
    p.input.key(QString::fromUtf8(keys));
    return test::waitUntil([&] { return focusedField() != nullptr; });
  };
};
const auto none = [](Program&) { return true; };
const auto topOverlay = [](Program& p) -> QWidget* { return fieldInTopOverlay(p); };
// A field of a Setup page, wheeled into view.
const auto setupField = [](const char* page, std::function<QWidget*(Program&)> find) {
  return [page, find](Program& p) {
    QWidget* field = nullptr;
    return openSetupPage(p, QString::fromUtf8(page), [&] { return (field = find(p)) != nullptr; }) &&
           wheelIntoView(p, static_cast<QLineEdit*>(field));
  };
};
const auto byKey = [](const char* key) {
  return [key](Program& p) -> QWidget* { return p.find<QLineEdit>([&](QLineEdit* e) { return e->objectName() == QLatin1String(key); }); };
};
const auto remoteName = [](Program& p) -> QWidget* { return p.findField(za4RemoteNamePlaceholder(QHostInfo::localHostName())); };
const auto signedIn = [](Program& p) {
  auto& account = p.container().read(accountControllerProvider.controller());
  return !test::await(account.signIn(kAccountEmail, kAccountPassword)).has_value();
};
const auto overlayField = [](Program& p) { return [&p] { return fieldInTopOverlay(p) != nullptr; }; };
// A macro of one step, a wait, open in the macro editor.
const auto macroWithAWait = [](Program& p) {
  if (!openSetupPage(p, QStringLiteral("Keyboard & Macros"), [&] { return p.findButton(QStringLiteral("New macro")) != nullptr; }))
    return false;
  if (p.findButton(QStringLiteral("Rename"))) return true;
  if (!tapButton(p, QStringLiteral("New macro"), menuOpened(p))) return false;
  p.input.key(QStringLiteral("Down"));
  p.input.key(QStringLiteral("Return"));
  return test::waitUntil([&] { return p.findButton(QStringLiteral("Wait")) != nullptr; }) &&
         tapButton(p, QStringLiteral("Wait"), [&] { return p.findButton(QStringLiteral("Rename")) != nullptr; });
};

// Every overlay and form the operator types into, each field of each, in turn.
TEST(OperatorRoad, OverlaysAndFormsKeepEveryTypedKey) {
  SKIP_OUTSIDE_SCREEN();
  const std::vector<Form> forms{
      {"library filter", none, byPlaceholder("Filter library and folders"), Then::clear},
      {"message popover", button("Message"), byPlaceholder("Wrap up in 2 minutes"), Then::escapeCloses},
      {"new folder", button("New folder"), topOverlay, Then::escapeCloses},
      {"new folder named", button("New folder"), topOverlay, Then::enter,
       [](Program& p, QWidget*) { return noOverlay(p) && hasFolderNamed(p, kTyped); }},
      {"rename folder",
       [](Program& p) {
         Za4TreeRow* row = nullptr;
         if (!test::waitUntil([&] { return (row = p.find<Za4TreeRow>([](Za4TreeRow* r) { return r->label() == kTyped; })); }))
           return false;
         p.input.doubleClick(Program::centre(row));
         return true;
       },
       [](Program& p) -> QWidget* { return p.find<QLineEdit>([](QLineEdit* e) { return e->objectName() == u"za4-sidebar-rename"; }); },
       Then::enter,
       [](Program& p, QWidget*) {
         return !p.find<QLineEdit>([](QLineEdit* e) { return e->objectName() == u"za4-sidebar-rename"; }) &&
                hasFolderNamed(p, kTyped);
       }},
      {"quick open", chord("ctrl+k"), [](Program&) -> QWidget* { return focusedField(); }, Then::escapeCloses},
      {"command palette", chord("ctrl+shift+k"), [](Program&) -> QWidget* { return focusedField(); }, Then::escapeCloses},
      {"scripture reference", tab(37, "John 3:16, Psalm 23, Romans 8:28-39"),
       byPlaceholder("John 3:16, Psalm 23, Romans 8:28-39"), Then::clear},
      {"scripture books filter", none, byPlaceholder("Filter"), Then::clear},
      {"media search", tab(62, "Search media"), byPlaceholder("Search media"), Then::clear},
      {"search settings", tab(88, "Search settings"), byPlaceholder("Search settings"), Then::clear},
      {"ndi sender name", setupField("Outputs", byPlaceholder("Tivro - Audience")), byPlaceholder("Tivro - Audience"),
       Then::enterStays,
       [](Program& p, QWidget*) { return p.container().read(generalSettingsProvider).ndiOutput.senderName == kTyped; }},
      {"remote name", setupField("Outputs", remoteName), remoteName, Then::enterStays,
       [](Program& p, QWidget*) { return p.container().read(remoteControlHostProvider).settings.hostLabel == kTyped; }},
      {"section preset name", setupField("Presentation", byKey("za4-section-preset-name-0")),
       byKey("za4-section-preset-name-0"), Then::enterStays, hasCommitted},
      {"search shortcuts", setupField("Keyboard & Macros", byPlaceholder("Search shortcuts")), byPlaceholder("Search shortcuts"),
       Then::clear},
      {"macro step search",
       [=](Program& p) {
         if (!openSetupPage(p, QStringLiteral("Keyboard & Macros"), [&] { return p.findButton(QStringLiteral("New macro")) != nullptr; }) ||
             !tapButton(p, QStringLiteral("New macro"), menuOpened(p)))
           return false;
         p.input.key(QStringLiteral("Down"));
         p.input.key(QStringLiteral("Return"));
         return true;
       },
       byPlaceholder("Search steps"), Then::escapeEmpties},
      {"macro name", [=](Program& p) { return macroWithAWait(p) && tapButton(p, QStringLiteral("Rename"), overlayField(p)); },
       topOverlay, Then::escapeCloses},
      {"macro wait step",
       [=](Program& p) {
         return macroWithAWait(p) &&
                tapButton(p, QStringLiteral("More actions for step 1, Wait"), menuOpened(p)) &&
                (p.input.key(QStringLiteral("Down")), p.input.key(QStringLiteral("Return")), test::waitUntil(overlayField(p)));
       },
       topOverlay, Then::escapeCloses},
  };
  for (const Form& form : forms) typeInto(p, form);

  // On Setup the search key moves into "Search settings", not into quick open.
  ASSERT_TRUE(openSetupPage(p, QStringLiteral("Keyboard & Macros"), [&] { return p.findField(QStringLiteral("Search shortcuts")); }));
  QLineEdit* search = p.findField(QStringLiteral("Search settings"));
  ASSERT_TRUE(search);
  ASSERT_FALSE(search->hasFocus());
  p.input.key(QStringLiteral("ctrl+f"));
  EXPECT_TRUE(test::waitUntil([&] { return search->hasFocus(); })) << "Ctrl+F on Setup";
  EXPECT_EQ(p.container().read(appLayoutProvider).overlay, OverlayType::none);
}

// The account's sheet and dialogs, signed out and then signed in to the stand-in service.
TEST(OperatorRoad, AccountFormsKeepEveryTypedKey) {
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside its own display";
  // An account to sign in to, on the stand-in service on this machine.
  test::FakeAccountService accounts;
  ASSERT_TRUE(accounts.start());
  accounts.addAccount({kAccountEmail, kAccountPassword, QStringLiteral("Ruth Park"), {}, QStringLiteral("grace"), true, true});
  qputenv("TIVRO_ACCOUNT_BASE_URL", accounts.baseUrl().toString().toUtf8());
  Program p(dataDirForChild());
  ASSERT_TRUE(p.start()) << "the program did not come up";

  const std::vector<Form> forms{
      {"sign in email",
       [](Program& p) {
         return openSetupPage(p, QStringLiteral("Account"), [&] { return p.findButton(QStringLiteral("Sign in")); }) &&
                tapButton(p, QStringLiteral("Sign in"), [&] { return wellField(p, "Email"); });
       },
       [](Program& p) { return wellField(p, "Email"); }, Then::clear},
      {"sign in password", none, [](Program& p) { return wellField(p, "Password"); }, Then::clear},
      {"sign up name",
       [](Program& p) {
         return tap(p, inTopOverlay(p, QStringLiteral("Create account")), [&] { return wellField(p, "Name"); });
       },
       [](Program& p) { return wellField(p, "Name"); }, Then::clear},
      {"sign up email", none, [](Program& p) { return wellField(p, "Email"); }, Then::clear},
      {"sign up password", none, [](Program& p) { return wellField(p, "Password"); }, Then::escapeCloses},
      {"forgotten password email",
       [](Program& p) {
         return openSetupPage(p, QStringLiteral("Account"), [&] { return p.findButton(QStringLiteral("Sign in")); }) &&
                tapButton(p, QStringLiteral("Sign in"), [&] { return p.findButton(QStringLiteral("Forgot password?")); }) &&
                tap(p, inTopOverlay(p, QStringLiteral("Forgot password?")), [&] { return !wellField(p, "Password"); });
       },
       [](Program& p) { return wellField(p, "Email"); }, Then::escapeCloses},
      {"current password",
       [](Program& p) { return signedIn(p) && accountPageButton(p, "Change password…"); },
       [](Program& p) { return wellField(p, "Current password"); }, Then::clear},
      {"new password", none, [](Program& p) { return wellField(p, "New password"); }, Then::escapeCloses},
      {"delete account password", [](Program& p) { return accountPageButton(p, "Delete account…"); },
       [](Program& p) { return wellField(p, "Password"); }, Then::clear},
      {"delete account confirmation", none, [](Program& p) { return wellField(p, "Type DELETE to confirm"); },
       Then::escapeCloses},
  };
  for (const Form& form : forms) typeInto(p, form);
}

// Words mode of a song: each detail, section and arrangement name saved with Tab, which goes on
// to the next; then the words themselves.
TEST(OperatorRoad, SongFormsKeepEveryTypedKeyThroughTab) {
  SKIP_OUTSIDE_SCREEN();
  const auto songField = [](int index) { return [index](Program& p) { return songPanelField(p, index); }; };
  const auto openSongField = [](int index) {
    return [index](Program& p) { return openSongWords(p) && test::waitUntil([&] { return songPanelField(p, index) != nullptr; }); };
  };
  const std::vector<Form> forms{
      {"song artist", openSongField(0), songField(0), Then::tab, hasCommitted},
      {"song author", none, songField(1), Then::tab, hasCommitted, true},
      {"song publisher", none, songField(2), Then::tab, hasCommitted, true},
      {"song year", none, songField(3), Then::tab, hasCommitted, true},
      {"song ccli number", none, songField(4), Then::tab, hasCommitted, true},
      {"song notes", none, songField(5), Then::tab, hasCommitted, true},
      {"song section 1", none, songField(6), Then::tab, hasCommitted, true},
      {"song section 2", none, songField(7), Then::tab, hasCommitted, true},
      {"song section 3", none, songField(8), Then::tab, hasCommitted, true},
      {"song arrangement name",
       [](Program& p) {
         return songPanelField(p, 9) || tapButton(p, QStringLiteral("New arrangement"), [&] { return songPanelField(p, 9) != nullptr; });
       },
       songField(9), Then::tab, hasCommitted},
      {"song words", none, [](Program& p) -> QWidget* {
         return p.find<QPlainTextEdit>([](QPlainTextEdit* e) { return e->objectName() == u"za4-song-words-field"; });
       },
       Then::clear},
  };
  for (const Form& form : forms) typeInto(p, form);
}

// Types into every field inside `area`, top to bottom: a number field is left with Escape,
// any other emptied.
void sweep(Program& p, const char* where, QWidget* area) {
  SCOPED_TRACE(where);
  ASSERT_TRUE(area);
  const QList<QWidget*> fields = fieldsIn(area);
  EXPECT_FALSE(fields.isEmpty()) << "no fields";
  for (int i = 0; i < fields.size(); ++i) {
    const QPointer<QWidget> field = fields[i];
    const std::string name = std::string(where) + " field " + std::to_string(i + 1) + " " + field->objectName().toStdString() +
                             " " + (field->parentWidget() ? field->parentWidget()->objectName().toStdString() : "");
    typeInto(p, {name.c_str(), none, [field](Program&) -> QWidget* { return field.data(); },
                 isNumberEditor(field) ? Then::escapeReverts : Then::clear});
  }
}

// Every field of the slide editor's inspector (the slide's, then a text box's), and the show's
// Edit view of a deck.
TEST(OperatorRoad, SlideEditorFormsKeepEveryTypedKey) {
  SKIP_OUTSIDE_SCREEN();
  ASSERT_TRUE(openSongInTheSlideEditor(p));
  SlideEditorWindowScreen* editor = slideEditor(p);
  ASSERT_TRUE(editor);
  Za4SegmentedControl* words = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return !editor->state().isLoading && (words = wordsSwitch(p)) != nullptr; }));
  ASSERT_TRUE(tap(p, words->segments().value(0), [&] { return !inWordsMode(p); }));
  QWidget* inspector = p.find<QWidget>([](QWidget* w) { return w->inherits("tivro::Za4SlideInspector"); });
  sweep(p, "slide", inspector);
  const auto elements = [&] { return editor->state().slide ? editor->state().slide->elements.size() : -1; };
  const qsizetype start = elements();
  ASSERT_TRUE(tap(p, p.find<QWidget>([](QWidget* w) { return w->inherits("tivro::SlideEditorStage"); }),
                  [] { return !takesTyping(QApplication::focusWidget()); }))
      << "a click on the slide left a field holding the keys";
  p.input.key(QStringLiteral("t"));
  ASSERT_TRUE(test::waitUntil([&] { return elements() == start + 1 && !editor->state().selectedIds.isEmpty(); }))
      << "T added no text box";
  sweep(p, "text box", inspector);
  // The words of a text box, typed on the slide itself; Escape ends the edit.
  QWidget* stage = p.find<QWidget>([](QWidget* w) { return w->inherits("tivro::SlideEditorStage"); });
  const auto inlineField = [](Program&) -> QWidget* {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->inherits("tivro::SlideInlineTextField") ? focus : nullptr;
  };
  typeInto(p, {"text on the slide",
               [&](Program& p) {
                 p.input.doubleClick(settledCentre(stage));
                 return test::waitUntil([&] { return inlineField(p) != nullptr; });
               },
               inlineField, Then::clear});
  p.input.key(QStringLiteral("Escape"));
  ASSERT_TRUE(test::waitUntil([] { return !takesTyping(QApplication::focusWidget()); })) << "Escape left the text on the slide open";
  p.input.key(QStringLiteral("ctrl+Return"));
  ASSERT_TRUE(test::waitUntil([&] { return !slideEditor(p); }));

  // The show's Edit view of a deck: each slide's name and text.
  const auto editRow = [](const char* key) {
    return [key](Program& p) -> QWidget* {
      const QString name = QString::fromLatin1(key);
      return p.find<QWidget>([&](QWidget* w) { return w->objectName() == name && takesTyping(w); });
    };
  };
  typeInto(p, {"edit view slide name",
               [&](Program& p) {
                 Za4SegmentedControl* modes = nullptr;
                 return newDeck(p, QStringLiteral("One\n\nTwo"), 2) && test::waitUntil([&] {
                          return (modes = p.find<Za4SegmentedControl>([](QWidget* w) { return w->objectName() == u"za4-show-view-mode"; }));
                        }) &&
                        tap(p, modes->segments().value(1), [&] { return editRow("za4-edit-row-name")(p) != nullptr; });
               },
               editRow("za4-edit-row-name"), Then::clear});
  typeInto(p, {"edit view slide text", none, editRow("za4-edit-row-text"), Then::clear});

}

// Every field of the stage editor's inspector, for an object on the layout and two added to it.
TEST(OperatorRoad, StageEditorFormsKeepEveryTypedKey) {
  SKIP_OUTSIDE_SCREEN();
  auto& actions = *p.container().read(tivroShellActionsProvider);
  test::await(actions.openStageEditor(p.container().read(stageOutputSceneProvider)));
  Za4StageEditor* editor = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (editor = p.find<Za4StageEditor>([](auto*) { return true; })) != nullptr; }));
  // An object on the layout, then two added to it (each comes in selected).
  const auto inspecting = [&](const char* object) {
    return [&, object] {
      return p.find<Za4TextView>([&](Za4TextView* t) {
        return editor->inspectorPanel()->isAncestorOf(t) && t->text().startsWith(QLatin1String(object));
      }) != nullptr;
    };
  };
  ASSERT_TRUE(tap(p, p.find<QWidget>([](QWidget* w) { return w->accessibleName() == u"Clock"; }),
                  [&] { return inspecting("Clock")() && !fieldsIn(editor->inspectorPanel()).isEmpty(); }));
  sweep(p, "Clock", editor->inspectorPanel());
  typeInto(p, {"stage object name",
               [&](Program& p) {
                 return tapButton(p, QStringLiteral("More object actions"), menuOpened(p)) &&
                        (p.input.key(QStringLiteral("Down")), p.input.key(QStringLiteral("Return")),
                         test::waitUntil([&] { return editor->inspectorPanel()->nameField() != nullptr; }));
               },
               [&](Program&) -> QWidget* {
                 Za4StageNameField* name = editor->inspectorPanel()->nameField();
                 return name ? name->findChild<QLineEdit*>() : nullptr;
               },
               Then::enter, [&](Program&, QWidget*) {
                 return !editor->inspectorPanel()->nameField() && p.find<Za4TextView>([&](Za4TextView* t) {
                   return editor->inspectorPanel()->isAncestorOf(t) && t->text() == kTyped;
                 });
               }});
  const auto shown = [&] {
    QStringList texts;
    for (Za4TextView* t : editor->inspectorPanel()->findChildren<Za4TextView*>())
      if (t->isVisible()) texts << t->text();
    return texts;
  };
  for (const char* object : {"Notes", "Text box"}) {
    const QString add = QStringLiteral("Add %1 to stage").arg(QLatin1String(object));
    const QStringList before = shown();
    ASSERT_TRUE(tapButton(p, add, [&] { return shown() != before; })) << object;
    sweep(p, object, editor->inspectorPanel());
  }
  p.input.key(QStringLiteral("ctrl+Return"));
  ASSERT_TRUE(test::waitUntil([&] { return !p.find<Za4StageEditor>([](auto*) { return true; }); }));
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
                           "SearchKeyFromTheScriptureRailsFilter", "OverlaysAndFormsKeepEveryTypedKey", "AccountFormsKeepEveryTypedKey",
                           "SongFormsKeepEveryTypedKeyThroughTab", "SlideEditorFormsKeepEveryTypedKey",
                           "StageEditorFormsKeepEveryTypedKey",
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
