// The song edited as lyrics text in words mode, stored on flush; its panel's operations; and the
// pass that replaces the retired section colours in stored songs and presets.
#include "features/settings/state/presentation_settings_controller.h"
#include "features/songs/models/lyrics_text.h"
#include "features/songs/state/section_recolour_service.h"
#include "features/songs/state/song_editor_controller.h"
#include "platform/async/errors.h"
#include "shell_actions_fixture.h"

namespace tivro::test {
namespace {

// A slide with a single text box and fixed ids, so a test can tell whether a slide was kept or
// made anew after the lyrics are cut into slides again.
Slide lyric(const QString& id, const QString& words, qint64 order) {
  Slide slide = Slide::create(std::nullopt, order);
  slide.id = id;
  TextSlideElement box;
  box.id = id + "-text";
  box.text = words;
  slide.elements = {SlideElement(box)};
  return slide;
}

// Compares the editor's state with what is stored. The accessors are keyed by `presentation_`, so
// it must be set, by `createSong` or by the test itself, before any of them is called.
class SongEditorTest : public ShellActionsFixture {
 protected:
  // "Grace": a verse of two slides and a chorus of one.
  void createSong() {
    Song song;
    // Sections point at slides by id, so these must match the ids given to the deck's slides
    // below.
    song.sections = {{.id = "v", .name = "Verse 1", .color = 0xFF0078CC, .slideIds = {"s1", "s2"}},
                     {.id = "c", .name = "Chorus", .color = 0xFFB4009E, .slideIds = {"s3"}}};
    presentation_ = await(content()->createPresentation({.title = "Grace", .type = PresentationType::song, .song = song}));
    SlideDeck deck = SlideDeck::create(presentation_.deckId, "Grace");
    deck.slides = {lyric("s1", "Amazing grace", 0), lyric("s2", "How sweet", 1), lyric("s3", "My chains", 2)};
    await(slides()->upsertDeck(deck));
  }
  std::shared_ptr<SlidesRepository> slides() { return container_.read(slidesRepositoryProvider); }
  SongEditorController& editor() { return container_.read(songEditorControllerProvider(presentation_.id).controller()); }
  SongEditorState state() { return container_.read(songEditorControllerProvider(presentation_.id)); }
  // Dereferences the song unchecked, so use it just where the stored text is present and readable;
  // for damaged text use `storedSongText`.
  Song storedSong() { return *await(content()->getPresentation(presentation_.id))->song; }
  SlideDeck storedDeck() { return *await(slides()->getDeck(presentation_.deckId)); }

