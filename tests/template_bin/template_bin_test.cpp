// The template bin over a real database: what the strip shows for the open deck, and what its
// tiles, menu and dialogs store.
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "features/account/state/current_workspace_scope.h"
#include "features/content/models/content_ids.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "features/slides/state/slide_template_actions.h"
#include "features/media_library/ui/za4_media_bin.h"
#include "ui/za4/za4_segmented.h"
#include "features/template_bin/ui/template_strip.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_theme.h"

using namespace tivro;
using namespace tivro::test;

namespace {

// The fixed id lets a test select the slide and read it back from the database by name.
Slide slideNamed(const QString& id, const QString& name, int order) {
  Slide s = Slide::create(name, order);
  s.id = id;
  return s;
}

// Gives each test its own database file, settings in memory, a provider container over both, and a
// window to hold the widgets. Tests act through controllers, the strip or mouse clicks, and then
// wait, because stored changes reach the providers and widgets later through the event loop.
class TemplateBinTest : public ::testing::Test {
 protected:
  // The workspace must be ready and the settings loaded before a test stores or opens anything. A
  // failed ASSERT here keeps the test body from running.
  void SetUp() override {
    db_ = TivroDatabase::openAtPath(dir_.filePath(QStringLiteral("tivro.db")), [] {});
    container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
        appDatabaseProvider.overrideWithValue(db_), appSettingsStoreProvider.overrideWithValue(settings_)});
    ASSERT_TRUE(waitUntil([&] { return container_->read(currentWorkspaceScopeProvider).isReady; }));
    await(container_->read(presentationSettingsProvider.controller()).loaded());
    // Held in subs_ for the whole test, so the target has a listener even in tests that show no
    // strip.
    subs_.push_back(container_->listen(za4TemplateTargetProvider, [](const auto&) {}));
    window_.resize(900, 300);
    za4ApplyTheme(&window_, buildZa4ThemeData(Za4Appearance::light, false, 1.0));
  }
  // strip_ is null in tests that never called showStrip, and deleting null does nothing.
  void TearDown() override {
    // Dialogs still open go with the window, before the container.
    delete strip_;
  }
  SlideTemplateActions& actions() { return *container_->read(slideTemplateActionsProvider); }
  SlidesRepository& slides() { return *container_->read(slidesRepositoryProvider); }
  std::optional<Za4TemplateTarget> target() { return container_->read(za4TemplateTargetProvider); }

  // Stores the deck and opens it as the presentation.
  void openDeck(const QString& deckId, QList<Slide> deckSlides, std::optional<QString> templateId = {}) {
    // The deck is stored before it is opened, so opening finds it in the database. Its id serves
    // as its name too. An existing deck with that id is written over, which one test uses to
    // replace a template's slides.
    await(slides().upsertDeck({deckId, deckId, std::move(deckSlides), 1, templateId}));
    container_->read(serviceWorkflowProvider.controller())
        .openPresentation(std::nullopt, std::nullopt,
                          PresentationRef{.id = deckId, .deckId = deckId, .kind = PresentationKind::presentation});
  }
  // Sets the selection in the runtime state, without any widget.
  void select(const QString& slideId) { container_->read(presentationRuntimeProvider.controller()).selectSlide(slideId); }
  // Meant as a wait's condition: it lets pending events run before it looks, and stays false while
  // no deck or another deck is the target.
  bool targetIs(const QString& deckId) {
    drainEvents();
    return target() && target()->deckId == deckId;
  }
  // The strip is a child of window_ and is also kept in strip_ for settle(), names() and TearDown.
  // Call it once per test, after which the strip has been rebuilt and can be inspected.
  Za4TemplateStrip* showStrip() {
    strip_ = new Za4TemplateStrip(*container_, &window_);
    strip_->resize(900, 160);
    window_.show();
    settle();
    return strip_;
  }
  // Handling one event can post another, so the queue is drained several times before the strip is
  // rebuilt from the current state. The last drain clears what the rebuild itself posted or marked
  // for deletion. Works without a strip too, as the first call may come before there is one.
  void settle() {
    for (int i = 0; i < 3; ++i) drainEvents();
    if (strip_) strip_->rebuildNow();
    drainEvents();
  }
  // The names come from the decks the tiles were given, in the order shown, so a comparison checks
  // content and order at once. Needs showStrip first.
  QStringList names() {
    QStringList out;
    for (const QString& id : strip_->shownTemplateIds()) out << strip_->tile(id)->inputs().deck.name;
    return out;
  }
  // The dialog on top of the window, once it is open.
  QWidget* topDialog() {
    // Stays null if no dialog opens in time, so callers check the result before using it.
    QWidget* found = nullptr;
    waitUntil([&] {
      drainEvents();
      const auto routes = Za4Route::openRoutes(&window_);
      // The last open route is the topmost one. A dialog that is still closing would be found as
      // well, so tests wait for the list to empty before they open the next one.
      found = routes.isEmpty() ? nullptr : routes.last();
      return found != nullptr;
    });
    return found;
  }
  // Types the name and clicks the confirm button, as a user would. An ASSERT that fails here
  // leaves only this helper, not the test that called it.
  void answerName(const QString& text) {
    QWidget* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("za4-name-field"));
    ASSERT_NE(field, nullptr);
    field->setText(text);
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("za4-name-confirm")), Qt::LeftButton);
  }

  // Members are destroyed from the last to the first: the window with its widgets, then the
  // subscriptions, the container, the database and at last its folder. Each goes before the things
  // it uses, so keep this order when adding a member.
  QTemporaryDir dir_;
  std::shared_ptr<TivroDatabase> db_;
  std::shared_ptr<InMemorySettingsStore> settings_ = std::make_shared<InMemorySettingsStore>();
  std::unique_ptr<ProviderContainer> container_;
  std::vector<ProviderSubscription> subs_;
  QWidget window_;
  // Owned by window_ as its parent, but TearDown deletes it earlier.
  Za4TemplateStrip* strip_ = nullptr;
};

}  // namespace

