// The library registry in the settings, the workspace ids and the switch rules.
#include "features/library_scope/data/library_registry_store.h"
#include "platform/async/errors.h"
#include "platform/async/fake_time.h"
#include "support/task_wait.h"

#include <gtest/gtest.h>

using namespace tivro;
using namespace tivro::test;
using Json = nlohmann::ordered_json;

namespace {

// Builds a church record whose workspace id is "church." plus the organization id. Changing `at`
// alone gives a second version of the same record, which the upsert test uses.
LibraryRecord church(const QString& org, qint64 at = 5) {
  return {"church." + org, LibraryKind::church, org, "Church " + org, at};
}

// Gives each test a fresh in-memory settings store that the registry store shares, so a test can
// plant raw text and read back exactly what was written.
class RegistryTest : public ::testing::Test {
 protected:
  // Writes past the registry store, which lets tests plant text the store itself would not
  // produce.
  void put(const QString& key, const QString& value) { await(settings->setRawAppSetting(key, value)); }
  std::optional<QString> stored(const QString& key) const { return settings->value(key); }
  QStringList ids() {
    QStringList out;
    for (const LibraryRecord& r : await(store.list())) out << r.workspaceId;
    return out;
  }

  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(1000);
  std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
  // Has to stay below clock and settings: members are initialized in declaration order, and this
  // one is built from both.
  LibraryRegistryStore store{settings, clock};
};

}  // namespace

TEST_F(RegistryTest, AnEmptySettingsTableGetsTheComputerLibrary) {
  // Reading has a side effect here: with no registry stored, list() writes the computer record,
  // stamped with the fake clock's 1000.
  EXPECT_EQ(await(store.list()), (QList<LibraryRecord>{{"org.default", LibraryKind::computer, std::nullopt, "This computer", 1000}}));
  // Compares the stored text itself, so key order and the explicit null for a missing organization
  // are part of the format.
  EXPECT_EQ(stored(kLibrariesRegistryKey),
            R"([{"workspaceId":"org.default","kind":"computer","organizationId":null,"label":"This computer","createdAtEpochMs":1000}])");
  EXPECT_EQ(await(store.activeWorkspaceId()), "org.default");
}

TEST_F(RegistryTest, AnUnreadableRegistryIsReadAsEmptyAndLeftAsItIs) {
  // The first text is valid JSON but an object instead of an array; the second doesn't parse at
  // all. In both cases the computer library is supplied in memory only, unlike the empty store
  // above, where it is written.
  for (const QString& text : {QStringLiteral(R"({"workspaceId":"church.a"})"), QStringLiteral("not json")}) {
    put(kLibrariesRegistryKey, text);
    EXPECT_EQ(ids(), QStringList{"org.default"});
    EXPECT_EQ(stored(kLibrariesRegistryKey), text);
  }
  // The next change writes the list it then holds.
  await(store.upsert(church("a")));
  EXPECT_EQ(ids(), (QStringList{"org.default", "church.a"}));
}

TEST_F(RegistryTest, RecordsAreReadTolerantlyAndTheComputerComesFirst) {
  // The 12.5 is not a whole number, so the time becomes 0. The second church.a is dropped in
  // favour of the first, and entries with an empty or absent workspaceId are skipped. An empty
  // organizationId reads as none. Without a "kind", org.default becomes computer and church.a
  // becomes church, but the kind given for church.b wins over its prefix.
  const QString text = QStringLiteral(
      R"([{"workspaceId":"church.a","label":"A","createdAtEpochMs":12.5},)"
      R"({"workspaceId":"church.a","label":"Duplicate"},{"workspaceId":"","label":"x"},{"label":"x"},)"
      R"({"workspaceId":"org.default","label":"Mine","organizationId":""},)"
      R"({"workspaceId":"church.b","kind":"computer","label":"B","organizationId":"b","createdAtEpochMs":7}])");
  put(kLibrariesRegistryKey, text);
  const QList<LibraryRecord> records = await(store.list());
  EXPECT_EQ(records, (QList<LibraryRecord>{{"org.default", LibraryKind::computer, std::nullopt, "Mine", 0},
                                            {"church.a", LibraryKind::church, std::nullopt, "A", 0},
                                            {"church.b", LibraryKind::computer, "b", "B", 7}}));
  EXPECT_EQ(stored(kLibrariesRegistryKey), text);  // moved to the front without a rewrite
  // Duplicates and entries without an id are dropped here too, but the order is the stored one,
  // without the computer library being moved to the front.
  EXPECT_EQ(await(store.storedWorkspaceIds()), (QStringList{"church.a", "org.default", "church.b"}));
}

TEST_F(RegistryTest, ActiveIdsRemovalAndUpsert) {
  await(store.upsert(church("a")));
  // The padding is trimmed when the active id is read.
  put(kLibrariesActiveKey, " church.a ");
  EXPECT_EQ(await(store.activeWorkspaceId()), "church.a");
  put(kLibrariesActiveKey, "church.unknown");
  EXPECT_EQ(await(store.activeWorkspaceId()), "org.default");
  // setActive stores the id without checking it against the registry. The check sits in
  // activeWorkspaceId, which falls back to org.default for an id that has no record.
  await(store.setActive("church.unknown"));
  EXPECT_EQ(stored(kLibrariesActiveKey), "church.unknown");
  await(store.setActive("church.a"));
  // Same workspace id, so the record is replaced and not added: its time goes from 5 to 9.
  await(store.upsert(church("a", 9)));
  EXPECT_EQ(await(store.list()).last().createdAtEpochMs, 9);

  // The computer library can't be removed; it is still listed first afterwards.
  await(store.remove("org.default"));
  EXPECT_EQ(ids(), (QStringList{"org.default", "church.a"}));
  await(store.remove("church.a"));
  EXPECT_EQ(ids(), QStringList{"org.default"});
  // Removing the active library also resets the stored active id, so it doesn't go on naming a
  // library that is gone.
  EXPECT_EQ(stored(kLibrariesActiveKey), "org.default");
}

