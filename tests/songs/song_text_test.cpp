// Songs written out as lyrics text and re-sliced from edited text; section renames in the text;
// the retired section colours replaced in stored song JSON.
#include <gtest/gtest.h>

#include "features/songs/models/lyrics_text.h"
#include "features/songs/models/section_presets.h"
#include "features/songs/models/song_slots.h"

namespace tivro {
namespace {

Slide lyricSlide(const QString& id, const QString& words, qint64 order) {
  TextSlideElement box;
  box.id = id + "-text";
  box.text = words;
  return {.id = id, .order = order, .name = "Slide " + id, .elements = {SlideElement(box)}};
}

// Returns the first text element's words. The marker for a slide without one keeps it distinct
// from a slide whose text is empty.
QString wordsOf(const Slide& slide) {
  for (const SlideElement& e : slide.elements)
    if (const auto* text = e.as<TextSlideElement>()) return text->text;
  return "<none>";
}

class SongTextTest : public ::testing::Test {
 protected:
  SongTextTest() {
    // A slide in no section after a section would read back as part of it: the loose one leads.
    slides_ = {lyricSlide("s4", "Loose words", 0), lyricSlide("s1", "Amazing grace", 1), lyricSlide("s2", "How sweet", 2),
               lyricSlide("s3", "Chorus words", 3)};
    song_.sections = {{.id = "v", .name = "Verse 1", .color = 1, .slideIds = {"s1", "s2"}},
                      {.id = "c", .name = "Chorus", .color = 2, .slideIds = {"s3"}}};
    song_.arrangements = {{.id = "a", .name = "Main", .sectionIds = {"v", "c", "c"}}};
    song_.defaultArrangementId = "a";
  }
  // Runs the edit against the fixture's slides and song. The two callbacks supply new slides and
  // new section ids, and their counters let a test see what was created: the first are new1 and
  // sec_1.
  std::optional<SongEdit> apply(const QString& text, const std::vector<SongSectionPreset>& presets = defaultSongSectionPresets()) {
    return applySongText(
        [this](const QString& words, qint64 order) {
          // New slides get trimmed words, so untrimmed words in a result point to a reused slide.
          Slide made = lyricSlide(QStringLiteral("new%1").arg(++made_), words.trimmed(), order);
          return made;
        },
        slides_, presets, song_, text, [this] { return QStringLiteral("sec_%1").arg(++sections_); });
  }
  static QStringList idsOf(const QList<Slide>& slides) {
    QStringList ids;
    for (const Slide& s : slides) ids << s.id;
    return ids;
  }

