// The lyrics text grammar, section colours by name, and lyrics appended to a deck.
#include <gtest/gtest.h>

#include "features/slides/models/slide_templates.h"
#include "features/songs/models/lyrics_paste.h"
#include "features/songs/models/lyrics_text.h"
#include "features/songs/models/section_presets.h"

namespace tivro {
namespace {

// A known section name may stand bare, with an optional number and colon, and comes back in its
// standard case: "CHORUS 2:" gives "Chorus 2". Square brackets allow any name that is not blank.
// Without brackets, extra words or a number joined to the name make the line a lyric.
TEST(LyricsText, HeaderLines) {
  struct Case {
    QString line;
    std::optional<QString> name;
  };
  for (const Case& c : {Case{"Chorus", "Chorus"}, Case{"chorus:", "Chorus"}, Case{"CHORUS 2:", "Chorus 2"},
                        Case{"Verse 1 :", "Verse 1"}, Case{"pre-chorus", "Pre-Chorus"}, Case{"verse 02", "Verse 02"},
                        Case{"  [ Final Tag ]  ", "Final Tag"}, Case{"[]", std::nullopt}, Case{"[  ]", std::nullopt},
                        Case{"Verse2", std::nullopt}, Case{"Chorus x2", std::nullopt}, Case{"Verse 2a", std::nullopt},
                        Case{"My Chorus", std::nullopt}})
    EXPECT_EQ(parseSectionHeader(c.line), c.name) << c.line.toStdString();
}

TEST(LyricsText, BlocksBecomeSlidesAndHeadersSections) {
  using S = ParsedSongSection;
  // A blank line starts a new slide but not a new section, so "C" still belongs to Verse 1. A
  // header with nothing under it is kept here as a section without slides.
  EXPECT_EQ(parseSongText("Intro\n\nVerse 1\nA\nB\n\nC\n\nChorus:\nD"),
            (QList<S>{{"Intro", {}}, {"Verse 1", {"A\nB", "C"}}, {"Chorus", {"D"}}}));
  // Both "\r\n" and a lone "\r" end a line. Text before the first header goes into a section
  // without a name.
  EXPECT_EQ(parseSongText("A\r\n\r\n[Verse]\rB"), (QList<S>{{std::nullopt, {"A"}}, {"Verse", {"B"}}}));
  // Blank lines before the first header do not create an unnamed section.
  EXPECT_EQ(parseSongText("\n\n[Verse]\nB"), (QList<S>{{"Verse", {"B"}}}));
  // Leading blanks stay, trailing ones go; runs of blank lines make no empty slides; "[]" is a lyric.
  EXPECT_EQ(parseSongText("  Grace  \n\n\n\nMercy\n[]"), (QList<S>{{std::nullopt, {"  Grace", "Mercy\n[]"}}}));
  EXPECT_TRUE(parseSongText(" \n\t\n").isEmpty());
}

TEST(SectionPresets, ColourByNameRetriesWithoutTheNumber) {
  const auto& presets = defaultSongSectionPresets();
  ASSERT_EQ(presets.size(), 12u);
  EXPECT_EQ(colorForSectionName(presets, "Verse 2"), 0xFF0078CC);
  // The number is dropped as a whole, so "verse 12" is looked up as "verse" and not as "verse 1".
  EXPECT_EQ(colorForSectionName(presets, "verse 12"), 0xFF0078CC);
  // No space is needed before the number here, although the header parser does not accept "Verse2"
  // as a header.
  EXPECT_EQ(colorForSectionName(presets, "Chorus2"), 0xFFB4009E);
  // The name ends in a letter, so there is no trailing number to drop and no colour is found.
  EXPECT_EQ(colorForSectionName(presets, "Verse 2a"), std::nullopt);
  EXPECT_EQ(colorForSectionName(presets, "Coda"), std::nullopt);
  // The lookup uses only the presets it is given: with this list "Verse" has no colour, with no
  // fallback to the defaults.
  const std::vector<SongSectionPreset> saved{{"Hook", 0xFF112233}};
  EXPECT_EQ(colorForSectionName(saved, "hook 3"), 0xFF112233);
  EXPECT_EQ(colorForSectionName(saved, "Verse"), std::nullopt);
}

// Runs each append against a deck that already holds one slide, so new slides start at index 1 and
// mistakes in numbering from the existing slides show.
class LyricsAppendTest : public ::testing::Test {
 protected:
  // The result is returned and not stored in deck_, so a second call in the same test starts again
  // from one slide. Section ids come from a counter, as sec_1, sec_2 and so on.
  LyricsAppend append(const QString& text, const std::optional<Song>& song = std::nullopt,
                      const std::optional<Slide>& templateSlide = std::nullopt) {
    return appendLyricsToDeckWithSections(deck_, text, defaultSongSectionPresets(), song, templateSlide,
                                          [this] { return QStringLiteral("sec_%1").arg(++ids_); });
  }
  // Collects the text boxes of all slides in order and skips other element kinds, so a slide with
  // two boxes would give two entries.
  static QStringList textsOf(const QList<Slide>& slides) {
    QStringList out;
    for (const Slide& s : slides)
      for (const SlideElement& e : s.elements)
        if (const auto* text = e.as<TextSlideElement>()) out << text->text;
    return out;
  }
  SlideDeck deck_ = [] {
    SlideDeck d = SlideDeck::create("deck", "Welcome");
    d.slides = {Slide::create(std::nullopt, 0)};
    return d;
  }();
  int ids_ = 0;
};

TEST_F(LyricsAppendTest, PlainLyricsAppendSlidesAndLeaveTheSong) {
  const LyricsAppend r = append("  Amazing grace  \n how sweet \n\nThe sound");
  ASSERT_TRUE(r.appended);
  ASSERT_EQ(r.deck.slides.size(), 3);
  // Each line is trimmed on both sides when appended, whereas parseSongText alone keeps leading
  // blanks.
  EXPECT_EQ(textsOf(r.deck.slides.mid(1)), (QStringList{"Amazing grace\nhow sweet", "The sound"}));
  EXPECT_EQ(r.deck.slides[1].order, 1);
  // Names and orders count from the whole deck: after one existing slide the new ones have orders
  // 1 and 2, and the second is "Item 3".
  EXPECT_EQ(r.deck.slides[2].name, "Item 3");
  EXPECT_FALSE(r.song);

  EXPECT_FALSE(append(" \n\n ").appended);
  EXPECT_FALSE(append("[Chorus]").appended);  // a header without lines adds nothing
}

TEST_F(LyricsAppendTest, HeadersAppendColouredSectionsToTheSong) {
  // The existing section points at the first slide of the deck. It must come through unchanged,
  // with the new sections placed after it.
  const Song existing{.sections = {{.id = "sec_old", .name = "Verse 1", .slideIds = {deck_.slides[0].id}}}};
  const LyricsAppend r = append("[Chorus]\nA\n\nB\n\nBridge 2\nC\n\n[Coda]\nD", existing);
  ASSERT_TRUE(r.song);
  ASSERT_EQ(r.song->sections.size(), 4);
  EXPECT_EQ(r.song->sections[0], existing.sections[0]);
  const SongSection& chorus = r.song->sections[1];
  EXPECT_EQ(chorus.name, "Chorus");
  EXPECT_EQ(chorus.color, 0xFFB4009E);
  // The section refers to its slides by id, so these have to be the ids of the slides actually put
  // in the deck, in the same order.
  EXPECT_EQ(chorus.slideIds, (QList<QString>{r.deck.slides[1].id, r.deck.slides[2].id}));
  EXPECT_EQ(r.song->sections[2].color, 0xFF7500CC);  // "Bridge 2" takes the Bridge colour
  // No preset matches "Coda", so the section gets the default colour and is not left without one.
  EXPECT_EQ(r.song->sections[3].color, kDefaultSongSectionColor);
  EXPECT_EQ(r.deck.slides.size(), 5);

  // An empty header leaves no empty section behind.
  const LyricsAppend empty = append("[Intro]\n\n[Verse 1]\nA\n\n[Outro]");
  // No song was passed in, yet one is returned, because headers need a song to hold their
  // sections. Plain lyrics without headers leave it unset.
  ASSERT_TRUE(empty.song);
  ASSERT_EQ(empty.song->sections.size(), 1);
  EXPECT_EQ(empty.song->sections[0].name, "Verse 1");
  EXPECT_EQ(empty.song->sections[0].slideIds, QList<QString>{empty.deck.slides[1].id});
}

TEST_F(LyricsAppendTest, ATemplatedDeckStylesTheNewSlides) {
  // The deck carries the template id and the template slide is passed separately. The new slide
  // takes its background from that slide and its templateId from the deck.
  deck_.templateId = QStringLiteral("slide_template_a");
  Slide templateSlide = Slide::create(std::nullopt, 0);
  templateSlide.background.colorValue = 0xFF123456;
  const LyricsAppend r = append("Hallelujah", std::nullopt, templateSlide);
  ASSERT_EQ(r.deck.slides.size(), 2);
  EXPECT_EQ(r.deck.slides[1].background.colorValue, 0xFF123456);
  EXPECT_EQ(r.deck.slides[1].templateId, deck_.templateId);
}

}  // namespace
}  // namespace tivro
