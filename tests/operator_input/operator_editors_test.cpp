// The slide and stage editors: every field of their inspectors, and the keys they keep from the
// show.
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

// any other emptied.
void sweep(Program& p, const char* where, QWidget* area) {
  // Names the area on each failure below, including those raised inside typeInto, so one helper
  // can serve several panels. The assertion after it leaves only this function: a caller given a
  // null area goes on with its next step.
  SCOPED_TRACE(where);
  ASSERT_TRUE(area);
  QList<QWidget*> fields;
  // The list is refilled on each try, so the loop works on the reading that ended the wait. If
  // none comes, the failure is recorded and the loop runs zero times.
  EXPECT_TRUE(test::waitUntil([&] { return !(fields = fieldsIn(area)).isEmpty(); })) << "no fields";
  // Guarded because typing can make the panel rebuild itself. Once the widget is destroyed this
  // reads as null, and the lookup below gives up instead of touching it.
  const QPointer<QWidget> within = area;
  // The number of passes is fixed by the first reading. Fields that appear only after a value has
  // been typed are not visited.
  for (int i = 0; i < fields.size(); ++i) {
    const QPointer<QWidget> field = fields[i];
    const std::string name = std::string(where) + " field " + std::to_string(i + 1) + " " + field->objectName().toStdString() +
                             " " + (field->parentWidget() ? field->parentWidget()->objectName().toStdString() : "");
    // A panel whose data comes in late makes its fields again: the same field is then asked anew.
    const auto find = [field, within, i](Program&) -> QWidget* {
      // The field itself is used while it lives. Once it is gone, whatever now sits at the same
      // position stands in for it: for i = 2 that is the third field of a fresh reading. This
      // holds only while a rebuilt panel lists its fields in the same order; with fewer fields the
      // answer is null.
      if (field) return field.data();
      const QList<QWidget*> now = within ? fieldsIn(within) : QList<QWidget*>();
      return i < now.size() ? now[i] : nullptr;
    };
    typeInto(p, {name.c_str(), none, find, isNumberEditor(field) ? Then::escapeReverts : Then::clear});
  }
}