  QList<Slide> slides_;
  Song song_;
  int made_ = 0;
  int sections_ = 0;
};

TEST_F(SongTextTest, TextOfADeckHasOneHeaderPerSectionRun) {
  // The loose slide comes first and has no header. The chorus appears once although the
  // arrangement plays it twice, since the text follows the slides and not the arrangement.
  EXPECT_EQ(songToText(song_, slides_),
            "Loose words\n\n[Verse 1]\nAmazing grace\n\nHow sweet\n\n[Chorus]\nChorus words");
  Song again = song_;
  again.sections[1].slideIds = {"s3", "s4"};
  // The text follows list position and not the order field: s3 with order 3 is written before s2
  // with order 2. Here s4 belongs to the chorus but is absent from the deck, so it leaves no
  // trace.
  QList<Slide> slides = {slides_[1], slides_[3], slides_[2], Slide{.id = "empty", .order = 3}};
  again.sections[0].slideIds << "empty";
  EXPECT_EQ(songToText(again, slides), "[Verse 1]\nAmazing grace\n\n[Chorus]\nChorus words\n\n[Verse 1]\nHow sweet\n\n(no words)")
      << "A, B, A gives three headers; a slide without words says so";
}

TEST_F(SongTextTest, UneditedTextKeepsEverySlideIdAndArrangement) {
  const auto edit = apply(songToText(song_, slides_));
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->slides, slides_);
  EXPECT_EQ(edit->song, song_);
  // Equal slides alone would not show this: the counter proves that the slide callback did not run
  // at all.
  EXPECT_EQ(made_, 0);
}

TEST_F(SongTextTest, EditsReuseSlidesByPlaceAndMakeNewSectionsInPresetColours) {
  // Each header claims an existing section by name, ignoring case, and its blocks take that
  // section's slides by position. The second [Chorus] finds its section already claimed, so it
  // becomes sec_1.
  const auto edit = apply(
      "[verse 1]\n  Amazing grace!\n\n[Chorus]\nChorus words\n\nMore chorus\n\n[Chorus]\nAgain\n\n[Bridge]\n(no words)\n\n[Verse 3]\nLast");
  ASSERT_TRUE(edit);
  // s2 (beyond the verse's one block) goes; the loose s4 serves the first block without a match.
  EXPECT_EQ(idsOf(edit->slides), (QStringList{"s1", "s3", "new1", "s4", "new2", "new3"}));
  EXPECT_EQ(wordsOf(edit->slides[0]), "  Amazing grace!") << "a reused slide keeps the lines as typed";
  EXPECT_EQ(edit->slides[0].name, "Slide s1");
  EXPECT_EQ(wordsOf(edit->slides[3]), "Again");
  EXPECT_EQ(wordsOf(edit->slides[4]), "") << "(no words) without a slide to keep gives an empty one";
  // Removing and inserting slides must leave the orders without gaps, counted from 0.
  for (qsizetype i = 0; i < edit->slides.size(); ++i) EXPECT_EQ(edit->slides[i].order, i);

  const QList<SongSection>& s = edit->song.sections;
  ASSERT_EQ(s.size(), 5);
  EXPECT_EQ(s[0], (SongSection{.id = "v", .name = "Verse 1", .color = 1, .slideIds = {"s1"}})) << "the header's case renames nothing";
  EXPECT_EQ(s[1], (SongSection{.id = "c", .name = "Chorus", .color = 2, .slideIds = {"s3", "new1"}}));
  EXPECT_EQ(s[2], (SongSection{.id = "sec_1", .name = "Chorus", .color = 0xFFB4009E, .slideIds = {"s4"}}));
  EXPECT_EQ(s[3].color, 0xFF7500CC);
  EXPECT_EQ(s[4].color, 0xFF0078CC) << "Verse 3 takes the Verse colour";
  // The three new sections are not added to the arrangement, which still plays v, c, c.
  EXPECT_EQ(edit->song.arrangements, song_.arrangements);
  EXPECT_EQ(edit->song.defaultArrangementId, "a");

  // Unknown names fall back to the neutral colour; a dropped section leaves the arrangements.
  const auto other = apply("[Coda]\nOne", {{"Verse", 0xFF010203}});
  ASSERT_TRUE(other);
  EXPECT_EQ(other->song.sections[0].color, kDefaultSongSectionColor);
  // The arrangement itself stays, with an empty list, after both of its sections are gone.
  EXPECT_EQ(other->song.arrangements[0].sectionIds, QList<QString>{});
  EXPECT_EQ(idsOf(other->slides), QStringList{"s4"}) << "the first loose slide is reused";
}

TEST_F(SongTextTest, TextWithoutLyricsAppliesNothing) {
  // Headers without blocks give no edit, rather than one that would remove every slide.
  for (const char* text : {"", " \n\n ", "[Verse 1]\n\n[Chorus]\n"}) EXPECT_FALSE(apply(text)) << text;
  // Keeping an untouched slide where the text says it has no words.
  slides_[0].elements.clear();
  // The cleared slide is written as (no words). Applying that text must hand it back without
  // adding an empty text box, so the whole slide is compared.
  const auto edit = apply(songToText(song_, slides_));
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->slides[0], slides_[0]);
}

