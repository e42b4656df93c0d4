// Scripture templates of a library: the classic deck made on demand, copies, renames, removal
// and the fallback when the active deck is gone.
#include "features/scripture/templates/scripture_templates.h"
#include "scripture_fixture.h"
#include "support/test_support.h"

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

class Templates : public BibleDatabaseTest {
 protected:
  void SetUp() override {
    container = containerFor(db(), u" org.default "_s);
    await(settings().loaded());
  }
  ScriptureTemplateActions& actions() { return *container->read(scriptureTemplateActionsProvider); }
  ScriptureSettingsController& settings() { return container->read(scriptureSettingsProvider.controller()); }
  std::optional<SlideDeck> deck(const QString& id) { return await(container->read(slidesRepositoryProvider)->getDeck(id)); }
  // The template in force once the stream has delivered it.
  ScriptureTemplate active() {
    ProviderSubscription keep = container->listen(activeScriptureTemplateProvider, [](const auto&) {});
    EXPECT_TRUE(waitUntil([&] { return container->read(activeScriptureTemplateProvider).hasValue(); }));
    return container->read(activeScriptureTemplateProvider).valueOr({});
  }

  std::unique_ptr<ProviderContainer> container;
  const QString classic = u"scripture_template_classic_org.default"_s;
};

}  // namespace

TEST(ScriptureTemplateIds, ClassicIdPerWorkspace) {
  EXPECT_EQ(classicTemplateDeckIdFor(std::nullopt), u"scripture_template_classic"_s);
  EXPECT_EQ(classicTemplateDeckIdFor(u"  "_s), u"scripture_template_classic"_s);
  EXPECT_EQ(classicTemplateDeckIdFor(u" org.default "_s), u"scripture_template_classic_org.default"_s);
}

TEST_F(Templates, ClassicDeckIsMadeWhenFirstNeeded) {
  EXPECT_EQ(container->read(scriptureTemplateIdsProvider), QStringList{classic});
  EXPECT_EQ(container->read(activeScriptureTemplateIdProvider), classic);
  EXPECT_FALSE(deck(classic));

  const ScriptureTemplate look = active();
  EXPECT_EQ(look.deckId, classic);
  EXPECT_EQ(look.slide.id, classic + u"_slide"_s);
  const std::optional<SlideDeck> made = deck(classic);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name, u"Classic"_s);
  ASSERT_EQ(made->slides.size(), 1);
  EXPECT_EQ(made->slides[0].elements, classicScriptureTemplateSlide().elements);
  // Template decks never show among the library's presentations.
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM presentations"_s), 0);
}

TEST_F(Templates, DuplicateRenameRemoveAndSetActive) {
  const QString first = await(actions().duplicate(classic));
  const QString second = await(actions().duplicate(classic));
  EXPECT_TRUE(first.startsWith(u"scripture_template_"_s));
  EXPECT_EQ(container->read(scriptureTemplateIdsProvider), (QStringList{classic, first, second}));
  EXPECT_EQ(container->read(activeScriptureTemplateIdProvider), second);
  EXPECT_EQ(deck(first)->name, u"Classic copy"_s);
  EXPECT_EQ(deck(second)->name, u"Classic copy"_s);

  // A copy of a user template keeps its slide's content and element ids.
  await(actions().rename(first, u"  Night  "_s));
  await(actions().rename(first, u"   "_s));
  await(actions().rename(u"scripture_template_gone"_s, u"Lost"_s));
  EXPECT_EQ(deck(first)->name, u"Night"_s);
  const QString third = await(actions().duplicate(first));
  const SlideDeck copy = *deck(third);
  EXPECT_EQ(copy.name, u"Night copy"_s);
  EXPECT_EQ(copy.slides[0].id, third + u"_slide"_s);
  EXPECT_EQ(copy.slides[0].elements, deck(first)->slides[0].elements);

  // Forgetting the active template brings the classic one back; its deck stays readable.
  EXPECT_EQ(container->read(activeScriptureTemplateIdProvider), third);
  EXPECT_TRUE(await(actions().remove(third)));
  EXPECT_EQ(container->read(activeScriptureTemplateIdProvider), classic);
  EXPECT_EQ(settings().state().settings.activeTemplateDeckId, std::nullopt);
  EXPECT_TRUE(deck(third));
  EXPECT_FALSE(await(actions().remove(third)));
  EXPECT_FALSE(await(actions().remove(classic)));
  EXPECT_EQ(container->read(scriptureTemplateIdsProvider), (QStringList{classic, first, second}));

  await(actions().setActive(first));
  EXPECT_EQ(active().deckId, first);
  await(actions().setActive(classic));
  EXPECT_EQ(settings().state().settings.activeTemplateDeckId, std::nullopt);
}

TEST_F(Templates, StoredListsAreReadLeniently) {
  // The classic id stored in the list is listed once, first; an unlisted active id, or one
  // whose deck is gone, leaves the classic look in force.
  await(settings().setTemplates({u"scripture_template_a"_s, classic}, u"scripture_template_b"_s));
  EXPECT_EQ(container->read(scriptureTemplateIdsProvider), (QStringList{classic, u"scripture_template_a"_s}));
  EXPECT_EQ(container->read(activeScriptureTemplateIdProvider), classic);

  await(settings().setTemplates({u"scripture_template_a"_s}, u"scripture_template_a"_s));
  EXPECT_EQ(container->read(activeScriptureTemplateIdProvider), u"scripture_template_a"_s);
  EXPECT_EQ(active().deckId, classic);

  // A template deck without slides gives the classic look under its own id.
  const SlideDeck empty{u"scripture_template_a"_s, u"Empty"_s, {}, 1, {}};
  await(container->read(slidesRepositoryProvider)->upsertDeck(empty));
  container->invalidate(activeScriptureTemplateProvider);
  const ScriptureTemplate look = active();
  EXPECT_EQ(look.deckId, u"scripture_template_a"_s);
  EXPECT_EQ(look.slide, classicScriptureTemplateSlide());
  EXPECT_EQ(settings().state().settings.activeTemplateDeckId, u"scripture_template_a"_s);
}
