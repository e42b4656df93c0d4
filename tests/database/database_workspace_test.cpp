// Whole-workspace operations: emptiness, the claim of legacy data for the computer library,
// and deleting a library's rows and settings.
#include "database/database_fixture.h"

using namespace tivro;
using namespace tivro::test;

namespace {

// Without a file the path follows from the key: "m" gives "/media/m". Passing a path lets a test
// tell apart rows that share a key. A workspace of nullopt makes a legacy row.
MediaItemsCompanion mediaIn(const QString& key, std::optional<QString> workspace, const QString& file = {}) {
  MediaItemsCompanion c{.mediaKey = key, .filePath = file.isEmpty() ? "/media/" + key : file,
                        .displayName = key, .createdAt = qint64(1), .updatedAt = qint64(1)};
  c.workspaceId = workspace;
  return c;
}

}  // namespace

TEST_F(DatabaseTest, AWorkspaceIsEmptyUntilItHoldsAnythingTheOperatorMade) {
  const QString w = QStringLiteral("church.a");
  // Writes under the workspace's own key, so "macro.store" is stored as
  // "workspace.church.a.macro.store".
  const auto setting = [&](const char* key, const char* value) {
    await(db().setRawAppSetting(workspaceSettingKey(QString::fromLatin1(key), w), QString::fromLatin1(value)));
  };
  // Neither a library row, a template deck nor settings without content count.
  await(db().insert(db().libraries(), LibrariesCompanion::insert("l", "L", 1, 1, {.workspaceId = w})));
  // Nothing but the id, which starts with "slide_template_", sets this deck apart from one the
  // operator made.
  await(db().insert(db().slideDecks(), SlideDecksCompanion::insert("slide_template_d", "D", 1, {.workspaceId = w})));
  setting("macro.store", "{}");
  setting("keyboard_shortcuts.preset_store", R"({"schemaVersion":1,"activePresetId":"tivro.default"})");
  // A single layout does not count as content; the stage layout case below differs from it by an
  // entry in otherLayouts.
  setting("outputs.stage_display_settings", R"({"layoutId":"a"})");
  EXPECT_TRUE(await(db().isWorkspaceEmpty(w)));
  EXPECT_TRUE(await(db().isWorkspaceEmpty(QStringLiteral(" "))));

  // The steps are stored as functions so that each one runs only after the workspace has been
  // cleared for its own case.
  const std::vector<std::pair<const char*, std::function<void()>>> contents{
      {"media item", [&] { await(db().insert(db().mediaItems(), mediaIn("m", w))); }},
      {"lyrics document",
       [&] { await(db().insert(db().lyricsDocuments(), LyricsDocumentsCompanion::insert("doc", "Song", 1, {.workspaceId = w}))); }},
      {"macro", [&] { setting("macro.store", R"({"schemaVersion":1,"macros":[{"id":"macro.a","name":"A","steps":[]}]})"); }},
      {"shortcut", [&] {
         setting("keyboard_shortcuts.overrides",
                 R"({"entries":[{"commandId":"presentation.goLive","platform":"windows","bindings":[]}]})");
       }},
      {"stage layout", [&] { setting("outputs.stage_display_settings", R"({"layoutId":"a","otherLayouts":[{"layoutId":"b"}]})"); }},
  };
  for (const auto& [kind, fill] : contents) {
    SCOPED_TRACE(kind);
    // Clears what the case before left behind. Without this, and the assertion after it, a
    // leftover media item would make the later cases pass whether or not their own kind is
    // noticed.
    await(db().deleteWorkspaceContent(w, {w}));
    ASSERT_TRUE(await(db().isWorkspaceEmpty(w)));
    fill();
    // The id is padded with spaces here to check that the lookup trims it.
    EXPECT_FALSE(await(db().isWorkspaceEmpty(QStringLiteral(" church.a "))));
  }
}

