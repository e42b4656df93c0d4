// Template rules and the template actions over a real repository.
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/slides/models/slide_templates.h"
#include "features/slides/state/slide_template_actions.h"
#include "support/task_wait.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivro;
using namespace tivro::test;

namespace {

// The box is left without a templateBoxId, so any link seen later was made by applySlideTemplate.
// Only x can vary; the other three rect values are fixed.
SlideElement textBox(const QString& id, const QString& text, double x = 0.1) {
  TextSlideElement box;
  box.id = id;
  box.text = text;
  box.rect = {x, 0.1, 0.5, 0.2};
  return box;
}

SlideElement logo(const QString& id) {
  ImageSlideElement image;
  image.id = id;
  image.filePath = "/logo.png";
  return image;
}

// Builds the same look on every call, so tests can pass separate calls to applySlideTemplate and
// slideFollowsTemplate and still compare like with like. A random or changing value in here would
// break those checks.
Slide templateSlide() {
  Slide t = blankSlideTemplate("Look", "tslide");
  t.background.colorValue = 0xFF112233;
  // The dereference relies on blankSlideTemplate putting a text element first. The box is edited
  // as a copy and goes back into the slide when the element list is replaced below.
  TextSlideElement box = *t.elements.first().as<TextSlideElement>();
  box.fontSize = 90;
  // The logo stands ahead of the text box, and this order carries over to slides: the applied list
  // starts with the logo's copy.
  t.elements = {logo("logo"), SlideElement(box)};
  return t;
}

// Keeps list order, so comparing the result checks the order of elements as well as which ones are
// present.
QStringList elementIds(const Slide& s) {
  QStringList out;
  for (const SlideElement& e : s.elements) out << e.id();
  return out;
}

}  // namespace

TEST(SlideTemplates, ApplyingRestylesLinkedBoxesAndKeepsTheRest) {
  Slide slide = Slide::create("S", 0);
  // The id is fixed because the copied logo takes its own id from it: template element "logo" on
  // slide "s1" becomes "tpl_logo_s1".
  slide.id = "s1";
  slide.elements = {textBox("one", "Hello"), textBox("two", "World")};
  // The template has one text box and the slide has two. Box "one" is linked and restyled to size
  // 90 with its text kept, while "two" finds no partner and must come through equal in every
  // compared field.
  const Slide applied = applySlideTemplate(slide, templateSlide(), "slide_template_a");
  EXPECT_EQ(elementIds(applied), (QStringList{"tpl_logo_s1", "one", "two"}));
  // Points into applied, which is const and lives to the end of the test, so the pointer is still
  // good when the retexted copy is made from it.
  const auto* first = applied.elements[1].as<TextSlideElement>();
  EXPECT_EQ(first->text, "Hello");
  EXPECT_EQ(first->fontSize, 90);
  EXPECT_EQ(first->templateBoxId, "template_text");
  EXPECT_EQ(applied.elements[2], slide.elements[1]);
  EXPECT_EQ(applied.background.colorValue, 0xFF112233);
  EXPECT_EQ(applied.templateId, "slide_template_a");

  // Idempotent, and the result follows its template until a linked box is moved.
  EXPECT_TRUE(sameTemplateLook(applySlideTemplate(applied, templateSlide(), "slide_template_a"), applied));
  EXPECT_TRUE(slideFollowsTemplate(applied, templateSlide()));
  // Text belongs to the slide and not to the look, so changing it does not end the following. The
  // rect of a linked box is part of the look, as the moved copy shows.
  Slide retexted = applied;
  retexted.elements[1] = SlideElement(first->copyWith({.text = "Changed"}));
  EXPECT_TRUE(slideFollowsTemplate(retexted, templateSlide()));
  Slide moved = applied;
  moved.elements[1] = applied.elements[1].withRect({0.5, 0.5, 0.2, 0.2});
  EXPECT_FALSE(slideFollowsTemplate(moved, templateSlide()));

  // A second template box with no slide box to link does not appear.
  Slide two = templateSlide();
  // The template now holds the logo and two text boxes against a single slide box. "only" pairs
  // with the first text box, and "second" is left out instead of being added as a new element.
  two.elements << textBox("second", "T2");
  Slide single = slide;
  single.elements = {textBox("only", "x")};
  EXPECT_EQ(elementIds(applySlideTemplate(single, two, "slide_template_a")), (QStringList{"tpl_logo_s1", "only"}));
}

