// The show's keys after clicks, fields after dialogs, the windows' states, and where the main
// window opens beside the audience's monitor.
#include "operator_road.h"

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
#include "features/output_management/live/output_scene_providers.h"
#include "shared/services/focus/live_key_guard.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_theme.h"
#include "features/output_management/stage_editor/stage_editor_window_screen.h"
#include "features/output_management/stage_editor/za4_stage_fields.h"
#include "features/output_management/stage_editor/za4_stage_properties.h"
#include "features/output_management/services/display_enumerator.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/output_management/state/output_management_controller.h"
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

namespace tivro::road {
namespace {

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
  QWidget* grid = p.find<QWidget>([](QWidget* w) { return w->objectName() == u"za4-show-grid"; });
  ASSERT_TRUE(grid);
  p.input.click(QPoint(last.center().x(), last.bottom() + 40));
  ASSERT_TRUE(test::waitUntil([&] {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == grid || grid->isAncestorOf(focus));
  })) << "the grid took no keys from the click";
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
  ASSERT_TRUE(test::waitUntil([&] { return p.container().read(tivroWorkspaceDataProvider).cards.size() == 400; }));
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
  // The tile in the middle of the view, far down the deck once the wheel has scrolled it.
  Za4ThumbnailTile* far = nullptr;
  QString farId;
  int farIndex = -1;
  // The grid has stopped scrolling when the same slide stays in the same place.
  QPoint farAt;
  ASSERT_TRUE(test::waitUntil([&] {
    far = nullptr;
    for (Za4ThumbnailTile* tile : tiles(p)) {
      if (tile->isVisible() && QRect(tile->mapToGlobal(QPoint()), tile->size()).contains(view.center())) far = tile;
    }
    const QString id = far ? far->objectName().mid(QStringLiteral("za4-show-tile-").size()) : QString();
    const QPoint at = far ? Program::centre(far) : QPoint();
    const bool still = far && std::exchange(farId, id) == id && std::exchange(farAt, at) == at;
    farIndex = far ? indexOfSlide(p, farId) : -1;
    return still && farIndex > 40;
  })) << "the wheel did not scroll far down the deck: the tile under the middle of the view is " << farIndex;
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
  // Each click is seen taken before the next: the page lays itself out again as its lists
  // arrive, and a click given meanwhile can land beside the button.
  ASSERT_TRUE(openSetupPage(p, QStringLiteral("Keyboard & Macros"),
                            [&] { return p.findButton(QStringLiteral("Import\u2026")) != nullptr; }));
  ASSERT_TRUE(tapButton(p, QStringLiteral("Import\u2026"), fileDialogShown)) << "Import\u2026 opened no file dialog";
  ASSERT_TRUE(fileDialogTakesTyping()) << fileDialogFocus().toStdString();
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
  // The layout is saved with Setup as the activity to reopen.
  const std::shared_ptr<AppSettingsStore> store = p.container().read(appSettingsStoreProvider);
  EXPECT_TRUE(test::waitUntil(
      [&] {
        const StoredRead<AppLayoutSettings> read = test::await(getLayoutSettings(store));
        return read.hasValue() && activityIdFromStorage(read.value().selectedActivity) == ActivityId::settings;
      }));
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
  // Select the clock on the objects panel, type its name in the inspector and press Enter.
  QLineEdit* name = nullptr;
  ASSERT_TRUE(tap(p, p.find<QWidget>([](QWidget* w) { return w->accessibleName() == u"Clock"; }), [&] {
    return (name = p.find<QLineEdit>([&](QLineEdit* e) { return editor->inspectorPanel()->isAncestorOf(e) && !e->isReadOnly(); }));
  }));
  ASSERT_TRUE(tap(p, name, [&] { return name->hasFocus(); }));
  p.key(QStringLiteral("ctrl+a"));
  const StageDisplaySettings was = p.container().read(stageDisplaySettingsProvider).working();
  p.input.type(QStringLiteral("300"));
  p.key(QStringLiteral("Return"));
  // The value is taken; the field keeps the focus until the operator clicks elsewhere in the
  // editor, and the keys then belong to the editor again.
  ASSERT_TRUE(test::waitUntil([&] { return p.container().read(stageDisplaySettingsProvider).working() != was; }))
      << "Enter did not take the value";
  EXPECT_TRUE(name->hasFocus()) << "Enter took the keys from the field";
  const auto typing = [] {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->inputMethodQuery(Qt::ImEnabled).toBool();
  };
  ASSERT_TRUE(p.click(p.find<QWidget>([](QWidget* w) { return w->accessibleName() == u"Clock"; })));
  EXPECT_TRUE(test::waitUntil([&] { return !typing(); })) << "a click beside the fields left a field holding the keys";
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

// The window manager has laid the window out as its state says: full screen over the whole
// screen, maximised over the screen's free area.
bool laidOutAs(Program& p, Qt::WindowState state) {
  return test::waitUntil([&] {
    const QWidget* w = p.window();
    const QScreen* screen = w->screen();
    if (state == Qt::WindowFullScreen) return w->isFullScreen() && w->frameGeometry() == screen->geometry();
    return w->isMaximized() && !w->isFullScreen() && w->frameGeometry() == screen->availableGeometry();
  });
}

TEST(OperatorRoad, LeavingFullScreenKeepsTheWindowMaximised) {
  SKIP_OUTSIDE_SCREEN();
  p.window()->showMaximized();  // as the window manager's maximise gives it
  ASSERT_TRUE(laidOutAs(p, Qt::WindowMaximized));
  p.key(QStringLiteral("F11"));
  ASSERT_TRUE(laidOutAs(p, Qt::WindowFullScreen));
  p.key(QStringLiteral("F11"));
  EXPECT_TRUE(laidOutAs(p, Qt::WindowMaximized));
  // Nothing marks that no later change comes: it is looked at again a while after.
  test::waitUntil([] { return false; }, 500ms);
  EXPECT_TRUE(p.window()->isMaximized());
  p.shot(QStringLiteral("after-full-screen"));
}

TEST(OperatorRoad, DoubleClickOnTheSlideEditorsDone) {
  SKIP_OUTSIDE_SCREEN();
  ASSERT_TRUE(openFourSlides(p));
  p.window()->showMaximized();
  ASSERT_TRUE(laidOutAs(p, Qt::WindowMaximized));
  p.input.doubleClick(settledCentre(tiles(p)[1]));
  ASSERT_TRUE(test::waitUntil([&] { return p.find<SlideEditorWindowScreen>([](auto*) { return true; }) != nullptr; }))
      << "a double click on a tile opens the editor";
  QWidget* done = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (done = p.findButton(QStringLiteral("Done"))) != nullptr; }));
  p.input.doubleClick(settledCentre(done));
  EXPECT_TRUE(test::waitUntil([&] { return !p.find<SlideEditorWindowScreen>([](auto*) { return true; }); }));
  // Nothing marks that the window manager is done with the second click: looked at a while after.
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
  // Loaded, and holding the keys.
  ASSERT_TRUE(test::waitUntil([&] {
    QWidget* focus = QApplication::focusWidget();
    return editor->state().slide.has_value() && !editor->state().isLoading && focus && editor->isAncestorOf(focus);
  }));
  const auto elements = [&] { return editor->state().slide ? editor->state().slide->elements.size() : -1; };
  const qsizetype start = elements();

  QTemporaryDir folder;
  const QString picture = folder.filePath(QStringLiteral("cross.png"));
  QImage image(64, 36, QImage::Format_RGB32);
  image.fill(Qt::darkBlue);
  ASSERT_TRUE(image.save(picture));
  p.key(QStringLiteral("i"));
  ASSERT_TRUE(test::waitUntil(fileDialogShown)) << "I opens no file dialog";
  ASSERT_TRUE(fileDialogTakesTyping()) << fileDialogFocus().toStdString();
  p.input.type(picture);
  p.key(QStringLiteral("Return"));
  ASSERT_TRUE(test::waitUntil([&] { return elements() == start + 1; })) << "the picture was not added";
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