// The media rows get ids 1 to 5. Row 2 cannot move because org.default already holds its key. Row
// 3 moves and thereby takes the key "twice", so row 4 has to stay. Row 5 moves freely. That leaves
// /legacy/a and /legacy/c without a workspace.
TEST_F(DatabaseTest, TheClaimMovesLegacyRowsAndSettingsOnceAndKeepsConflictingMedia) {
  addDeckWithPresentation("deck");
  await(db().insert(db().mediaItems(), mediaIn("kept_in_computer", QStringLiteral("org.default"))));
  await(db().insert(db().mediaItems(), mediaIn("kept_in_computer", std::nullopt, "/legacy/a")));
  await(db().insert(db().mediaItems(), mediaIn("twice", std::nullopt, "/legacy/b")));
  // Two legacy rows may share a key because SQLite treats NULL workspace ids as distinct in a
  // unique constraint.
  await(db().insert(db().mediaItems(), mediaIn("twice", std::nullopt, "/legacy/c")));
  await(db().insert(db().mediaItems(), mediaIn("free", std::nullopt)));
  // The uneven spacing is deliberate test data: the copy must equal it character for character, so
  // a claim that parsed the JSON and wrote it out again would fail.
  await(db().setRawAppSetting(QStringLiteral("presentation.settings"), QStringLiteral(R"({ "legacy" : 1 })")));
  await(db().setRawAppSetting(QStringLiteral("scripture.settings"), QStringLiteral(R"({"legacy":2})")));
  // The workspace already has this setting, so the legacy value must not replace it.
  await(db().setRawAppSetting(QStringLiteral("workspace.org.default.scripture.settings"), QStringLiteral("{}")));
  // The device id sits inside the nested layouts. The empty one has to be passed over in favour of
  // "cam-2", both have to be removed, and the bare 3, which is not an object, has to come through
  // unchanged.
  await(db().setRawAppSetting(
      QStringLiteral("outputs.stage_display_settings"),
      QStringLiteral(R"({"layoutId":"a","otherLayouts":[{"videoDeviceId":""},{"videoDeviceId":"cam-2"},3]})")));

  await(db().claimLegacyWorkspaceData());
  // Joins the four counts into one string, so a single comparison shows which table still has rows
  // without a workspace.
  const QString snapshot = QStringLiteral(
      "SELECT group_concat(t || ':' || c, ' ') FROM ("
      "SELECT 'libraries' t, COUNT(*) c FROM libraries WHERE workspace_id IS NULL UNION ALL "
      "SELECT 'presentations', COUNT(*) FROM presentations WHERE workspace_id IS NULL UNION ALL "
      "SELECT 'entries', COUNT(*) FROM playlist_entries WHERE workspace_id IS NULL UNION ALL "
      "SELECT 'media', COUNT(*) FROM media_items WHERE workspace_id IS NULL)");
  EXPECT_EQ(column(snapshot), QStringList{"libraries:0 presentations:0 entries:0 media:2"});
  EXPECT_EQ(column("SELECT file_path FROM media_items WHERE workspace_id IS NULL ORDER BY id"),
            (QStringList{"/legacy/a", "/legacy/c"}));

  EXPECT_EQ(await(db().getRawAppSetting(QStringLiteral("workspace.org.default.presentation.settings"))),
            R"({ "legacy" : 1 })");
  EXPECT_EQ(await(db().getRawAppSetting(QStringLiteral("workspace.org.default.scripture.settings"))), "{}");
  EXPECT_EQ(await(db().getStageVideoDeviceId()).require(), "cam-2");
  const QString stripped = QStringLiteral(R"({"layoutId":"a","otherLayouts":[{},{},3]})");
  EXPECT_EQ(await(db().getRawAppSetting(QStringLiteral("outputs.stage_display_settings"))), stripped);
  EXPECT_EQ(await(db().getRawAppSetting(QStringLiteral("workspace.org.default.outputs.stage_display_settings"))),
            stripped);
  EXPECT_EQ(await(db().ensureDefaultLibrary(QStringLiteral("org.default"))), "library_default");

  // updated_at is part of the string, so a second claim that rewrote a setting with the same value
  // would still show, provided the time differs. coalesce is needed because joining text to NULL
  // gives NULL, and group_concat would then skip that row.
  const QString everything = QStringLiteral(
      "SELECT (SELECT group_concat(key || '=' || value || updated_at) FROM app_settings WHERE key NOT LIKE 'bible.%') "
      "|| (SELECT group_concat(id || coalesce(workspace_id, '-')) FROM media_items) "
      "|| (SELECT group_concat(id || coalesce(workspace_id, '-')) FROM libraries)");
  const QStringList before = column(everything);
  await(db().claimLegacyWorkspaceData());
  EXPECT_EQ(column(everything), before);
}