  ContentPresentation presentation_;
};

TEST_F(SongEditorTest, TypingStoresNothingUntilFlushThenDeckAndSongOnce) {
  createSong();
  await(editor().load(presentation_.deckId));
  // Each section becomes a bracketed header followed by its slides, with a blank line between
  // slides. The verse's two slides therefore show as two blocks under one header.
  EXPECT_EQ(state().text, "[Verse 1]\nAmazing grace\n\nHow sweet\n\n[Chorus]\nMy chains");

  // Three changes in one edit: a "!" on the first slide, a new section, and stray spaces and blank
  // lines around its words.
  editor().editText("[Verse 1]\nAmazing grace!\n\nHow sweet\n\n[Chorus]\nMy chains\n\n[Bridge]\n   O Lord\n\n");
  const SlideDeck before = storedDeck();
  EXPECT_EQ(before.slides.size(), 3);
  EXPECT_EQ(storedSong().sections.size(), 2) << "typing stores nothing";

  await(editor().flush());
  const SlideDeck after = storedDeck();
  ASSERT_EQ(after.slides.size(), 4);
  // The slide whose words changed keeps its id, so whatever refers to "s1" still finds it.
  EXPECT_EQ(after.slides[0].id, "s1");
  EXPECT_EQ(after.slides[0].elements[0].as<TextSlideElement>()->text, "Amazing grace!");
  // The three leading spaces and the trailing blank lines are gone, and they have not produced an
  // extra slide.
  EXPECT_EQ(after.slides[3].elements[0].as<TextSlideElement>()->text, "O Lord") << "a new slide is imported text";
  const Song song = storedSong();
  ASSERT_EQ(song.sections.size(), 3);
  EXPECT_EQ(song.sections[2].name, "Bridge");
  EXPECT_EQ(song.sections[2].color, 0xFF7500CC);
  EXPECT_TRUE(song.sections[2].id.startsWith("sec_"));
  EXPECT_EQ(state().song, song);

  // A second flush after one edit applies nothing more.
  await(slides()->upsertDeck(after.copyWith({.name = "Touched elsewhere"})));
  // The name stored past the editor acts as a marker: if this flush wrote the editor's deck again,
  // the old name could come back.
  await(editor().flush());
  EXPECT_EQ(storedDeck().name, "Touched elsewhere");
}

TEST_F(SongEditorTest, ABlankTextShowsTheHintAndStoresNothing) {
  createSong();
  await(editor().load(presentation_.deckId));
  const SlideDeck deck = storedDeck();
  const Song song = storedSong();
  // Headers with no words under them count as blank. Storing this would strip the deck of its
  // slides, so the deck and the song are compared whole afterwards.
  editor().editText("[Verse 1]\n\n[Chorus]\n");
  await(editor().flush());
  EXPECT_TRUE(state().showBlankHint);
  EXPECT_EQ(storedDeck(), deck);
  EXPECT_EQ(storedSong(), song);
  editor().editText("A");
  EXPECT_FALSE(state().showBlankHint) << "the next keystroke clears it";
}

TEST_F(SongEditorTest, ArrangementsAndDefaultsAreStoredAtOnce) {
  createSong();
  await(editor().load(presentation_.deckId));
  const QString first = await(editor().addArrangement("Arrangement 1"));
  const QString second = await(editor().addArrangement("Arrangement 2"));
  EXPECT_TRUE(first.startsWith("arr_"));
  // A new arrangement starts with the song's sections in their present order.
  EXPECT_EQ(storedSong().arrangements[0].sectionIds, (QList<QString>{"v", "c"}));

  // The list is stored as given: the repeated "c" is meant, and the id "gone", which matches no
  // section, is neither dropped nor refused.
  await(editor().setArrangementSections(first, {"v", "c", "gone", "c"}));
  await(editor().renameArrangement(first, "  Sunday  "));
  // A name of spaces alone is ignored, so "Sunday", trimmed from the call before, remains.
  await(editor().renameArrangement(first, "   "));
  await(editor().setDefaultArrangement(first));
  Song song = storedSong();
  EXPECT_EQ(song.arrangements[0], (SongArrangement{.id = first, .name = "Sunday", .sectionIds = {"v", "c", "gone", "c"}}));
  EXPECT_EQ(song.defaultArrangementId, first);

  // The arrangement that is not the default goes first, to show that the default survives;
  // deleting the default itself then has to clear it, or it would point at nothing.
  await(editor().deleteArrangement(second));
  EXPECT_EQ(storedSong().defaultArrangementId, first) << "deleting another keeps the default";
  await(editor().deleteArrangement(first));
  song = storedSong();
  EXPECT_TRUE(song.arrangements.isEmpty());
  EXPECT_EQ(song.defaultArrangementId, std::nullopt);

  await(editor().updateDetails({.publisher = "Hillside", .ccliNumber = "1234567"}));
  await(editor().recolorSection("c", 0xFF112233));
  song = storedSong();
  EXPECT_EQ(song.details.publisher, "Hillside");
  EXPECT_EQ(song.sections[1].color, 0xFF112233);
}

TEST_F(SongEditorTest, OperationsStartedTogetherEachStartFromTheLastSavedSong) {
  createSong();
  await(editor().load(presentation_.deckId));
  // A QCoro task starts running when it is called, so all three are under way before the first
  // await. If each worked from the song as it stood at its start, the last to save would drop the
  // others' changes; two arrangements and the colour 7 must all be there at the end.
  auto a = editor().addArrangement("A");
  auto b = editor().addArrangement("B");
  auto c = editor().recolorSection("v", 7);
  await(std::move(a));
  await(std::move(b));
  await(std::move(c));
  const Song song = storedSong();
  EXPECT_EQ(song.arrangements.size(), 2);
  EXPECT_EQ(song.sections[0].color, 7);
}

TEST_F(SongEditorTest, RenamingASectionRewritesItsOwnHeaderWithoutReslicing) {
  // Two sections named Chorus; the second one's header comes second in the text.
  Song song;
  // The shared name is the point: a search for "[Chorus]" would find the header of "c1" first, so
  // the rename has to find the header by the section's place.
  song.sections = {{.id = "c1", .name = "Chorus", .slideIds = {"s1"}}, {.id = "v", .name = "Verse", .slideIds = {"s2"}},
                   {.id = "c2", .name = "Chorus", .slideIds = {"s3"}}};
  presentation_ = await(content()->createPresentation({.title = "Two", .type = PresentationType::lyrics, .song = song}));
  SlideDeck deck = SlideDeck::create(presentation_.deckId, "Two");
  deck.slides = {lyric("s1", "One", 0), lyric("s2", "Two", 1), lyric("s3", "Three", 2)};
  await(slides()->upsertDeck(deck));
  await(editor().load(presentation_.deckId));
  const SlideDeck stored = storedDeck();

  // The name is trimmed to "Tag", and just the third header changes.
  await(editor().renameSection("c2", " Tag "));
  EXPECT_EQ(state().text, "[Chorus]\nOne\n\n[Verse]\nTwo\n\n[Tag]\nThree");
  EXPECT_EQ(storedSong().sections[2].name, "Tag");
  EXPECT_EQ(storedSong().sections[0].name, "Chorus");
  // A blank name and, on the next line, an unknown section id are both ignored without an error.
  await(editor().renameSection("c1", "  "));
  await(editor().renameSection("nope", "X"));
  EXPECT_EQ(storedSong().sections[0].name, "Chorus");
  await(editor().flush());  // the rename sets no edit: nothing re-sliced
  EXPECT_EQ(storedDeck().slides, stored.slides);
}

TEST_F(SongEditorTest, ATemplatedDeckGetsNewSlidesInTheTemplatesLook) {
  createSong();
  // A template is itself a stored deck, and its first slide supplies the look, here a background
  // colour.
  SlideDeck look = SlideDeck::create("slide_template_look", "Look");
  Slide templateSlide = Slide::create(std::nullopt, 0);
  templateSlide.background.colorValue = 0xFF102030;
  look.slides = {templateSlide};
  await(slides()->upsertDeck(look));
  // Ties the song's deck to the template before the editor loads it.
  await(slides()->upsertDeck(storedDeck().copyWith({.templateId = "slide_template_look"})));
  await(editor().load(presentation_.deckId));
  editor().editText(state().text + "\n\n[Tag]\nNew words");
  await(editor().flush());
  const SlideDeck after = storedDeck();
  ASSERT_EQ(after.slides.size(), 4);
  // Index 3 is the slide made from the appended words; it records the template's id and takes its
  // background.
  EXPECT_EQ(after.slides[3].templateId, "slide_template_look");
  EXPECT_EQ(after.slides[3].background.colorValue, 0xFF102030);
}

// Runs the task and gives the message of the expected error, or "no error" when it succeeds. Other
// exception types pass through and fail the test. A check for part of a message thus covers both
// that the call was refused and why.
template <class Error>
QString errorOf(QCoro::Task<> task) {
  try {
    await(std::move(task));
  } catch (const Error& e) {
    return QString::fromUtf8(e.what());
  }
  return QStringLiteral("no error");
}

// Every kind of stored song text: read as what it is, and a damaged one is never written over,
// neither by a change that leaves the song alone nor by one that brings a song in its place.
TEST_F(SongEditorTest, AStoredSongIsReadAsFoundAndADamagedOneIsNeverWrittenOver) {
  // `stored` goes into the row as it is, with nullopt for NULL. `readable` says whether reading
  // must succeed without a reported problem.
  struct Case {
    const char* name;
    std::optional<QString> stored;
    bool readable;
  };
  Song valid;
  valid.details.artist = QStringLiteral("Newton");
  const Case cases[] = {
      {"absent", std::nullopt, true},
      {"valid", valid.encode(), true},
      {"invalid JSON", QStringLiteral(R"({"sections": [{"id": "v", "name": "Ver)"), false},
      {"wrong kind", QStringLiteral(R"(["Amazing grace"])"), false},
  };
  createSong();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rounds share one presentation, so the row is reset here. The title is not: after the
    // first round it is already "Grace (8 am)".
    storeSongText(presentation_.id, c.stored);
    const ContentPresentation read = *await(content()->getPresentation(presentation_.id));
    // Absent text is readable but gives no song, so both conditions are needed: absent gives
    // false, valid gives true, and the two damaged kinds give false.
    EXPECT_EQ(read.song.has_value(), c.readable && c.stored.has_value());
    if (c.readable) {
      EXPECT_TRUE(read.songProblem.isEmpty()) << read.songProblem.toStdString();
    } else {
      EXPECT_TRUE(read.songProblem.contains(QStringLiteral("couldn’t be read"))) << read.songProblem.toStdString();
      // The problem names the presentation by title; this also holds for the title changed in an
      // earlier round, which still contains "Grace".
      EXPECT_TRUE(read.songProblem.contains(QStringLiteral("Grace")));
    }

    // A change of something else keeps the stored song text byte for byte.
    await(content()->updatePresentation(read.copyWith({.title = QStringLiteral("Grace (8 am)")})));
    EXPECT_EQ(await(content()->getPresentation(presentation_.id))->title, "Grace (8 am)");
    // For damaged text this means a change of title must not write back the song that failed to
    // parse, as that would erase the only copy of the words.
    EXPECT_EQ(storedSongText(presentation_.id), c.stored);
    if (c.readable) continue;

    // Writing a song over it, or none, is refused and leaves the row as it was.
    EXPECT_TRUE(errorOf<StoredReadError>(content()->updatePresentation(read.copyWith({.song = Song{}})))
                    .contains(QStringLiteral("couldn’t be read")));
    // Removing the song needs its own flag; a copy with no song given, as in the title change
    // above, leaves the stored text alone.
    EXPECT_TRUE(errorOf<StoredReadError>(content()->updatePresentation(read.copyWith({.clearSong = true})))
                    .contains(QStringLiteral("couldn’t be read")));
    EXPECT_EQ(storedSongText(presentation_.id), c.stored);
  }
}

// A song whose stored words are damaged opens in words mode as unreadable, not as an empty song
// that an edit then stores over it: typing is not taken, and every change is refused.
TEST_F(SongEditorTest, ASongThatCannotBeReadOpensAsUnreadableAndNothingIsSavedOverIt) {
  createSong();
  // Cut off in the middle of the slide list, so it does not parse as JSON.
  const QString damaged = QStringLiteral(R"({"sections": [{"id": "v", "slideIds": ["s1")");
  storeSongText(presentation_.id, damaged);
  const SlideDeck deck = storedDeck();

  await(editor().load(presentation_.deckId));
  EXPECT_TRUE(state().problem.contains(QStringLiteral("couldn’t be read"))) << state().problem.toStdString();
  EXPECT_TRUE(state().text.isEmpty());

  editor().editText(QStringLiteral("[Verse 1]\nNew words over the damage"));
  // Flush returns quietly since no edit was taken, while the direct operations below throw. Both
  // ways must leave the row untouched.
  await(editor().flush());
  EXPECT_TRUE(state().text.isEmpty()) << "typing is not taken";
  EXPECT_TRUE(errorOf<StateError>(editor().applyText()).contains(QStringLiteral("couldn’t be read")));
  EXPECT_TRUE(errorOf<StateError>(editor().updateDetails({.artist = QStringLiteral("Newton")}))
                  .contains(QStringLiteral("couldn’t be read")));
  EXPECT_TRUE(errorOf<StateError>(editor().recolorSection(QStringLiteral("v"), 0xFF00FF00))
                  .contains(QStringLiteral("couldn’t be read")));
  EXPECT_EQ(storedSongText(presentation_.id), damaged);
  // The deck itself is readable, yet it must stay as it was too: slicing the typed text would have
  // replaced slides that the damaged song may still refer to.
  EXPECT_EQ(storedDeck(), deck);
}

TEST_F(SongEditorTest, TheSongPresentationOfADeck) {
  createSong();
  const ContentPresentation plain = createPresentation("Welcome");
  // The provider gets its value asynchronously, so the first read may still be empty.
  ASSERT_TRUE(waitUntil([&] { return container_.read(songPresentationForDeckProvider(presentation_.deckId)).has_value(); }));
  EXPECT_EQ(container_.read(songPresentationForDeckProvider(presentation_.deckId))->id, presentation_.id);
  EXPECT_EQ(container_.read(songPresentationForDeckProvider(plain.deckId)), std::nullopt);
}

// Plants song JSON as raw text, so a test can include unknown keys and wrongly shaped values and
// then compare the stored text exactly.
class SectionRecolourTest : public ShellActionsFixture {
 protected:
  QString song(const QString& title, const std::optional<QString>& json, PresentationType type = PresentationType::song) {
    const ContentPresentation p = createPresentation(title, std::nullopt, type);
    // Written after creation as plain text; going through a `Song` could not produce entries such
    // as "null".
    await(content()->updateSongJson(p.id, json));
    return p.id;
  }
  SectionRecolourService& service() { return *container_.read(sectionRecolourServiceProvider); }
  PresentationSettingsController& settings() { return container_.read(presentationSettingsProvider.controller()); }
};

TEST_F(SectionRecolourTest, CountThenApplyThenNothingLeft) {
  const QString colourful = song(
      "Old colours", R"({"v":1,"extra":"kept","sections":[{"id":"a","color":4291559503},{"id":"b","color":4281245263},)"
                     R"({"id":"c","color":4278220992}],"arrangements":[]})");
  const QString unreadable = song("Null", "null", PresentationType::lyrics);
  song("Object", R"({"sections":{}})");
  song("No sections", R"({"details":{}})");
  const QString notASong = song("Slides", R"({"sections":[{"id":"a","color":4291559503}]})", PresentationType::presentation);
  // Lets the stored settings finish loading before the presets are set, so the two do not overlap.
  await(settings().loaded());
  // The same colours as in the JSON, written in hex: 0xFFCC004F is 4291559503 and 0xFF2E9E4F is
  // 4281245263.
  await(settings().setSectionPresets(std::vector<SongSectionPreset>{{"Chorus", 0xFFCC004F}, {"Tag", 0xFF2E9E4F}, {"Hook", 0xFFCC004F}}));

  // Sections "a" and "b" hold retired colours and "c" does not, giving two sections in one song.
  // "Null" and "Object" are unreadable, the latter because its sections are not a list, while a
  // song with no sections key is not counted. All three presets change, as two of them share a
  // colour.
  const SectionRecolourCounts expected{.sectionsUpdated = 2, .songsUpdated = 1, .songsUnreadable = 2, .presetsUpdated = 3};
  EXPECT_EQ(await(service().count()), expected);
  EXPECT_EQ(await(content()->getSongJson(colourful))->count("4291559503"), 1) << "a dry run writes nothing";
  EXPECT_EQ(await(service().apply()), expected);
  // The whole text is compared: the unknown "extra" key, the key order and the colour of "c" must
  // survive. Section "a" becomes 4289986718, which is 0xFFB4009E, and "b" becomes 4278751666,
  // which is 0xFF0891B2, the same replacements as in the presets.
  EXPECT_EQ(await(content()->getSongJson(colourful)),
            QString(R"({"v":1,"extra":"kept","sections":[{"id":"a","color":4289986718},{"id":"b","color":4278751666},)"
                    R"({"id":"c","color":4278220992}],"arrangements":[]})"));
  // Text that could not be read is counted but not rewritten.
  EXPECT_EQ(await(content()->getSongJson(unreadable)), QString("null"));
  EXPECT_EQ(await(content()->getSongJson(notASong))->count("4291559503"), 1) << "only songs and lyrics";
  EXPECT_EQ(*container_.read(presentationSettingsProvider).settings.sectionPresets,
            (std::vector<SongSectionPreset>{{"Chorus", 0xFFB4009E}, {"Tag", 0xFF0891B2}, {"Hook", 0xFFB4009E}}));
  // A second pass finds nothing to change, so the new colours are not themselves among those
  // replaced. The two unreadable songs are still reported.
  EXPECT_EQ(await(service().apply()), (SectionRecolourCounts{.songsUnreadable = 2}));
}

TEST_F(SectionRecolourTest, WithoutALibraryNothingIsRead) {
  // The fixture's destructor closes the database again, so `close` has to accept a second call.
  await(db_->close());
  const SectionRecolourCounts counts = await(service().count());
  // A failed read comes back in the counts instead of as an exception, so a caller must check
  // `readFailed` before taking zero updates to mean there was nothing to do.
  EXPECT_TRUE(counts.readFailed);
  EXPECT_EQ(counts.failures, 1);
}

}  // namespace
}  // namespace tivro::test