TEST(TemplateBinRules, FilterLabelsAndHeaderFit) {
  // The filter text is trimmed and case doesn't matter. Text of nothing but spaces lets every name
  // pass.
  EXPECT_TRUE(templatePassesFilter("Verse layout", templateFilterText("  VERSE ")));
  EXPECT_FALSE(templatePassesFilter("Lower third", templateFilterText("verse")));
  EXPECT_TRUE(templatePassesFilter("Anything", templateFilterText("   ")));

  EXPECT_EQ(applyToAllLabel(1), "Apply to the slide");
  EXPECT_EQ(applyToAllLabel(5), "Apply to all 5 slides");
  // The flag of the tooltip tells whether a slide is selected, while that of the spoken label
  // tells whether the open deck uses the template.
  EXPECT_EQ(templateTileTooltip("Verse", true), "Verse · double-click to apply to the selected slide");
  EXPECT_EQ(templateTileTooltip("Verse", false), "Verse · select a slide, then double-click to apply");
  EXPECT_EQ(templateTileSpokenLabel("Verse", true), "Verse, slide template, used by this presentation");
  EXPECT_EQ(templateTileSpokenLabel("Verse", false), "Verse, slide template");

  // Icon-only below 300 px; the field gets the room less 60 (compact) or 140, at most 160.
  struct Case {
    double space;
    TemplateBinHeaderFit fit;
  };
  // The cases sit on both sides of the limits. At 300 the field gets 300 - 140 = 160, and at 299
  // the compact form would leave 239, cut to 160. At 200 it gets 200 - 60 = 140, and at 40 the
  // result would be -20, so it is 0.
  for (const Case& c : {Case{440, {false, 160}}, Case{300, {false, 160}}, Case{299, {true, 160}},
                        Case{200, {true, 140}}, Case{40, {true, 0}}})
    EXPECT_EQ(templateBinHeaderFit(c.space), c.fit) << c.space;
}