TEST(SlideTemplates, CopiesKeepFollowing) {
  // The last argument is a zero-based position: 3 gives the name "Item 4".
  const Slide fromTemplate = slideFromTemplate(templateSlide(), "slide_template_a", std::nullopt, 3);
  EXPECT_EQ(fromTemplate.name, "Item 4");
  EXPECT_TRUE(slideFollowsTemplate(fromTemplate, templateSlide()));
  // The copied slide gets a new id but must still be recognised as following, so following cannot
  // hinge on the slide keeping its id.
  const SlideDeck copy = copyDeck({"d", "Deck", {fromTemplate}, 1, QStringLiteral("slide_template_a")}, "d2", "Deck 2");
  ASSERT_EQ(copy.slides.size(), 1);
  EXPECT_NE(copy.slides[0].id, fromTemplate.id);
  EXPECT_EQ(copy.templateId, "slide_template_a");
  EXPECT_TRUE(slideFollowsTemplate(copy.slides[0], templateSlide()));
}

class TemplateActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = TivroDatabase::openAtPath(dir.filePath("tivro.db"), [] {});
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        appDatabaseProvider.overrideWithValue(db), appSettingsStoreProvider.overrideWithValue(settings)});
    // A failed ASSERT here ends the set-up, and the test body is then skipped, so no test runs
    // against a workspace that is not ready.
    ASSERT_TRUE(waitUntil([&] { return container->read(currentWorkspaceScopeProvider).isReady; }));
    await(container->read(presentationSettingsProvider.controller()).loaded());
  }
  SlideTemplateActions& actions() { return *container->read(slideTemplateActionsProvider); }
  SlidesRepository& slides() { return *container->read(slidesRepositoryProvider); }

  // Members are destroyed in reverse order: the container goes first, then the settings and the
  // database handle, and the directory holding the database file last. Keep dir at the top.
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
  std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(TemplateActionsTest, ListOrderDuplicateAndDelete) {
  const QString a = await(actions().create("A"));
  const QString b = await(actions().create("B"));
  const QString c = await(actions().create("C"));
  EXPECT_TRUE(a.startsWith("slide_template_"));
  // A duplicate is placed right behind its source and not at the end: a, b, c becomes a, b, copy,
  // c.
  const QString copy = await(actions().duplicate(b));
  EXPECT_EQ(container->read(slideTemplateIdsProvider), (QStringList{a, b, copy, c}));
  EXPECT_EQ(await(slides().getDeck(copy))->name, "B copy");
  EXPECT_TRUE(settings->value("workspace.org.default.presentation.settings")->contains(copy));
  // Template decks can be read through getDeck, yet they add no rows to the presentations table.
  EXPECT_EQ(await(db->select("SELECT COUNT(*) FROM presentations")).value(0, 0).integer(), 0);

  await(actions().deleteTemplate(b));
  EXPECT_EQ(container->read(slideTemplateIdsProvider), (QStringList{a, copy, c}));
  // After a delete getDeck still returns a deck, but one without slides. Code that needs to know
  // whether a template exists has to look at the slides.
  EXPECT_TRUE(await(slides().getDeck(b))->slides.isEmpty());
}

TEST_F(TemplateActionsTest, EditsReachOnlyFollowingSlides) {
  const QString t = await(actions().create("Look"));
  // Taken before any edit, because syncTemplateEdit receives the look before and after the change.
  const Slide oldTemplate = await(slides().getDeck(t))->slides.first();
  Slide follower = Slide::create("F", 0);
  follower.id = "follower";
  Slide leaver = Slide::create("L", 1);
  leaver.id = "leaver";
  await(slides().upsertDeck({"deck", "Deck", {follower, leaver}, 1, std::nullopt}));
  await(actions().applyToAll("deck", t));
  Slide left = *await(slides().getSlide("leaver"));
  // Moving a linked box is what makes this slide stop following; the move is then stored, since
  // the sync below is given only the template's id and slides.
  left.elements[0] = left.elements[0].withRect({0.7, 0.7, 0.1, 0.1});
  await(slides().updateSlide("deck", left));

  // A template edit that keeps the look changes nobody.
  await(actions().syncTemplateEdit(oldTemplate.copyWith({.name = "Renamed"}), oldTemplate, t));
  // updatedAt is copied from the stored slide, so the comparison covers the other fields and
  // ignores a new time stamp from the earlier update.
  EXPECT_EQ(*await(slides().getSlide("leaver")), left.copyWith({.updatedAt = await(slides().getSlide("leaver"))->updatedAt}));

  Slide newTemplate = oldTemplate;
  newTemplate.background.colorValue = 0xFF00FF00;
  await(actions().syncTemplateEdit(newTemplate, oldTemplate, t));
  EXPECT_EQ(await(slides().getSlide("follower"))->background.colorValue, 0xFF00FF00);
  EXPECT_NE(await(slides().getSlide("leaver"))->background.colorValue, 0xFF00FF00);

  // Reset brings the leaver back; new slides of the deck follow the template in use.
  await(slides().upsertDeck({t, "Look", {newTemplate}, 1, std::nullopt}));
  await(actions().reset("deck", "leaver"));
  EXPECT_TRUE(slideFollowsTemplate(*await(slides().getSlide("leaver")), newTemplate));
  await(actions().useForNewSlides("deck", t));
  EXPECT_EQ(await(slides().createSlide("deck")).templateId, t);
}
