// The scripture workspace and its left rail as views: what they show for given values, their
// breakpoints, menus and dialogs, and which callbacks they call.
#include "features/scripture/ui/za4_adaptive_row.h"
#include "features/scripture/ui/za4_scripture_sidebar.h"
#include "features/scripture/ui/za4_scripture_workspace.h"
#include "features/show_workspace/ui/za4_slide_thumbnail.h"
#include "support/test_support.h"
#include "ui/za4/motion/za4_clock.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_tiles.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tivro;
using namespace Qt::StringLiterals;

namespace {

// Feeds the scripture workspace, its template bar and the left rail with parameter structs, then
// checks them through their accessors, accessible names and recorded callbacks. The
// ScriptureScreen fixture holds one window with a hand-driven clock; place() puts a view in it,
// and settle() must run before anything that animation or queued events bring about is read.
// Callbacks capture locals of the test, so the log they write to is compared right after the
// input. The functions that build menu entries or match filter text are called directly, with no
// view between.
ScriptureResolvedPassage johnPassage(const QString& version = u"KJV"_s, int from = 16, int to = 17) {
  ScriptureResolvedPassage p;
  p.request = {version, u"John"_s, 3, from, to, false};
  // The ampersand lets tests tell escaped markup from plain text: verse 17 reads "Verse 17 &amp;
  // more" on the card but "Verse 17 & more" on the clipboard. Both ends of the range are included,
  // so 16 to 16 gives one verse.
  for (int v = from; v <= to; ++v) p.verses.push_back({version, u"John"_s, 3, v, u"Verse %1 & more"_s.arg(v)});
  return p;
}

// A themed, shown window on a manual animation clock.
class ScriptureScreen : public ::testing::Test {
 protected:
  // The clock is attached before any view enters the window, so every view placed later finds it
  // there.
  void SetUp() override {
    window = std::make_unique<QWidget>();
    za4ApplyTheme(window.get(), buildZa4ThemeData(Za4Appearance::light));
    clock = new Za4ManualClock(window.get());
    Za4AnimationClock::attach(window.get(), clock);
    window->resize(1200, 800);
  }
  // Takes a view made with a bare new and gives it to the window, which then deletes it; tests
  // keep only raw pointers. setParent() hides a widget and resets its position, so geometry and
  // show() have to come after it. The window is made active so that key presses and focus work as
  // they do for a user.
  template <class W>
  W* place(W* w, int width = 1200, int height = 800) {
    w->setParent(window.get());
    window->resize(width, height);
    w->setGeometry(0, 0, width, height);
    w->show();
    window->show();
    QApplication::setActiveWindow(window.get());
    settle();
    return w;
  }
  // Animations are run to their end first, since finishing one can queue events. Several rounds of
  // draining follow because work done in one round can post more for the next.
  void settle() {
    clock->runUntilIdle();
    for (int i = 0; i < 4; ++i) test::drainEvents();
  }
  // The view sits in the window by setGeometry() and not in a layout, so both have to be resized.
  // The height stays at 800.
  void resizeTo(QWidget* w, int width) {
    window->resize(width, 800);
    w->setGeometry(0, 0, width, 800);
    settle();
  }
  Za4ScriptureWorkspace* workspace() {
    auto* w = new Za4ScriptureWorkspace(thumbnails);
    return place(w);
  }
  std::unique_ptr<QWidget> window;
  Za4ManualClock* clock = nullptr;
  // Shared by every view a test builds, so the workspace and the template bar are constructed from
  // the same fixture member.
  std::shared_ptr<SlideThumbnailCache> thumbnails = std::make_shared<SlideThumbnailCache>(SlideCanvasServices::createDefault(), 1);
};

TEST(ScriptureAdaptiveRow, SideBySideFromTheBreakpointUp) {
  // The breakpoint itself counts as wide: with 820, a width of 820 is side by side and 819 is not.
  // The last resize goes back up, so a row that could only fold once would fail.
  for (int breakpoint : {820, 520, 688, 600}) {
    // The row takes its parts as children and deletes them.
    Za4AdaptiveRow row(breakpoint, new QWidget, new QWidget);
    row.resize(breakpoint, 100);
    // Qt holds back resize events for a hidden widget, so the row is shown before its width is
    // changed.
    row.show();
    EXPECT_TRUE(row.isWide()) << breakpoint;
    row.resize(breakpoint - 1, 100);
    EXPECT_FALSE(row.isWide()) << breakpoint;
    row.resize(breakpoint, 100);
    EXPECT_TRUE(row.isWide()) << breakpoint;
  }
}

TEST_F(ScriptureScreen, RowsUseTheirBreakpointsAndFollowTheWidth) {
  Za4ScriptureWorkspace* w = workspace();
  // The passage is set before the rows are collected, because passageRow() is one of them and the
  // empty body is shown without a passage.
  w->setParams({.passage = johnPassage()});
  settle();
  struct Row { Za4AdaptiveRow* row; int breakpoint; };
  // These pointers are kept across all the resizes below, so a row has to rearrange its parts in
  // place and not be replaced when it crosses its breakpoint.
  const Row rows[] = {{w->headerRow(), 820}, {w->referenceRow(), 520}, {w->statusRow(), 688},
                      {w->passageRow(), 820}, {w->footerRow(), 600}};
  for (const Row& r : rows) {
    ASSERT_NE(r.row, nullptr);
    EXPECT_EQ(r.row->breakpoint(), r.breakpoint);
    EXPECT_TRUE(r.row->isWide()) << r.breakpoint;
  }
  // 500 is below the smallest breakpoint, 520, so all five rows must have folded.
  resizeTo(w, 500);
  for (const Row& r : rows) EXPECT_FALSE(r.row->isWide()) << r.breakpoint;
  // The workspace's width meets the breakpoint, not the width left inside the 20 px padding.
  for (const Row& r : rows) {
    // At a workspace width of 820 the header row itself is narrower than 820 because of the
    // padding. It must still be wide, and only 819 may fold it.
    resizeTo(w, r.breakpoint);
    EXPECT_TRUE(r.row->isWide()) << r.breakpoint;
    resizeTo(w, r.breakpoint - 1);
    EXPECT_FALSE(r.row->isWide()) << r.breakpoint;
  }
}

TEST_F(ScriptureScreen, TranslationButtonAndMenuEntries) {
  Za4ScriptureWorkspace* w = workspace();
  // Nothing has been set yet, so this is the state with no translations: a general label, and no
  // tap because there would be nothing to choose from.
  EXPECT_EQ(w->translationLabel(), u"Bible"_s);
  EXPECT_FALSE(w->translationButton()->hasOnTap());
  EXPECT_EQ(w->translationButton()->accessibleName(), u"Translation: none"_s);

  w->setParams({.selectedVersion = u"KJV"_s,
                .translationName = u"King James Version"_s,
                .bibleRows = {{u"KJV"_s, u"King James Version"_s, true, false}}});
  EXPECT_EQ(w->translationLabel(), u"KJV \u00B7 King James Version"_s);
  EXPECT_EQ(w->translationButton()->accessibleName(), u"Translation: KJV, King James Version"_s);
  EXPECT_TRUE(w->translationButton()->hasOnTap());

  // The last field marks a row that is still downloading. The rows cover a full row, one with an
  // empty name and one downloading.
  const QList<Za4BibleRow> rows{{u"KJV"_s, u"King James Version"_s, true, false},
                                {u"WEB"_s, u""_s, false, false},
                                {u"ASV"_s, u"American Standard"_s, false, true}};
  const auto entries = za4TranslationMenuEntries(rows);
  ASSERT_EQ(entries.size(), 3u);
  const auto& kjv = std::get<TivroContextMenuAction<QString>>(entries[0]);
  const auto& web = std::get<TivroContextMenuAction<QString>>(entries[1]);
  const auto& asv = std::get<TivroContextMenuAction<QString>>(entries[2]);
  EXPECT_EQ(kjv.label, u"KJV \u00B7 King James Version"_s);
  // The third field is set on the KJV row, yet its menu entry carries no check mark.
  EXPECT_FALSE(kjv.checked);
  // An empty name leaves the code alone, without a dangling middle dot.
  EXPECT_EQ(web.label, u"WEB"_s);
  // While a row downloads, that word takes the place of its name and the entry is disabled.
  EXPECT_EQ(asv.label, u"ASV \u00B7 Downloading"_s);
  EXPECT_FALSE(asv.enabled);
  EXPECT_TRUE(web.enabled);

  // Eight rows, V0 to V7, give no hint; the ninth, V8, brings it. The menu test that follows
  // relies on the same limit.
  QList<Za4BibleRow> many;
  for (int i = 0; i < 8; ++i) many << Za4BibleRow{u"V%1"_s.arg(i)};
  EXPECT_EQ(za4TranslationMenuFilterHint(many), std::nullopt);
  many << Za4BibleRow{u"V8"_s};
  EXPECT_EQ(za4TranslationMenuFilterHint(many), u"Filter translations"_s);
}

TEST_F(ScriptureScreen, TheTranslationMenuFiltersFromNineRowsAndReportsTheChoice) {
  Za4ScriptureWorkspace* w = workspace();
  QString chosen;
  Za4ScriptureWorkspaceParams p;
  // Nine is the smallest number of rows for which the menu has a filter.
  for (int i = 0; i < 9; ++i) p.bibleRows << Za4BibleRow{u"V%1"_s.arg(i), u"Name %1"_s.arg(i)};
  p.onVersionSelected = [&](const QString& v) { chosen = v; };
  w->setParams(p);
  w->openTranslationMenu();
  // The menu is looked up among the window's children, so it must have been opened in full first.
  settle();
  auto* menu = window->findChild<Za4Menu*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->hasFilter());
  // Entries count from zero and no filter text is set, so 3 is the fourth row. The callback gets
  // the code "V3" and not the shown label with "Name 3".
  menu->choose(3);
  settle();
  EXPECT_EQ(chosen, u"V3"_s);
}