// Every field of the slide editor's inspector (the slide's, then a text box's), and the show's
// Edit view of a deck.
TEST(OperatorRoad, SlideEditorFormsKeepEveryTypedKey) {
  // The body declares no p of its own; it comes from this macro, which therefore has to stay ahead
  // of every use.
  SKIP_OUTSIDE_SCREEN();
  ASSERT_TRUE(openSongInTheSlideEditor(p));
  SlideEditorWindowScreen* editor = slideEditor(p);
  ASSERT_TRUE(editor);
  Za4SegmentedControl* words = nullptr;
  // The switch is looked for only after loading has ended, and the pointer is set inside the
  // condition, so it is valid once the wait succeeds.
  ASSERT_TRUE(test::waitUntil([&] { return !editor->state().isLoading && (words = wordsSwitch(p)) != nullptr; }));
  // The first segment leaves the words mode. This has to come before the inspector is looked up
  // and swept.
  ASSERT_TRUE(tap(p, words->segments().value(0), [&] { return !inWordsMode(p); }));
  // Found by its class name as text, namespace included. Renaming the class still compiles; the
  // lookup then gives null and sweep reports it.
  QWidget* inspector = p.find<QWidget>([](QWidget* w) { return w->inherits("tivro::Za4SlideInspector"); });
  sweep(p, "slide", inspector);
  // With no slide the count is -1, which keeps that apart from a slide that has no elements (0).
  const auto elements = [&] { return editor->state().slide ? editor->state().slide->elements.size() : -1; };
  const qsizetype start = elements();
  // The sweep leaves the keys in an inspector field, where the T below would be typed as a letter.
  // The click has to take them out first.
  ASSERT_TRUE(tap(p, p.find<QWidget>([](QWidget* w) { return w->inherits("tivro::SlideEditorStage"); }),
                  [] { return !takesTyping(QApplication::focusWidget()); }))
      << "a click on the slide left a field holding the keys";
  p.input.key(QStringLiteral("t"));
  // Both parts matter: a slide with 2 elements must reach 3, and something must be selected for
  // the inspector to show the fields swept next.
  ASSERT_TRUE(test::waitUntil([&] { return elements() == start + 1 && !editor->state().selectedIds.isEmpty(); }))
      << "T added no text box";
  // The same inspector widget as before, its fields now being those of the selected text box.
  sweep(p, "text box", inspector);
  // The font picker's search, from the text box's font.
  const auto fontSearch = [](Program& p) -> QWidget* { return p.findField(QStringLiteral("Search fonts")); };
  // The steps run in this order: the first opens the picker and waits for its search field, and
  // the next finds that field for typing.
  typeInto(p, {"font search",
               [&](Program& p) {
                 return tap(p, p.find<QWidget>([](QWidget* w) { return w->objectName() == u"za4-text-font"; }),
                            [&] { return fontSearch(p) != nullptr; });
               },
               fontSearch, Then::escapeEmpties});
  // The words of a text box, typed on the slide itself; Escape ends the edit.
  QWidget* stage = p.find<QWidget>([](QWidget* w) { return w->inherits("tivro::SlideEditorStage"); });
  // Looked up through the focus, so it counts as found only when it really holds the keys, not
  // merely when it exists.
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
  // Escape closes only the text edit. The wait after it makes sure that Ctrl+Return goes to the
  // editor, which it closes, and not to a field still open.
  p.input.key(QStringLiteral("Escape"));
  ASSERT_TRUE(test::waitUntil([] { return !takesTyping(QApplication::focusWidget()); })) << "Escape left the text on the slide open";
  p.input.key(QStringLiteral("ctrl+Return"));
  ASSERT_TRUE(test::waitUntil([&] { return !slideEditor(p); }));

  // The show's Edit view of a deck: each slide's name and text.
  const auto editRow = [](const char* key) {
    // The inner lambda keeps just the pointer to the name, so callers have to pass a string that
    // outlives it, such as a literal. Widgets with that name that don't take typing are passed
    // over.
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
  // Needs no opening step, because the call before it left the deck's Edit view open. The two
  // can't be swapped.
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
    // object is copied since it is a parameter that ends when the outer lambda returns; the editor
    // outlives both and is held by reference. Only text inside the inspector counts, so the same
    // word elsewhere in the window doesn't pass.
    return [&, object] {
      return p.find<Za4TextView>([&](Za4TextView* t) {
        return editor->inspectorPanel()->isAncestorOf(t) && t->text().startsWith(QLatin1String(object));
      }) != nullptr;
    };
  };
  // The caption alone isn't enough: the fields must be there as well before the sweep begins.
  ASSERT_TRUE(tap(p, p.find<QWidget>([](QWidget* w) { return w->accessibleName() == u"Clock"; }),
                  [&] { return inspecting("Clock")() && !fieldsIn(editor->inspectorPanel()).isEmpty(); }));
  sweep(p, "Clock", editor->inspectorPanel());
  typeInto(p, {"stage object name",
               [&](Program& p) {
                 // The comma operator sends Down and Return only after the menu has opened, and
                 // the value of the whole is that of the last wait, for the name field.
                 return tapButton(p, QStringLiteral("More object actions"), menuOpened(p)) &&
                        (p.input.key(QStringLiteral("Down")), p.input.key(QStringLiteral("Return")),
                         test::waitUntil([&] { return editor->inspectorPanel()->nameField() != nullptr; }));
               },
               [&](Program&) -> QWidget* {
                 Za4StageNameField* name = editor->inspectorPanel()->nameField();
                 return name ? name->findChild<QLineEdit*>() : nullptr;
               },
               Then::enter, [&](Program&, QWidget*) {
                 // A closed field alone would also fit a name that was dropped, so the typed text
                 // has to show in the inspector too.
                 return !editor->inspectorPanel()->nameField() && p.find<Za4TextView>([&](Za4TextView* t) {
                   return editor->inspectorPanel()->isAncestorOf(t) && t->text() == kTyped;
                 });
               }});
  // The inspector's visible texts serve as a fingerprint: a change in them after the button is
  // pressed shows that the inspector has moved on to the added object.
  const auto shown = [&] {
    QStringList texts;
    for (Za4TextView* t : editor->inspectorPanel()->findChildren<Za4TextView*>())
      if (t->isVisible()) texts << t->text();
    return texts;
  };
  for (const char* object : {"Notes", "Text box"}) {
    const QString add = QStringLiteral("Add %1 to stage").arg(QLatin1String(object));
    // Taken anew for each object, so the second is compared with the first one's texts and not
    // with the clock's.
    const QStringList before = shown();
    ASSERT_TRUE(tapButton(p, add, [&] { return shown() != before; })) << object;
    sweep(p, object, editor->inspectorPanel());
  }
  // A layout renamed from its row's menu.
  const auto layoutName = [](Program& p) -> QWidget* {
    // The object name belongs to a wrapper; the widget that takes the typing is the line edit
    // inside it.
    QWidget* field = p.find<QWidget>([](QWidget* w) { return w->objectName() == u"za4-stage-layout-rename"; });
    return field ? field->findChild<QLineEdit*>() : nullptr;
  };
  typeInto(p, {"stage layout name",
               [&](Program& p) {
                 QWidget* row = p.find<QWidget>([](QWidget* w) { return w->objectName().startsWith(u"za4-stage-layout-row-"); });
                 return tap(p, row, menuOpened(p), Qt::RightButton) &&
                        tapMenuItem(p, QStringLiteral("Rename"), [&] { return layoutName(p) != nullptr; });
               },
               layoutName, Then::enter, [](Program& p, QWidget*) {
                 // Asks the settings state and not the row's label, so a name that changed only on
                 // screen doesn't pass.
                 for (const StageDisplaySettings& layout : p.container().read(stageDisplaySettingsProvider).layouts().layouts)
                   if (layout.displayName() == kTyped) return true;
                 return false;
               }});
  p.input.key(QStringLiteral("ctrl+Return"));
  ASSERT_TRUE(test::waitUntil([&] { return !p.find<Za4StageEditor>([](auto*) { return true; }); }));
}


