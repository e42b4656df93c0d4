// Bible queries, the resolver, the translation inventory and the scripture settings on a
// database with the bundled King James Version installed.
#include "features/scripture/services/scripture_reference_resolver.h"
#include "features/scripture/state/scripture_translation_inventory.h"
#include "platform/async/errors.h"
#include "scripture_fixture.h"
#include "support/test_support.h"

#include <QHash>

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

// Reads the verse store through two doors: the database object for the raw count, and the
// repository for books, chapters and verses. The numbers are fixed facts of the King James text,
// so an import that stops partway fails on the first line.
TEST_F(Kjv, TheBundledTranslationIsInstalledWhole) {
  EXPECT_EQ(await(db_->countBibleVersesForVersion(u"KJV"_s)), 31102);
  const QStringList books = await(repository->getBibleBooks(u"KJV"_s));
  ASSERT_EQ(books.size(), 66);
  // Books must come back in catalogue order and spelling, compared index by index. The ASSERT on
  // the size above keeps books[i] in range.
  for (int i = 0; i < 66; ++i) EXPECT_EQ(books[i], ScriptureBookCatalog::instance().books()[std::size_t(i)].name);
  EXPECT_EQ(await(repository->getBibleChapters(u"KJV"_s, u"Psalm"_s)).size(), 150);
  EXPECT_EQ(await(repository->getBibleVersions()), QStringList{"KJV"});
  // Version names are matched by exact case. An unknown version or book gives an empty list, not
  // an error.
  EXPECT_TRUE(await(repository->getBibleBooks(u"kjv"_s)).isEmpty());
  EXPECT_TRUE(await(repository->getBibleChapters(u"KJV"_s, u"Tobit"_s)).isEmpty());
  // The end verse is only an upper bound here: asking for 1 to 999 gives the 36 verses that exist.
  // Rejecting an end that isn't stored is left to the resolver, which refuses John 3:16-99 further
  // down. A reversed range comes back empty and isn't swapped.
  EXPECT_EQ(await(repository->getBibleVerses(u"KJV"_s, u"John"_s, 3, 1, 999)).size(), 36u);
  EXPECT_TRUE(await(repository->getBibleVerses(u"KJV"_s, u"John"_s, 3, 18, 16)).empty());
  // Two libraries read the same device-wide verses.
  SqlProductionContentRepository other(db_, u"church.x"_s);
  EXPECT_EQ(await(other.getBibleBooks(u"KJV"_s)), books);
}

TEST_F(Kjv, RememberedBooksFollowChangesOfTheVerseTable) {
  // Asking before the import matters: it gives the repository an empty answer to remember, which
  // the import must then displace.
  EXPECT_TRUE(await(repository->getBibleBooks(u"Fresh"_s)).isEmpty());
  BibleTranslationImporter importer(db_);
  await(importer.importBundle(bundleOf(Json::array({translation("Fresh", Json::array({verseRow("Jude", 1, 1, "x")}))}))));
  EXPECT_EQ(await(repository->getBibleBooks(u"Fresh"_s)), QStringList{"Jude"});
  // The last argument names the table this raw statement changes. The read that follows must see
  // the deletion and not the remembered Jude.
  await(db_->execute(u"DELETE FROM bible_verses WHERE version = 'Fresh'"_s, {}, {u"bible_verses"_s}));
  EXPECT_TRUE(await(repository->getBibleBooks(u"Fresh"_s)).isEmpty());
  // The raw DELETE takes verse rows only, so the setting kept under the translation's lower-case
  // key is removed by hand. Otherwise it would stay behind in the database the tests share.
  await(db_->deleteAppSetting(u"bible.translation.fresh"_s));
}

