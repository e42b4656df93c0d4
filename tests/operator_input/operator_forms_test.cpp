// The typing tables of the overlays, the account's forms and a song's details.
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
#include "ui/za4/za4_code_field.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_tiles.h"
#include "ui/za4/za4_views.h"
#include "ui/za4/za4_well.h"
#include "x_input.h"

namespace tivro::road {
namespace {

// The label is decoded as UTF-8, so one with an ellipsis such as "Change password…" matches the
// button's text. Success is an editable line field in the top overlay, not merely a click that
// landed, because the entries that use this type into that overlay next.
bool accountPageButton(Program& p, const char* label) {
  const QString text = QString::fromUtf8(label);
  return openSetupPage(p, QStringLiteral("Account"), [&] { return p.findButton(text) != nullptr; }) &&
         tapButton(p, text, [&] { return fieldInTopOverlay(p) != nullptr; });
}
// Finds a field by its exact label and hands back the inner editor, the widget that takes the
// focus and the typing. "Password" therefore does not match "Current password" or "New password".
// The result is null while no such field exists, which lets callers poll it as a condition.
QWidget* wellField(Program& p, const char* label) {
  const QString text = QString::fromUtf8(label);
  Za4WellField* well = p.find<Za4WellField>([&](Za4WellField* w) { return w->params().label == text; });
  return well ? well->editor() : nullptr;
}

// Whether the well field of this label has the keys.
const auto focusOn = [](const char* label) {
  // The widget passed in is the field that was just left, so it is ignored. The target is looked
  // up again by label on each poll, which copes with a field that appears late. The label is kept
  // as a bare pointer, so pass string literals.
  return [label](Program& p, QWidget*) {
    const QWidget* field = wellField(p, label);
    return field && field->hasFocus();
  };
};

// The account added to the fake service and the direct sign-in in signedIn both use this pair, so
// the two stay in step.
const QString kAccountEmail = QStringLiteral("ruth@grace.example");
const QString kAccountPassword = QStringLiteral("correct horse");

// The ways into the forms, shared by the tables below.
const auto byPlaceholder = [](const char* text) {
  // The lookup runs afresh at each call, so a field that was made again since the last poll is
  // still found. The text is held as a pointer and has to outlive the table, as a literal does.
  return [text](Program& p) -> QWidget* { return p.findField(QString::fromUtf8(text)); };
};
// A toolbar or sidebar button that opens an overlay.
const auto button = [](const char* label) {
  return [label](Program& p) {
    // Overlays are counted before the click, and success means more of them than then. An overlay
    // that was already open does not pass for the new one.
    const qsizetype routes = Za4Route::openRoutes(p.window()).size();
    return tapButton(p, QString::fromUtf8(label), [&] { return Za4Route::openRoutes(p.window()).size() > routes; });
  };
};
// The percentage is a place along the tab strip, which openTab measures from the strip's centre.
// With 37 on a strip 800 pixels wide the click lands 800 * (37 - 50) / 100 = 104 pixels left of
// the centre. Adding or resizing tabs can move a tab away from its number.
const auto tab = [](int percent, const char* placeholder) {
  return [percent, placeholder](Program& p) {
    return openTab(p, percent, [&] { return p.findField(QString::fromUtf8(placeholder)) != nullptr; });
  };
};
// The shortcut goes to whatever holds the keyboard, with no click first. The wait ends when a line
// field has the focus; a block text editor does not count, since focusedField casts to QLineEdit.
const auto chord = [](const char* keys) {
  return [keys](Program& p) {
    p.input.key(QString::fromUtf8(keys));
    return test::waitUntil([&] { return focusedField() != nullptr; });
  };
};
const auto topOverlay = [](Program& p) -> QWidget* { return fieldInTopOverlay(p); };
// A field of a Setup page, wheeled into view.
const auto setupField = [](const char* page, std::function<QWidget*(Program&)> find) {
  // The condition given to openSetupPage also stores the field it finds, and && runs wheelIntoView
  // only after that succeeded, so the pointer is set by then. The cast is unchecked: a finder
  // passed here has to return a QLineEdit.
  return [page, find](Program& p) {
    QWidget* field = nullptr;
    return openSetupPage(p, QString::fromUtf8(page), [&] { return (field = find(p)) != nullptr; }) &&
           wheelIntoView(p, static_cast<QLineEdit*>(field));
  };
};
// For fields told apart by object name, such as the numbered section presets, where the
// placeholder is not used to find them.
const auto byKey = [](const char* key) {
  return [key](Program& p) -> QWidget* { return p.find<QLineEdit>([&](QLineEdit* e) { return e->objectName() == QLatin1String(key); }); };
};
// This placeholder contains the machine's host name, so it is built at run time by the same
// function the program offers for it instead of being written out in the table.
const auto remoteName = [](Program& p) -> QWidget* { return p.findField(za4RemoteNamePlaceholder(QHostInfo::localHostName())); };
// Signs in through the controller and waits for the answer, without going through the form, which
// has its own entries. A result without a value counts as success, hence the negation.
const auto signedIn = [](Program& p) {
  auto& account = p.container().read(accountControllerProvider.controller());
  return !test::await(account.signIn(kAccountEmail, kAccountPassword)).has_value();
};
// Makes a condition for tapButton and waitUntil. It keeps a reference to the program, so it must
// not outlive it.
const auto overlayField = [](Program& p) { return [&p] { return fieldInTopOverlay(p) != nullptr; }; };
// The main window as the window manager maximises it: the bin's header then has room for its
// filter.
bool maximised(Program& p) {
  // Asks for the maximised state only when the window lacks it, so the second bin entry does not
  // ask again, then waits until the window reports it.
  if (!p.window()->isMaximized()) p.window()->showMaximized();
  return test::waitUntil([&] { return p.window()->isMaximized(); });
}
// The show, with a presentation of two slides open and the media bin open on its media or its
// templates.
const auto showBin = [](int tab, const char* placeholder) {
  // The lyrics split at the blank line into two slides, and newDeck waits for at least two cards.
  // Each call makes another deck, and the last one stays open for the template entry that follows.
  // Tab 0 is media and tab 1 is templates.
  return [tab, placeholder](Program& p) {
    const QString hint = QString::fromUtf8(placeholder);
    // The bin's header is made again as its data comes: the tabs are looked up when clicked.
    const auto tabs = [&p] {
      return p.find<Za4SegmentedControl>([](QWidget* w) { return w->objectName() == u"za4-bin-tabs"; });
    };
    if (!maximised(p) || !newDeck(p, QStringLiteral("One\n\nTwo"), 2) || !test::waitUntil([&] { return tabs() != nullptr; }))
      return false;
    // When the wanted filter is already showing, no click is needed. Otherwise the segment is
    // fetched at this moment, because an earlier pointer could belong to a header that has since
    // been replaced.
    return p.findField(hint) || tap(p, tabs()->segments().value(tab), [&] { return p.findField(hint) != nullptr; });
  };
};
const auto importTitle = [](Program& p) -> QWidget* {
  return p.find<QLineEdit>([](QLineEdit* e) { return e->objectName() == u"za4-import-title-field"; });
};

// A macro of one step, a wait, open in the macro editor.
const auto macroWithAWait = [](Program& p) {
  if (!openSetupPage(p, QStringLiteral("Keyboard & Macros"), [&] { return p.findButton(QStringLiteral("New macro")) != nullptr; }))
    return false;
  // Rename on the page means a macro is already open in the editor, so the second entry that calls
  // this goes on with the macro the first one made.
  if (p.findButton(QStringLiteral("Rename"))) return true;
  if (!tapButton(p, QStringLiteral("New macro"), menuOpened(p))) return false;
  p.input.key(QStringLiteral("Down"));
  p.input.key(QStringLiteral("Return"));
  // The Wait button shows that the new macro's list of steps is open. Rename appearing after the
  // tap is then taken as the sign that the macro has its step.
  return test::waitUntil([&] { return p.findButton(QStringLiteral("Wait")) != nullptr; }) &&
         tapButton(p, QStringLiteral("Wait"), [&] { return p.findButton(QStringLiteral("Rename")) != nullptr; });
};

// Every overlay and form the operator types into, each field of each, in turn.
TEST(OperatorRoad, OverlaysAndFormsKeepEveryTypedKey) {
  SKIP_OUTSIDE_SCREEN();
  // The entries run in this order in one program and lean on each other. An entry opened with none
  // uses the page the one before left open: the books filter needs the scripture tab, and renaming
  // needs the folder created just above. Moving or removing an entry can break a later one.
  const std::vector<Form> forms{
      {"library filter", none, byPlaceholder("Filter library and folders"), Then::clear},
      {"message popover", button("Message"), byPlaceholder("Wrap up in 2 minutes"), Then::escapeCloses},
      {"new folder", button("New folder"), topOverlay, Then::escapeCloses},
      {"new folder named", button("New folder"), topOverlay, Then::enter,
       [](Program& p, QWidget*) { return noOverlay(p) && hasFolderNamed(p, kTyped); }},
      {"rename folder",
       [](Program& p) {
         // The row carries the typed sentence because the previous entry created a folder of that
         // name. The double click starts renaming in place; typeInto then waits for the edit field
         // itself.
         Za4TreeRow* row = nullptr;
         if (!test::waitUntil([&] { return (row = p.find<Za4TreeRow>([](Za4TreeRow* r) { return r->label() == kTyped; })); }))
           return false;
         p.input.doubleClick(Program::centre(row));
         return true;
       },
       [](Program& p) -> QWidget* { return p.find<QLineEdit>([](QLineEdit* e) { return e->objectName() == u"za4-sidebar-rename"; }); },
       Then::enter,
       [](Program& p, QWidget*) {
         // The new name is the same sentence as the old one, so a folder of that name exists even
         // before Enter. The edit field having gone is what shows that Enter ended the renaming.
         return !p.find<QLineEdit>([](QLineEdit* e) { return e->objectName() == u"za4-sidebar-rename"; }) &&
                hasFolderNamed(p, kTyped);
       }},
      {"text import title",
       [](Program& p) {
         // The clipboard is filled before the menu opens, so the import has two verses to read
         // when its item is chosen.
         QGuiApplication::clipboard()->setText(QStringLiteral("One\n\nTwo"));
         return tapButton(p, QStringLiteral("Add or import item"), menuOpened(p)) &&
                tapMenuItem(p, QStringLiteral("Import from clipboard…"), [&] { return importTitle(p) != nullptr; });
       },
       importTitle, Then::enter,
       [](Program& p, QWidget*) {
         return noOverlay(p) && p.find<Za4TreeChildRow>([](Za4TreeChildRow* r) { return r->label() == kTyped; });
       }},
      {"media bin filter", showBin(0, "Filter media"), byPlaceholder("Filter media"), Then::clear},
      {"template bin filter", showBin(1, "Filter templates"), byPlaceholder("Filter templates"), Then::clear},
      {"template name",
       [](Program& p) {
         // Takes the first tile of the deck left by the template bin entry. The selection has to
         // reach the runtime state before the save button is pressed, as that button works on the
         // slide that is selected.
         return tap(p, tiles(p).value(0), [&] { return p.runtime().selectedSlideId.has_value(); }) &&
                button("Save this slide as a template")(p);
       },
       topOverlay, Then::enter,
       [](Program& p, QWidget*) {
         // Matched by the start of the spoken name, so whatever follows the words "slide template"
         // does not matter.
         return noOverlay(p) && p.find<QWidget>([](QWidget* w) { return w->accessibleName().startsWith(kTyped + QStringLiteral(", slide template")); });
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
         // Stops at the search for steps, without adding one. Nothing is waited for after Return
         // because typeInto polls for the field. Its escapeEmpties ending expects the first Escape
         // to empty the search and the second to close the overlay.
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
         // The comma expression sends both keys and then waits for the overlay's field; && holds
         // it back until the menu is open. The button's name contains the step's number and kind,
         // so it relies on the Wait being step 1.
         return macroWithAWait(p) &&
                tapButton(p, QStringLiteral("More actions for step 1, Wait"), menuOpened(p)) &&
                (p.input.key(QStringLiteral("Down")), p.input.key(QStringLiteral("Return")), test::waitUntil(overlayField(p)));
       },
       topOverlay, Then::escapeCloses},
  };
  // A form that cannot open or loses its field records a failure and returns, so the rest of the
  // table still runs. Later entries that needed its result may then fail as well.
  for (const Form& form : forms) typeInto(p, form);

  // On Setup the search key moves into "Search settings", not into quick open.
  ASSERT_TRUE(openSetupPage(p, QStringLiteral("Keyboard & Macros"), [&] { return p.findField(QStringLiteral("Search shortcuts")); }));
  QLineEdit* search = p.findField(QStringLiteral("Search settings"));
  ASSERT_TRUE(search);
  // The field must start without the focus, or the wait after the shortcut would pass without the
  // key having done anything.
  ASSERT_FALSE(search->hasFocus());
  p.input.key(QStringLiteral("ctrl+f"));
  EXPECT_TRUE(test::waitUntil([&] { return search->hasFocus(); })) << "Ctrl+F on Setup";
  // Focus in the settings search is not enough by itself: the layout state must also show that the
  // shortcut opened no overlay.
  EXPECT_EQ(p.container().read(appLayoutProvider).overlay, OverlayType::none);
}

// The account's sheet and dialogs, signed out and then signed in to the stand-in service.
TEST(OperatorRoad, AccountFormsKeepEveryTypedKey) {
  // This test builds its Program by hand, unlike its neighbours, because the service has to be
  // running and its address set in the environment before the program is created.
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside its own display";
  // An account to sign in to, on the stand-in service on this machine.
  test::FakeAccountService accounts;
  ASSERT_TRUE(accounts.start());
  accounts.addAccount({kAccountEmail, kAccountPassword, QStringLiteral("Ruth Park"), {}, QStringLiteral("grace"), true, true});
  // The address is read after start() has succeeded. The service is declared before the program,
  // so it is destroyed after it and stays reachable while the program shuts down.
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
         // The search is limited to the overlay on top, so a control with the same name on the
         // page behind cannot be clicked. If none turns up, inTopOverlay returns null and tap
         // returns false.
         return tap(p, inTopOverlay(p, QStringLiteral("Create account")), [&] { return wellField(p, "Name"); });
       },
       [](Program& p) { return wellField(p, "Name"); }, Then::clear},
      {"sign up email", none, [](Program& p) { return wellField(p, "Email"); }, Then::clear},
      {"sign up password", none, [](Program& p) { return wellField(p, "Password"); }, Then::escapeCloses},
      {"forgotten password email",
       [](Program& p) {
         // The last sign-up entry closed the sheet with Escape, so the way in starts again from
         // the Setup page. An email field exists before and after the switch, so the password
         // field going away is the sign that the form has changed.
         return openSetupPage(p, QStringLiteral("Account"), [&] { return p.findButton(QStringLiteral("Sign in")); }) &&
                tapButton(p, QStringLiteral("Sign in"), [&] { return p.findButton(QStringLiteral("Forgot password?")); }) &&
                tap(p, inTopOverlay(p, QStringLiteral("Forgot password?")), [&] { return !wellField(p, "Password"); });
       },
       [](Program& p) { return wellField(p, "Email"); }, Then::enter,
       [](Program& p, QWidget*) { return p.findButton(QStringLiteral("Enter code")) != nullptr; }},
  };
  for (const Form& form : forms) typeInto(p, form);

  // The reset code's boxes take the sentence's digits and nothing else.
  {
    // These boxes cannot go through typeInto, which expects the whole sentence to come back as the
    // field's text. The dialog is left open for the new password entry that follows.
    SCOPED_TRACE("reset code");
    Za4CodeField* code = nullptr;
    ASSERT_TRUE(tapButton(p, QStringLiteral("Enter code"),
                          [&] { return (code = p.find<Za4CodeField>([](auto*) { return true; })) != nullptr; }));
    QWidget* first = code->box(0);
    ASSERT_TRUE(tap(p, first, [&] { return first->hasFocus(); }));
    // Taken after the click and just before typing, so a difference found later comes from the
    // typed keys.
    const Untouched before{p.runtime()};
    p.input.type(kTyped);
    // The sentence ends in "@ 12" and has no other digits, so the letters, spaces and signs before
    // them must leave the boxes empty and the code must read "12".
    EXPECT_TRUE(test::waitUntil([&] { return code->code() == u"12"; })) << code->code().toStdString();
    EXPECT_TRUE(before.holds(p)) << "a typed key ran a show command";
  }

  // The first entry carries on in the reset dialog and closes it. Entries ending in true expect
  // Tab from the entry before to have brought the focus there, and are checked for it before any
  // click. Their empty stored condition is never called, because escapeCloses does not use it.
  const std::vector<Form> afterTheCode{
      {"reset new password", none, [](Program& p) { return wellField(p, "New password"); }, Then::escapeCloses},
      // One Tab from a password goes on to the next field, past the password's eye.
      {"current password",
       [](Program& p) { return signedIn(p) && accountPageButton(p, "Change password…"); },
       [](Program& p) { return wellField(p, "Current password"); }, Then::tab, focusOn("New password")},
      {"new password", none, [](Program& p) { return wellField(p, "New password"); }, Then::escapeCloses, {}, true},
      {"delete account password", [](Program& p) { return accountPageButton(p, "Delete account…"); },
       [](Program& p) { return wellField(p, "Password"); }, Then::tab, focusOn("Type DELETE to confirm")},
      {"delete account confirmation", none, [](Program& p) { return wellField(p, "Type DELETE to confirm"); },
       Then::escapeCloses, {}, true},
  };
  for (const Form& form : afterTheCode) typeInto(p, form);
}

