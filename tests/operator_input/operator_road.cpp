#include "operator_road.h"

#include <atomic>

#include <QClipboard>
#include <QFileDialog>
#include <QGraphicsEffect>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <utility>

#include "app/entry/tivro_main.h"
#include "features/commands/ui/live_key_hint.h"
#include "features/shell_state/sidebar/sidebar_collection_data.h"
#include "features/shell_state/workspace/workspace_view_data.h"
#include "features/slides/ui/editor/slide_editor_window_screen.h"
#include "platform/engine/engine_instance.h"
#include "runner/main_window.h"
#include "shared/services/focus/live_key_guard.h"
#include "state/app_layout/app_layout_controller.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_tiles.h"

namespace tivro::road {
namespace {

// The hand-over has faded the window in once the program says it revealed it.
std::atomic<bool> revealed = false;
QtMessageHandler previousHandler = nullptr;

void watchForReveal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(u"startup.revealed")) revealed = true;
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

Program::Program(const QString& dataDir) {
  qputenv("TIVRO_DATA_DIR", dataDir.toLocal8Bit());
  revealed = false;
  static const bool watching = [] { return (previousHandler = qInstallMessageHandler(watchForReveal)), true; }();
  (void)watching;
  runner_ = std::make_unique<runner::Runner>(runner::Project{}, [](EngineInstance& engine) { tivroMain(engine); });
}

bool Program::start() {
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

bool Program::click(QWidget* w) {
  if (!w) return false;
  input.click(settledCentre(w));
  return true;
}

bool Program::clickTab(int percent) {
  return openTab(*this, percent, [] { return true; });
}

QString dataDirForChild() { return qEnvironmentVariable(kDataDir); }

// A file dialog is shown (its window mapped), whether or not it has the keyboard yet.
bool fileDialogShown() {
  const QWidgetList windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(), [](QWidget* w) { return qobject_cast<QFileDialog*>(w) && w->isVisible(); });
}

// A file dialog is open, has the X focus and holds the keys in its file name field.
bool fileDialogTakesTyping() {
  return test::waitUntil([] {
    QWidget* dialog = QApplication::activeModalWidget();
    QWidget* focus = QApplication::focusWidget();
    return dialog && dialog->isActiveWindow() && qobject_cast<QLineEdit*>(focus) && dialog->isAncestorOf(focus);
  });
}

// Where the keyboard is while a file dialog should have it.
QString fileDialogFocus() {
  const QWidget* dialog = QApplication::activeModalWidget();
  const QWidget* active = QApplication::activeWindow();
  const QWidget* focus = QApplication::focusWidget();
  const auto name = [](const QWidget* w) { return w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("none"); };
  return QStringLiteral("the file dialog does not take typing: shown %1, modal window %2, active window %3, focus on %4")
      .arg(fileDialogShown() ? QStringLiteral("yes") : QStringLiteral("no"), name(dialog), name(active), name(focus));
}

// The file dialog has gone and the main window has the X focus again.
bool backFromFileDialog(const Program& p) {
  return test::waitUntil([&] { return !QApplication::activeModalWidget() && p.window()->isActiveWindow(); });
}

// A presentation of four slides, open in the show workspace: lyrics pasted into a new item.
bool openFourSlides(Program& p) {
  QGuiApplication::clipboard()->setText(QStringLiteral("One\n\nTwo\n\nThree\n\nFour"));
  if (!p.clickButton(QStringLiteral("New presentation"))) return false;
  if (!p.clickButton(QStringLiteral("Paste lyrics"))) return false;
  return test::waitUntil([&] { return p.window()->findChildren<Za4ThumbnailTile*>().size() >= 4; });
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

bool Untouched::sameAudience(const PresentationRuntimeState& a, const PresentationRuntimeState& b) {
  return a.liveSlideId == b.liveSlideId && a.liveSlotKey == b.liveSlotKey && a.liveContent == b.liveContent &&
         a.activeOutputSceneByChannel == b.activeOutputSceneByChannel && a.blackoutByChannel == b.blackoutByChannel;
}
bool Untouched::holds(Program& p) const {
  return sameAudience(p.runtime(), runtime) && p.container().read(liveKeyGuardProvider) == LiveKeyGuardState{} &&
         LiveKeyHint::currentMessage().isEmpty();
}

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
// out again, a page fading in) is done: a click there reaches it. Some controls never pass the
// test (a part drawn over the centre of a field), and are clicked where they are after a while:
// tap() clicks again when the click brought nothing.
QPoint settledCentre(const QWidget* w) {
  const QPointer<const QWidget> target = w;
  QPoint last;
  test::waitUntil([&] {
    if (!target) return true;  // gone meanwhile: the click that follows brings nothing
    const bool still = std::exchange(last, Program::centre(w)) == last;
    QWidget* hit = QApplication::widgetAt(last);
    bool fading = false;
    for (const QWidget* up = w; up; up = up->parentWidget())
      fading = fading || (up->graphicsEffect() && up->graphicsEffect()->isEnabled());
    return still && !fading && hit && (hit == w || w->isAncestorOf(hit));
  }, 5s);
  return last;
}
// Clicks the widget and waits for what the click brings. A page shown a moment ago may still
// lay itself out again under the pointer (its controls moving when their data arrives): a click
// that brought nothing is given again where the widget then is.
bool tap(Program& p, QWidget* w, const std::function<bool()>& brought, Qt::MouseButton button) {
  const QPointer<QWidget> target = w;
  for (int attempt = 0; attempt < 3 && target; ++attempt) {
    if (button == Qt::RightButton) p.input.rightClick(settledCentre(target));
    else p.input.click(settledCentre(target));
    if (test::waitUntil(brought)) return true;
  }
  return false;
}
bool tapButton(Program& p, const QString& label, const std::function<bool()>& brought) {
  QWidget* button = nullptr;
  return test::waitUntil([&] { return (button = p.findButton(label)) != nullptr; }) && tap(p, button, brought);
}
bool tapMenuItem(Program& p, const QString& label, const std::function<bool()>& brought) {
  // The kit's own menus, or a context menu of the toolkit's in a popup window of its own.
  Za4MenuItem* item = nullptr;
  QPoint at;
  const bool found = test::waitUntil([&] {
    if ((item = p.find<Za4MenuItem>([&](Za4MenuItem* i) { return i->line().label == label; }))) return true;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions())
        if (action->text() == label && !menu->actionGeometry(action).isEmpty())
          return (at = menu->mapToGlobal(menu->actionGeometry(action).center())), true;
    }
    return false;
  });
  if (!found) return false;
  if (item) return tap(p, item, brought);
  p.input.click(at);
  return test::waitUntil(brought);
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
  if (!field) return ADD_FAILURE() << "the field was made again under the click";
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

}  // namespace tivro::road