TEST_F(ScriptureScreen, EmptyStatesAndTheStatusLine) {
  Za4ScriptureWorkspace* w = workspace();
  struct Case { Za4ScriptureStatus status; QString title; QString message; bool error; };
  // Only a problem changes the title and puts its own text in the body. Work in progress keeps the
  // resting hint there and shows its text in the status line alone. The last case is the default
  // status, whose text is empty.
  const Case cases[] = {
      {{Za4ScriptureStatusKind::problem, u"No book matches \u201Cxyz\u201D."_s}, u"Nothing found"_s,
       u"No book matches \u201Cxyz\u201D."_s, true},
      {{Za4ScriptureStatusKind::working, u"Looking up\u2026"_s}, u"Look up a passage"_s,
       u"Type a reference above, or pick a book and chapter in the left rail."_s, false},
      {{}, u"Look up a passage"_s, u"Type a reference above, or pick a book and chapter in the left rail."_s, false},
  };
  for (const Case& c : cases) {
    // Each call replaces the parameters whole, so nothing is left from the case before. The checks
    // follow without settle(), so these texts must be up to date as soon as setParams() returns.
    w->setParams({.status = c.status});
    EXPECT_EQ(w->bodyName(), u"empty"_s);
    EXPECT_EQ(w->emptyTitle(), c.title);
    EXPECT_EQ(w->emptyMessage(), c.message);
    EXPECT_EQ(w->statusIsError(), c.error);
    EXPECT_EQ(w->statusText(), c.status.text);
  }
}