TEST(TemplateBinRules, MenuFollowsTheSelectionAndSlideCount) {
  // Turns the menu into plain strings, so labels, order, separators and disabled entries can be
  // compared in one go. An entry that isn't an action becomes a dash.
  const auto labelsAndStates = [](const Za4TemplateTarget& t, bool canChange = true) {
    QStringList out;
    for (const auto& e : templateMenuEntries(t, canChange))
      if (const auto* a = std::get_if<TivroContextMenuAction<TemplateAction>>(&e))
        out << a->label + (a->enabled ? "" : " (off)");
      else
        out << "—";
    return out;
  };
  // With no slides neither apply entry has anything to work on, yet the rest of the menu stays
  // usable.
  Za4TemplateTarget empty{.deckId = "d"};
  EXPECT_EQ(labelsAndStates(empty), (QStringList{"Apply to selected slide (off)", "Apply to all 0 slides (off)",
                                                 "Use for new slides in this presentation", "—", "Edit template…",
                                                 "Duplicate", "Rename…", "—", "Delete…"}));
  Za4TemplateTarget one{.deckId = "d", .slides = {slideNamed("a", "A", 0)}, .selectedSlideId = "a"};
  // Only the first two entries depend on slides and selection, so the later checks look at those
  // alone.
  EXPECT_EQ(labelsAndStates(one).mid(0, 2), (QStringList{"Apply to selected slide", "Apply to the slide"}));
  // Over a library that can't be changed only opening the template can be chosen.
  EXPECT_EQ(labelsAndStates(one, false),
            (QStringList{"Apply to selected slide (off)", "Apply to the slide (off)",
                         "Use for new slides in this presentation (off)", "—", "Edit template…", "Duplicate (off)",
                         "Rename… (off)", "—", "Delete… (off)"}));
  Za4TemplateTarget five{.deckId = "d", .selectedSlideId = "elsewhere"};
  // The slides get the ids "0" to "4", so the selected id "elsewhere" matches none of them.
  for (int i = 0; i < 5; ++i) five.slides << slideNamed(QString::number(i), "S", i);
  // A slide selected in another deck is no selection.
  EXPECT_EQ(labelsAndStates(five).mid(0, 2), (QStringList{"Apply to selected slide (off)", "Apply to all 5 slides"}));
}

TEST_F(TemplateBinTest, TargetIsTheOpenListedDeckWithItsSelection) {
  // No deck has been opened yet, so there is no target.
  EXPECT_FALSE(target());
  openDeck("deck", {slideNamed("s1", "Welcome", 0), slideNamed("s2", "Verse", 1)}, QStringLiteral("slide_template_x"));
  // The target follows the opened deck only after events have run, so each change is waited for
  // before its fields are read.
  ASSERT_TRUE(waitUntil([&] { return targetIs("deck"); }));
  EXPECT_EQ(target()->templateId, "slide_template_x");
  // Opening a deck selects no slide by itself.
  EXPECT_FALSE(target()->selectedSlide());
  select("s2");
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return target()->selectedSlide().has_value(); }));
  EXPECT_EQ(target()->selectedSlide()->name, "Verse");

  // Neither the scripture deck nor a template deck opened for editing is a target.
  const QString templateId = await(actions().create("Look"));
  for (const QString& unlisted : {kTransientScriptureDeckId, templateId}) {
    // For the template this replaces its stored slides by a single one and then opens it like any
    // other deck.
    openDeck(unlisted, {slideNamed(unlisted + "_s", "X", 0)});
    // A loaded deck is asked for as well as a missing target, since the target might also be
    // missing just because nothing has loaded yet.
    ASSERT_TRUE(waitUntil([&] {
      drainEvents();
      return container_->read(activeSlideDeckProvider).hasValue() && !target();
    })) << unlisted.toStdString();
  }
}