// Inside either editor every letter and the clearing keys are the editor's or nobody's: none
// reaches the show's live commands.
void typeEveryLetterAndTheClearKeys(Program& p) {
  // Taken once, ahead of the first key. Each key is compared with this same state, so after one
  // key changes the show, later keys can fail as well.
  const Untouched before{p.runtime()};
  QStringList keys;
  // 26 letters and F1 to F6 make 32 keys. A key that opens nothing waits out the 500 ms below, so
  // one editor can take about 16 seconds.
  for (char c = 'a'; c <= 'z'; ++c) keys << QString(QLatin1Char(c));
  for (int f = 1; f <= 6; ++f) keys << QStringLiteral("F%1").arg(f);
  for (const QString& key : keys) {
    p.key(key);
    // A picker the key opened (I, M in the slide editor) is closed again. Nothing says that a
    // key opened none, so this looks for one for a while.
    if (test::waitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 500ms)) {
      // Escape reaches it once the window manager has given it the keys.
      test::waitUntil([] { return QApplication::activeModalWidget() && QApplication::activeModalWidget()->isActiveWindow(); });
      p.key(QStringLiteral("Escape"));
      // The picker has to be gone before the next key, which would otherwise go to it and not to
      // the editor.
      test::waitUntil([] { return QApplication::activeModalWidget() == nullptr; });
    }
    while (!Za4Route::openRoutes(p.window()).isEmpty()) Za4Route::openRoutes(p.window()).last()->pop();
    // Checked after pickers and open routes are closed. It doesn't stop the loop, so one run names
    // every offending key.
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
  // An editor that is merely open isn't enough. Until the focus is inside it, the letters could go
  // to the show's window and the test would blame the wrong place.
  ASSERT_TRUE(test::waitUntil([&] {
    QWidget* focus = QApplication::focusWidget();
    return (slides = p.find<SlideEditorWindowScreen>([](auto*) { return true; })) && !slides->state().isLoading && focus &&
           slides->isAncestorOf(focus);
  })) << "the slide editor did not take the keys";
  {
    // The braces end this trace before the stage editor's part, so a failure there isn't labelled
    // with both names.
    SCOPED_TRACE("slide editor");
    typeEveryLetterAndTheClearKeys(p);
  }
  p.key(QStringLiteral("ctrl+Return"));
  // The slide editor has to be gone before the stage editor opens, so that the second round tests
  // that editor alone.
  ASSERT_TRUE(test::waitUntil([&] { return !p.find<SlideEditorWindowScreen>([](auto*) { return true; }); }));

  auto& actions = *p.container().read(tivroShellActionsProvider);
  test::await(actions.openStageEditor(p.container().read(stageOutputSceneProvider)));
  Za4StageEditor* stage = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    QWidget* focus = QApplication::focusWidget();
    return (stage = p.find<Za4StageEditor>([](auto*) { return true; })) && focus && stage->isAncestorOf(focus);
  })) << "the stage editor did not take the keys";
  {
    SCOPED_TRACE("stage editor");
    typeEveryLetterAndTheClearKeys(p);
  }
  p.shot(QStringLiteral("stage-editor-after-letters"));
}

}  // namespace
}  // namespace tivro::road