TEST_F(ScriptureScreen, PassageCardFoldsCopiesAndKeepsItsFoldAcrossTranslations) {
  Za4ScriptureWorkspace* w = workspace();
  w->setParams({.passage = johnPassage()});
  Za4ScripturePassageCard* card = w->passageCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(w->bodyName(), u"passage"_s);
  EXPECT_FALSE(card->isOpen());
  // The name tells what a press will do, not the present state, so it changes with the fold.
  EXPECT_EQ(card->toggle()->accessibleName(), u"Show the passage"_s);
  EXPECT_EQ(card->shownVerses(), QString());  // a folded card lays out no verses
  QTest::mouseClick(card->toggle(), Qt::LeftButton);
  EXPECT_TRUE(card->isOpen());
  EXPECT_EQ(card->toggle()->accessibleName(), u"Fold the passage"_s);
  // The shown verses are markup, so the ampersand has to be escaped there. Without that, verse
  // text holding markup characters would change the layout.
  EXPECT_TRUE(card->shownVerses().contains(u"Verse 17 &amp; more"_s));

  QTest::mouseClick(card->copyButton(), Qt::LeftButton);
  // The copy is plain text: the reference on a line of its own, then one numbered line per verse,
  // with the ampersand unescaped.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"John 3:16-17\n16. Verse 16 & more\n17. Verse 17 & more"_s);

  // Another translation of the same reference keeps the card as it was.
  w->setParams({.passage = johnPassage(u"WEB"_s)});
  EXPECT_EQ(w->passageCard(), card);
  EXPECT_TRUE(card->isOpen());
  EXPECT_TRUE(card->headerText().contains(u"WEB"_s));
  // Another reference starts folded.
  w->setParams({.passage = johnPassage(u"WEB"_s, 16, 16)});
  settle();
  ASSERT_NE(w->passageCard(), nullptr);
  EXPECT_NE(w->passageCard(), card);
  EXPECT_FALSE(w->passageCard()->isOpen());
  // One verse takes the singular.
  EXPECT_TRUE(w->passageCard()->headerText().endsWith(u"1 verse"_s));
  QTest::mouseClick(w->passageCard()->toggle(), Qt::LeftButton);
  EXPECT_TRUE(w->passageCard()->shownVerses().contains(u"Verse 16"_s));
  EXPECT_FALSE(w->passageCard()->shownVerses().contains(u"Verse 17"_s));
}