TEST_F(DatabaseTest, DeletingAWorkspaceTakesItsRowsAndSettingsOnly) {
  // Both wildcards of LIKE are in this id. Read as a pattern, church.a_% also covers church.abc:
  // the underscore takes b and the percent sign takes c. The child continues the id after a dot,
  // the lookalike without one.
  const QString w = QStringLiteral("church.a_%");
  const QString child = QStringLiteral("church.a_%.team");
  const QString lookalike = QStringLiteral("church.a_%x");
  for (const QString& ws : {w, child, lookalike}) {
    const QString deck = "deck " + ws;
    await(db().insert(db().slideDecks(), SlideDecksCompanion::insert(deck, "D", 1, {.workspaceId = ws})));
    // Slides and lyrics lines are inserted without a workspace of their own, so deleting them has
    // to go through their deck or document.
    await(db().insert(db().slides(), SlidesCompanion::insert("s " + ws, deck, 0, "S", 1.0, 0, "[]", 1)));
    await(db().insert(db().lyricsDocuments(), LyricsDocumentsCompanion::insert("doc " + ws, "T", 1, {.workspaceId = ws})));
    await(db().insert(db().lyricsLines(), {.docId = "doc " + ws, .lineOrder = qint64(0), .lineText = QStringLiteral("x")}));
    await(db().insert(db().mediaItems(), mediaIn("m", ws)));
    await(db().setRawAppSetting(workspaceSettingKey("macro.store", ws), QStringLiteral("{}")));
  }
  await(db().setRawAppSetting(QStringLiteral("macro.store"), QStringLiteral("{}")));
  // The SQL wildcards in the id must match only themselves.
  await(db().setRawAppSetting(QStringLiteral("workspace.church.abc.macro.store"), QStringLiteral("{}")));

  // The child's setting keys begin with the same "workspace.church.a_%." as those of the deleted
  // workspace, so that prefix alone cannot separate the two. The call is given the list of known
  // workspaces, the child among them.
  await(db().deleteWorkspace(QStringLiteral(" church.a_% "), {w, child, lookalike, QStringLiteral("org.default")}));
  EXPECT_EQ(column("SELECT id FROM slides ORDER BY id"), (QStringList{"s " + child, "s " + lookalike}));
  // One line remains for the child and one for the lookalike.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM lyrics_lines"), 2);
  EXPECT_EQ(column("SELECT workspace_id FROM media_items ORDER BY id"), (QStringList{child, lookalike}));
  EXPECT_EQ(column("SELECT key FROM app_settings WHERE key LIKE '%macro%' ORDER BY key"),
            (QStringList{"macro.store", "workspace.church.a_%.team.macro.store", "workspace.church.a_%x.macro.store",
                         "workspace.church.abc.macro.store"}));
}

TEST_F(DatabaseTest, TheComputerLibraryCannotBeDeleted) {
  await(db().insert(db().mediaItems(), mediaIn("m", QStringLiteral("org.default"))));
  // The padded id must be recognised as the computer library, yet the error has to report the
  // value exactly as it was passed, spaces included. An exception of another type is not caught
  // here and fails the test.
  try {
    await(db().deleteWorkspace(QStringLiteral("  org.default "), {}));
    ADD_FAILURE() << "not refused";
  } catch (const ArgumentError& e) {
    EXPECT_EQ(e.name(), "workspaceId");
    EXPECT_EQ(e.value(), "  org.default ");
    EXPECT_EQ(e.message(), "The computer library cannot be deleted");
  }
  // The refusal has to come before anything is deleted, so the media item is still there.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM media_items"), 1);

  await(db().setRawAppSetting(QStringLiteral("auth.session_fallback"), QStringLiteral("secret")));
  await(db().deleteLegacyAuthSessionFallback());
  // No value, as opposed to an empty one, shows that the setting itself is gone.
  EXPECT_FALSE(await(db().getRawAppSetting(QStringLiteral("auth.session_fallback"))).has_value());
}