// Ctrl+J shows and hides the bottom panel from the show, and the layout is saved with it; in a
// text field the chord is the field's and leaves the panel as it is. "Focus Panel", run from the
// command palette, shows the panel and leaves the focus where the palette gives it back.
TEST(OperatorRoad, TogglePanelAndFocusPanel) {
  SKIP_OUTSIDE_SCREEN();
  const auto shown = [&] { return p.container().read(appLayoutProvider).isPanelVisible; };
  const auto saved = [&](bool visible) {
    const std::shared_ptr<AppSettingsStore> store = p.container().read(appSettingsStoreProvider);
    return test::waitUntil(
        [&] {
          const StoredRead<AppLayoutSettings> read = test::await(getLayoutSettings(store));
          return read.hasValue() && read.value().isPanelVisible == visible;
        });
  };
  ASSERT_TRUE(newDeck(p, QStringLiteral("One\n\nTwo\n\nThree"), 3));
  ASSERT_TRUE(tap(p, tiles(p)[0], [&] { return indexOfSlide(p, p.runtime().previewSlideId) == 0; }));
  ASSERT_FALSE(shown());
  for (const bool visible : {true, false}) {
    p.input.key(QStringLiteral("ctrl+j"));
    EXPECT_TRUE(test::waitUntil([&] { return shown() == visible; })) << "Ctrl+J from the show";
    EXPECT_TRUE(saved(visible)) << "the layout was not saved with the panel " << (visible ? "shown" : "hidden");
  }

  QLineEdit* filter = p.findField(QStringLiteral("Filter library and folders"));
  ASSERT_TRUE(tap(p, filter, [&] { return filter->hasFocus(); }));
  p.input.type(QStringLiteral("grace"));
  p.input.key(QStringLiteral("ctrl+j"));
  // Keys arrive in order: once the next letter is in, the chord has been dealt with.
  p.input.type(QStringLiteral("s"));
  EXPECT_TRUE(test::waitUntil([&] { return filter->text() == u"graces"; })) << filter->text().toStdString();
  EXPECT_FALSE(shown()) << "Ctrl+J in a text field toggled the panel";
  EXPECT_TRUE(filter->hasFocus());

  // The palette opens from the show (its chord is a field's inside one), and closes back to it.
  ASSERT_TRUE(tap(p, tiles(p)[1], [&] { return indexOfSlide(p, p.runtime().previewSlideId) == 1; }));
  QWidget* showFocus = QApplication::focusWidget();
  ASSERT_TRUE(showFocus);
  p.input.key(QStringLiteral("ctrl+shift+k"));
  ASSERT_TRUE(test::waitUntil([&] { return !noOverlay(p) && focusedField(); })) << "no palette";
  p.input.type(QStringLiteral("Focus Panel"));
  p.input.key(QStringLiteral("Return"));
  EXPECT_TRUE(test::waitUntil([&] { return shown() && noOverlay(p); })) << "Focus Panel did not show the panel";
  EXPECT_TRUE(saved(true));
  EXPECT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == showFocus; })) << "Focus Panel moved the focus to "
                                                                   << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
  EXPECT_EQ(filter->text(), u"graces");
  p.shot(QStringLiteral("focus-panel"));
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
  const std::optional<QString> placed = p.container().read(generalSettingsProvider).mainWindowPlacement;
  p.window()->move(QPoint(int(other.x) + 100, int(other.y) + 100));
  // The window's own place is saved after a move.
  EXPECT_TRUE(test::waitUntil([&] { return p.container().read(generalSettingsProvider).mainWindowPlacement != placed; }));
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
          window->geometry() == controls->geometry()) {
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(test::waitUntil(outputShown)) << "the output did not open";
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
  EXPECT_TRUE(test::waitUntil(looksLikeTheControls)) << "the output opened over the controls";
  p.shot(QStringLiteral("output-behind-the-controls"));

  // The keys still go to the controls: Tab moves their focus.
  EXPECT_TRUE(test::waitUntil([&] { return p.window()->isActiveWindow(); })) << "the keys do not reach the controls";
  const QWidget* before = QApplication::focusWidget();
  p.key(QStringLiteral("Tab"));
  EXPECT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() && QApplication::focusWidget() != before; }))
      << "Tab did not reach the controls";
  p.shot(QStringLiteral("controls-with-an-output-beside-them"));
}

}  // namespace
}  // namespace tivro::road