TEST_F(ScriptureScreen, ALongPlanMakesItsTilesABatchPerTurnInCardOrder) {
  Za4ScriptureWorkspace* w = workspace();
  Za4ScriptureWorkspaceParams p{.passage = johnPassage()};
  // Enough cards that one batch cannot hold them all. Keys run from s0 to s79, so a tile's place
  // can be checked against its key.
  for (int i = 0; i < 80; ++i) {
    const QString key = u"s%1"_s.arg(i);
    p.cards << TivroWorkspaceCardData{.key = key, .title = key, .slide = Slide{.id = key, .name = key}};
  }
  w->setParams(p);
  // The count comes from the plan and not from the tiles, so it reads 80 while most tiles may
  // still be missing.
  EXPECT_EQ(w->slidePlanCount(), u"80 slides"_s);
  // Read before any event has run, so this is the first batch alone. A settle() above this line
  // would make all the tiles and break the upper limit below.
  const qsizetype first = w->tiles().size();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 80);
  settle();
  const QList<Za4ThumbnailTile*> tiles = w->tiles();
  // Must stop the test when it fails, because the loop below indexes up to 79.
  ASSERT_EQ(tiles.size(), 80);
  for (int i = 0; i < 80; ++i) EXPECT_EQ(tiles[i], w->tileForKey(u"s%1"_s.arg(i)));
  // A change of the marks alone keeps every tile.
  p.cards[70].state = TivroWorkspaceCardState::live;
  w->setParams(p);
  EXPECT_EQ(w->tiles(), tiles);
  EXPECT_EQ(w->tileForKey(u"s70"_s)->tally(), Za4Tally::live);
  // A shorter plan drops the tiles past its end.
  p.cards.resize(3);
  w->setParams(p);
  settle();
  EXPECT_EQ(w->tiles().size(), 3);
}

TEST_F(ScriptureScreen, SlidePlanTilesCallBackAndTheirMenuNeedsTheSaveAction) {
  // The shell puts the workspace in a kit scope; outside one the plain Qt menu would open.
  Za4Scope::install(window.get());
  Za4ScriptureWorkspace* w = workspace();
  Slide a{.id = u"a"_s, .name = u"John 3:16"_s};
  Slide b{.id = u"b"_s, .name = u"John 3:17"_s};
  QStringList shown;
  int edits = 0, saves = 0;
  Za4ScriptureWorkspaceParams p{.passage = johnPassage()};
  // One card first, to see the singular in the count; the second is added below.
  p.cards = {{.key = u"a"_s, .title = a.name, .state = TivroWorkspaceCardState::live, .slide = a}};
  p.onShowSlide = [&](const Slide& s) { shown << s.id; };
  p.onEditTemplate = [&] { ++edits; };
  w->setParams(p);
  EXPECT_EQ(w->slidePlanCount(), u"1 slide"_s);
  p.cards << TivroWorkspaceCardData{.key = u"b"_s, .title = b.name, .slide = b};
  // This switch changes the tooltip to say that a click goes live. What the click does in the view
  // is the same: it hands the slide to onShowSlide.
  p.liveOnSelect = true;
  w->setParams(p);
  EXPECT_EQ(w->slidePlanCount(), u"2 slides"_s);
  ASSERT_EQ(w->tiles().size(), 2);
  EXPECT_EQ(w->tileForKey(u"a"_s)->tally(), Za4Tally::live);
  EXPECT_EQ(w->tileForKey(u"a"_s)->objectName(), u"za4-scripture-tile-a"_s);
  EXPECT_EQ(Za4ToolTip::textOf(w->tileForKey(u"b"_s)), u"Click to send live. Double-click to edit the template."_s);
  // A single click reports the slide under it, here b although a is the live one. It must not
  // start an edit, which the zero count of edits at the end confirms.
  QTest::mouseClick(w->tileForKey(u"b"_s), Qt::LeftButton);
  EXPECT_EQ(shown, QStringList{u"b"_s});

  // Without the save action (a scripture action runs) a secondary press opens no menu.
  p.busy = true;
  w->setParams(p);
  w->openSlideMenu(window->mapToGlobal(QPoint(100, 100)));
  settle();
  EXPECT_EQ(window->findChild<Za4Menu*>(), nullptr);
  p.busy = false;
  // Clears busy and supplies the action in one update, after which the same press at the same
  // point opens the menu.
  p.onSavePassage = [&] { ++saves; };
  w->setParams(p);
  w->openSlideMenu(window->mapToGlobal(QPoint(100, 100)));
  settle();
  auto* menu = window->findChild<Za4Menu*>();
  ASSERT_NE(menu, nullptr);
  // The first entry is the save action. The edit count is checked as well, so a changed order of
  // entries would be noticed.
  menu->choose(0);
  settle();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(edits, 0);
}

