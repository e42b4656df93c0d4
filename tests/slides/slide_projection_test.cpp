/*
 * Tests the functions that turn a deck's slides into what a presentation shows: a body summary,
 * the slides to preload, a complete frame and a position label. The helpers build small slides
 * with known ids, s0 to s4, so results can be compared as id lists. Unknown ids have to give an
 * empty list or a fixed word, not an error.
 */
#include "features/presentation_runtime/services/slide_projection.h"

#include <gtest/gtest.h>

#include "features/slides/models/slide_id.h"

namespace tivro {
namespace {

// Gives each box its own generated id, as a slide may hold several of them.
TextSlideElement textBox(const QString& text) {
  TextSlideElement e;
  e.id = generateSlideId("text");
  e.text = text;
  return e;
}

// The name is derived from the id, so slide s2 is called "Name s2" in the titles and labels
// expected below.
Slide slideWith(const QString& id, qint64 order, QList<SlideElement> elements = {}) {
  Slide s;
  s.id = id;
  s.order = order;
  s.name = "Name " + id;
  s.elements = std::move(elements);
  return s;
}

QList<Slide> fiveSlides() {
  QList<Slide> slides;
  for (int i = 0; i < 5; ++i) slides.append(slideWith(QString("s%1").arg(i), i));
  return slides;
}

QStringList idsOf(const QList<Slide>& slides) {
  QStringList ids;
  for (const Slide& s : slides) ids.append(s.id);
  return ids;
}

TEST(SlideProjection, BodySummaryIsTheFirstTextThatIsNotBlank) {
  ImageSlideElement image;
  ShapeSlideElement shape;
  // Text made only of blanks and newlines counts as no text, so the placeholder is returned. In
  // the last case the image and the blank box are skipped and the first real text is trimmed.
  EXPECT_EQ(slideBodySummary(slideWith("a", 0, {textBox("   \n ")})), "(No text content)");
  EXPECT_EQ(slideBodySummary(slideWith("a", 0, {image, shape})), "(No text content)");
  EXPECT_EQ(slideBodySummary(slideWith(
                "a", 0, {image, textBox(" "), textBox("  Holy, holy \n"), textBox("later")})),
            "Holy, holy");
}

TEST(SlideProjection, PreloadSlidesAreTheNextThreeInCueOrder) {
  const QList<Slide> slides = fiveSlides();
  // At most three slides follow, and the list does not wrap: s3 has only s4 after it and the last
  // slide has none.
  EXPECT_EQ(idsOf(buildPreloadSlides("s0", slides)), QStringList({"s1", "s2", "s3"}));
  EXPECT_EQ(idsOf(buildPreloadSlides("s3", slides)), QStringList({"s4"}));
  EXPECT_TRUE(buildPreloadSlides("s4", slides).isEmpty());
  EXPECT_TRUE(buildPreloadSlides("missing", slides).isEmpty());
}

TEST(SlideProjection, OrderedSlidesFollowTheStoredOrder) {
  SlideDeck deck;
  deck.slides = {slideWith("c", 2), slideWith("a", 0), slideWith("b", 1)};
  EXPECT_EQ(idsOf(buildOrderedSlides(deck)), QStringList({"a", "b", "c"}));
}

TEST(SlideProjection, FrameCarriesTheSlideAndItsPreloads) {
  const QList<Slide> slides = fiveSlides();
  // The copy differs from slides[0] in its elements, so the checks on body and slide below show
  // that the frame carries the slide passed in and not the entry in the list with the same id.
  Slide first = slides[0].copyWith({.elements = QList<SlideElement>{textBox(" Welcome ")}});
  const PresentationFrame frame = buildPresentationFrame("deck_1", slides, "pres_1", first);
  EXPECT_EQ(frame.title, "Name s0");
  EXPECT_EQ(frame.body, "Welcome");
  EXPECT_EQ(frame.subtitle, "Slide 1");
  EXPECT_EQ(frame.slideId, "s0");
  EXPECT_EQ(frame.deckId, "deck_1");
  EXPECT_EQ(frame.presentationId, "pres_1");
  ASSERT_TRUE(frame.slide);
  EXPECT_EQ(*frame.slide, first);
  ASSERT_EQ(frame.preloadSlides.size(), 3u);
  EXPECT_EQ(*frame.preloadSlides[2], slides[3]);
  EXPECT_TRUE(frame.activationToken.isEmpty());

  // An empty preload list that is passed in is used as it is. Leaving the option out, as in the
  // call above, is what makes the frame work out the next three.
  const PresentationFrame none =
      buildPresentationFrame(std::nullopt, slides, std::nullopt, slides[2],
                             {.activationToken = "t", .preloadSlides = QList<Slide>{}});
  EXPECT_TRUE(none.preloadSlides.empty());
  EXPECT_EQ(none.activationToken, "t");
  EXPECT_EQ(none.subtitle, "Slide 3");
  EXPECT_FALSE(none.deckId || none.presentationId);

  const PresentationFrame given = buildPresentationFrame(
      std::nullopt, slides, std::nullopt, slides[0], {.preloadSlides = QList{slides[4]}});
  ASSERT_EQ(given.preloadSlides.size(), 1u);
  EXPECT_EQ(given.preloadSlides[0]->id, "s4");
}

TEST(SlideProjection, PositionText) {
  const QList<Slide> slides = fiveSlides();
  EXPECT_EQ(describeSlidePosition(slides, "s2"), QString::fromUtf8("3/5 \u2022 Name s2"));
  // An id that is not in the list and no id at all give different words, so a slide that has gone
  // can be told from no selection.
  EXPECT_EQ(describeSlidePosition(slides, "gone"), "Unavailable");
  EXPECT_EQ(describeSlidePosition(slides, std::nullopt), "None");
  // The name contains "%1" to make sure it is shown literally; another QString::arg call on text
  // already holding the name would replace it.
  EXPECT_EQ(describeSlidePosition({slideWith("x", 0).copyWith({.name = "50% %1"})}, "x"),
            QString::fromUtf8("1/1 \u2022 50% %1"));
}

}  // namespace
}  // namespace tivro
