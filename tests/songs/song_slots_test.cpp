#include <gtest/gtest.h>

#include <QStringList>

#include "features/songs/models/song_copyright.h"
#include "features/songs/models/song_slots.h"

namespace tivro {
namespace {

QList<Slide> deckSlides(const QStringList& ids) {
  QList<Slide> slides;
  // The size is read before the push, so orders run 0, 1, 2 and match the list position.
  for (const QString& id : ids) slides.push_back({.id = id, .order = slides.size()});
  return slides;
}

QStringList keysOf(const QList<SongSlot>& slotList) {
  QStringList keys;
  for (const SongSlot& slot : slotList) keys << slot.key();
  return keys;
}

// The verse lists s2 before s1, so a result in section order would differ from one in deck order.
// The second arrangement names section ids that do not exist.
Song verseAndChorus() {
  Song song;
  song.sections = {{.id = "v1", .name = "Verse", .slideIds = {"s2", "s1"}}, {.id = "c", .name = "Chorus", .slideIds = {"s3"}}};
  song.arrangements = {{.id = "a", .sectionIds = {"v1", "c", "c"}}, {.id = "gone", .sectionIds = {"x", "y"}}};
  song.defaultArrangementId = QStringLiteral("a");
  return song;
}

TEST(SongSlots, ArrangementsRepeatsAndFallbacks) {
  const QList<Slide> slides = deckSlides({"s1", "s2", "s3", "s4"});
  const Song song = verseAndChorus();
  const struct {
    std::optional<Song> song;
    std::optional<QString> arrangement;
    QStringList keys;
  } cases[] = {
      {std::nullopt, std::nullopt, {"s1", "s2", "s3", "s4"}},
      // Slides of a section follow deck order; slides in no section come last.
      {song, QStringLiteral("a"), {"s1", "s2", "s3", "s3~1", "s4"}},
      {song, QStringLiteral("unknown"), {"s1", "s2", "s3", "s3~1", "s4"}},  // the default
      {song, QStringLiteral(""), {"s1", "s2", "s3", "s4"}},                 // the master order asked for
      {song, QStringLiteral("gone"), {"s4"}},  // no section exists: only the slides in none
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keysOf(buildSongSlots(slides, {.song = c.song, .arrangementId = c.arrangement})), c.keys)
        << c.arrangement.value_or("none").toStdString();
  }
  // With every slide in some section an arrangement of missing sections plays the master order.
  EXPECT_EQ(keysOf(buildSongSlots(deckSlides({"s1", "s2", "s3"}), {.song = song, .arrangementId = QStringLiteral("gone")})),
            (QStringList{"s1", "s2", "s3"}));
  // An empty arrangement id asks for the master order, whereas leaving the id out, as below, plays
  // the default arrangement.
  const QList<SongSlot> master = buildSongSlots(slides, {.song = song, .arrangementId = QString()});
  EXPECT_EQ(master[0].section->name, QStringLiteral("Verse"));
  EXPECT_FALSE(master[3].section);

  const QList<SongSlot> arranged = buildSongSlots(slides, {.song = song});
  EXPECT_EQ(resolveSlotIndex(arranged, QStringLiteral("s3~1")), 3);
  EXPECT_EQ(resolveSlotIndex(arranged, QStringLiteral("s3~5")), 2);  // a stale repeat falls back to the slide
  EXPECT_EQ(resolveSlotIndex(arranged, QStringLiteral("s9")), -1);
  EXPECT_EQ(resolveSlotIndex(arranged, std::nullopt), -1);

  PresentationRuntimeState state;
  state.liveSlotKey = QStringLiteral("s3~1");
  state.selectedSlideId = QStringLiteral("s2");
  // s2 sits at index 1 and the live key s3~1 at index 3, so the result shows which of the two was
  // followed.
  EXPECT_EQ(slotAnchorIndex(arranged, state), 1);  // the selection before the live cue
}

TEST(SongSlots, SlotsForADeckUseTheSongPrunedToIt) {
  SlideDeck deck = SlideDeck::create(QStringLiteral("d"), QStringLiteral("Song"));
  deck.slides = deckSlides({"s3", "s1"});
  // Order 5 puts s3 behind s1, whose order is 1, although s3 is first in the list. The verse
  // shrinks to s1 because s2 is not in this deck.
  deck.slides[0].order = 5;
  EXPECT_EQ(keysOf(songSlotsFor(deck, std::nullopt, verseAndChorus())), (QStringList{"s1", "s3", "s3~1"}));
}

TEST(SongJson, DecodeToleratesBrokenParts) {
  for (const char* broken : {"", "   ", "[]", "null", "{"}) EXPECT_FALSE(Song::decode(QString::fromLatin1(broken))) << broken;
  EXPECT_FALSE(Song::decode(std::nullopt));
  EXPECT_EQ(Song::decode(QStringLiteral("{}")), Song{});

  // Bad values cost their own field or entry, not the song: the numeric ccliNumber becomes empty,
  // the fractional color the default, and the section with an empty id is dropped, leaving two.
  const auto song = Song::decode(QStringLiteral(
      R"({"details":{"publisher":"P","ccliNumber":7},"sections":[{"id":"a","color":1.5,"slideIds":["x",3,null,"y"]},)"
      R"({"id":""},{"id":"b","color":-1}],"defaultArrangementId":5})"));
  ASSERT_TRUE(song);
  EXPECT_EQ(song->details.publisher, QStringLiteral("P"));
  EXPECT_EQ(song->details.ccliNumber, QString());
  ASSERT_EQ(song->sections.size(), 2);
  EXPECT_EQ(song->sections[0].color, kDefaultSongSectionColor);
  EXPECT_EQ(song->sections[0].slideIds, (QList<QString>{"x", "y"}));
  EXPECT_EQ(song->sections[1].color, -1);
  EXPECT_FALSE(song->defaultArrangementId);
  EXPECT_EQ(Song::decode(song->encode()), song);
  EXPECT_TRUE(song->encode().startsWith(QStringLiteral(R"({"v":1,"details":{"artist":"")")));
}

TEST(SongCopyright, LineAndElement) {
  EXPECT_EQ(songCopyrightLine({.publisher = "Hillside Music"}), QStringLiteral("\u00A9 Hillside Music"));
  EXPECT_EQ(songCopyrightLine({.ccliNumber = " 1234567 "}), QStringLiteral("CCLI Song # 1234567"));
  // An artist alone yields no line, and a year of blanks counts as no year.
  EXPECT_EQ(songCopyrightLine({.artist = "Someone", .copyrightYear = "  "}), std::nullopt);

  const Slide slide = withCopyrightLine(Slide{.id = "s1"}, QStringLiteral("\u00A9 2019"));
  ASSERT_EQ(slide.elements.size(), 1);
  const auto* text = slide.elements[0].as<TextSlideElement>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->id, QStringLiteral("s1-copyright"));
  EXPECT_EQ(text->rect, (SlideRect{0.05, 0.9, 0.9, 0.06}));
  EXPECT_EQ(text->colorValue, 0xB3FFFFFF);
  EXPECT_EQ(text->fontSize, 24);
  EXPECT_EQ(text->textAlign, SlideTextAlign::left);
}

}  // namespace
}  // namespace tivro