TEST_F(ScriptureScreen, FooterMessagesAndHints) {
  Za4ScriptureWorkspace* w = workspace();
  struct Case { Za4ScriptureWorkspaceParams params; QString text; bool error; };
  const QString warning = u"The template has no {verse} box, so verse text will not show. Edit template to add one."_s;
  // A message replaces the hint, and is an error only when flagged as one. Without a message the
  // hint depends first on whether there is a passage, then on whether a click goes live. The last
  // two cases have no passage, yet show their message and not the prompt to type.
  const Case cases[] = {
      {{}, u"Type a reference to look up a passage."_s, false},
      {{.passage = johnPassage(), .liveOnSelect = true}, u"Click does Live on select: clicking a slide sends it live."_s, false},
      {{.passage = johnPassage()}, u"Clicking a slide previews it. Take sends it live."_s, false},
      {{.message = warning, .messageIsError = true}, warning, true},
      {{.message = u"Scripture presentation created."_s}, u"Scripture presentation created."_s, false},
  };
  for (const Case& c : cases) {
    w->setParams(c.params);
    EXPECT_EQ(w->footerText(), c.text);
    EXPECT_EQ(w->footerIsError(), c.error) << c.text.toStdString();
  }
}

TEST_F(ScriptureScreen, ReferenceFieldReportsEditsEnterAndClear) {
  Za4ScriptureWorkspace* w = workspace();
  QStringList changed, submitted;
  int clears = 0;
  w->setParams({.onReferenceChanged = [&](const QString& t) { changed << t; },
                .onReferenceSubmitted = [&](const QString& t) { submitted << t; },
                .onClearReference = [&] { ++clears; }});
  // An empty field has nothing to clear, so the button is hidden until something is typed.
  EXPECT_FALSE(w->clearButton()->isVisible());
  QTest::keyClicks(w->referenceEditor(), u"jn 3"_s);
  // One report per key, each with the whole text so far. The third is "jn " with its space, so
  // edits are passed on untrimmed.
  EXPECT_EQ(changed, (QStringList{u"j"_s, u"jn"_s, u"jn "_s, u"jn 3"_s}));
  EXPECT_TRUE(w->clearButton()->isVisible());
  EXPECT_EQ(w->clearButton()->accessibleName(), u"Clear reference"_s);
  QTest::keyClick(w->referenceEditor(), Qt::Key_Return);
  EXPECT_EQ(submitted, QStringList{u"jn 3"_s});
  QTest::mouseClick(w->clearButton(), Qt::LeftButton);
  EXPECT_EQ(clears, 1);
  // Text set by the program is no edit.
  w->referenceEditor()->setText(u"John 3:16"_s);
  // Still the four typed keys. Return and the clear button have been used in between as well, so
  // neither of them may report an edit.
  EXPECT_EQ(changed.size(), 4);
}

TEST_F(ScriptureScreen, TemplateMenuEntriesFollowTheTemplateInForce) {
  const QList<Za4ScriptureTemplateRow> rows{{u"classic"_s, u"Classic"_s, true}, {u"t1"_s, u"Big"_s, false}};
  using Action = TivroContextMenuAction<Za4TemplateMenuChoice>;
  // An ASSERT inside this lambda leaves only the lambda, which is possible because it returns
  // nothing. The loop of entries is fixed: two templates, a divider, then create, rename and
  // delete, so 2 + 1 + 3 = 6.
  const auto check = [&](const QString& activeId, bool userTemplate, const QString& checkedId) {
    const auto entries = za4TemplateMenuEntries(rows, activeId);
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(std::get<Action>(entries[0]).checked, checkedId == u"classic"_s);
    EXPECT_EQ(std::get<Action>(entries[1]).checked, checkedId == u"t1"_s);
    EXPECT_TRUE(std::holds_alternative<TivroContextMenuDivider>(entries[2]));
    EXPECT_EQ(std::get<Action>(entries[3]).label, u"New template"_s);
    EXPECT_EQ(std::get<Action>(entries[4]).label, u"Rename\u2026"_s);
    EXPECT_EQ(std::get<Action>(entries[4]).enabled, userTemplate);
    EXPECT_EQ(std::get<Action>(entries[5]).enabled, userTemplate);
    EXPECT_EQ(std::get<Action>(entries[5]).tone, TivroContextMenuActionTone::danger);
    // The delete entry carries the template really in force. For the unknown id "gone" that is
    // "classic", the one it fell back to, and not the id that was passed in.
    EXPECT_EQ(std::get<Action>(entries[5]).value.id, checkedId);
  };
  check(u"classic"_s, false, u"classic"_s);
  check(u"t1"_s, true, u"t1"_s);
  check(u"gone"_s, false, u"classic"_s);  // an unknown id falls back to the first row
}