TEST(SongTextRename, HeaderLinesByOccurrence) {
  // The first header is a bare name with a colon, the others are bracketed, and one is indented.
  // Both forms count as headers. Only the renamed line is rewritten, to a bracketed form without
  // indent; the rest of the text stays as typed.
  const QString text = "Chorus:\nA\n\n[Verse]\nB\n\n  [chorus]\nC";
  const struct {
    QString old;
    int k;
    QString expected;
  } cases[] = {
      {"Chorus", 0, "[Refrain]\nA\n\n[Verse]\nB\n\n  [chorus]\nC"},
      {"chorus", 1, "Chorus:\nA\n\n[Verse]\nB\n\n[Refrain]\nC"},
      {"Verse", 1, "Chorus:\nA\n\n[Refrain]\nB\n\n  [chorus]\nC"},  // fewer: the first
      {"Bridge", 0, text},
  };
  // The occurrence counts from 0 among headers whose names match without regard to case, so
  // "chorus" with 1 reaches the indented third header. A name that is not found returns the text
  // unchanged.
  for (const auto& c : cases) EXPECT_EQ(renameSectionHeader(text, c.old, "Refrain", c.k), c.expected) << c.old.toStdString();
}

TEST(SongTextRename, OccurrenceCountsHeaderLinesOfTheSameNameAsWritten) {
  const QList<Slide> slides = {lyricSlide("a", "1", 0), lyricSlide("b", "2", 1), lyricSlide("c", "3", 2),
                               lyricSlide("d", "4", 3)};
  Song song;
  // The second Chorus section comes first in the text; the verse sits between.
  song.sections = {{.id = "c1", .name = "Chorus", .slideIds = {"c"}}, {.id = "v", .name = "Verse", .slideIds = {"b"}},
                   {.id = "c2", .name = "chorus", .slideIds = {"a"}}, {.id = "e", .name = "Empty"}};
  // Occurrences follow the text and not the list of sections: slide a puts c2 at 0 and slide c
  // puts c1 at 1, although c1 is stored first. Passing an index from the section list to the
  // rename would change the wrong header.
  EXPECT_EQ(sectionHeaderOccurrence(song, slides, "c2"), 0);
  EXPECT_EQ(sectionHeaderOccurrence(song, slides, "c1"), 1);
  EXPECT_EQ(sectionHeaderOccurrence(song, slides, "v"), 0);
  EXPECT_EQ(sectionHeaderOccurrence(song, slides, "e"), std::nullopt) << "a section without slides has no header line";
  EXPECT_EQ(sectionHeaderOccurrence(song, slides, "gone"), std::nullopt);
  const QString text = songToText(song, slides);
  // The occurrence from one function is fed to the other, so both must count alike. Slide d is in
  // no section and therefore follows the chorus block without a header.
  EXPECT_EQ(renameSectionHeader(text, "Chorus", "Outro", *sectionHeaderOccurrence(song, slides, "c1")),
            "[chorus]\n1\n\n[Verse]\n2\n\n[Outro]\n3\n\n4");
}