// Words mode of a song: each detail, section and arrangement name saved with Tab, which goes on
// to the next; then the words themselves.
TEST(OperatorRoad, SongFormsKeepEveryTypedKeyThroughTab) {
  SKIP_OUTSIDE_SCREEN();
  // Fields are addressed by their place from top to bottom: 0 to 5 are the details, 6 to 8 the
  // sections and 9 the arrangement's name. The song has three sections (Verse 1, Chorus, Verse 2),
  // so 6 + 3 = 9. Another detail or section would shift the later numbers.
  const auto songField = [](int index) { return [index](Program& p) { return songPanelField(p, index); }; };
  const auto openSongField = [](int index) {
    return [index](Program& p) { return openSongWords(p) && test::waitUntil([&] { return songPanelField(p, index) != nullptr; }); };
  };
  // hasCommitted compares the value confirmed by the field's owner, not the text on show, so
  // typing without saving does not pass. Because each entry presses Tab at its end, the next one
  // marked true also proves that Tab led there.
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
         // A tenth field exists only once there is an arrangement name to edit, so the button is
         // pressed when the panel has none. This entry is not marked as reached by Tab; typeInto
         // clicks the field if it lacks the focus.
         return songPanelField(p, 9) || tapButton(p, QStringLiteral("New arrangement"), [&] { return songPanelField(p, 9) != nullptr; });
       },
       songField(9), Then::tab, hasCommitted},
      {"song words", none, [](Program& p) -> QWidget* {
         // A block editor, found by object name and so independent of the numbering above. It is
         // emptied with select all and BackSpace, since there is no overlay for Escape to close.
         return p.find<QPlainTextEdit>([](QPlainTextEdit* e) { return e->objectName() == u"za4-song-words-field"; });
       },
       Then::clear},
  };
  for (const Form& form : forms) typeInto(p, form);
}

// Types into every field inside `area`, top to bottom: a number field is left with Escape,

}  // namespace
}  // namespace tivro::road