TEST_F(ScriptureScreen, TemplateBarPicksCreatesRenamesAndDeletes) {
  auto* bar = place(new Za4ScriptureTemplateBar(thumbnails), 600, 400);
  QStringList calls;
  Za4ScriptureTemplateBarParams p;
  p.rows = {{u"classic"_s, u"Classic"_s, true}, {u"t1"_s, u"Big"_s, false}};
  p.activeId = u"t1"_s;
  // Every callback writes to one log, so a single comparison checks the order as well as the calls
  // that must not happen.
  p.onSelect = [&](const QString& id) { calls << u"select "_s + id; };
  p.onCreate = [&] { calls << u"create"_s; };
  p.onRename = [&](const QString& id, const QString& name) { calls << u"rename "_s + id + u" "_s + name; };
  p.onDelete = [&](const QString& id) { calls << u"delete "_s + id; };
  p.onEdit = [&] { calls << u"edit"_s; };
  bar->setParams(p);
  EXPECT_EQ(bar->shownName(), u"Big"_s);

  bar->choose({Za4TemplateMenuKind::pick, u"t1"_s});  // the template in force: nothing
  bar->choose({Za4TemplateMenuKind::pick, u"classic"_s});
  bar->choose({Za4TemplateMenuKind::create, u"t1"_s});
  QTest::mouseClick(bar->editButton(), Qt::LeftButton);
  // Four actions but three entries, since picking the template already in force reports nothing.
  EXPECT_EQ(calls, (QStringList{u"select classic"_s, u"create"_s, u"edit"_s}));
  calls.clear();

  // Rename: the dialog starts with the name; a blank answer changes nothing.
  for (const QString& typed : {u"   "_s, u" Large "_s}) {
    bar->choose({Za4TemplateMenuKind::rename, u"classic"_s});
    settle();
    auto* field = window->findChild<Za4TextEditor*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), u"Big"_s);
    field->setText(typed);
    QTest::keyClick(field, Qt::Key_Return);
    // The dialog has to be gone before the next round, or the search for a text field could find
    // the old one.
    settle();
  }
  EXPECT_EQ(calls, QStringList{u"rename t1 Large"_s});
  calls.clear();

  // Delete asks first, and acts on the template in force.
  bar->choose({Za4TemplateMenuKind::remove, u"classic"_s});
  settle();
  Za4Button* confirm = nullptr;
  // The whole window is searched, so the label and the visibility together pick out the dialog's
  // confirm button.
  for (Za4Button* b : window->findChildren<Za4Button*>())
    if (b->label() == u"Delete"_s && b->isVisible()) confirm = b;
  ASSERT_NE(confirm, nullptr);
  QTest::mouseClick(confirm, Qt::LeftButton);
  settle();
  EXPECT_EQ(calls, QStringList{u"delete t1"_s});

  // With the classic template in force rename and delete do nothing.
  calls.clear();
  p.activeId = u"classic"_s;
  bar->setParams(p);
  bar->choose({Za4TemplateMenuKind::rename, u"classic"_s});
  bar->choose({Za4TemplateMenuKind::remove, u"classic"_s});
  settle();
  // No open route means that no dialog appeared at all, which an empty call log alone would not
  // show.
  EXPECT_TRUE(Za4Route::openRoutes(window.get()).isEmpty());
  EXPECT_TRUE(calls.isEmpty());
}

TEST(ScriptureSidebarFilter, DashesReadAsHyphensBothWays) {
  struct Case { QString text; QString query; bool matches; };
  // En dash, em dash and minus sign all match a hyphen, whichever side they are on. A space does
  // not, so "3:16 18" fails. The query is trimmed and its case ignored, and a blank one matches
  // everything.
  const Case cases[] = {
      {u"John 3:16\u201318"_s, u"3:16-18"_s, true},
      {u"John 3:16-18"_s, u"3:16\u201318"_s, true},
      {u"John 3:16-18"_s, u"3:16\u201418"_s, true},
      {u"John 3:16-18"_s, u"3:16\u221218"_s, true},
      {u"John 3:16-18"_s, u"  JOHN  "_s, true},
      {u"John 3:16-18"_s, u"   "_s, true},
      {u"John 3:16-18"_s, u"3:16 18"_s, false},
      {u"Psalms"_s, u"john"_s, false},
  };
  for (const Case& c : cases) EXPECT_EQ(za4ScriptureFilterMatches(c.text, c.query), c.matches) << c.query.toStdString();
}

