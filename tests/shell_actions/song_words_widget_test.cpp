// The words editor and the song panel of words mode, offscreen, over a real database.
#include "features/slides/ui/editor/slide_editor_window_screen.h"
#include "features/songs/state/song_editor_controller.h"
#include "features/songs/ui/za4_song_words.h"
#include "shell_actions_fixture.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QPlainTextEdit>
#include <QTest>

namespace tivro::test {
namespace {

// Seeds one song whose deck has two slides, s1 "Amazing grace" and s2 "How sweet". The tests then
// compare two views of it: state() holds what the controller is working on, storedSong() what has
// been written. The two differ between an edit and its flush, so each check has to pick the right
// one.
class SongWordsWidgetTest : public ShellActionsFixture {
 protected:
  // Takes provider overrides so a derived fixture can change the container's setup and still use
  // these helpers.
  explicit SongWordsWidgetTest(std::vector<Override> extra = {}) : ShellActionsFixture(std::move(extra)) {}
  // The presentation is created first because the deck must be stored under the deckId that comes
  // back with it.
  void createSong(const Song& song) {
    presentation_ = await(content()->createPresentation({.title = "Grace", .type = PresentationType::song, .song = song}));
    SlideDeck deck = SlideDeck::create(presentation_.deckId, "Grace");
    for (const char* words : {"Amazing grace", "How sweet"}) {
      Slide slide = Slide::create(std::nullopt, deck.slides.size());
      // The slide is not in the list yet, so the size is 0 on the first pass and the id becomes
      // s1, then s2. The section slideIds below depend on these names.
      slide.id = QStringLiteral("s%1").arg(deck.slides.size() + 1);
      TextSlideElement box;
      box.id = slide.id + "-text";
      box.text = words;
      slide.elements = {SlideElement(box)};
      deck.slides << slide;
    }
    await(container_.read(slidesRepositoryProvider)->upsertDeck(deck));
  }
  Song verseAndChorus() {
    Song song;
    song.sections = {{.id = "v", .name = "Verse", .color = 0xFF0078CC, .slideIds = {"s1"}},
                     {.id = "c", .name = "Chorus", .color = 0xFFB4009E, .slideIds = {"s2"}}};
    return song;
  }
  // Includes words typed but not yet stored.
  SongEditorState state() { return container_.read(songEditorControllerProvider(presentation_.id)); }
  // Fetches the presentation anew on each call. Both dereferences assume that the presentation
  // exists and has a song, so createSong() must have run.
  Song storedSong() { return *await(content()->getPresentation(presentation_.id))->song; }
  // Gives null when no descendant has that type and object name, which the tests also use to show
  // that a control is absent.
  template <class T>
  T* find(QWidget* root, const QString& key) {
    return root->findChild<T*>(key);
  }
  // Lets the panel's rebuild that follows a change run.
  void settle(Za4SongPanel& panel) {
    // Posted events run before the forced rebuild. The tests look controls up again afterwards,
    // since a rebuild may replace the widgets found earlier.
    QCoreApplication::processEvents();
    panel.rebuildNow();
  }
  // A failed ASSERT leaves this helper but not the calling test, so a missing target is reported
  // without being dereferenced and the test goes on.
  static void click(QWidget* target) {
    ASSERT_TRUE(target);
    QWidget* top = target->window();
    // The first click themes, sizes and shows the window, so the target has a laid-out place to be
    // hit; later clicks find it visible and skip this.
    if (!top->isVisible()) {
      za4ApplyTheme(top, Za4Theme::forAppearance(Za4Appearance::light));
      top->resize(320, 900);
      top->show();
      QCoreApplication::processEvents();
    }
    QTest::mouseClick(target, Qt::LeftButton);
  }
  // Commits directly after setting the text, so no focus change or Return key is needed.
  void commit(Za4CommitField* field, const QString& text) {
    ASSERT_TRUE(field);
    field->editor()->setText(text);
    field->commit();
  }

