// A ProPresenter 7 presentation read into slides: play order, sizes, carried backgrounds,
// elements and their styles, credits and kind, transitions, warnings and refusals.
#include "tivro_propresenter/src/pp7/pp7_presentation_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "propresenter/pp7_fixture.h"

namespace tivro::test::pp7 {
namespace {

using rv::data::Action;
using Attributes = rv::data::Graphics::Text::Attributes;

// The result is returned by value, so a reference into it lasts no longer than the full expression
// unless the presentation is kept in a variable.
PpPresentation read(const rv::data::Presentation& p) { return readPp7Presentation(encode(p)); }

// Turns the outcome into one string to compare. Another type of exception is not caught here and
// fails the test.
QString refusal(const QByteArray& bytes) {
  try {
    readPp7Presentation(bytes);
  } catch (const PpFormatException& error) {
    return error.textForm();
  }
  return "accepted";
}

TEST(Pp7PresentationReader, RefusesWhatIsNoPresentation) {
  EXPECT_EQ(refusal({}), "PpFormatException: Empty file");
  EXPECT_TRUE(refusal("\xff\xff\xff").startsWith("PpFormatException: Not a ProPresenter 7 presentation ("));
  rv::data::Presentation nothing;
  // This message parses well, so the refusal is about its content and carries no parser detail in
  // brackets, unlike the one above.
  nothing.set_name("no id, no cues");
  EXPECT_EQ(refusal(encode(nothing)), "PpFormatException: Not a ProPresenter 7 presentation");
  // A single cue is enough to be accepted, even though the presentation has no id.
  rv::data::Presentation cueOnly;
  addCue(cueOnly, "c1");
  EXPECT_EQ(read(cueOnly).slides.size(), 1);
}

TEST(Pp7PresentationReader, GroupedCuesComeFirstThenTheRestInDocumentOrder) {
  rv::data::Presentation p = presentation("P");
  for (const char* id : {"a", "b", "c", "d"}) addCue(p, id);
  // The id without a cue must vanish from the play order and from the group's own list. The group
  // names c before a, against document order.
  addGroup(p, "g1", "Chorus", {"c", "missing", "a"});
  addGroup(p, "g2", "Verse", {"c"});
  const PpPresentation out = read(p);
  QStringList order;
  for (const PpSlide& slide : out.slides) order << slide.uuid;
  // The first group gives c and a, the second gives c again, and b and d follow because no group
  // names them. A cue thus plays once for each mention and is then left out of the rest.
  EXPECT_EQ(order, (QStringList{"c", "a", "c", "b", "d"}));
  EXPECT_EQ(out.groups[0].cueIds, (QStringList{"c", "a"}));
  EXPECT_EQ(out.groups[0].color, kPpDefaultGroupColor);
  EXPECT_EQ(out.kind, PpKind::song);  // two named groups

  rv::data::Presentation ungrouped = presentation("U");
  for (const char* id : {"x", "y"}) addCue(ungrouped, id);
  EXPECT_EQ(read(ungrouped).slides[1].uuid, "y");
  EXPECT_TRUE(read(ungrouped).groups.isEmpty());
}

TEST(Pp7PresentationReader, FirstSizedSlideScalesEveryElement) {
  // A shape path with an enabled, coloured fill gives the reader something to turn into an element
  // whose rectangle can be measured.
  const auto filled = [](rv::data::Graphics::Element& e) {
    e.mutable_path()->mutable_shape();
    e.mutable_fill()->set_enable(true);
    setColor(*e.mutable_fill()->mutable_color(), 1, 0, 0);
  };
  rv::data::Presentation q = presentation("Q");
  // Width 0 leaves this slide unsized, so the presentation's size has to come from the next one.
  addCue(q, "unsized", 0);
  filled(addElement(addCue(q, "sized", 1024, 768), 512, 384, 256, 192));
  filled(addElement(addCue(q, "other", 640, 480), 64, 48, 64, 48));
  const PpPresentation out = read(q);
  EXPECT_EQ(out.width, 1024);
  EXPECT_EQ(out.height, 768);
  ASSERT_EQ(out.slides.size(), 3);
  ASSERT_EQ(out.slides[1].elements.size(), 1);
  ASSERT_EQ(out.slides[2].elements.size(), 1);
  // Rectangles are fractions of the presentation's size: 512 / 1024 = 0.5, 384 / 768 = 0.5, 256 /
  // 1024 = 0.25 and 192 / 768 = 0.25.
  const PpRect rect = ppElementBase(out.slides[1].elements[0]).rect;
  EXPECT_DOUBLE_EQ(rect.x, 0.5);
  EXPECT_DOUBLE_EQ(rect.y, 0.5);
  EXPECT_DOUBLE_EQ(rect.w, 0.25);
  EXPECT_DOUBLE_EQ(rect.h, 0.25);
  // Measured by its own slide's width this would be 64 / 640 = 0.1, not 0.0625.
  EXPECT_DOUBLE_EQ(ppElementBase(out.slides[2].elements[0]).rect.x, 64.0 / 1024);  // the one size holds

  rv::data::Presentation none = presentation("N");
  addCue(none, "a", 0);
  // With no sized slide to go by, the size falls back to 1920 x 1080.
  EXPECT_EQ(read(none).width, 1920);
  EXPECT_EQ(read(none).height, 1080);
}

TEST(Pp7PresentationReader, BackgroundMediaIsCarriedUntilACueClearsIt) {
  rv::data::Presentation p = presentation("P");
  addMedia(addCue(p, "1"), "file:///C:/Media/loop.mp4", true);
  addCue(p, "2");
  rv::data::Slide& third = *slideOf(addCue(p, "3")).mutable_baseslide();
  // A colour added while the video is still carried: the third slide must report both the colour
  // and the media.
  third.set_drawsbackgroundcolor(true);
  setColor(*third.mutable_backgroundcolor(), 0, 0, 1);
  addAction(addCue(p, "4"), Action::ACTION_TYPE_CLEAR);
  rv::data::Cue& fifth = addCue(p, "5");
  addMedia(fifth, "file:///C:/Media/still.jpg");
  addAction(fifth, Action::ACTION_TYPE_CLEAR);  // the clear runs first, the new picture stays
  addCue(p, "6");
  const PpPresentation out = read(p);
  ASSERT_EQ(out.slides.size(), 6);
  // The first slide sets the video and the second, with no media of its own, inherits it.
  for (int i : {0, 1}) {
    ASSERT_TRUE(out.slides[i].background);
    EXPECT_TRUE(out.slides[i].background->isVideo);
    EXPECT_EQ(out.slides[i].background->media->basename(), "loop.mp4");
  }
  EXPECT_EQ(out.slides[2].background->color, 0xFF0000FFu);
  EXPECT_TRUE(out.slides[2].background->media.has_value());
  EXPECT_FALSE(out.slides[3].background.has_value());
  EXPECT_EQ(out.slides[4].background->media->basename(), "still.jpg");
  // The picture of the fifth slide is carried here, so there is still a background to look into.
  EXPECT_FALSE(out.slides[5].background->color.has_value());  // colours are not carried
}

TEST(Pp7PresentationReader, ElementsBecomeBoxesTextAndMedia) {
  rv::data::Presentation p = presentation("P");
  rv::data::Cue& cue = addCue(p, "c");
  // The builder switches the cue on; clearing the field returns it to its default, which must read
  // as disabled.
  cue.clear_isenabled();
  // Gives no element, and neither does the blank text below. The six expected are the foreground
  // video, the gradient, the ellipse, the picture, and a box plus a text from `boxed`.
  addText(cue, "hidden").set_hidden(true);
  addElement(cue).mutable_text()->set_rtfdata(rtf("  "));  // blank text, no shape: nothing
  // One stored element with both a fill and a text is expected as two results, the box directly
  // before its text.
  rv::data::Graphics::Element& boxed = addText(cue, "Boxed");
  boxed.mutable_fill()->set_enable(true);
  setColor(*boxed.mutable_fill()->mutable_color(), 0, 0, 0, 0.5f);
  rv::data::Graphics::Element& picture = addElement(cue, 10, 20, 30, 40);
  picture.mutable_fill()->set_enable(true);
  setUrl(*picture.mutable_fill()->mutable_media()->mutable_url(), "file:///C:/a.png");
  rv::data::Graphics::Element& ellipse = addElement(cue);
  ellipse.mutable_path()->mutable_shape()->set_type(rv::data::Graphics::Path::Shape::TYPE_ELLIPSE);
  ellipse.mutable_stroke()->set_enable(true);
  ellipse.mutable_stroke()->set_width(4);
  setColor(*ellipse.mutable_stroke()->mutable_color(), 1, 1, 1);
  rv::data::Graphics::Element& gradient = addElement(cue);
  gradient.mutable_path()->mutable_shape();
  gradient.mutable_fill()->set_enable(true);
  // The stops are stored against their positions, green at 0.8 before red at 0.2, so taking the
  // first one stored would give the wrong fill.
  auto* stops = gradient.mutable_fill()->mutable_gradient();
  setColor(*stops->add_stops()->mutable_color(), 0, 1, 0);
  stops->mutable_stops(0)->set_position(0.8);
  setColor(*stops->add_stops()->mutable_color(), 1, 0, 0);
  stops->mutable_stops(1)->set_position(0.2);
  addMedia(cue, "file:///C:/fg.mov", true, Layer::foreground);

  // The presentation is a temporary here, so the slide is copied out of it rather than held by
  // reference.
  const PpSlide slide = read(p).slides[0];
  EXPECT_FALSE(slide.enabled);
  // Media actions first, then the slide's elements from the last stored to the first.
  ASSERT_EQ(slide.elements.size(), 6);
  const auto& foreground = std::get<PpMediaElement>(slide.elements[0]);
  EXPECT_TRUE(foreground.isVideo);
  // A media action has no bounds of its own, so its element spans the slide, a width of 1 as a
  // fraction.
  EXPECT_EQ(foreground.rect.w, 1);
  EXPECT_EQ(std::get<PpShapeElement>(slide.elements[1]).fill, 0xFFFF0000u);  // first stop by position
  const auto& ring = std::get<PpShapeElement>(slide.elements[2]);
  EXPECT_EQ(ring.shape, PpShapeKind::ellipse);
  // The ellipse has no fill enabled, so its stroke alone has to be enough to keep it.
  EXPECT_FALSE(ring.fill.has_value());
  EXPECT_EQ(ring.strokeWidth, 4);
  const auto& media = std::get<PpMediaElement>(slide.elements[3]);
  EXPECT_EQ(media.media.basename(), "a.png");
  EXPECT_DOUBLE_EQ(media.rect.y, 20.0 / 1080);
  // Alpha 0.5 x 255 = 127.5, which rounds to 0x80 over black.
  EXPECT_EQ(std::get<PpShapeElement>(slide.elements[4]).fill, 0x80000000u);
  EXPECT_EQ(std::get<PpTextElement>(slide.elements[5]).text, "Boxed");
}

TEST(Pp7PresentationReader, TextStyleComesFromRunsAttributesAndShadow) {
  rv::data::Presentation p = presentation("P");
  rv::data::Cue& cue = addCue(p, "c");
  rv::data::Graphics::Element& plain = addText(cue, "natural");
  // Natural alignment names no side, so the centring has to come from the RTF's \qc.
  plain.mutable_text()->mutable_attributes()->mutable_paragraphstyle()->set_alignment(Attributes::ALIGNMENT_NATURAL);
  plain.mutable_text()->mutable_attributes()->mutable_paragraphstyle()->set_lineheightmultiple(1.2);
  rv::data::Graphics::Element& styled = addElement(cue);
  // Two runs of different weight, where an element holds one style: `plain` is the run expected to
  // be kept, and styleFlattened records that the other was lost.
  styled.mutable_text()->set_rtfdata("{\\rtf1\\qr\\b Bold \\b0 plain}");
  styled.mutable_text()->set_scalebehavior(rv::data::Graphics::Text::SCALE_BEHAVIOR_SCALE_FONT_UP_DOWN);
  // This RTF sets no colour, so the green has to come from the attributes.
  setColor(*styled.mutable_text()->mutable_attributes()->mutable_textsolidfill(), 0, 1, 0);
  auto& shadow = *styled.mutable_text()->mutable_shadow();
  shadow.set_enable(true);
  shadow.set_offset(10);
  // The expected offset of (0, -10) fits 10 x cos 90 across and -10 x sin 90 down. Floating-point
  // cosine of 90 degrees is not exactly 0, hence the tolerance in the checks.
  shadow.set_angle(90);
  // The shadow's opacity ends up in the colour's alpha: 0.5 with a colour alpha of 1 gives 0x80.
  shadow.set_opacity(0.5);
  setColor(*shadow.mutable_color(), 0, 0, 0, 1);
  rv::data::Graphics::Element& caps = addText(cue, "hello");
  auto* custom = caps.mutable_text()->mutable_attributes()->add_customattributes();
  custom->mutable_range()->set_start(2);
  custom->mutable_range()->set_end(4);
  custom->set_capitalization(Attributes::CAPITALIZATION_ALL_CAPS);
  // Starts at the last letter of "hello" and ends far beyond the text, so the range has to be
  // clipped. With the range above, which covers "ll", the result is "heLLO".
  auto* beyond = caps.mutable_text()->mutable_attributes()->add_customattributes();
  beyond->mutable_range()->set_start(4);
  beyond->mutable_range()->set_end(400);
  beyond->set_capitalization(Attributes::CAPITALIZATION_ALL_CAPS);
  // Set on the attributes themselves, without a range, so it applies to the whole text.
  addText(cue, "all").mutable_text()->mutable_attributes()->set_capitalization(Attributes::CAPITALIZATION_ALL_CAPS);

  const PpSlide slide = read(p).slides[0];
  // Elements come out from the last stored to the first, so `all` is at 0 and `natural` at 3.
  ASSERT_EQ(slide.elements.size(), 4);
  const auto& all = std::get<PpTextElement>(slide.elements[0]);
  EXPECT_EQ(all.text, "ALL");
  const auto& capped = std::get<PpTextElement>(slide.elements[1]);
  EXPECT_EQ(capped.text, "heLLO");
  const auto& bold = std::get<PpTextElement>(slide.elements[2]);
  EXPECT_EQ(bold.align, RtfAlign::right);  // the paragraph's own alignment wins
  EXPECT_TRUE(bold.autoFit);
  EXPECT_TRUE(bold.styleFlattened);
  EXPECT_EQ(bold.style->text, "plain");
  EXPECT_EQ(bold.style->color, 0xFF00FF00u);
  EXPECT_EQ(bold.shadowColor, 0x80000000u);
  EXPECT_NEAR(bold.shadowDx, 0, 1e-9);
  EXPECT_NEAR(bold.shadowDy, -10, 1e-9);
  const auto& natural = std::get<PpTextElement>(slide.elements[3]);
  EXPECT_EQ(natural.align, RtfAlign::center);
  EXPECT_EQ(natural.lineHeight, 1.2);
  EXPECT_FALSE(natural.styleFlattened);
  EXPECT_FALSE(natural.shadowColor.has_value());
}

TEST(Pp7PresentationReader, RotationColourAndNonFiniteNumbers) {
  struct Case {
    double rotation;
    double expected;
  };
  // Angles wrap into 0 up to, but not including, 360: -30 + 360 = 330, 725 - 720 = 5, and 360
  // itself becomes 0. Infinity has no such remainder and reads as 0.
  for (const Case c : {Case{-30, 330}, Case{725, 5}, Case{-90, 270}, Case{360, 0},
                       Case{std::numeric_limits<double>::infinity(), 0}}) {
    rv::data::Presentation p = presentation("P");
    rv::data::Graphics::Element& e = addText(addCue(p, "c"), "x");
    e.set_rotation(c.rotation);
    EXPECT_DOUBLE_EQ(ppElementBase(read(p).slides[0].elements[0]).rotation, c.expected) << c.rotation;
  }
  rv::data::Color color;
  setColor(color, 1, 0.5f, 0);
  // Green is 0.5 x 255 = 127.5, rounded to 0x80; the alpha was not set and reads as opaque.
  EXPECT_EQ(argbOf(color), 0xFFFF8000u);
  // Out-of-range channels are clamped, 2 to 1 and -1 to 0, and the NaN reads as 0.
  setColor(color, 2, -1, std::nanf(""), 0.5f);
  EXPECT_EQ(argbOf(color), 0x80FF0000u);

  // A NaN from a file never reaches a slide: positions read as 0, opacity as 1.
  rv::data::Presentation p = presentation("P");
  rv::data::Graphics::Element& e = addText(addCue(p, "c"), "x");
  e.mutable_bounds()->mutable_origin()->set_x(std::nan(""));
  e.set_opacity(std::nan(""));
  const auto slides = read(p);  // kept: the element below is a reference into it
  const PpElementBase& base = ppElementBase(slides.slides[0].elements[0]);
  EXPECT_EQ(base.rect.x, 0);
  EXPECT_EQ(base.opacity, 1);
}

TEST(Pp7PresentationReader, TransitionsByEffectName) {
  struct Case {
    const char* name;
    double duration;
    const char* type;
  };
  // A known effect name settles the type whatever the duration. "Zoom" is not one of them, so the
  // duration decides: 0 is a cut and 0.5 a fade.
  for (const Case c : {Case{"Push", 1, "push"}, Case{"Swipe", 1, "push"}, Case{"Slide In", 1, "push"},
                       Case{"Cross Dissolve", 1, "dissolve"}, Case{"Cut", 1, "cut"}, Case{"Zoom", 0, "cut"},
                       Case{"Zoom", 0.5, "fade"}}) {
    EXPECT_EQ(transitionOf(c.name, c.duration).type, c.type) << c.name;
  }
  rv::data::Presentation p = presentation("P");
  addCue(p, "c");
  p.mutable_transition()->set_duration(0.75);
  p.mutable_transition()->mutable_effect()->set_name("Dissolve");
  const PpPresentation out = read(p);
  EXPECT_EQ(out.transition->type, "dissolve");
  EXPECT_EQ(out.transition->duration, 0.75);
  // The slide's transition has a name but no duration, and that must already count as its own.
  slideOf(*p.mutable_cues(0)).mutable_transition()->mutable_effect()->set_name("Push");
  EXPECT_TRUE(read(p).slides[0].hasOwnTransition);
}

TEST(Pp7PresentationReader, CreditsKindAndWarnings) {
  rv::data::Presentation p = presentation("P", "Amazing Grace");
  rv::data::Cue& cue = addCue(p, "c");
  addAction(cue, Action::ACTION_TYPE_TIMER);
  addAction(cue, Action::ACTION_TYPE_STAGE_LAYOUT);
  addMedia(cue, "file:///x.png", false, Layer::fill);
  // One space after \rtf1 belongs to the control word; the other two are text, and \par adds a
  // line end. The notes therefore have to be trimmed at both ends.
  slideOf(cue).mutable_notes()->set_rtfdata("{\\rtf1   Watch the band \\par }");
  addGroup(p, "g", "Verse", {"c"});
  p.mutable_ccli()->set_songnumber(22025);
  p.mutable_ccli()->set_author("John Newton");
  PpPresentation out = read(p);
  EXPECT_EQ(out.kind, PpKind::song);
  EXPECT_EQ(out.ccli.songNumber, "22025");
  // An unset year must read as empty text, not as "0".
  EXPECT_EQ(out.ccli.copyrightYear, "");
  EXPECT_EQ(out.slides[0].notes, "Watch the band");
  // The two actions and the fill-layer picture give one warning each, in the order they were added
  // to the cue.
  ASSERT_EQ(out.warnings.size(), 3);
  EXPECT_EQ(out.warnings[0].detail, "timer");
  EXPECT_EQ(out.warnings[1].detail, "stage_layout");
  EXPECT_EQ(out.warnings[2].detail, "media layer");
  EXPECT_EQ(out.warnings[2].subject, "Amazing Grace");
  // A SHA-1 is 20 bytes, hence 40 hex digits.
  EXPECT_EQ(out.sha1.size(), 40);

  // The author is still set, so the author alone must not make a song: a song number of 0 counts
  // as none.
  p.mutable_ccli()->set_songnumber(0);
  EXPECT_EQ(read(p).kind, PpKind::other);  // one named group, no credits
  // A Bible reference makes the kind scripture although a named group is present, and the
  // translation's name goes into the last warning.
  p.mutable_biblereference()->set_bookname("John");
  p.mutable_biblereference()->set_translationname("KJV");
  out = read(p);
  EXPECT_EQ(out.kind, PpKind::scripture);
  EXPECT_EQ(out.warnings.last().kind, PpWarningKind::bibleText);
  EXPECT_EQ(out.warnings.last().detail, "KJV");
}

}  // namespace
}  // namespace tivro::test::pp7
