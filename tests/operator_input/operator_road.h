#pragma once
// The operator's main roads through the whole program, on a virtual X display of their own with
// a window manager (openbox), driven by X input through XTest: what a click gives the focus and
// where each key then goes is decided by the X server, the window manager and the toolkit, as for
// a person. Each road starts the program in a child process on a fresh display; the outer tests
// start the display and the window manager, the inner ones are skipped anywhere else. Every road
// leaves a screenshot in the test's screenshot folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <functional>
#include <memory>
#include <optional>

#include "app/entry/tivro_app.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "runner/main_window.h"
#include "runner/runner.h"
#include "support/test_support.h"
#include "support/virtual_x_server.h"
#include "ui/za4/za4_button.h"
#include "x_input.h"

namespace tivro {
class SlideEditorWindowScreen;
class Za4SegmentedControl;
class Za4ThumbnailTile;
}  // namespace tivro

namespace tivro::road {

using namespace std::chrono_literals;

inline constexpr const char* kDataDir = "TIVRO_OPERATOR_DATA";

// The program as the runner starts it, in this process, on the display of the outer test.
class Program {
 public:
  explicit Program(const QString& dataDir);

  // Started, shown and active, with its shell built.
  bool start();

  QWidget* window() const { return runner_->mainWindow(); }
  ProviderContainer& container() const { return app_->container(); }

  template <typename T = QWidget>
  T* find(const std::function<bool(T*)>& match) const {
    for (T* w : window()->findChildren<T*>()) {
      if (w->isVisible() && match(w)) return w;
    }
    return nullptr;
  }
  // A shown widget by its object name.
  QWidget* named(const QString& objectName) const {
    return find<QWidget>([&](QWidget* w) { return w->objectName() == objectName; });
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

  // Clicks the widget once it stays where it is shown; the caller waits for what the click starts.
  bool click(QWidget* w);
  void key(const QString& chord) { input.key(chord); }
  // The toolbar's activity tabs: Show, Scripture, Media, Setup, left to right (at these shares
  // of the tab strip's width).
  bool clickTab(int percent);
  bool clickSetupTab() { return clickTab(88); }
  bool clickScriptureTab() { return clickTab(37); }
  bool clickButton(const QString& label) {
    QWidget* button = nullptr;
    test::waitUntil([&] { return (button = findButton(label)) != nullptr; });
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

QString dataDirForChild();
// A file dialog is shown, whether or not it has the keyboard yet.
bool fileDialogShown();
// A file dialog is open, has the X focus and holds the keys in its file name field.
bool fileDialogTakesTyping();
// Where the keyboard is instead, for the failure's message.
QString fileDialogFocus();
// The file dialog has gone and the main window has the X focus again.
bool backFromFileDialog(const Program& p);
// A presentation of four slides, open in the show workspace: lyrics pasted into a new item.
bool openFourSlides(Program& p);
QList<Za4ThumbnailTile*> tiles(Program& p);
int indexOfSlide(Program& p, const std::optional<QString>& id);

#define SKIP_OUTSIDE_SCREEN()                                                      \
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside its own display"; \
  Program p(dataDirForChild());                                                    \
  ASSERT_TRUE(p.start()) << "the program did not come up"

// What the audience sees and what a key command would have left behind: a hold, a hint.
struct Untouched {
  PresentationRuntimeState runtime;
  static bool sameAudience(const PresentationRuntimeState& a, const PresentationRuntimeState& b);
  bool holds(Program& p) const;
};

extern const QString kTyped;

QLineEdit* focusedField();
QLineEdit* fieldInTopOverlay(Program& p);
bool noOverlay(Program& p);
// Wheels the page under the pointer until the field is wholly in view.
bool wheelIntoView(Program& p, QLineEdit* field);
// A control of the overlay on top, by its spoken name.
QWidget* inTopOverlay(Program& p, const QString& name);
bool hasFolderNamed(Program& p, const QString& name);
// The text a field holds, line or block.
QString textOf(const QWidget* w);
void clearText(QWidget* w);
bool takesTyping(const QWidget* w);
bool isNumberEditor(const QWidget* w);
// What an inline field last had confirmed by its owner.
QString committedValue(const QWidget* editor);
// Every field that takes typing inside `area`, top to bottom.
QList<QWidget*> fieldsIn(const QWidget* area);
// Where the widget stays once what moves or covers it (a panel opening or closing, a bar laid
// out again, a page fading in) is done: a click there reaches it.
QPoint settledCentre(const QWidget* w);
// Clicks the widget and waits for what the click brings (again, where the widget then is, when
// a page still laying itself out moved it from under the pointer).
bool tap(Program& p, QWidget* w, const std::function<bool()>& brought, Qt::MouseButton button = Qt::LeftButton);
bool tapButton(Program& p, const QString& label, const std::function<bool()>& brought);
// An entry of the menu that is open, by its label.
bool tapMenuItem(Program& p, const QString& label, const std::function<bool()>& brought);
// One of the toolbar's activity tabs (at this share of the strip's width, as clickTab).
bool openTab(Program& p, int percent, const std::function<bool()>& shown);
// Setup, on one of its pages.
bool openSetupPage(Program& p, const QString& page, const std::function<bool()>& shown);
// Whether a menu (or another overlay) has opened since the call.
std::function<bool()> menuOpened(Program& p);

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
void typeInto(Program& p, const Form& form);
bool hasCommitted(Program&, QWidget* field);
// A form that is already open.
inline bool none(Program&) { return true; }

SlideEditorWindowScreen* slideEditor(Program& p);
// A new presentation of the lyrics, open in the show workspace.
bool newDeck(Program& p, const QString& lyrics, int slides);
// A song (lyrics with sections) open in the slide editor, on its first slide.
bool openSongInTheSlideEditor(Program& p);
Za4SegmentedControl* wordsSwitch(Program& p);
bool inWordsMode(Program& p);
bool openSongWords(Program& p);
// The song panel's inline fields, top to bottom: the details, then the section names, then the
// arrangement's name.
QWidget* songPanelField(Program& p, int index);

}  // namespace tivro::road