TEST_F(ScriptureScreen, SidebarListsFiltersAndNotes) {
  auto* s = place(new Za4ScriptureSidebar, 260, 800);
  QStringList picks;
  Za4ScriptureSidebarParams p;
  p.bibles = {{u"KJV"_s, u"King James Version"_s, true, false}, {u"ASV"_s, u"American Standard"_s, false, true}};
  p.recents = {{u"John 3:16\u201318"_s, 3}, {u"Psalm 23"_s, 6}};
  p.offlineCount = 1;
  p.onSelectVersion = [&](const QString& v) { picks << v; };
  p.onSelectRecent = [&](const QString& l) { picks << l; };
  s->setParams(p);
  // With no filter, an empty book list has its own wording. Once a query is set the note becomes
  // "No matches", as below.
  EXPECT_EQ(s->notes(), QStringList{u"No books"_s});
  EXPECT_EQ(s->offlineText(), u"1 offline"_s);
  EXPECT_TRUE(s->shownKeys().contains(u"za4-recent-Psalm 23"_s));

  // A row still downloading says so, has no check mark and cannot be chosen.
  auto* asv = qobject_cast<Za4RowFrame*>(s->rowForKey(u"za4-bible-ASV"_s));
  ASSERT_NE(asv, nullptr);
  EXPECT_EQ(asv->accessibleName(), u"ASV, Downloading"_s);
  // Looks for the glyph itself among the row's children, since the mark is not read from the
  // accessible name here.
  const auto hasCheck = [](QWidget* row) {
    for (Za4GlyphView* g : row->findChildren<Za4GlyphView*>())
      if (g->glyph() == TivroIcons::check) return true;
    return false;
  };
  EXPECT_FALSE(hasCheck(asv));
  EXPECT_TRUE(hasCheck(s->rowForKey(u"za4-bible-KJV"_s)));
  QTest::mouseClick(asv, Qt::LeftButton);
  settle();
  EXPECT_TRUE(picks.isEmpty());
  QTest::mouseClick(s->rowForKey(u"za4-bible-KJV"_s), Qt::LeftButton);
  settle();
  EXPECT_EQ(picks, QStringList{u"KJV"_s});

  // The translation name alone keeps a row; a hyphen finds an en dash.
  s->setQuery(u"james"_s);
  EXPECT_EQ(s->shownKeys(), QStringList{u"za4-bible-KJV"_s});
  // The translations have a hit, so the one note comes from the books. Recent passages without a
  // hit add no note.
  EXPECT_EQ(s->notes(), QStringList{u"No matches"_s});
  s->setQuery(u"16-18"_s);
  EXPECT_EQ(s->shownKeys(), QStringList{u"za4-recent-John 3:16\u201318"_s});
  // Neither the translations nor the books match now, so there are two notes, while the recent
  // passage is kept.
  EXPECT_EQ(s->notes(), (QStringList{u"No matches"_s, u"No matches"_s}));
  // No recent matches: the section is gone.
  s->setQuery(u"kjv"_s);
  EXPECT_FALSE(s->shownKeys().join(u' ').contains(u"za4-recent-"_s));
}

