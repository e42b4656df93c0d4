// The palette's results and their filters: tokens, "key:" and "is:", ranking by where the first
// word occurs, the caps of each group, and the presentation and setup rows.
#include "features/command_palette/model/palette_model.h"
#include "features/command_palette/model/palette_sources.h"
#include "shell_actions/shell_actions_fixture.h"

#include <gtest/gtest.h>

using namespace tivro;

namespace palette_model_test {
namespace {

// Builds a global-scope command. A key becomes its single Windows default binding; without one
// defaultBindings stays empty, which is the state "is:unassigned" finds unless an override
// supplies a key.
CommandDefinition command(const char* id, const char* title, const char* description, const char* category,
                          std::optional<ShortcutKeystroke> key = std::nullopt) {
  CommandDefinition c{.id = id, .title = title, .description = description, .category = category,
                      .scopes = {ShortcutScope::global}};
  if (key) c.defaultBindings = {{.platform = ShortcutPlatform::windows, .keystroke = *key}};
  return c;
}

// The commands cover the assignment states and the exclusions. Two listed ones have a default key,
// "scripture.focus" gets Ctrl+Alt+S only from the override and so counts as custom,
// "library.focusSearch" and "output.odd" have none, and the modal command and
// "commandPalette.show" must be left out although both have keys.
ShortcutsService service() {
  std::vector<CommandDefinition> commands{
      command("presentation.goLive", "Go Live", "Promote the preview.", "Presentation", ShortcutKeystroke{.keyId = "l", .control = true}),
      command("presentation.toggleBlack", "Toggle Black", "Black out the screen.", "Presentation", ShortcutKeystroke{.keyId = "b"}),
      command("library.focusSearch", "Focus Library Search", "Put the cursor in the library filter.", "View"),
      command("scripture.focus", "Scripture Focus", "Focus the scripture search.", "Scripture"),
      command("modal.close", "Close Dialog", "Closes the dialog.", "Modal", ShortcutKeystroke{.keyId = "escape"}),
      command("commandPalette.show", "Command Palette", "Open the palette.", "View",
              ShortcutKeystroke{.keyId = "k", .control = true, .shift = true}),
      command("output.odd", "Odd One", "this is:odd", "View"),
  };
  KeyboardShortcutOverrides overrides;
  overrides.entries = {{"scripture.focus", ShortcutPlatform::windows,
                        {{.platform = ShortcutPlatform::windows, .keystroke = {.keyId = "s", .control = true, .alt = true}}}}};
  return ShortcutsService(std::move(commands), overrides, overrides, ShortcutPlatform::windows);
}

// Flattens the groups in the order given, so comparing the list checks group order and ranking
// together, but not where one group ends.
QStringList titles(const QList<PaletteGroupRows>& groups) {
  QStringList out;
  for (const auto& [group, rows] : groups)
    for (const PaletteResult& row : rows) out << row.title;
  return out;
}

TEST(PaletteModel, ActionsAndTheirFilters) {
  const QList<PaletteResult> actions = paletteActionResults(service());
  // The presentation is appended last, so it can be read with all.last(). Its blank title makes
  // the row fall back to "Untitled item".
  const QList<PaletteResult> all = actions + QList<PaletteResult>{palettePresentationResult(
                                                  {.library = {.id = "lib", .name = "Main"},
                                                   .presentation = {.id = "p1", .title = "  ", .type = PresentationType::song}},
                                                  TivroIcons::song)};
  const PaletteResult& goLive = actions[0];
  EXPECT_EQ(goLive.id, "command-presentation.goLive");
  EXPECT_EQ(goLive.keys, QStringList{"Ctrl+L"});
  EXPECT_EQ(goLive.keyText, "ctrl+l");
  // The search text is title, description, category, id and key text in lower case, joined by
  // spaces; the offsets used for ranking count from its start.
  EXPECT_EQ(goLive.searchText, "go live promote the preview. presentation presentation.golive ctrl+l");
  EXPECT_EQ(goLive.assignment, PaletteAssignment::defaultBinding);
  EXPECT_FALSE(goLive.actionLabel);

  struct Case {
    const char* query;
    QStringList shown;
  };
  // Filters ignore case and outer spaces, and a bare "key:" matches nothing. Only the first word
  // ranks: "focus" is at 0 in "focus library search" and at 10 in "scripture focus", while "search
  // focus" compares the places of "search". "main" finds the presentation by its library's name.
  const Case cases[] = {
      // Modal commands and the palette's own command are never listed; rank 0 keeps source order.
      {"", {"Go Live", "Toggle Black", "Focus Library Search", "Scripture Focus", "Odd One", "Untitled item"}},
      {"key:", {}},
      {"  KEY:ctrl ", {"Go Live", "Scripture Focus"}},
      {"is:custom", {"Scripture Focus"}},
      {"is:default", {"Go Live", "Toggle Black"}},
      {"is:assigned", {"Go Live", "Toggle Black", "Scripture Focus"}},
      // Unassigned with a word: ranked by where the word occurs ("focus" at 0 before at 6).
      {"is:unassigned focus", {"Focus Library Search"}},
      {"focus", {"Focus Library Search", "Scripture Focus"}},
      {"search focus", {"Focus Library Search", "Scripture Focus"}},  // "search" at 14 and at 36
      // Another "is:" passes only where the text holds the whole token; on a presentation it is a word.
      {"is:odd", {"Odd One"}},
      {"untitled", {"Untitled item"}},
      {"main", {"Untitled item"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    // Five actions and one presentation stay below the group caps, so a missing row can only come
    // from the filter.
    EXPECT_EQ(titles(groupPaletteResults(all, c.query)), c.shown);
  }
  EXPECT_EQ(all.last().subtitle, "Song · Main");
  EXPECT_EQ(all.last().id, "presentation-lib-p1");
  EXPECT_EQ(all.last().actionLabel, "Open");
}

// The rows share the text "x" and the query is empty, so nothing is filtered and only grouping and
// caps decide: 7 actions are cut to 6 and 2 scripture rows to 1.
TEST(PaletteModel, GroupCapsAndExpansion) {
  QList<PaletteResult> results;
  for (int i = 0; i < 7; ++i)
    results << PaletteResult{.group = PaletteGroup::actions, .id = QString::number(i), .title = QString::number(i),
                             .searchText = QStringLiteral("x")};
  for (int i = 0; i < 2; ++i)
    results << PaletteResult{.group = PaletteGroup::scripture, .id = "s" + QString::number(i), .title = "s" + QString::number(i),
                             .searchText = QStringLiteral("x")};
  // Prepending setup puts it first in the input, where the result must place it last.
  results.prepend(PaletteResult{.group = PaletteGroup::setup, .id = "setup", .title = "setup", .searchText = QStringLiteral("x")});
  const QList<PaletteGroupRows> capped = groupPaletteResults(results, QString());
  ASSERT_EQ(capped.size(), 3);
  EXPECT_EQ(capped[0].first, PaletteGroup::actions);  // group order, not input order
  EXPECT_EQ(capped[0].second.size(), 6);
  EXPECT_EQ(capped[1].second.size(), 1);
  EXPECT_EQ(capped[2].first, PaletteGroup::setup);
  // Groups named in the third argument are shown without their cap, so all 7 actions and both
  // scripture rows return.
  const QList<PaletteGroupRows> open = groupPaletteResults(results, QString(), {PaletteGroup::actions, PaletteGroup::scripture});
  EXPECT_EQ(open[0].second.size(), 7);
  EXPECT_EQ(open[1].second.size(), 2);
}

TEST(PaletteModel, SetupPagesOnlyForAQuery) {
  EXPECT_TRUE(paletteSetupResults(QStringLiteral("  ")).isEmpty());
  // A query with text yields the full set of pages; narrowing happens later in
  // groupPaletteResults, which keeps one row for "remote" and returns four for "settings".
  const QList<PaletteResult> setup = paletteSetupResults(QStringLiteral("remote"));
  ASSERT_EQ(setup.size(), 13);  // every section but the account's
  EXPECT_EQ(setup.first().title, "Setup › General");
  EXPECT_EQ(titles(groupPaletteResults(setup, QStringLiteral("remote"))), QStringList{"Setup › NDI & Remote"});
  EXPECT_EQ(titles(groupPaletteResults(setup, QStringLiteral("settings"))).size(), 4);
  EXPECT_EQ(setup[6].id, "setup-keyboardShortcuts");
}

TEST(PaletteModel, AReferenceGivesTheOneScriptureRow) {
  // The outer spaces are dropped and the title gets its capital, while the search text stays lower
  // case. The id is fixed because there is at most one such row.
  const std::optional<PaletteResult> john = scripturePaletteResult(QStringLiteral("  john 3:16 "));
  ASSERT_TRUE(john);
  EXPECT_EQ(john->title, "John 3:16");
  EXPECT_EQ(john->id, "scripture");
  EXPECT_EQ(john->actionLabel, "Open in Scripture");
  EXPECT_EQ(john->searchText, "john 3:16");
  EXPECT_TRUE(paletteMatches(*john, QStringLiteral("john 3:16")));  // the query that found it passes
  // Text that is no reference gives nullopt, even "key:ctrl" with its colon, so ordinary queries
  // add no scripture row.
  for (const char* none : {"", "   ", "black", "key:ctrl"}) {
    SCOPED_TRACE(none);
    EXPECT_FALSE(scripturePaletteResult(QString::fromUtf8(none)));
  }
}

// The presentations of every library, followed as they change.
class PaletteSources : public test::ShellActionsFixture {
 protected:
  // A provider without a value yet counts as an empty list, which lets waitUntil keep polling.
  // Sorting removes any dependence on the order of libraries.
  QStringList listed() {
    QStringList out;
    for (const PalettePresentation& entry : container_.read(palettePresentationsProvider).valueOr({}))
      out << entry.library.name + ": " + entry.presentation.title;
    out.sort();
    return out;
  }
};

TEST_F(PaletteSources, EveryLibrarysPresentationsFollowingChanges) {
  ProviderSubscription watching = container_.listen(palettePresentationsProvider, [](const auto&) {});
  const ContentLibrary archive = test::await(content()->createLibrary(QStringLiteral("Archive")));
  createPresentation(QStringLiteral("Amazing Grace"), archive.id, PresentationType::song);
  ASSERT_TRUE(test::waitUntil([&] { return listed() == QStringList{"Archive: Amazing Grace"}; })) << listed().join(", ").toStdString();
  // This library is created after the list was first delivered, so the provider must pick up new
  // libraries as well as new presentations.
  const ContentLibrary second = test::await(content()->createLibrary(QStringLiteral("Sunday")));
  createPresentation(QStringLiteral("Welcome"), second.id);
  ASSERT_TRUE(test::waitUntil([&] { return listed() == QStringList{"Archive: Amazing Grace", "Sunday: Welcome"}; }))
      << listed().join(", ").toStdString();
  watching.close();
}

}  // namespace
}  // namespace palette_model_test