TEST(SongColourPatch, RetiredColoursOnlyAndEverythingElseKept) {
  const struct {
    const char* json;
    std::optional<int> replaced;  // none: unreadable
    const char* text;             // the text afterwards; null: unchanged
  } cases[] = {
      {R"({"z":1,"sections":[{"color":4291559503,"x":[1]},{"color":4281245263},{"color":4278220992},7,{"color":"red"}],"a":null})",
       2,
       R"({"z":1,"sections":[{"color":4289986718,"x":[1]},{"color":4278751666},{"color":4278220992},7,{"color":"red"}],"a":null})"},
      {R"({"details":{}})", 0, nullptr},
      {R"({"sections":null})", 0, nullptr},
      {R"({"sections":[{"color":4278220992}]})", 0, nullptr},
      {R"({"sections":{}})", std::nullopt, nullptr},
      {"null", std::nullopt, nullptr},
      {"[]", std::nullopt, nullptr},
      {"{", std::nullopt, nullptr},
      {"  ", std::nullopt, nullptr},
  };
  // No result means the JSON could not be used; a count of 0 means it was read and nothing needed
  // replacing. Null sections fall in the second group, an object in their place in the first.
  for (const auto& c : cases) {
    const auto patch = patchRetiredSectionColours(QString::fromUtf8(c.json));
    ASSERT_EQ(patch.has_value(), c.replaced.has_value()) << c.json;
    if (!patch) continue;
    EXPECT_EQ(patch->replaced, *c.replaced) << c.json;
    // Comparing the text itself, not parsed values, shows that key order, unknown keys and entries
    // of the wrong type survive the patch.
    EXPECT_EQ(patch->text, QString::fromUtf8(c.text ? c.text : c.json)) << c.json;
  }
  // Too deep to rewrite safely: unreadable, whatever it holds.
  const auto nested = [](int depth) {
    // The outer object is one level, so depth - 1 arrays make up the rest: nested(64) has 63
    // arrays and is still accepted, while 65 levels are refused.
    return QStringLiteral(R"({"sections":[{"color":4291559503}],"deep":)") + QString("[").repeated(depth - 1) +
           QString("]").repeated(depth - 1) + "}";
  };
  EXPECT_TRUE(patchRetiredSectionColours(nested(64)));
  EXPECT_FALSE(patchRetiredSectionColours(nested(65)));
  EXPECT_FALSE(patchRetiredSectionColours(QString("[").repeated(100000)));

  // The same two colours as in the JSON cases, there in decimal: 4291559503 is 0xFFCC004F and
  // becomes 4289986718, which is 0xFFB4009E. The match is on the colour and not the name, so Hook
  // changes along with Chorus.
  const auto [presets, count] = withRetiredPresetColoursReplaced(
      {{"Chorus", 0xFFCC004F}, {"Tag", 0xFF2E9E4F}, {"Hook", 0xFFCC004F}, {"Verse", 0xFF0078CC}});
  EXPECT_EQ(count, 3);
  EXPECT_EQ(presets, (std::vector<SongSectionPreset>{{"Chorus", 0xFFB4009E}, {"Tag", 0xFF0891B2}, {"Hook", 0xFFB4009E},
                                                      {"Verse", 0xFF0078CC}}));
}

TEST(SongSlots, StepCueSlotFromTheSelectionFirst) {
  QList<SongSlot> slotList;
  for (const char* id : {"s1", "s2", "s3"}) slotList.push_back({.slide = {.id = id}, .index = slotList.size()});
  // The second showing of s3 has occurrence 1 and the key s3~1; the first showing keeps the plain
  // key s3.
  slotList.push_back({.slide = {.id = "s3"}, .index = 3, .occurrence = 1});
  const auto keyAfter = [&](const PresentationRuntimeState& state, int step) {
    const auto slot = stepCueSlot(slotList, state, step);
    return slot ? slot->key() : QString("none");
  };
  // With nothing selected, previewed or live, the step starts from the first slot: +1 gives s2,
  // and -1 is held at s1 rather than running off the front.
  EXPECT_EQ(keyAfter({}, 1), "s2");
  EXPECT_EQ(keyAfter({}, -1), "s1");
  EXPECT_EQ(keyAfter({.selectedSlotKey = "s3~1"}, 1), "s3~1") << "the last slot stays";
  EXPECT_EQ(keyAfter({.previewSlideId = "s1", .selectedSlotKey = "s3"}, 1), "s3~1") << "the selection wins over the preview";
  // s3~9 does not exist, so the start is s3 at index 2 and one step back is s2.
  EXPECT_EQ(keyAfter({.liveSlotKey = "s3~9"}, -1), "s2") << "a stale repeat steps from its slide";
  EXPECT_EQ(keyAfter({.selectedSlideId = "gone"}, 1), "s2");
  // An empty list has no slot to hold on to, so the result is empty instead of a clamped index.
  EXPECT_FALSE(stepCueSlot({}, {}, 1));
}

}  // namespace
}  // namespace tivro