TEST_F(ScriptureScreen, SidebarBooksExpandCollapseAndChapters) {
  auto* s = place(new Za4ScriptureSidebar, 260, 800);
  QStringList picks;
  Za4ScriptureSidebarParams p;
  p.books = {u"Genesis"_s, u"John"_s};
  p.selectedBook = u"John"_s;
  p.chapters = {1, 2, 3};
  p.selectedChapter = 3;
  p.onSelectBook = [&](const QString& b) { picks << b; };
  p.onSelectChapter = [&](qint64 c) { picks << QString::number(c); };
  s->setParams(p);
  // Looks the row up by key at each use, so no pointer is held over a click that may rebuild the
  // rail.
  const auto book = [&](const QString& name) { return qobject_cast<Za4TreeRow*>(s->rowForKey(u"za4-book-"_s + name)); };
  ASSERT_NE(book(u"John"_s), nullptr);
  EXPECT_TRUE(book(u"John"_s)->isExpanded());
  EXPECT_TRUE(s->chaptersShown(u"John"_s));
  EXPECT_FALSE(book(u"Genesis"_s)->isExpanded());

  // Tapping the selected, open book keeps it open; its chevron folds it; a tap opens it again.
  QTest::mouseClick(book(u"John"_s), Qt::LeftButton);
  settle();
  EXPECT_TRUE(book(u"John"_s)->isExpanded());
  ASSERT_NE(book(u"John"_s)->toggleButton(), nullptr);
  QTest::mouseClick(book(u"John"_s)->toggleButton(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(book(u"John"_s)->isExpanded());
  EXPECT_FALSE(s->chaptersShown(u"John"_s));
  QTest::mouseClick(book(u"John"_s), Qt::LeftButton);
  settle();
  EXPECT_TRUE(book(u"John"_s)->isExpanded());
  // John was already selected, so opening and folding it is the rail's own affair and reports no
  // pick.
  EXPECT_TRUE(picks.isEmpty());

  QWidget* chip = s->rowForKey(u"za4-chapter-2"_s);
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->accessibleName(), u"Chapter 2"_s);
  QTest::mouseClick(chip, Qt::LeftButton);
  // Another book, by tap or by chevron, is picked.
  QTest::mouseClick(book(u"Genesis"_s), Qt::LeftButton);
  settle();
  QTest::mouseClick(book(u"Genesis"_s)->toggleButton(), Qt::LeftButton);
  settle();
  // The parameters never change here, so Genesis stays unselected after the first click. That is
  // why its chevron picks it a second time instead of opening it.
  EXPECT_EQ(picks, (QStringList{u"2"_s, u"Genesis"_s, u"Genesis"_s}));
}

TEST_F(ScriptureScreen, SidebarKeepsItsScrollWhenAnotherBookIsPicked) {
  // At a height of 400 the sixty books cannot all fit, so there is something to scroll.
  auto* s = place(new Za4ScriptureSidebar, 260, 400);
  Za4ScriptureSidebarParams p;
  for (int i = 1; i <= 60; ++i) p.books << u"Book %1"_s.arg(i);
  p.selectedBook = u"Book 40"_s;
  p.chapters = {1, 2, 3};
  s->setParams(p);
  settle();
  auto* area = s->findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  QScrollBar* bar = area->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  const int before = bar->value();
  ASSERT_GT(before, 0);
  // The three open chapters move from Book 40 to Book 30. The scroll value has to be the same
  // afterwards and not jump to the newly selected book.
  p.selectedBook = u"Book 30"_s;
  s->setParams(p);
  settle();
  EXPECT_EQ(bar->value(), before);
}

// A picked book stays where it was picked, under the pointer: the open chapters of the book
// above it closing do not pull it up, so the pointer's highlight and tooltip stay on it.
TEST_F(ScriptureScreen, APickedBookStaysUnderThePointer) {
  auto* s = place(new Za4ScriptureSidebar, 260, 400);
  Za4ScriptureSidebarParams p;
  for (int i = 1; i <= 60; ++i) p.books << u"Book %1"_s.arg(i);
  p.selectedBook = u"Book 10"_s;
  for (qint64 c = 1; c <= 80; ++c) p.chapters << c;
  // Answers the pick from inside the click, as an owner of the rail would: the new book becomes
  // the selected one and the chapters shrink from 80 to 3.
  p.onSelectBook = [&](const QString& book) {
    p.selectedBook = book;
    p.chapters = {1, 2, 3};
    s->setParams(p);
  };
  s->setParams(p);
  settle();
  auto* area = s->findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  // Measures the row against the visible area and not the scrolled content, since that is where
  // the pointer is. A missing row gives -1, which the check for a value above 0 also catches.
  const auto rowTop = [&](const QString& book) {
    QWidget* row = s->rowForKey(u"za4-book-"_s + book);
    return row ? row->mapTo(area->viewport(), QPoint()).y() : -1;
  };
  // Book 14 in view, below the open chapters of Book 10.
  area->verticalScrollBar()->setValue(s->rowForKey(u"za4-book-Book 14"_s)->y() - 150);
  settle();
  const int before = rowTop(u"Book 14"_s);
  ASSERT_GT(before, 0);
  QTest::mouseClick(s->rowForKey(u"za4-book-Book 14"_s), Qt::LeftButton);
  settle();
  // Without this check a click that picked nothing would leave the row in place and pass.
  ASSERT_EQ(p.selectedBook, u"Book 14"_s);
  // The content above has lost most of its chapter chips, so the row can keep its place only if
  // the scroll value gives way by the same height.
  EXPECT_EQ(rowTop(u"Book 14"_s), before);
}

}  // namespace
