// Mapping read ProPresenter presentations into slides, songs and presentation fields.
#include <gtest/gtest.h>

#include <numbers>

#include "features/propresenter_import/models/pp_presentation_mapper.h"
#include "features/songs/models/section_presets.h"

namespace tivro {
namespace {

// Groups refer to slides by this uuid, so tests that build sections must use the same strings in
// both places.
PpSlide ppTestSlide(const QString& uuid, QList<PpElement> elements = {}, bool enabled = true) {
  PpSlide slide;
  slide.uuid = uuid;
  slide.enabled = enabled;
  slide.elements = std::move(elements);
  return slide;
}

// Without points the element has no style at all, which is the case where the mapper falls back on
// its defaults. The flattened flag is set apart from the style, so a blank text can carry it too.
PpTextElement ppTestText(const QString& text, std::optional<double> points = std::nullopt, bool flattened = false) {
  PpTextElement element;
  element.text = text;
  if (points) {
    RtfRun run;
    run.text = text;
    run.size = points;
    element.style = run;
  }
  element.styleFlattened = flattened;
  return element;
}

// The element must be a text, since the pointer isn't checked before it is used. The result refers
// into the slide, so the slide has to outlive it.
const TextSlideElement& textOf(const Slide& slide, int index = 0) { return *slide.elements.at(index).as<TextSlideElement>(); }

TEST(PpMapping, ScalesSizesToTheDesignHeightAndKeepsTheAspectRatio) {
  struct Case {
    double w, h, points, stroke;
    double size, strokeWidth, aspect;
  };
  // Sizes are scaled by 1080 divided by the presentation's height. At 720 the factor is 1.5, so 60
  // points become 90 and a stroke of 2 becomes 3. At 768 it is 1.40625: 42 points give 59.0625,
  // rounded to 59, while the stroke stays at 2.8125, because only font sizes are made whole.
  const Case cases[] = {
      {1920, 1080, 60, 2, 60, 2, 16.0 / 9.0},
      {1280, 720, 60, 2, 90, 3, 16.0 / 9.0},
      {1280, 720, 41, 2, 62, 3, 16.0 / 9.0},  // 61.5 rounds away from zero
      {1024, 768, 42, 2, 59, 2.8125, 4.0 / 3.0},
  };
  for (const Case& c : cases) {
    PpPresentation p;
    p.width = c.w;
    p.height = c.h;
    PpShapeElement shape;
    shape.stroke = 0xFFFF0000;
    shape.strokeWidth = c.stroke;
    // The text comes first and the shape second; the checks below rely on the mapper keeping that
    // order.
    p.slides << ppTestSlide(QStringLiteral("a"), {ppTestText(QStringLiteral("Hi"), c.points), shape});
    const MappedPresentation mapped = mapPpPresentation(p, defaultSongSectionPresets(), QStringLiteral("T"));
    ASSERT_EQ(mapped.slides.size(), 1);
    EXPECT_EQ(textOf(mapped.slides[0]).fontSize, c.size) << c.w << "x" << c.h << " " << c.points;
    EXPECT_DOUBLE_EQ(mapped.slides[0].elements[1].as<ShapeSlideElement>()->strokeWidth, c.strokeWidth);
    EXPECT_DOUBLE_EQ(mapped.slides[0].aspectRatio, c.aspect);
  }
}

TEST(PpMapping, TextWithoutAStyleGetsTheDefaultsAndBlankTextIsDropped) {
  PpPresentation p;
  p.width = 1280;
  p.height = 720;
  PpTextElement rotated = ppTestText(QStringLiteral("Amazing grace"));
  rotated.rotation = 90;
  rotated.opacity = 0.5;
  // The second text holds only white space. It has a size and the flattened flag, so it tests that
  // such a box is dropped whole, together with the warning it would have caused.
  p.slides << ppTestSlide(QStringLiteral("a"), {rotated, ppTestText(QStringLiteral(" \n\t "), 40, true)});
  const MappedPresentation mapped = mapPpPresentation(p, {}, QStringLiteral("T"));
  ASSERT_EQ(mapped.slides[0].elements.size(), 1);
  const TextSlideElement& text = textOf(mapped.slides[0]);
  EXPECT_EQ(text.fontFamily, QStringLiteral("VUV Ozor"));
  EXPECT_EQ(text.fontSize, 63);
  EXPECT_EQ(text.fontWeightValue, 400);
  EXPECT_EQ(text.colorValue, 0xFFFFFFFF);
  EXPECT_FALSE(text.italic);
  EXPECT_FALSE(text.underline);
  // Rotation is given in degrees and stored in radians, so 90 becomes half of pi. Opacity is taken
  // over as it is.
  EXPECT_DOUBLE_EQ(text.rotation, std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(text.opacity, 0.5);
  EXPECT_TRUE(text.id.startsWith(QStringLiteral("text_")));
  // The blank box does not count as flattened.
  for (const PpWarning& warning : mapped.warnings) EXPECT_NE(warning.kind, PpWarningKind::textStyleFlattened);
}

TEST(PpMapping, SkipsSwitchedOffSlidesAndNamesUnlabelledOnesByTheirNewOrder) {
  PpPresentation p;
  // Only the slide at index 1 is switched off, so source slides 0, 2, 3 and 4 become mapped slides
  // 0 to 3.
  for (int i = 0; i < 5; ++i) p.slides << ppTestSlide(QString::number(i), {}, i != 1);
  p.slides[0].label = QStringLiteral("  Intro ");
  PpBackground background;
  background.media = PpMediaRef{QStringLiteral("file:///C:/Media/bg.jpg"), std::nullopt, std::nullopt};
  p.slides[2].background = background;
  const MappedPresentation mapped = mapPpPresentation(p, {}, QStringLiteral("Song"));
  ASSERT_EQ(mapped.slides.size(), 4);
  EXPECT_EQ(mapped.slides[0].name, QStringLiteral("Intro"));
  // This was the third slide in the source. Its name counts the slides that are kept, so there is
  // no gap where the switched-off one was.
  EXPECT_EQ(mapped.slides[1].name, QStringLiteral("Slide 2"));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mapped.slides[i].order, i);
  // No background colour is opaque black; a background picture waits as pending media.
  EXPECT_EQ(mapped.slides[1].background.colorValue, 0xFF000000);
  EXPECT_FALSE(mapped.slides[1].background.imagePath);
  ASSERT_EQ(mapped.media.size(), 1);
  EXPECT_EQ(mapped.media[0].slideId, mapped.slides[1].id);
  // A pending file without an element id belongs to the slide's background.
  EXPECT_FALSE(mapped.media[0].elementId);
  ASSERT_EQ(mapped.warnings.size(), 1);
  EXPECT_EQ(mapped.warnings[0].kind, PpWarningKind::disabledSlide);
  EXPECT_EQ(mapped.warnings[0].subject, QStringLiteral("Song"));
  EXPECT_EQ(mapped.warnings[0].detail, QStringLiteral("1"));
}

TEST(PpMapping, MediaElementsBecomePlaceholdersWithPendingMedia) {
  PpPresentation p;
  PpMediaElement video;
  video.isVideo = true;
  video.rotation = 45;
  // A relative path with backslashes, as Windows writes it. The file isn't looked up here: the
  // element starts with an empty path and the mapping only lists the file as pending.
  video.media.relativePath = QStringLiteral("Media\\Loops\\a.mov");
  PpMediaElement picture;
  picture.media.relativePath = QStringLiteral("b.png");
  p.slides << ppTestSlide(QStringLiteral("a"), {video, picture});
  const MappedPresentation mapped = mapPpPresentation(p, {}, QStringLiteral("T"));
  const Slide& slide = mapped.slides[0];
  const VideoSlideElement* v = slide.elements[0].as<VideoSlideElement>();
  const ImageSlideElement* i = slide.elements[1].as<ImageSlideElement>();
  ASSERT_TRUE(v && i);
  EXPECT_TRUE(v->filePath.isEmpty());
  EXPECT_EQ(v->fit, SlideElementFit::cover);
  EXPECT_TRUE(v->autoplay);
  EXPECT_FALSE(v->loop);
  // The video had a rotation of 45, which the mapper drops, whereas text keeps its rotation.
  EXPECT_EQ(v->rotation, 0);
  EXPECT_EQ(i->fit, SlideElementFit::contain);
  ASSERT_EQ(mapped.media.size(), 2);
  // The element's id ties the pending file to its placeholder, so the file's path can be filled in
  // later. Pending media come in the order of the elements.
  EXPECT_EQ(mapped.media[0].elementId, v->id);
  EXPECT_TRUE(mapped.media[0].isVideo);
  EXPECT_EQ(mapped.media[1].elementId, i->id);
}

TEST(PpMapping, SongSectionsArrangementsAndUnmatchedNames) {
  PpPresentation p;
  p.kind = PpKind::song;
  p.ccli.author = QStringLiteral("John Newton");
  p.ccli.songNumber = QStringLiteral("22025");
  for (const char* id : {"c1", "c2", "c3", "c4"}) p.slides << ppTestSlide(QString::fromLatin1(id));
  p.slides[3].enabled = false;
  // Four groups give three sections: g3 has a blank name and no slides, and is left out. g1 also
  // names c4, which is switched off.
  p.groups = {{QStringLiteral("g1"), QStringLiteral("Verse 1"), 0xFF0078CC, {QStringLiteral("c1"), QStringLiteral("c4")}},
              {QStringLiteral("g2"), QStringLiteral("Chorus"), 0xFFB4009E, {QStringLiteral("c2")}},
              {QStringLiteral("g3"), QStringLiteral("  "), kPpDefaultGroupColor, {}},
              {QStringLiteral("g4"), QStringLiteral("Outro Vamp"), 0xFF112233, {QStringLiteral("c3")}}};
  // The first arrangement also names the dropped g3 and gX, which no group has. Both are skipped,
  // while the repeated g1 stays, so g1, g3, gX, g2, g1 becomes sections 0, 1, 0. The second one
  // has a blank name and is called after its position.
  p.arrangements = {{QStringLiteral("a1"), QStringLiteral("Normal"), {QStringLiteral("g1"), QStringLiteral("g3"),
                                                                       QStringLiteral("gX"), QStringLiteral("g2"), QStringLiteral("g1")}},
                    {QStringLiteral("a2"), QStringLiteral(" "), {QStringLiteral("g4")}}};
  p.selectedArrangement = QStringLiteral("a2");
  const MappedPresentation mapped = mapPpPresentation(p, defaultSongSectionPresets(), QStringLiteral("Grace"));
  ASSERT_TRUE(mapped.song);
  const Song& song = *mapped.song;
  EXPECT_EQ(mapped.type, PresentationType::song);
  ASSERT_EQ(song.sections.size(), 3);
  EXPECT_EQ(song.sections[0].name, QStringLiteral("Verse 1"));
  EXPECT_EQ(song.sections[0].slideIds, QList<QString>{mapped.slides[0].id});  // the switched-off cue is left out
  EXPECT_EQ(song.sections[2].color, 0xFF112233);
  // "Verse 1" and "Chorus" find a preset, the number notwithstanding; only names without one are
  // reported. This is the list from which an import adds presets.
  EXPECT_EQ(mapped.unmatchedSectionNames, QStringList{QStringLiteral("Outro Vamp")});
  ASSERT_EQ(song.arrangements.size(), 2);
  EXPECT_EQ(song.arrangements[0].sectionIds,
            (QList<QString>{song.sections[0].id, song.sections[1].id, song.sections[0].id}));
  EXPECT_EQ(song.arrangements[1].name, QStringLiteral("Arrangement 2"));
  EXPECT_EQ(song.defaultArrangementId, song.arrangements[1].id);
  // The map leads from the source's arrangement ids to the new ones, so that other items which
  // name an arrangement can still find it.
  EXPECT_EQ(mapped.arrangementIds.value(QStringLiteral("a1")), song.arrangements[0].id);
  EXPECT_EQ(song.details.author, QStringLiteral("John Newton"));
  EXPECT_EQ(song.details.ccliNumber, QStringLiteral("22025"));

  // The same groups and arrangements under another kind must leave no trace of a song, not even in
  // the lists beside it.
  p.kind = PpKind::other;
  const MappedPresentation other = mapPpPresentation(p, defaultSongSectionPresets(), QStringLiteral("Grace"));
  EXPECT_FALSE(other.song);
  EXPECT_TRUE(other.arrangementIds.isEmpty());
  EXPECT_TRUE(other.unmatchedSectionNames.isEmpty());
  EXPECT_EQ(other.type, PresentationType::presentation);
}

TEST(PpMapping, Transitions) {
  struct Case {
    std::optional<PpTransition> in;
    PresentationTransitionType type;
    qint64 ms;
  };
  // Durations come in seconds and are rounded to whole milliseconds: 1.2345 becomes 1234.5 and
  // then 1235. A missing transition, a zero and a value that isn't a number all give 320. An
  // unknown name falls back to a fade, while a known name with a zero duration keeps its type.
  const Case cases[] = {
      {std::nullopt, PresentationTransitionType::fade, 320},
      {PpTransition{QStringLiteral("push"), 0.5}, PresentationTransitionType::slideLeft, 500},
      {PpTransition{QStringLiteral("dissolve"), 0}, PresentationTransitionType::dissolve, 320},
      {PpTransition{QStringLiteral("cut"), 1.2345}, PresentationTransitionType::cut, 1235},
      {PpTransition{QStringLiteral("swirl"), std::nan("")}, PresentationTransitionType::fade, 320},
  };
  for (const Case& c : cases) {
    const PresentationTransition t = ppTransition(c.in);
    EXPECT_EQ(t.type, c.type);
    EXPECT_EQ(t.durationMs, c.ms);
  }
}

TEST(PpMapping, ExternalIdsAndFontFamilies) {
  // An existing id is put in upper case, so two spellings of it compare equal, and the digest is
  // ignored.
  EXPECT_EQ(ppExternalId(QStringLiteral("0f6c2a1e-5b7d-4c1e-9a3f-2d4e6f8a0b1c"), QStringLiteral("ab")),
            QStringLiteral("pp7:0F6C2A1E-5B7D-4C1E-9A3F-2D4E6F8A0B1C"));
  // Items without an id are kept apart by their content's digest.
  EXPECT_EQ(ppExternalId(QString(), QStringLiteral("a9f0")), QStringLiteral("pp7:NOID-A9F0"));
  // PostScript names are turned into family names: the part after a hyphen is cut, words are split
  // at capitals, and a final "MT" is removed. Only those two letters go, so "Arial MT" keeps the
  // space before them, and "TimesNewRomanPSMT" keeps its "PS".
  const std::pair<const char*, const char*> fonts[] = {
      {"Helvetica Neue", "Helvetica Neue"}, {"HelveticaNeue-Light", "Helvetica Neue"},
      {"Arial MT", "Arial "},               {"TimesNewRomanPSMT", "Times New Roman PS"},
      {"MyriadPro-Regular", "Myriad Pro"},  {"ArialMT", "Arial"},
      {"Helvetica-Bold", "Helvetica"},
  };
  for (const auto& [in, out] : fonts) EXPECT_EQ(ppFontFamily(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
  // A blank name counts as none, so the result is empty and not a family without a name.
  EXPECT_FALSE(ppFontFamily(QStringLiteral("  ")));
  EXPECT_FALSE(ppFontFamily(std::nullopt));
}

}  // namespace
}  // namespace tivro