  // Filled by createSong(). The helpers above look everything up by its id, so they are of no use
  // before that.
  ContentPresentation presentation_;
};

TEST_F(SongWordsWidgetTest, TheWordsEditorShowsTheTextAndStoresWhenItGoes) {
  createSong(verseAndChorus());
  auto editor = std::make_unique<Za4SongWordsEditor>(container_, presentation_.id, presentation_.deckId);
  QPlainTextEdit* field = editor->field();
  EXPECT_EQ(field->objectName(), "za4-song-words-field");
  // The song loads asynchronously. Each section appears as a bracketed header followed by its
  // slide's words, with a blank line between sections.
  ASSERT_TRUE(waitUntil([&] { return field->toPlainText() == "[Verse]\nAmazing grace\n\n[Chorus]\nHow sweet"; }));

  field->setPlainText("[Verse]\nAmazing grace\n\n[Chorus]\nHow sweet\n\n[Bridge]\nNew words");
  EXPECT_EQ(state().text, field->toPlainText()) << "typing reaches the controller";
  // The Bridge typed above is in the controller's text, while the repository still has Verse and
  // Chorus.
  EXPECT_EQ(storedSong().sections.size(), 2) << "and stores nothing";

  // A rename elsewhere rewrites the header in the field.
  await(container_.read(songEditorControllerProvider(presentation_.id).controller()).renameSection("c", "Refrain"));
  // The field is read as soon as the rename has finished, with no further wait, so the new header
  // must have reached it by then.
  EXPECT_TRUE(field->toPlainText().contains("[Refrain]\nHow sweet"));

  // The destructor cannot be awaited, so the repository is polled until the typed third section
  // turns up.
  editor.reset();
  ASSERT_TRUE(waitUntil([&] { return storedSong().sections.size() == 3; })) << "going away flushes";
  // The typed text carries no colour, so this one was assigned when the Bridge became a section.
  EXPECT_EQ(storedSong().sections[2].color, 0xFF7500CC);
  // The new section also brings a slide for "New words", making three from the original two.
  EXPECT_EQ(await(container_.read(slidesRepositoryProvider)->getDeck(presentation_.deckId))->slides.size(), 3);
}

TEST_F(SongWordsWidgetTest, TheBlankHintFollowsTheState) {
  createSong(verseAndChorus());
  Za4SongWordsEditor editor(container_, presentation_.id, presentation_.deckId);
  // The field is empty until the song has loaded; without this wait the first hint check could run
  // on the unloaded state.
  ASSERT_TRUE(waitUntil([&] { return !editor.field()->toPlainText().isEmpty(); }));
  EXPECT_TRUE(editor.blankHint()->isHidden());
  // A header with no words under it is what brings the hint up, here checked once the flush has
  // finished. A single letter under the header hides it again without a flush.
  editor.field()->setPlainText("[Verse]\n");
  await(container_.read(songEditorControllerProvider(presentation_.id).controller()).flush());
  EXPECT_FALSE(editor.blankHint()->isHidden());
  EXPECT_EQ(editor.blankHint()->text(), "Type the words to update the slides.");
  editor.field()->setPlainText("[Verse]\nA");
  EXPECT_TRUE(editor.blankHint()->isHidden());
}

// Words that cannot be read open as such: the problem is shown, the field takes no typing, and
// the editor going away stores nothing over them.
TEST_F(SongWordsWidgetTest, DamagedWordsAreShownAsUnreadableAndTypingStoresNothing) {
  createSong(verseAndChorus());
  // The JSON breaks off inside a section's name, so it cannot be parsed.
  const QString damaged = QStringLiteral(R"({"sections": [{"id": "v", "name": "Ver)");
  storeSongText(presentation_.id, damaged);
  auto editor = std::make_unique<Za4SongWordsEditor>(container_, presentation_.id, presentation_.deckId);
  ASSERT_TRUE(waitUntil([&] { return !editor->problemNote()->isHidden(); }));
  EXPECT_TRUE(editor->problemNote()->text().contains(QStringLiteral("couldn’t be read"))) << editor->problemNote()->text().toStdString();
  EXPECT_TRUE(editor->field()->isReadOnly());
  // Key events are needed here: setPlainText() would change even a read-only field and prove
  // nothing about typing.
  QTest::keyClicks(editor->field(), QStringLiteral("New words"));
  EXPECT_TRUE(editor->field()->toPlainText().isEmpty());
  editor.reset();
  // Flushing once more after the editor is gone gives any pending write its chance before the
  // stored text is compared character for character.
  await(container_.read(songEditorControllerProvider(presentation_.id).controller()).flush());
  EXPECT_EQ(storedSongText(presentation_.id), damaged);
}

TEST_F(SongWordsWidgetTest, APanelWithoutSectionsOrArrangementsOffersOnlyANewArrangement) {
  createSong(Song{});
  // Loading ahead of the panel lets its first build show the real song, since the checks below do
  // not wait.
  await(container_.read(songEditorControllerProvider(presentation_.id).controller()).load(presentation_.deckId));
  Za4SongPanel panel(container_, presentation_.id);
  // The note is recognised by its words among all the panel's text views.
  bool note = false;
  for (Za4TextView* text : panel.findChildren<Za4TextView*>())
    note = note || text->text() == "Start a line with [Verse 1] or [Chorus] in Words.";
  EXPECT_TRUE(note);
  EXPECT_FALSE(find<Za4Button>(&panel, "za4-song-order-add"));
  EXPECT_FALSE(find<Za4Button>(&panel, "za4-song-arrangement-default"));
  ASSERT_TRUE(find<Za4Button>(&panel, "za4-song-arrangement-new"));

  click(find<Za4Button>(&panel, "za4-song-arrangement-new"));
  ASSERT_TRUE(waitUntil([&] { return storedSong().arrangements.size() == 1; }));
  settle(panel);
  // The id is made by the controller, so it is read back from storage to build the name of the
  // arrangement's field.
  const SongArrangement made = storedSong().arrangements[0];
  EXPECT_EQ(made.name, "Arrangement 1");
  EXPECT_EQ(panel.shownArrangementId(), made.id);
  ASSERT_TRUE(find<Za4CommitField>(&panel, "za4-song-arrangement-name-" + made.id));
  // The add button was absent without an arrangement; now it exists but is disabled, as the song
  // still has no sections.
  EXPECT_FALSE(find<Za4Button>(&panel, "za4-song-order-add")->isEnabled()) << "no section to add";
}

TEST_F(SongWordsWidgetTest, OrderRowsMoveRemoveAndShowMissingSections) {
  Song song = verseAndChorus();
  song.arrangements = {{.id = "a1", .name = "First", .sectionIds = {"v", "c"}},
                       {.id = "a2", .name = "Second", .sectionIds = {"c"}}};
  // The default is the second arrangement, so showing it first cannot be mistaken for simply
  // showing the first in the list.
  song.defaultArrangementId = "a2";
  createSong(song);
  SongEditorController& controller = container_.read(songEditorControllerProvider(presentation_.id).controller());
  await(controller.load(presentation_.deckId));
  await(controller.setArrangementSections("a1", {"v", "gone", "c"}));  // loading would have pruned it
  Za4SongPanel panel(container_, presentation_.id);
  EXPECT_EQ(panel.shownArrangementId(), "a2") << "the default is shown first";
  EXPECT_EQ(find<Za4Button>(&panel, "za4-song-arrangement-default")->label(), "Default ✓");

  click(find<Za4Button>(&panel, "za4-song-arrangement-a1"));
  settle(panel);
  EXPECT_EQ(panel.shownArrangementId(), "a1");
  EXPECT_EQ(find<Za4Button>(&panel, "za4-song-arrangement-default")->label(), "Set as default");
  // Rows are named by position, not section id, so row 1 is the "gone" entry between "v" and "c".
  QWidget* missing = find<QWidget>(&panel, "za4-song-order-1");
  ASSERT_TRUE(missing);
  bool saysMissing = false;
  for (Za4TextView* text : missing->findChildren<Za4TextView*>()) saysMissing = saysMissing || text->text() == "Missing section";
  EXPECT_TRUE(saysMissing);
  EXPECT_FALSE(find<Za4IconButton>(&panel, "za4-song-order-up-0")->isEnabled());

  // Moving row 1 up swaps it with row 0: v, gone, c becomes gone, v, c. Removing row 0 then drops
  // the missing section and leaves v, c.
  click(find<Za4IconButton>(&panel, "za4-song-order-up-1"));
  ASSERT_TRUE(waitUntil([&] { return storedSong().arrangements[0].sectionIds == QList<QString>{"gone", "v", "c"}; }));
  settle(panel);
  click(find<Za4IconButton>(&panel, "za4-song-order-remove-0"));
  ASSERT_TRUE(waitUntil([&] { return storedSong().arrangements[0].sectionIds == QList<QString>{"v", "c"}; }));
  settle(panel);

  // Making a1 the default before deleting it means the arrangement that goes is both the shown one
  // and the default.
  click(find<Za4Button>(&panel, "za4-song-arrangement-default"));
  ASSERT_TRUE(waitUntil([&] { return storedSong().defaultArrangementId == "a1"; }));
  settle(panel);
  click(find<Za4Button>(&panel, "za4-song-arrangement-delete"));
  ASSERT_TRUE(waitUntil([&] { return storedSong().arrangements.size() == 1; }));
  settle(panel);
  EXPECT_EQ(panel.shownArrangementId(), "a2") << "deleting the shown one falls back to the first left";
}

TEST_F(SongWordsWidgetTest, DetailAndSectionNameCommits) {
  createSong(verseAndChorus());
  await(container_.read(songEditorControllerProvider(presentation_.id).controller()).load(presentation_.deckId));
  Za4SongPanel panel(container_, presentation_.id);
  // The outer blanks are trimmed before storing, and the rebuilt field shows the trimmed value.
  commit(find<Za4CommitField>(&panel, "za4-song-detail-publisher"), "  Hillside Music  ");
  ASSERT_TRUE(waitUntil([&] { return storedSong().details.publisher == "Hillside Music"; }));
  settle(panel);
  EXPECT_EQ(find<Za4CommitField>(&panel, "za4-song-detail-publisher")->value(), "Hillside Music");

  const QString textBefore = state().text;
  // The section name fields are picked out by having no object name and the value "Chorus". The
  // count is asserted first, so names[0] exists and is the one meant.
  QList<Za4CommitField*> names;
  for (Za4CommitField* field : panel.findChildren<Za4CommitField*>())
    if (field->objectName().isEmpty() && field->value() == "Chorus") names << field;
  ASSERT_EQ(names.size(), 1);
  commit(names[0], "Refrain");
  ASSERT_TRUE(waitUntil([&] { return storedSong().sections[1].name == "Refrain"; }));
  // The rename may touch nothing but the header. The copy is there because replace() changes the
  // string it is called on.
  EXPECT_EQ(state().text, QString(textBefore).replace("[Chorus]", "[Refrain]"));
}

// The same song and helpers, with words mode switched on through an override.
class SongWordsModeTest : public SongWordsWidgetTest {
 protected:
  SongWordsModeTest() : SongWordsWidgetTest({songWordsModeOverride()}) {}
};

// The slide editor asks which song owns its deck as it opens, usually before the library's song
// list has arrived: it has to hear when the answer comes, or words mode never shows there.
TEST_F(SongWordsModeTest, TheEditorHearsWhenItsDeckTurnsOutToBeASong) {
  createSong(verseAndChorus());
  const SlideEditorWords words = container_.read(slideEditorWordsProvider);
  // Both members are callables that may be unset, so they are checked before being called.
  ASSERT_TRUE(words.songPresentationId && words.watchSongPresentation);
  int changes = 0;
  // The subscription is kept in a local so that it lives through the wait; the counter it captures
  // by reference is declared before it and so outlives it.
  ProviderSubscription watch = words.watchSongPresentation(container_, presentation_.deckId, [&] { ++changes; });
  ASSERT_TRUE(waitUntil([&] { return changes > 0; })) << "the song list arrived unheard";
  EXPECT_EQ(words.songPresentationId(presentation_.deckId), std::optional<QString>(presentation_.id));
  EXPECT_EQ(words.songPresentationId(QStringLiteral("another-deck")), std::nullopt);
}

}  // namespace
}  // namespace tivro::test