TEST_F(Kjv, ResolvesPassagesWithTheirLabels) {
  const ScriptureResolveResult one = resolve("John 3:16");
  ASSERT_TRUE(one.isSuccess()) << one.message().toStdString();
  EXPECT_EQ(one.message(), "John 3:16");
  EXPECT_EQ(one.passage()->displayReferenceLabel(), "John 3:16");
  // Each verse is printed with its number, a full stop and a blank in front, even when the passage
  // is a single verse.
  EXPECT_EQ(one.passage()->verseText(),
            "16. For God so loved the world, that he gave his only begotten Son, that whosoever believeth in him "
            "should not perish, but have everlasting life.");

  const ScriptureResolveResult range = resolve("jn 3 16-18");
  ASSERT_TRUE(range.isSuccess());
  EXPECT_EQ(range.passage()->verses.size(), 3u);
  // Two labels exist for a range: referenceLabel joins the verses with a plain hyphen,
  // displayReferenceLabel with an en dash. Code that compares labels has to know which one it
  // holds.
  EXPECT_EQ(range.passage()->referenceLabel(), "John 3:16-18");
  EXPECT_EQ(range.passage()->displayReferenceLabel(), u"John 3:16\u201318"_s);
  EXPECT_TRUE(range.passage()->verseText().startsWith(u"16. For God"_s));
  // Verses are joined by line breaks with none at the end, so three verses contain two.
  EXPECT_EQ(range.passage()->verseText().count(u'\n'), 2);

  const ScriptureResolveResult chapter = resolve("John 3");
  ASSERT_TRUE(chapter.isSuccess());
  // A bare chapter is filled in to its real bounds, 1 to 36 for John 3. The final true marks it as
  // a whole chapter, and the label stays "John 3" instead of naming the verses.
  EXPECT_EQ(chapter.passage()->request, (ScriptureLookupRequest{"KJV", "John", 3, 1, 36, true}));
  EXPECT_EQ(chapter.message(), "John 3");

  // The literal is split after the en dash on purpose. A hex escape takes as many hex digits as
  // follow it, so an unsplit 7 would be read as part of \x93.
  const ScriptureResolveResult corinthians = resolve("1 Cor. 13:4\xE2\x80\x93" "7");
  ASSERT_TRUE(corinthians.isSuccess());
  EXPECT_EQ(corinthians.passage()->verses.size(), 4u);

  // A gap between the two ends is not checked; the stored spelling labels a success.
  const ScriptureResolveResult gap = resolve("Psalm 23:1-4", u"Old"_s);
  ASSERT_TRUE(gap.isSuccess());
  // Old stores verses 1, 2 and 4 of this psalm. Both ends of 1-4 are there, so it resolves with
  // three verses, while 2-3 fails in the next test because its end is missing.
  EXPECT_EQ(gap.passage()->verses.size(), 3u);
  EXPECT_EQ(gap.message(), "Psalms 23:1-4");
}

TEST_F(Kjv, SaysWhatIsMissing) {
  // The checks run in the order version, book, chapter, verse, and the first one to fail supplies
  // the sentence. A version that isn't installed is therefore reported as a missing book. The
  // chapter sentence uses the spelling the translation stores ("Psalms" in Old), whereas the verse
  // sentence keeps the catalogue's "Psalm".
  const std::tuple<const char*, QString, QString> cases[] = {
      {"John 3:16", u"  "_s, u"Select a Bible version."_s},
      {"John 3:16", u"NIV"_s, u"Book not found in NIV."_s},
      {"John 3:16", u"Old"_s, u"Book not found in Old."_s},
      {"Psalm 151", u"KJV"_s, u"Chapter 151 was not found in Psalm."_s},
      {"Psalm 24", u"Old"_s, u"Chapter 24 was not found in Psalms."_s},
      {"John 3:16-99", u"KJV"_s, u"Verse not found for John 3:16-99."_s},
      {"John 3:37", u"KJV"_s, u"Verse not found for John 3:37."_s},
      {"Ps 23:3", u"Old"_s, u"Verse not found for Psalm 23:3."_s},
      {"Ps 23:2-3", u"Old"_s, u"Verse not found for Psalm 23:2-3."_s},
  };
  for (const auto& [typed, version, message] : cases) {
    SCOPED_TRACE(typed);
    const ScriptureResolveResult result = resolve(typed, version);
    EXPECT_FALSE(result.passage().has_value());
    EXPECT_EQ(result.message(), message);
  }
}

TEST(ScriptureLookupRequest, EqualityCoversAllSixFields) {
  const ScriptureLookupRequest a{"KJV", "John", 3, 16, 18, false};
  ScriptureLookupRequest b = a;
  EXPECT_EQ(a, b);
  // Equal requests must hash alike, or a QHash keyed by them would miss entries it holds.
  EXPECT_EQ(qHash(a), qHash(b));
  // The flag alone separates two requests with the same verses, so a whole chapter isn't taken for
  // a range that happens to span it.
  b.wholeChapter = true;
  EXPECT_NE(a, b);
  EXPECT_EQ(formatScriptureReference(u"John"_s, 3, 16, 16, false, true), "John 3:16");
}

