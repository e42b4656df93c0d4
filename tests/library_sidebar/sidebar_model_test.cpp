// The sidebar's pure rules: statuses, "up next", matching, folder order, icons and counts.
#include "features/library_sidebar/model/library_sidebar_model.h"
#include "ui/za4/tivro_icons.h"

#include <gtest/gtest.h>

using namespace tivro;
using Status = Za4TreeItemStatus;

namespace {

// The title is the id in capitals, so an expected label such as "B" points straight back to entry
// "b". The item's own current flag is set separately from any active entry id.
TivroSidebarUpcomingItemData entryItem(const QString& id, bool current = false, bool header = false) {
  ContentPlaylistEntryRecord record{.entry = {.id = id, .entryType = header ? PlaylistEntryType::header
                                                                             : PlaylistEntryType::presentation}};
  return {.id = id, .collectionKind = WorkflowCollectionKind::playlist, .title = id.toUpper(),
          .playlistEntry = record, .isLibraryItem = false, .isCurrent = current};
}

}  // namespace

TEST(SidebarModel, StatusesFollowTheActiveEntryThenTheOpenFlag) {
  const QList<TivroSidebarUpcomingItemData> items = {entryItem("a"), entryItem("b", true), entryItem("c"),
                                                     entryItem("d")};
  // The active entry wins over the flag: "c" is current and "d" next, while "b" gets nothing
  // although it is flagged as current.
  EXPECT_EQ(sidebarItemStatuses(items, QStringLiteral("c"), false),
            (QList<Status>{Status::none, Status::none, Status::current, Status::next}));
  // An active id that is not in the list falls back to the flagged item. With the third argument
  // true it is shown as live rather than current, and the entry after it is next.
  EXPECT_EQ(sidebarItemStatuses(items, QStringLiteral("missing"), true),
            (QList<Status>{Status::none, Status::live, Status::next, Status::none}));
  // With no active entry and no flag there is no current item, and so no next one either.
  EXPECT_EQ(sidebarItemStatuses({entryItem("a")}, {}, false), (QList<Status>{Status::none}));
  // Library items never get "next".
  TivroSidebarUpcomingItemData lib{.id = "p1", .isCurrent = true}, lib2{.id = "p2"};
  EXPECT_EQ(sidebarItemStatuses({lib, lib2}, {}, false), (QList<Status>{Status::current, Status::none}));
}

TEST(SidebarModel, UpNextSkipsHeaders) {
  const QList<TivroSidebarUpcomingItemData> items = {entryItem("a"), entryItem("h", false, true), entryItem("b")};
  // The header between "a" and "b" is passed over, as it cannot be shown.
  EXPECT_EQ(upNextLabel(items, QStringLiteral("a"), true), "B");
  EXPECT_EQ(upNextLabel(items, QStringLiteral("b"), true), "End of playlist");
  // With no active entry, the first entry that is not a header is up next.
  EXPECT_EQ(upNextLabel(items, {}, true), "A");
  // A playlist holding only headers counts as empty, which differs from having reached the end.
  EXPECT_EQ(upNextLabel({entryItem("h", false, true)}, {}, true), "Nothing, playlist is empty");
  // With the last argument false there is no label at all, not even an end note.
  EXPECT_EQ(upNextLabel(items, QStringLiteral("a"), false), std::nullopt);
}

TEST(SidebarModel, MatchingAndDefaultFolder) {
  // A blank query matches everything. Otherwise the query is trimmed and compared without regard
  // to case, so " GRACE " finds "Amazing Grace".
  EXPECT_TRUE(sidebarMatches("Amazing Grace", "  "));
  EXPECT_TRUE(sidebarMatches("Amazing Grace", " GRACE "));
  EXPECT_FALSE(sidebarMatches("Amazing Grace", "hymn"));
  const ContentLibrary a{.id = "a"}, d{.id = "library_default_org"}, e{.id = "library_defaultx"};
  // "library_default_org" is preferred although it comes last. "library_defaultx" is taken only in
  // its absence, and then still ahead of an ordinary folder.
  EXPECT_EQ(defaultLibraryOf({a, e, d})->id, d.id);
  EXPECT_EQ(defaultLibraryOf({e, a})->id, e.id);
  EXPECT_EQ(defaultLibraryOf({}), std::nullopt);
}