TEST_F(RegistryTest, PendingSwitchesReadOnlyWhenWellFormed) {
  // Pairs the stored text with the switch it should read as; nullopt means the text counts as no
  // pending switch.
  struct Case {
    const char* json;
    std::optional<LibrarySwitch> expected;
  };
  // A missing label falls back to the organization id, as "a.b" shows. A church switch without an
  // organization, or with an invalid one such as "a..b", is dropped, as are unknown targets and
  // text that isn't a JSON object.
  for (const Case& c : {Case{R"({"to":"computer"})", LibrarySwitch::computer()},
                        Case{R"({"to":"church","organizationId":"a.b"})", LibrarySwitch::church("a.b", "a.b")},
                        Case{R"({"to":"church","organizationId":"a","label":"A"})", LibrarySwitch::church("a", "A")},
                        Case{R"({"to":"church","organizationId":"a..b"})", std::nullopt},
                        Case{R"({"to":"church"})", std::nullopt}, Case{R"({"to":"moon"})", std::nullopt},
                        Case{"[1]", std::nullopt}, Case{"{oops", std::nullopt}, Case{"", std::nullopt}}) {
    put(kLibrariesPendingKey, QString::fromUtf8(c.json));
    EXPECT_EQ(await(store.pendingSwitch()), c.expected) << c.json;
  }
  await(store.setPendingSwitch(LibrarySwitch::church("a", "A")));
  EXPECT_EQ(stored(kLibrariesPendingKey), R"({"to":"church","organizationId":"a","label":"A"})");
  // Clearing removes the key altogether instead of storing an empty value.
  await(store.setPendingSwitch(std::nullopt));
  EXPECT_EQ(stored(kLibrariesPendingKey), std::nullopt);
}

TEST_F(RegistryTest, ApplyingAPendingSwitchActivatesAndClearsIt) {
  // Linking the computer library to "p" matters: if it were unlinked, the switch to "o" would stay
  // in org.default and no church record would be created.
  await(store.upsert(LibraryRecord{"org.default", LibraryKind::computer, "p", "This computer", 1}));
  await(store.setPendingSwitch(LibrarySwitch::church("o", "Org")));
  await(store.applyPendingSwitch());
  EXPECT_EQ(await(store.activeWorkspaceId()), "church.o");
  // The new record takes its time from the clock, hence 1000.
  EXPECT_EQ(await(store.list()).last(), (LibraryRecord{"church.o", LibraryKind::church, "o", "Org", 1000}));
  EXPECT_EQ(stored(kLibrariesPendingKey), std::nullopt);
}

TEST(LibraryIds, OrganizationIdRules) {
  for (const char* valid : {"a", "A-b_9", "a.b", "x.y-z.0"}) EXPECT_TRUE(isValidOrganizationId(valid)) << valid;
  // Dots may only stand between other characters. "a\n" is listed because a pattern ending in $
  // can accept a trailing newline, and "ä" is decoded as UTF-8 so that it arrives as one letter
  // outside ASCII.
  for (const char* invalid : {"", ".a", "a.", "a..b", "a b", "ä", "a\n", "a/b"})
    EXPECT_FALSE(isValidOrganizationId(QString::fromUtf8(invalid))) << invalid;
  EXPECT_EQ(churchWorkspaceId("a.b"), "church.a.b");
  try {
    // The id is checked before the workspace id is built, and the error carries both the parameter
    // name and the rejected value.
    churchWorkspaceId("a..b");
    ADD_FAILURE() << "no error";
  } catch (const ArgumentError& e) {
    EXPECT_EQ(e.name(), "organizationId");
    EXPECT_STREQ(e.what(), "Not an organization id");
    EXPECT_EQ(e.value(), "a..b");
  }
}

TEST(LibraryIds, ResolvingASwitchAgainstTheRegistry) {
  // Each result below holds the record to add, if any, and the workspace id to activate. The
  // computer library serves an organization when it is unlinked or linked to that same one; linked
  // to another, it is passed over.
  const LibraryRecord unlinked{"org.default", LibraryKind::computer, std::nullopt, "This computer", 0};
  const LibraryRecord linkedToP = unlinked.copyWith(QStringLiteral("p"));
  const auto toO = LibrarySwitch::church("o", "Org");
  EXPECT_EQ(resolveLibrarySwitch({unlinked}, LibrarySwitch::computer(), 1), (ResolvedLibrarySwitch{std::nullopt, "org.default"}));
  EXPECT_EQ(resolveLibrarySwitch({unlinked}, toO, 1), (ResolvedLibrarySwitch{std::nullopt, "org.default"}));
  EXPECT_EQ(resolveLibrarySwitch({unlinked.copyWith(QStringLiteral("o"))}, toO, 1),
            (ResolvedLibrarySwitch{std::nullopt, "org.default"}));
  // The computer library belongs to "p", so "o" gets a new record stamped with the time passed in,
  // 1.
  EXPECT_EQ(resolveLibrarySwitch({linkedToP}, toO, 1),
            (ResolvedLibrarySwitch{LibraryRecord{"church.o", LibraryKind::church, "o", "Org", 1}, "church.o"}));
  // An existing church record is reused, so there is nothing to add.
  EXPECT_EQ(resolveLibrarySwitch({linkedToP, church("o")}, toO, 1), (ResolvedLibrarySwitch{std::nullopt, "church.o"}));
  EXPECT_THROW(resolveLibrarySwitch({}, LibrarySwitch::church("bad id", ""), 1), ArgumentError);
}