namespace {

// The inventory loads asynchronously, so this waits until loading is over before it takes the
// value. It returns a copy, and some callers use it just for the wait.
ScriptureTranslationInventory inventoryOf(ProviderContainer& c) {
  EXPECT_TRUE(waitUntil([&] { return !c.read(scriptureTranslationInventoryProvider).isLoading(); }));
  return *c.read(scriptureTranslationInventoryProvider).value();
}

// The one string fills both leading fields; the rest stays empty, false or zero, since the checks
// below depend on the name alone.
BibleTranslationInstall record(const char* version) { return {version, version, {}, false, false, 0, 0}; }

}  // namespace

TEST_F(Kjv, TheInventoryHidesTheSampleOnceARealTranslationIsIn) {
  auto container = containerFor(db_);
  const ScriptureTranslationInventory inventory = inventoryOf(*container);
  EXPECT_EQ(inventory.visibleVersions(), QStringList{"KJV"});
  // Hiding affects the visible list only: the sample is still reported as installed, and the count
  // below is 2 although one version is visible.
  EXPECT_TRUE(inventory.sampleInstall().has_value());
  EXPECT_TRUE(inventory.hasRealInstalledTranslations());
  EXPECT_TRUE(inventory.hidesSampleFallbackFromPrimaryList());
  EXPECT_FALSE(inventory.isSampleFallbackOnly());
  EXPECT_EQ(inventory.bundledPublicDomainCount(), 2);
  // A preferred name is trimmed before it is looked up. One that is hidden, like the sample here,
  // or absent gives way to a visible version. With no versions at all the answer is nullopt, even
  // for a named preference.
  EXPECT_EQ(inventory.resolvePreferredVersion(u"  KJV "_s), "KJV");
  EXPECT_EQ(inventory.resolvePreferredVersion(u"Tivro Sample"_s), "KJV");
  EXPECT_EQ(inventory.resolvePreferredVersion(std::nullopt), "KJV");
  EXPECT_EQ(ScriptureTranslationInventory{}.resolvePreferredVersion(u"KJV"_s), std::nullopt);

  // With the sample as the sole install there is nothing to prefer over it, so it stays visible.
  const ScriptureTranslationInventory sampleOnly{{record("Tivro Sample")}, {record("Tivro Sample")}};
  EXPECT_EQ(sampleOnly.visibleVersions(), QStringList{"Tivro Sample"});
  EXPECT_TRUE(sampleOnly.isSampleFallbackOnly());
  EXPECT_FALSE(sampleOnly.hidesSampleFallbackFromPrimaryList());
}

TEST_F(Kjv, TheEffectiveDefaultIsTheSavedOneWhenOffered) {
  auto container = containerFor(db_, u"church.eff"_s);
  await(container->read(scriptureSettingsProvider.controller()).setDefaultVersion(u"Tivro Sample"_s));
  // Called for its wait: the effective default is worked out from the inventory, which has to be
  // loaded before the next line reads it.
  inventoryOf(*container);
  EXPECT_EQ(container->read(effectiveScriptureDefaultVersionProvider), "KJV");
  await(container->read(scriptureSettingsProvider.controller()).setDefaultVersion(u" KJV "_s));
  EXPECT_EQ(container->read(effectiveScriptureDefaultVersionProvider), "KJV");
}

TEST_F(Kjv, ASaveRightAfterCreationLandsAfterTheLoad) {
  // Seeded before the container exists, so the load has a default version and a template list to
  // bring in.
  await(db_->setScriptureSettings({.defaultVersion = u"KJV"_s, .templateDeckIds = {u"t1"_s}}, u"church.a"_s));
  auto container = containerFor(db_, u"church.a"_s);
  // The controller is created and asked to save in one statement, before its load has answered.
  // The save must wait for the load: written first, it would lose the stored KJV default, or the
  // late load would put t1 back over t2 and t3.
  auto saving = container->read(scriptureSettingsProvider.controller()).setTemplates({u"t2"_s, u"t3"_s}, u"t3"_s);
  await(std::move(saving));
  const ScriptureSettings expected{u"KJV"_s, {u"t2"_s, u"t3"_s}, u"t3"_s};
  EXPECT_EQ(container->read(scriptureSettingsProvider).settings, expected);
  EXPECT_EQ(await(db_->getScriptureSettings(u"church.a"_s)).require(), expected);

  // A blank version clears the default. It is stored as an explicit null, as is the missing active
  // template, which the raw JSON below shows.
  await(container->read(scriptureSettingsProvider.controller()).setDefaultVersion(u"   "_s));
  await(container->read(scriptureSettingsProvider.controller()).setTemplates({u"t2"_s}, std::nullopt));
  const auto stored = Json::parse(await(db_->getRawAppSetting(u"workspace.church.a.scripture.settings"_s))->toStdString());
  EXPECT_EQ(stored, Json::parse(R"({"defaultVersion":null,"templateDeckIds":["t2"],"activeTemplateDeckId":null})"));
  // Another library has its own settings.
  EXPECT_EQ(await(db_->getScriptureSettings(u"church.b"_s)).require(), ScriptureSettings{});
}