// Reordering keeps the default folder first, whatever is dropped on it.
TEST(SidebarModel, FolderOrderAfterADrop) {
  const QStringList ids = {"def", "a", "b", "c", "d"};
  const std::optional<QString> def = QStringLiteral("def");
  struct Case {
    QString dragged, target;
    QStringList expected;
  };
  // Dropping "c" on the default folder puts it directly behind that folder and not before it. A
  // target that is not in the list has the same effect: "b" moves to the first place after the
  // default one.
  const std::vector<Case> cases = {
      {"a", "c", {"def", "b", "c", "a", "d"}},  // downwards: after the target
      {"d", "b", {"def", "a", "d", "b", "c"}},  // upwards: before it
      {"c", "def", {"def", "c", "a", "b", "d"}},
      {"b", "missing", {"def", "b", "a", "c", "d"}},
  };
  for (const Case& c : cases) EXPECT_EQ(reorderedFolderIds(ids, def, c.dragged, c.target), c.expected) << c.target.toStdString();
  // Without a default folder no place is reserved, so moving "a" down onto "b" simply swaps them.
  EXPECT_EQ(reorderedFolderIds({"a", "b"}, std::nullopt, "a", "b"), (QStringList{"b", "a"}));
}

TEST(SidebarModel, IconsTypesAndCounts) {
  // Asserted, since first() and last() below need a list that is not empty.
  ASSERT_EQ(za4LibraryIcons().size(), 24);
  EXPECT_EQ(za4LibraryIcons().first().name, "library");
  EXPECT_EQ(za4LibraryIcons().last().name, "rocket");
  EXPECT_EQ(libraryIconGlyph(QStringLiteral("palette")), 0xE07C);
  // An unknown icon name and a missing one both fall back to the library glyph, so a stored name
  // that is no longer offered still draws something.
  EXPECT_EQ(libraryIconGlyph(QStringLiteral("unknown")), TivroIcons::library);
  EXPECT_EQ(libraryIconGlyph(std::nullopt), TivroIcons::library);

  EXPECT_EQ(presentationTypeIcon(PresentationType::lyrics), TivroIcons::song);
  EXPECT_EQ(presentationTypeIcon(std::nullopt), TivroIcons::slideshow);
  const Za4GroupColors& g = za4LightGroupColors;
  EXPECT_EQ(presentationTypeColor(PresentationType::scripture, g), g.purple);
  EXPECT_EQ(presentationTypeColor(PresentationType::countdown, g), g.gray);

  // When the type counts are unknown, songs has no count at all; a 0 would claim that there are
  // none.
  EXPECT_EQ(sidebarCategoryCounts(std::nullopt, 3, 2, std::nullopt).value(LibraryCategory::songs), std::nullopt);
  const PresentationTypeCounts types = {{PresentationType::song, 2}, {PresentationType::lyrics, 3},
                                        {PresentationType::countdown, 1}};
  // Songs adds 2 songs and 3 lyrics to 5, and the total is 2 + 3 + 1 = 6, without the 4 media and
  // 7 audio items. The countdown is counted under announcements. Scripture is 0 because the types
  // are known and none has it, while stage layouts stays empty because its argument is.
  const auto counts = sidebarCategoryCounts(types, 4, std::nullopt, 7);
  EXPECT_EQ(counts.value(LibraryCategory::all), 6);
  EXPECT_EQ(counts.value(LibraryCategory::songs), 5);
  EXPECT_EQ(counts.value(LibraryCategory::announcements), 1);
  EXPECT_EQ(counts.value(LibraryCategory::scripture), 0);
  EXPECT_EQ(counts.value(LibraryCategory::recent), std::nullopt);
  EXPECT_EQ(counts.value(LibraryCategory::media), 4);
  EXPECT_EQ(counts.value(LibraryCategory::audio), 7);
  EXPECT_EQ(counts.value(LibraryCategory::stageLayouts), std::nullopt);
}

// A glyph without a drawing shows the kit's placeholder square in the sidebar.
TEST(SidebarModel, EveryGlyphTheSidebarShowsHasADrawing) {
  namespace G = TivroIcons;
  QList<TivroGlyph> glyphs{G::plus,         G::media,   G::error,      G::sort,    G::chevronRight, G::book,
                           G::bible,        G::clipboard, G::props,    G::importItem, G::dragHandle,
                           G::folderAdd,    G::grid,    G::history,    G::inbox,   G::library, G::goTo,
                           G::announcement, G::stage,   G::audio,      G::song,    G::notes,   G::slideshow,
                           G::playlist,     G::retry,   G::timer,      G::image};
  // Icons and category rows come from the tables themselves, so a new row is checked without a
  // change here. The glyphs above and the presentation types below are listed by hand and have to
  // be extended.
  for (const Za4LibraryIcon& icon : za4LibraryIcons()) glyphs << icon.glyph;
  for (const SidebarCategoryRow& row : sidebarCategoryRows()) glyphs << row.glyph;
  for (const auto type : {PresentationType::song, PresentationType::presentation, PresentationType::announcement,
                          PresentationType::countdown, PresentationType::media, PresentationType::scripture,
                          PresentationType::lyrics})
    glyphs << presentationTypeIcon(type);
  // Printed in hexadecimal, the way glyph values are written in code.
  for (TivroGlyph g : glyphs) EXPECT_TRUE(tivroGlyphIsDrawn(g)) << std::hex << int(g);
}