TEST_F(TemplateBinTest, StripShowsTemplatesInOrderAndFilters) {
  openDeck("deck", {slideNamed("s1", "Welcome", 0)});
  ASSERT_TRUE(waitUntil([&] { return targetIs("deck"); }));
  showStrip();
  // Without templates the strip shows its hint, and the tile for saving a slide is there too.
  EXPECT_TRUE(strip_->showsHint());
  ASSERT_NE(strip_->saveTile(), nullptr);

  await(actions().create("Verse layout"));
  await(actions().create("Lower third"));
  ASSERT_TRUE(waitUntil([&] { settle(); return names().size() == 2; }));
  // The order is that of creation and not of the alphabet, since "Verse layout" stands before
  // "Lower third".
  EXPECT_EQ(names(), (QStringList{"Verse layout", "Lower third"}));
  EXPECT_FALSE(strip_->showsHint());

  // The filter is set in its provider, so this covers the strip's answer to it and not the text
  // field.
  container_->read(za4TemplateFilterProvider.controller()).setState(QStringLiteral("  VERSE "));
  settle();
  EXPECT_EQ(names(), (QStringList{"Verse layout"}));
  container_->read(za4TemplateFilterProvider.controller()).setState(QStringLiteral("nothing"));
  settle();
  EXPECT_TRUE(names().isEmpty());
  // The save tile isn't a template, so the filter leaves it in place.
  EXPECT_NE(strip_->saveTile(), nullptr);
  EXPECT_FALSE(strip_->showsHint());  // hiding every template is not "no templates"

  // Without an open deck there is nothing to show.
  container_->read(serviceWorkflowProvider.controller()).closePresentation();
  // Closing the presentation takes the target away, and with it the save tile and all template
  // tiles.
  ASSERT_TRUE(waitUntil([&] { settle(); return !target(); }));
  EXPECT_EQ(strip_->saveTile(), nullptr);
  EXPECT_TRUE(names().isEmpty());
}

TEST_F(TemplateBinTest, WithoutASelectionNothingApplies) {
  const QString look = await(actions().create("Look"));
  openDeck("deck", {slideNamed("s1", "Welcome", 0)});
  ASSERT_TRUE(waitUntil([&] { return targetIs("deck"); }));
  showStrip();
  ASSERT_TRUE(waitUntil([&] { settle(); return strip_->tile(look) != nullptr; }));
  TemplateTile* tile = strip_->tile(look);
  // Without a selected slide neither the apply button nor the save tile has a tap handler at all.
  EXPECT_FALSE(tile->applyButton()->hasOnTap());
  EXPECT_FALSE(strip_->saveTile()->hasOnTap());
  EXPECT_TRUE(tile->toolTip().endsWith("select a slide, then double-click to apply"));
  // Both a real double-click event and two single clicks are tried, because either could be taken
  // as the wish to apply.
  QTest::mouseDClick(tile, Qt::LeftButton);
  QTest::mouseClick(tile, Qt::LeftButton);
  QTest::mouseClick(tile, Qt::LeftButton);
  // There is no change to wait for, so pending events are run once before the database is asked.
  drainEvents();
  EXPECT_EQ(await(slides().getSlide("s1"))->templateId, std::nullopt);
}