TEST_F(Kjv, ASettingsLoadAnsweringAfterItsContainerWentTouchesNothing) {
  auto container = containerFor(db_, u"church.gone"_s);
  container->read(scriptureSettingsProvider.controller());  // starts the load
  container.reset();
  // A later read answers after the first one did.
  EXPECT_EQ(await(db_->getScriptureSettings(u"church.gone"_s)).require(), ScriptureSettings{});
  // Runs whatever the first answer left queued, so a continuation that touched the destroyed
  // container would show up here and not in a later test.
  test::drainEvents();
}

TEST_F(Kjv, ASaveWaitingOnALoadWhoseContainerWentEnds) {
  auto container = containerFor(db_, u"church.closed"_s);
  bool ended = false;
  bool cancelled = false;
  // The task is taken by value so that it lives in the coroutine's own frame. The captures don't:
  // they belong to the lambda object, so save and both flags must outlive the coroutine, which the
  // wait on ended guarantees when it succeeds.
  auto save = [&](QCoro::Task<> saving) -> QCoro::Task<> {
    try {
      co_await std::move(saving);
    } catch (const OperationCancelled&) {
      cancelled = true;
    }
    ended = true;
  };
  // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
  // the save is already waiting on the load when the container goes.
  save(container->read(scriptureSettingsProvider.controller()).setTemplates({u"t9"_s}, u"t9"_s));
  container.reset();  // the window went away while the load was reading
  EXPECT_TRUE(waitUntil([&] { return ended; }));
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(await(db_->getScriptureSettings(u"church.closed"_s)).require(), ScriptureSettings{});
}

TEST(ScriptureSettings, ReadsStoredJsonLeniently) {
  using Json = nlohmann::ordered_json;
  const auto read = [](const char* text) { return ScriptureSettings::fromJson(Json::parse(text)).value(); };
  // Entries are trimmed, and the empty string and the number 3 are dropped from the list. A blank
  // active template reads as none.
  EXPECT_EQ(read(R"({"templateDeckIds":[" a ","",3,"b"],"defaultVersion":" KJV ","activeTemplateDeckId":"  "})"),
            (ScriptureSettings{u"KJV"_s, {u"a"_s, u"b"_s}, std::nullopt}));
  // A list of the wrong type becomes empty, yet a numeric default version is kept as the text "3".
  EXPECT_EQ(read(R"({"templateDeckIds":"a","defaultVersion":3})"), (ScriptureSettings{u"3"_s, {}, std::nullopt}));
  EXPECT_EQ(read("{}"), ScriptureSettings{});
  const ScriptureSettings s{u"KJV"_s, {}, u"t"_s};
  // The clear flag wins over a value given in the same call.
  EXPECT_EQ(s.copyWith({.defaultVersion = u"X"_s, .clearDefaultVersion = true}).defaultVersion, std::nullopt);
  EXPECT_EQ(s.copyWith({.clearActiveTemplate = true}).activeTemplateDeckId, std::nullopt);
}

TEST(ScriptureSettingsController, WithoutADatabasePublishesAndStoresNothing) {
  ProviderContainer container;
  auto& controller = container.read(scriptureSettingsProvider.controller());
  // The container has no overrides, hence no database. The save must still finish, and the trimmed
  // value must reach the published state.
  await(controller.setDefaultVersion(u" KJV "_s));
  EXPECT_EQ(container.read(scriptureSettingsProvider).settings.defaultVersion, "KJV");
}