TEST_F(TemplateBinTest, DoubleClickAppliesToTheSelectedSlideAndPreviewsIt) {
  const QString look = await(actions().create("Look"));
  // A template is a deck whose slide carries the look. Its background gets a colour of its own
  // here, so the copy on the target slide can be recognised.
  Slide lookSlide = await(slides().getDeck(look))->slides.first();
  lookSlide.background.colorValue = 0xFF224466;
  await(slides().upsertDeck({look, "Look", {lookSlide}, 1, std::nullopt}));
  openDeck("deck", {slideNamed("s1", "Welcome", 0), slideNamed("s2", "Verse", 1)});
  ASSERT_TRUE(waitUntil([&] { return targetIs("deck"); }));
  select("s2");
  showStrip();
  // The tile may appear before it knows of the selection, so the wait also asks for the apply
  // handler.
  ASSERT_TRUE(waitUntil([&] { settle(); return strip_->tile(look) && strip_->tile(look)->applyButton()->hasOnTap(); }));
  // Two single clicks make up the double-click, and the tile is looked up for each instead of
  // keeping a pointer across events.
  QTest::mouseClick(strip_->tile(look), Qt::LeftButton);
  QTest::mouseClick(strip_->tile(look), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return await(slides().getSlide("s2"))->templateId == look; }));
  // Applying copies the look into the slide as well as noting the template's id, and the slide
  // that wasn't selected stays as it was.
  EXPECT_EQ(await(slides().getSlide("s2"))->background.colorValue, 0xFF224466u);
  EXPECT_EQ(await(slides().getSlide("s1"))->templateId, std::nullopt);
  // The preview is set separately from the stored slide, so it gets a wait of its own.
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    const auto& preview = container_->read(presentationRuntimeProvider).previewContent;
    return preview && preview->slideId == "s2";
  }));
}

TEST_F(TemplateBinTest, MenuMarksTheTemplateInUseAndAppliesToAll) {
  const QString a = await(actions().create("A"));
  const QString b = await(actions().create("B"));
  openDeck("deck", {slideNamed("s1", "One", 0), slideNamed("s2", "Two", 1)}, a);
  ASSERT_TRUE(waitUntil([&] { return targetIs("deck"); }));
  showStrip();
  ASSERT_TRUE(waitUntil([&] { settle(); return strip_->tile(a) && strip_->tile(b); }));
  // The deck was opened with `a` as its template, so the mark comes from the deck's setting. No
  // slide has a template yet.
  EXPECT_TRUE(strip_->tile(a)->inputs().inUse);
  EXPECT_TRUE(strip_->tile(a)->accessibleName().endsWith("used by this presentation"));
  EXPECT_FALSE(strip_->tile(b)->inputs().inUse);

  // The deck is copied out of the tile, so it doesn't depend on the tile living on through
  // rebuilds.
  const SlideDeck deckB = strip_->tile(b)->inputs().deck;
  // chooseAction does what the menu entry would, without opening a menu. This one changes the
  // deck's template from `a` to `b`, and the mark moves with it.
  strip_->chooseAction(deckB, *target(), TemplateAction::useForNew);
  ASSERT_TRUE(waitUntil([&] { settle(); return strip_->tile(b) && strip_->tile(b)->inputs().inUse; }));
  EXPECT_FALSE(strip_->tile(a)->inputs().inUse);

  // Applying to all sets both slides and also the deck's own template, which goes from `b` back to
  // `a`.
  strip_->chooseAction(strip_->tile(a)->inputs().deck, *target(), TemplateAction::applyAll);
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    const auto deck = await(slides().getDeck("deck"));
    return deck->templateId == a && deck->slides[0].templateId == a && deck->slides[1].templateId == a;
  }));

  strip_->chooseAction(strip_->tile(a)->inputs().deck, *target(), TemplateAction::duplicate);
  // The copy stands right after its original and before "B", although it was created last.
  ASSERT_TRUE(waitUntil([&] { settle(); return names() == QStringList({"A", "A copy", "B"}); }));
}

TEST_F(TemplateBinTest, SaveRenameAndDeleteGoThroughTheirDialogs) {
  openDeck("deck", {slideNamed("s1", "Welcome", 0)});
  ASSERT_TRUE(waitUntil([&] { return targetIs("deck"); }));
  select("s1");
  showStrip();
  // Saving needs a selected slide, so the test waits until the tile has its handler.
  ASSERT_TRUE(waitUntil([&] { settle(); return strip_->saveTile()->hasOnTap(); }));

  // A cleared name creates nothing; the proposed name is the slide's with " template".
  strip_->saveSlide();
  QWidget* dialog = topDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("za4-name-field"))->text(), "Welcome template");
  answerName(QStringLiteral("   "));
  drainEvents();
  // The cleared name was only spaces, so this also shows that names are trimmed before they are
  // checked.
  EXPECT_TRUE(container_->read(slideTemplateIdsProvider).isEmpty());
  // The first dialog must be gone, or topDialog could return it in place of the next one.
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return Za4Route::openRoutes(&window_).isEmpty(); }));

  strip_->saveSlide();
  answerName(QStringLiteral(" Welcome look "));
  // The spaces around the typed name aren't stored.
  ASSERT_TRUE(waitUntil([&] { settle(); return names() == QStringList{"Welcome look"}; }));
  const QString id = container_->read(slideTemplateIdsProvider).first();
  EXPECT_EQ(await(slides().getDeck("deck"))->templateId, std::nullopt);  // the deck keeps its setting

  ASSERT_TRUE(waitUntil([&] { drainEvents(); return Za4Route::openRoutes(&window_).isEmpty(); }));
  // Renaming to spaces leaves the old name in place, as the read from the database below shows.
  strip_->chooseAction(strip_->tile(id)->inputs().deck, *target(), TemplateAction::rename);
  answerName(QStringLiteral("   "));
  drainEvents();
  EXPECT_EQ(await(slides().getDeck(id))->name, "Welcome look");

  // Deleting keeps the look of a slide that used it.
  await(actions().applyToSlide("deck", "s1", id));
  // Taken after the template was applied, so it holds the look that has to outlast the template.
  const Slide styled = *await(slides().getSlide("s1"));
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return Za4Route::openRoutes(&window_).isEmpty(); }));
  // Brings the strip up to date before the tile's deck is handed to the delete action.
  settle();
  strip_->chooseAction(strip_->tile(id)->inputs().deck, *target(), TemplateAction::remove);
  dialog = topDialog();
  ASSERT_NE(dialog, nullptr);
  // The button is found by its accessible name. If the dialog had none called "Delete", this would
  // stay null and the check after the loop would stop the test.
  QWidget* confirm = nullptr;
  for (auto* button : dialog->findChildren<Za4Pressable*>())
    if (button->accessibleName() == "Delete") confirm = button;
  ASSERT_NE(confirm, nullptr);
  QTest::mouseClick(confirm, Qt::LeftButton);
  // The template is gone from the list before the slide is read again, so the last check really
  // compares the look after the deletion.
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return container_->read(slideTemplateIdsProvider).isEmpty(); }));
  EXPECT_EQ(await(slides().getSlide("s1"))->background, styled.background);
}

TEST_F(TemplateBinTest, BinOffersTemplatesOnlyWithATarget) {
  // The templates tab is chosen before any deck is open, which shows that the choice alone isn't
  // enough: the bin has neither tabs nor a strip until there is a target.
  container_->read(za4BinTabProvider.controller()).setState(Za4BinTab::templates);
  auto* bin = new Za4MediaBin(*container_, &window_);
  bin->resize(900, 200);
  window_.show();
  drainEvents();
  EXPECT_FALSE(bin->showsTemplates());
  EXPECT_EQ(bin->tabs(), nullptr);
  EXPECT_EQ(bin->templateStrip(), nullptr);

  openDeck("deck", {slideNamed("s1", "Welcome", 0)});
  // The bin was built earlier and gains the strip by itself once a deck is open, as the tab chosen
  // above still holds.
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return bin->templateStrip() != nullptr; }));
  ASSERT_NE(bin->tabs(), nullptr);
  EXPECT_EQ(bin->tabs()->selectedIndex(), 1);
  EXPECT_NE(bin->findChild<QWidget*>(QStringLiteral("za4-template-filter")), nullptr);
  // Changing the tab removes the strip itself, so the bin returns null for it again.
  container_->read(za4BinTabProvider.controller()).setState(Za4BinTab::media);
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return bin->templateStrip() == nullptr; }));
  // strip_ is null in this test, so TearDown has nothing to delete. The bin goes here, with its
  // own strip, while the container is still alive.
  delete bin;
}
