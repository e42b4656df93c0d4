// The editor's side panels with a recording host: the inspector's sections and their rules, the
// layers panel, the navigator and the pill.
#include "features/slides/ui/canvas/slide_thumbnail_cache.h"
#include "features/slides/ui/editor/za4_slide_properties.h"
#include "features/slides/ui/editor/za4_slide_side_panel_logic.h"
#include "features/slides/ui/editor/za4_slide_layers.h"
#include "features/slides/ui/editor/za4_slide_navigator.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_color_well.h"
#include "ui/za4/za4_commit_field.h"
#include "ui/za4/za4_number_field.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_switch.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_tiles.h"

#include <QTest>
#include <gtest/gtest.h>
#include <numbers>

using namespace tivro;

namespace {

// Rectangles are fractions of the slide, not pixels: on a 1920 x 1080 slide this box starts at
// 480, 270 and measures 960 x 270.
TextSlideElement textBox(const QString& id, const QString& text = QStringLiteral("Amazing grace")) {
  TextSlideElement t;
  t.id = id;
  t.text = text;
  t.rect = {0.25, 0.25, 0.5, 0.25};
  t.fontSize = 40;
  return t;
}

ShapeSlideElement shapeBox(const QString& id, SlideRect rect = {0.1, 0.1, 0.25, 0.25}) {
  ShapeSlideElement s;
  s.id = id;
  s.rect = rect;
  return s;
}

// The list runs from back to front: "t" lies at the bottom and "r" on top. Slides made with
// different ids still share the element ids, so the slide id is what tells them apart.
Slide sampleSlide(const QString& id = QStringLiteral("a")) {
  Slide s;
  s.id = id;
  s.name = QStringLiteral("Welcome");
  s.elements = {textBox("t"), shapeBox("s"), shapeBox("r", {0.6, 0.6, 0.2, 0.2})};
  return s;
}

// Holds the slide as a host does: every change is taken in and shown again.
struct InspectorRig {
  InspectorRig() {
    za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::light));
    window.resize(320, 1200);
    inspector = new Za4SlideInspector(&window);
    inspector->resize(320, 1200);
    in.slide = sampleSlide();
    // Runs inside the inspector's own callback and calls setInputs from there, so a commit can
    // rebuild the panel while its field is still handling the key. Tests therefore look a widget
    // up again after a change. The length of changed counts the commits.
    in.onSlideChanged = [this](Slide s) {
      changed.push_back(s);
      in.slide = s;
      inspector->setInputs(in);
    };
    in.onDuplicateElement = [this] { calls << "duplicate"; };
    in.onDeleteElement = [this] { calls << "delete"; };
    in.onMoveOrder = [this](int step) { calls << QStringLiteral("order %1").arg(step); };
    in.onClearBackgroundMedia = [this] { calls << "clear"; };
    in.onPickTextFill = [this]() -> QCoro::Task<> {
      calls << "pick fill";
      co_return;
    };
    inspector->setInputs(in);
    window.show();
  }
  // Takes the ids and the primary separately, so a test can build the state in which elements are
  // selected but none is primary.
  void select(QStringList ids, std::optional<QString> primary) {
    in.selectedIds = ids;
    in.primaryId = primary;
    inspector->setInputs(in);
  }
  template <class T = QWidget>
  T* find(const QString& key) const {
    return inspector->findChild<T*>(key);
  }
  // Return commits the text. Without it the field would just hold it. A failed ASSERT leaves this
  // helper and the calling test goes on.
  void type(const QString& key, const QString& text) {
    auto* f = find<Za4NumberField>(key);
    ASSERT_NE(f, nullptr) << key.toStdString();
    f->editor()->setText(text);
    QTest::keyClick(f->editor(), Qt::Key_Return);
  }
  // The reference points into in.slide and is good until the next change replaces it. An unknown
  // id throws, which fails the test instead of reading a wrong element.
  const SlideElement& element(const QString& id) const {
    for (const SlideElement& e : in.slide.elements)
      if (e.id() == id) return e;
    throw std::runtime_error("no such element");
  }
  void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();  // lay out what was just built
    // Events are not processed after the click, so a test that waits for a popup's or picker's
    // answer does that itself.
    QTest::mouseClick(w, Qt::LeftButton);
  }

  QWidget window;
  // Owned by window as its Qt child. It is set in the constructor body, after za4ApplyTheme has
  // run on the window.
  Za4SlideInspector* inspector;
  Za4SlideInspectorInputs in;
  QList<Slide> changed;
  QStringList calls;
};

}  // namespace

// The primary decides between slide and element, and ids that the slide does not have are not
// counted: "t" with "gone" is still a single element, not a multiple selection.
TEST(InspectorLogic, SectionChoice) {
  const Slide s = sampleSlide();
  EXPECT_EQ(za4InspectorChoice(s, {}, std::nullopt).section, Za4InspectorSection::slide);
  EXPECT_EQ(za4InspectorChoice(s, {"t"}, std::nullopt).section, Za4InspectorSection::slide);  // not primary
  EXPECT_EQ(za4InspectorChoice(s, {"t"}, "t").section, Za4InspectorSection::element);
  EXPECT_EQ(za4InspectorChoice(s, {"t", "gone"}, "t").section, Za4InspectorSection::element);
  const Za4InspectorChoice two = za4InspectorChoice(s, {"r", "t"}, "r");
  EXPECT_EQ(two.section, Za4InspectorSection::multi);
  ASSERT_EQ(two.selected.size(), 2);
  // The ids were given as "r", "t", but the result follows the slide, so code that works on
  // selected can rely on stacking order and not on click order.
  EXPECT_EQ(two.selected[0].id(), "t");  // slide order
}

TEST(InspectorLogic, GeometryConversions) {
  Slide s;
  // The values typed in the cases are pixels on a slide 1920 wide, and the results are fractions
  // of it.
  const SlideRect box{0.25, 0.25, 0.25, 0.25};  // 480 x 270 at 16:9
  struct Case {
    Za4GeometryField field;
    bool lockRatio;
    double value;
    SlideRect expected;
  };
  // 960 / 1920 = 0.5 doubles the box, and with the ratio locked the other side doubles too, from
  // 0.25 to 0.5. A 0 is lifted to the minimum of 0.04. Positions are held so that the box stays
  // inside: 5000 gives 1 - 0.25 = 0.75, and -20 gives 0.
  const std::vector<Case> cases = {
      {Za4GeometryField::w, true, 960, {0.25, 0.25, 0.5, 0.5}},
      {Za4GeometryField::w, false, 960, {0.25, 0.25, 0.5, 0.25}},
      {Za4GeometryField::w, false, 0, {0.25, 0.25, 0.04, 0.25}},
      {Za4GeometryField::h, true, 540, {0.25, 0.25, 0.5, 0.5}},
      {Za4GeometryField::x, false, 5000, {0.75, 0.25, 0.25, 0.25}},
      {Za4GeometryField::y, false, -20, {0.25, 0, 0.25, 0.25}},
  };
  for (const Case& c : cases) {
    const SlideRect r = za4GeometryApplied(s, box, c.lockRatio, c.field, c.value);
    EXPECT_NEAR(r.x, c.expected.x, 1e-9);
    EXPECT_NEAR(r.y, c.expected.y, 1e-9);
    EXPECT_NEAR(r.w, c.expected.w, 1e-9);
    EXPECT_NEAR(r.h, c.expected.h, 1e-9);
  }
  // The minimum in pixels: 0.04 * 1920 = 76.8, shown as 77.
  EXPECT_DOUBLE_EQ(std::round(za4GeometryShown(s, za4GeometryApplied(s, box, false, Za4GeometryField::w, 0),
                                               Za4GeometryField::w)), 77);
  s.aspectRatio = 4.0 / 3.0;
  EXPECT_DOUBLE_EQ(za4DesignHeight(s), 1440);
  // A ratio of 0 would mean a division by zero, so the height of a 16:9 slide is used: 1920 * 9 /
  // 16 = 1080.
  s.aspectRatio = 0;
  EXPECT_DOUBLE_EQ(za4DesignHeight(s), 1080);
}

TEST(InspectorLogic, TextBoxRules) {
  TextSlideElement t = textBox("t");
  EXPECT_FALSE(hasShadow(t));
  // The inspector has its own shadow defaults. The ribbon's home row uses alpha 0x66 and no
  // sideways offset, so a shadow looks different depending on where it was switched on.
  const TextSlideElement on = withShadow(t, true);
  EXPECT_EQ(on.blurSigma, 12);
  EXPECT_EQ(on.shadowColorValue, 0xFF000000);
  EXPECT_EQ(on.shadowOffsetX, 2);
  EXPECT_EQ(on.shadowOffsetY, 4);
  const TextSlideElement custom = on.copyWith({.blurSigma = 3, .shadowOffsetX = -5});
  // Switching off does not keep the custom blur 3 and offset -5 for later. Comparing whole
  // elements also shows that nothing else in the text box was touched.
  EXPECT_EQ(withShadow(withShadow(custom, false), true), on);  // off and on again gives the defaults
  EXPECT_TRUE(hasShadow(t.copyWith({.shadowColorValue = 0x01000000})));
  // Offsets are compared with a tolerance: 0.005 is too small to count as a shadow.
  EXPECT_FALSE(hasShadow(t.copyWith({.shadowOffsetX = 0.005})));

  EXPECT_EQ(za4FillOf(t), Fill::none);
  EXPECT_EQ(za4WithFill(t, Fill::colour)->backgroundColorValue, 0xAA000000);
  // The stored colour part is kept and the alpha is replaced: 0x00123456 becomes 0xAA123456, so a
  // fully transparent colour becomes visible when this fill is chosen.
  EXPECT_EQ(za4WithFill(t.copyWith({.backgroundColorValue = 0x00123456}), Fill::colour)->backgroundColorValue, 0xAA123456);
  // The OR changes nothing, as 0xAA already has its top bit set. The expected value is 0xAA123456,
  // so a half-transparent alpha of 0x80 is replaced as well.
  EXPECT_EQ(za4WithFill(t.copyWith({.backgroundColorValue = 0x80123456}), Fill::colour)->backgroundColorValue, 0xAA123456 | 0x80000000);
  // An opaque colour is stored next to the path, and the path wins. A path of blanks, two lines
  // down, does not count as media.
  const TextSlideElement media = t.copyWith({.backgroundColorValue = 0xFF000000, .backgroundMediaPath = "/a.png"});
  EXPECT_EQ(za4FillOf(media), Fill::media);
  EXPECT_EQ(za4FillOf(t.copyWith({.backgroundMediaPath = "  "})), Fill::none);
  // This function cannot supply a file, so it returns no element for media, and the caller has to
  // ask the host for one.
  EXPECT_FALSE(za4WithFill(t, Fill::media).has_value());
  EXPECT_EQ(za4WithFill(media, Fill::none)->backgroundMediaPath, QString());

  // Weights are rounded to the nearest hundred and held within the named range: 650 rounds up to
  // 700, 649 down to 600, 1200 becomes 900, and 0 and -300 both end at the thinnest.
  const std::vector<std::pair<qint64, QString>> weights = {
      {650, "Bold"}, {0, "Thin"}, {649, "Semibold"}, {1200, "Black"}, {-300, "Thin"}, {400, "Regular"}};
  for (const auto& [stored, name] : weights) EXPECT_EQ(za4WeightName(za4ShownWeight(stored)), name) << stored;
}

TEST(InspectorLogic, FitsPreviewsAndSubtitles) {
  // Several stored fits share one shown choice, so the way back is not exact: fitWidth is shown as
  // fitToScreen, and choosing that again stores contain.
  const std::vector<std::pair<SlideElementFit, SlideBackgroundImageFit>> fits = {
      {SlideElementFit::fill, SlideBackgroundImageFit::stretch},
      {SlideElementFit::fitWidth, SlideBackgroundImageFit::fitToScreen},
      {SlideElementFit::scaleDown, SlideBackgroundImageFit::fitToScreen},
      {SlideElementFit::cover, SlideBackgroundImageFit::fill},
      {SlideElementFit::none, SlideBackgroundImageFit::fill}};
  for (const auto& [fit, shown] : fits) EXPECT_EQ(fitOf(fit), shown);
  EXPECT_EQ(za4ElementFitFor(SlideBackgroundImageFit::fitToScreen), SlideElementFit::contain);
  EXPECT_EQ(za4ElementFitFor(SlideBackgroundImageFit::fill), SlideElementFit::cover);

  // The text is trimmed before the first line is taken, and text of blanks alone gives "Empty", so
  // a row never shows a bare gap.
  EXPECT_EQ(za4LayerPreview(textBox("t", "  First line\nSecond  ")), "First line");
  EXPECT_EQ(za4LayerPreview(textBox("t", "   ")), "Empty");
  ImageSlideElement picture;
  picture.filePath = "/media/Sunrise.jpg";
  // A layer keeps the file's extension, unlike the background subtitle below, which drops it.
  EXPECT_EQ(za4LayerPreview(picture), "Sunrise.jpg");
  ShapeSlideElement ellipse = shapeBox("e");
  ellipse.kind = SlideShapeKind::ellipse;
  EXPECT_EQ(za4LayerPreview(ellipse), "Ellipse");

  SlideBackground bg;
  EXPECT_EQ(za4BackgroundSubtitle(bg), "#000000");
  // The alpha is left out and the digits are upper case: 0x7F0A0BFF reads as "#0A0BFF".
  bg.colorValue = 0x7F0A0bFF;
  EXPECT_EQ(za4BackgroundSubtitle(bg), "#0A0BFF");
  bg.imagePath = "/m/Sunrise.jpg";
  EXPECT_EQ(za4BackgroundSubtitle(bg), "Sunrise");
  // The last extension alone is removed, so "Loop.01.mp4" keeps its ".01". The picture path is
  // still set, which shows that the video wins.
  bg.videoPath = "C:\\clips\\Loop.01.mp4";
  EXPECT_EQ(za4BackgroundSubtitle(bg), "Loop.01");

  Slide s;
  s.name = "   ";
  // The number is used as given, without adding 1, so callers pass the position as it is shown to
  // people.
  EXPECT_EQ(za4NavigatorTitle(s, 3), "Slide 3");
  s.name = "Chorus";
  EXPECT_EQ(za4NavigatorLabel(s, 2, true), "Slide 2, Chorus, LIVE");
}

TEST(SlideInspector, ShowsTheSectionForTheSelection) {
  InspectorRig rig;
  EXPECT_EQ(rig.inspector->headerTitle(), "Slide");
  EXPECT_EQ(rig.inspector->headerSubtitle(), "Nothing selected");
  // Selected but not primary: the panel stays on the slide section.
  rig.select({"t"}, std::nullopt);
  EXPECT_EQ(rig.inspector->headerTitle(), "Slide");
  rig.select({"t"}, "t");
  EXPECT_EQ(rig.inspector->headerTitle(), "Text box");
  EXPECT_NE(rig.find("za4-inspector-t"), nullptr);
  rig.select({"t", "s", "gone"}, "s");
  EXPECT_EQ(rig.inspector->headerTitle(), "Selection");
  // Three ids were given and two are counted, because "gone" is not on the slide.
  EXPECT_EQ(rig.inspector->headerSubtitle(), "2 selected");
}

TEST(SlideInspector, NameAndNotesCommitRules) {
  InspectorRig rig;
  auto* name = rig.find<Za4TextEditor>("za4-slide-name");
  ASSERT_NE(name, nullptr);
  name->setText("  Opening  ");
  QTest::keyClick(name, Qt::Key_Return);
  ASSERT_EQ(rig.changed.size(), 1);
  EXPECT_EQ(rig.in.slide.name, "Opening");

  // Looked up again, because the commit sent new inputs and the panel may have replaced the field.
  name = rig.find<Za4TextEditor>("za4-slide-name");
  name->setText("   ");
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(rig.changed.size(), 1);
  EXPECT_EQ(name->text(), "Opening");  // blank brings the name back
  // Committing the same name reports nothing, so the host gets no change for an edit that changed
  // nothing.
  name->setText("Opening");
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(rig.changed.size(), 1);

  rig.in.slide.notes = "Old notes";
  rig.inspector->setInputs(rig.in);
  auto* notes = rig.find<Za4TextEditor>("za4-slide-notes");
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->text(), "Old notes");
  notes->setText("  ");
  QTest::keyClick(notes, Qt::Key_Return);
  // Notes differ from the name here: a blank name is refused, while blank notes are accepted and
  // stored as no value at all.
  ASSERT_EQ(rig.changed.size(), 2);
  EXPECT_FALSE(rig.in.slide.notes.has_value());
}

TEST(SlideInspector, NameTypedForOneSlideNeverRenamesAnother) {
  InspectorRig rig;
  auto* name = rig.find<Za4TextEditor>("za4-slide-name");
  name->setFocus();
  name->setText("Slide A renamed");
  // The frame commits what is typed before it switches.
  rig.inspector->commitPending();
  ASSERT_EQ(rig.changed.size(), 1);
  EXPECT_EQ(rig.changed[0].id, "a");
  EXPECT_EQ(rig.changed[0].name, "Slide A renamed");

  // A switch that comes while text is still in the field drops it.
  name = rig.find<Za4TextEditor>("za4-slide-name");
  // The text is left uncommitted on purpose, and the next inputs carry another slide id. If the
  // panel committed it late, the name meant for slide "a" would land on "b".
  name->setText("Meant for A");
  rig.in.slide = sampleSlide("b");
  rig.in.slide.name = "B";
  rig.inspector->setInputs(rig.in);
  // Gives work queued by the rebuild, such as a late commit from the old field, a chance to run
  // before the count is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.changed.size(), 1);
  EXPECT_EQ(rig.in.slide.name, "B");
  EXPECT_EQ(rig.find<Za4TextEditor>("za4-slide-name")->text(), "B");
}

TEST(SlideInspector, Background) {
  InspectorRig rig;
  EXPECT_FALSE(rig.find<Za4Button>("za4-background-clear")->hasOnTap());  // colour only
  auto* well = rig.find<Za4ColorWell>("za4-background-colour");
  ASSERT_NE(well, nullptr);
  // The 0x80 alpha is replaced by 0xFF, so the background colour cannot be see-through.
  EXPECT_EQ(well->pickedColor(0x80FF0000), 0xFFFF0000);  // a picked colour is stored opaque

  // Picture and video are both set. The file name shown and the fit that is read must come from
  // the video.
  rig.in.slide.background.imagePath = "/pics/Sky.png";
  rig.in.slide.background.videoPath = "/clips/Waves.mp4";
  rig.in.slide.background.videoVolume = 0;
  rig.in.slide.background.videoFit = SlideBackgroundImageFit::stretch;
  rig.inspector->setInputs(rig.in);
  EXPECT_TRUE(rig.find<Za4Button>("za4-background-clear")->hasOnTap());
  EXPECT_EQ(rig.find<Za4TextView>("za4-inspector-file-name")->text(), "Waves.mp4");
  EXPECT_EQ(rig.find<Za4SegmentedControl>("za4-background-fit")->selectedIndex(), 2);
  auto* sound = rig.find<Za4Switch>("za4-background-sound");
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->value());
  rig.click(sound);
  // The switch is just a view of the volume: 0 shows as off, and switching on stores 1.
  EXPECT_EQ(rig.in.slide.background.videoVolume, 1);
  EXPECT_TRUE(rig.find<Za4Switch>("za4-background-sound")->value());
}

TEST(SlideInspector, GeometryShapeAndCollapsedSections) {
  InspectorRig rig;
  rig.select({"s"}, "s");
  // 0 is lifted to the minimum share of 0.04. The field's value is then the exact 0.04 * 1920 =
  // 76.8, while its tooltip rounds this to 77.
  rig.type("za4-geometry-w", "0");
  EXPECT_NEAR(rig.element("s").rect().w, 0.04, 1e-9);
  EXPECT_EQ(rig.find<Za4NumberField>("za4-geometry-w")->value(), 76.8);
  // 270 degrees is held at the limit of 180, stored as pi radians. It is not wrapped round to -90.
  rig.type("za4-geometry-rotation", "270");
  EXPECT_NEAR(rig.element("s").base().rotation, std::numbers::pi, 1e-9);

  // A picked stroke colour shows at once.
  ASSERT_EQ(rig.element("s").as<ShapeSlideElement>()->strokeWidth, 0);
  auto* stroke = rig.find<Za4ColorWell>("za4-shape-stroke");
  ASSERT_NE(stroke, nullptr);
  EXPECT_EQ(stroke->pickedColor(0xFFF44336), 0xFFF44336u);  // no outline yet: not kept transparent
  // The expected result depends on the colour the well holds. With an outline width of 0 a pick
  // came out opaque; now the well holds alpha 0x80, so the pick brings the colour and keeps that
  // alpha: 0x80F44336.
  stroke->setColor(0x80000000);
  EXPECT_EQ(stroke->pickedColor(0xFFF44336), 0x80F44336u);  // a chosen opacity is kept

  // A position past the slide's edge comes back as the kept one, also while the field has focus.
  auto* x = rig.find<Za4NumberField>("za4-geometry-x");
  ASSERT_NE(x, nullptr);
  // Focus is given in the active window, so the window is made active first; otherwise hasFocus()
  // below could stay false.
  QApplication::setActiveWindow(&rig.window);
  x->editor()->setFocus();
  EXPECT_TRUE(x->editor()->hasFocus());
  rig.type("za4-geometry-x", "5000");
  QCoreApplication::processEvents();
  x = rig.find<Za4NumberField>("za4-geometry-x");
  EXPECT_EQ(x->text(), za4FormatNumber(x->value(), 0));
  // The box takes up room of its own, so the largest position lies below the slide's width of
  // 1920.
  EXPECT_LT(x->value(), 1920);
  // Typed again at the edge: the field itself shows the kept value at once and says why.
  const double keptX = x->value();
  // The box is already at the edge, so the clamped result equals the stored one. The field cannot
  // count on a changed slide to correct its text and has to put the kept value back itself.
  rig.type("za4-geometry-x", "9999");
  x = rig.find<Za4NumberField>("za4-geometry-x");
  EXPECT_EQ(x->text(), za4FormatNumber(keptX, 0));
  EXPECT_EQ(x->toolTip(), "0 to " + QString::number(std::lround(keptX)) + " px: the box stays on the slide");
  EXPECT_EQ(rig.find<Za4NumberField>("za4-geometry-w")->toolTip(), "77 to 1920 px: the box fits the slide");
  EXPECT_NE(rig.find("za4-shape-corners"), nullptr);
  rig.type("za4-shape-stroke-width", "80");
  // The width is held at 64, its upper limit.
  EXPECT_EQ(rig.element("s").as<ShapeSlideElement>()->strokeWidth, 64);
  rig.click(rig.find<Za4SegmentedControl>("za4-shape-kind")->segments()[1]);
  EXPECT_EQ(rig.element("s").as<ShapeSlideElement>()->kind, SlideShapeKind::ellipse);
  EXPECT_EQ(rig.find("za4-shape-corners"), nullptr);  // rectangles only

  rig.click(rig.find("za4-inspector-toggle-geometry"));
  EXPECT_EQ(rig.find("za4-geometry-x"), nullptr);
  // The collapsed state belongs to the inspector and not to the element, so it carries over to
  // "r". The fill section stays open, which shows that sections collapse one by one.
  rig.select({"r"}, "r");
  EXPECT_TRUE(rig.inspector->state().isCollapsed("geometry"));
  EXPECT_EQ(rig.find("za4-geometry-x"), nullptr);
  EXPECT_NE(rig.find("za4-shape-fill"), nullptr);
}

TEST(SlideInspector, LockedElementIsInertButItsMenuWorks) {
  InspectorRig rig;
  // Changes in.slide alone; the panel sees the lock when select() pushes the inputs.
  rig.in.slide = rig.in.slide.updateElement("s", [](const SlideElement& e) {
    return za4WithBase(e, {.locked = true});
  });
  // Answers the menu without showing one. "forward" must arrive at the host as onMoveOrder(1),
  // although the element is locked.
  rig.inspector->setPopups({.layerMenu = [](QWidget*) -> QCoro::Task<std::optional<QString>> {
    co_return QStringLiteral("forward");
  }});
  rig.select({"s"}, "s");
  EXPECT_NE(rig.find("za4-inspector-locked"), nullptr);
  QWidget* blocks = rig.find("za4-inspector-s");
  ASSERT_NE(blocks, nullptr);
  // This attribute stops the mouse alone. The keyboard could still reach a control, so the two
  // checks that follow make sure the button has no handler and the editor is disabled.
  EXPECT_TRUE(blocks->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(rig.find<Za4Button>("za4-geometry-lock-ratio")->hasOnTap());
  EXPECT_FALSE(rig.find<Za4NumberField>("za4-geometry-x")->editor()->isEnabled());
  // Everything in the blocks reads washed out, the colour wells and switch labels included: no
  // pixel keeps the full strength of text or a black swatch.
  QCoreApplication::processEvents();
  // Takes the blocks as drawn and looks for the darkest pixel. In the light theme full-strength
  // text is dark, so a single control that was left out of the fading would pull the minimum down
  // to 90 or below.
  const QImage look = blocks->grab().toImage();
  int darkest = 255;
  for (int y = 0; y < look.height(); ++y)
    for (int x = 0; x < look.width(); ++x) darkest = std::min(darkest, qGray(look.pixel(x, y)));
  EXPECT_GT(darkest, 90);
  rig.click(rig.find("za4-inspector-more"));
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.calls, QStringList{"order 1"});
}

TEST(SlideInspector, TextBlocks) {
  InspectorRig rig;
  // Returns no font when system fonts are included, so the " Slab" name further down also proves
  // that the flag was passed as false.
  rig.inspector->setPopups({.font = [](QWidget*, bool include, QString current) -> QCoro::Task<std::optional<QString>> {
                              co_return include ? std::optional<QString>() : std::optional<QString>(current + " Slab");
                            },
                            .weight = [](QWidget*, int) -> QCoro::Task<std::optional<int>> { co_return 800; }});
  rig.in.slide = rig.in.slide.updateElement("t", [](const SlideElement& e) {
    return e.as<TextSlideElement>()->copyWith({.fontWeightValue = 650, .textAlign = SlideTextAlign::left});
  });
  rig.select({"t"}, "t");
  auto* weight = rig.find<Za4SlidePill>("za4-text-weight");
  ASSERT_NE(weight, nullptr);
  // The stored 650 is shown as its nearest named weight, the same rule as in za4ShownWeight.
  EXPECT_EQ(weight->inputs().label, "Bold");
  EXPECT_NE(rig.find<Za4IconButton>("za4-text-align-left")->iconColor(),
            rig.find<Za4IconButton>("za4-text-align-center")->iconColor());  // left is shown selected
  rig.click(rig.find("za4-text-font"));
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.element("t").as<TextSlideElement>()->fontFamily, "VUV Ozor Slab");
  rig.click(rig.find("za4-text-weight"));
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.element("t").as<TextSlideElement>()->fontWeightValue, 800);
  rig.type("za4-text-size", "2");
  EXPECT_EQ(rig.element("t").as<TextSlideElement>()->fontSize, 8);

  // Shadow on gives its defaults and shows its fields.
  EXPECT_EQ(rig.find("za4-shadow-blur"), nullptr);
  rig.click(rig.find("za4-shadow-switch"));
  EXPECT_EQ(rig.find<Za4NumberField>("za4-shadow-blur")->text(), "12.0");
  EXPECT_EQ(rig.find<Za4NumberField>("za4-shadow-opacity")->text(), "100");
  EXPECT_EQ(rig.find<Za4NumberField>("za4-shadow-y")->text(), "4.0");
  // 50 percent of 255 is 127.5, rounded to 128, so the alpha becomes 0x80. The colour part stays
  // black.
  rig.type("za4-shadow-opacity", "50");
  EXPECT_EQ(rig.element("t").as<TextSlideElement>()->shadowColorValue, 0x80000000);

  // Fill: colour from none; media asks the host and changes nothing itself.
  auto* fill = rig.find<Za4SegmentedControl>("za4-fill-kind");
  // The segments stand for none, colour and media, in that order.
  rig.click(fill->segments()[1]);
  EXPECT_EQ(rig.element("t").as<TextSlideElement>()->backgroundColorValue, 0xAA000000);
  const int before = rig.changed.size();
  rig.click(rig.find<Za4SegmentedControl>("za4-fill-kind")->segments()[2]);
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.calls, QStringList{"pick fill"});
  EXPECT_EQ(rig.changed.size(), before);
  // The control follows the slide and not the click: the host's picker changed nothing, so the
  // selection is still on colour.
  EXPECT_EQ(rig.find<Za4SegmentedControl>("za4-fill-kind")->selectedIndex(), 1);

  // Overflow notice, also with auto-fit on.
  EXPECT_EQ(rig.find("za4-text-overflow"), nullptr);
  rig.in.slide = rig.in.slide.updateElement("t", [](const SlideElement& e) {
    // 400 wide letters at size 200 cannot fit a box of 960 x 270 pixels.
    return e.as<TextSlideElement>()->copyWith({.text = QString(400, u'W'), .fontSize = 200, .autoFit = true});
  });
  rig.inspector->setInputs(rig.in);
  EXPECT_NE(rig.find("za4-text-overflow"), nullptr);
}

TEST(SlideInspector, PicturesAndVideos) {
  InspectorRig rig;
  ImageSlideElement picture;
  picture.id = "p";
  picture.filePath = "/pics/Cross.png";
  picture.fit = SlideElementFit::fitWidth;
  VideoSlideElement clip;
  clip.id = "v";
  clip.filePath = "/clips/Intro.mp4";
  clip.volume = 0.5;
  rig.in.slide.elements << picture << clip;
  // Answers for pictures and gives nothing for other kinds, so the one handler covers a successful
  // replacement and a cancelled one.
  rig.in.onPickFile = [](SlideEditorFileKind kind) -> QCoro::Task<std::optional<QString>> {
    co_return kind == SlideEditorFileKind::images ? std::optional<QString>("/pics/New.png") : std::nullopt;
  };
  rig.select({"p"}, "p");
  EXPECT_EQ(rig.find<Za4SegmentedControl>("za4-media-fit")->selectedIndex(), 1);  // "Fit"
  EXPECT_FALSE(rig.find<Za4Button>("za4-image-reset-crop")->hasOnTap());
  rig.click(rig.find<Za4SegmentedControl>("za4-media-fit")->segments()[0]);
  EXPECT_EQ(rig.element("p").as<ImageSlideElement>()->fit, SlideElementFit::cover);
  rig.click(rig.find("za4-image-replace"));
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.element("p").as<ImageSlideElement>()->filePath, "/pics/New.png");
  // Replacing the file keeps the chosen fit.
  EXPECT_EQ(rig.element("p").as<ImageSlideElement>()->fit, SlideElementFit::cover);
  rig.in.slide = rig.in.slide.updateElement("p", [](const SlideElement& e) {
    return e.as<ImageSlideElement>()->copyWith({.crop = SlideCrop{0.1, 0, 0, 0}});
  });
  rig.inspector->setInputs(rig.in);
  EXPECT_TRUE(rig.find<Za4Button>("za4-image-reset-crop")->hasOnTap());
  // The crop is still set; the rotation alone turns the button off.
  rig.in.slide = rig.in.slide.updateElement("p", [](const SlideElement& e) { return rotated(e, 0.2); });
  rig.inspector->setInputs(rig.in);
  EXPECT_FALSE(rig.find<Za4Button>("za4-image-reset-crop")->hasOnTap());  // rotated

  rig.select({"v"}, "v");
  EXPECT_EQ(rig.find<Za4NumberField>("za4-video-volume")->text(), "50");
  rig.click(rig.find("za4-video-mute"));
  EXPECT_EQ(rig.element("v").as<VideoSlideElement>()->volume, 0);
  rig.click(rig.find("za4-video-mute"));
  // Unmuting goes to full volume and not back to the earlier 0.5, as that value is not remembered.
  EXPECT_EQ(rig.element("v").as<VideoSlideElement>()->volume, 1);
  rig.type("za4-media-opacity", "40");
  EXPECT_DOUBLE_EQ(rig.element("v").base().opacity, 0.4);
  rig.click(rig.find("za4-video-replace"));
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.element("v").as<VideoSlideElement>()->filePath, "/clips/Intro.mp4");  // cancelled
}

TEST(SlideInspector, MultiSelectionArranges) {
  InspectorRig rig;
  rig.select({"s", "r"}, "r");
  // Two elements leave no gap to even out; with three selected, further down, the button is on.
  EXPECT_FALSE(rig.find<Za4Button>("za4-distribute-h")->hasOnTap());
  rig.click(rig.find("za4-inspector-align-left"));
  // The group moves as one block. Its left edge is at 0.1, so both elements shift by -0.1: "s"
  // goes from 0.1 to 0 and "r" from 0.6 to 0.5.
  EXPECT_NEAR(rig.element("s").rect().x, 0, 1e-9);
  EXPECT_NEAR(rig.element("r").rect().x, 0.5, 1e-9);  // kept relative to the group

  rig.in.slide = rig.in.slide.updateElement("t", [](const SlideElement& e) { return za4WithBase(e, {.locked = true}); });
  rig.select({"t", "s", "r"}, "r");
  auto* across = rig.find<Za4Button>("za4-distribute-h");
  ASSERT_TRUE(across->hasOnTap());
  const int before = rig.changed.size();
  rig.click(rig.find("za4-inspector-align-top"));
  // Three elements move, but the host gets one change, so this is a single step for it.
  EXPECT_EQ(rig.changed.size(), before + 1);
  EXPECT_NEAR(rig.element("s").rect().y, 0, 1e-9);  // the group's top edge is the slide's
  // The group's top edge was at 0.1, so "t" shifts from 0.25 to 0.15 in spite of its lock.
  EXPECT_NE(rig.element("t").rect().y, 0.25);        // locked elements move with the group here
}

TEST(SlideLayers, RowsSelectHideAndLock) {
  QWidget window;
  za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::light));
  window.resize(320, 400);
  auto* layers = new Za4SlideLayers(&window);
  layers->resize(320, 400);
  Za4SlideLayersInputs in;
  QList<std::pair<std::optional<QString>, bool>> selections;
  QList<Slide> changed;
  in.slide.id = "a";
  // Records the request and leaves selectedIds alone, so "s" stays selected through the clicks
  // below whatever they ask for.
  in.onSelect = [&](std::optional<QString> id, bool additive) { selections.push_back({id, additive}); };
  in.onSlideChanged = [&](Slide s) {
    changed << s;
    in.slide = s;
    layers->setInputs(in);
  };
  layers->setInputs(in);
  window.show();
  EXPECT_NE(layers->findChild<QWidget*>("za4-layer-background"), nullptr);
  // With nothing selected the background row is the marked one, even on a slide without elements.
  EXPECT_TRUE(layers->row("za4-layer-background")->isSelected());

  in.slide = sampleSlide();
  in.slide.elements[0] = textBox("t", "   ");
  in.selectedIds = {"s"};
  layers->setInputs(in);
  QCoreApplication::processEvents();
  QList<Za4SlideLayerRow*> rows = layers->findChildren<Za4SlideLayerRow*>();
  QStringList order;
  for (Za4SlideLayerRow* r : rows)
    if (r->isVisible()) order << r->objectName();
  // The elements are listed from front to back, the reverse of the slide's list, with the
  // background last.
  EXPECT_EQ(order, (QStringList{"za4-layer-r", "za4-layer-s", "za4-layer-t", "za4-layer-background"}));
  EXPECT_EQ(layers->row("za4-layer-t")->preview(), "Empty");
  EXPECT_TRUE(layers->row("za4-layer-s")->isSelected());
  EXPECT_FALSE(layers->row("za4-layer-background")->isSelected());
  EXPECT_EQ(layers->row("za4-layer-background")->preview(), "#000000");

  QCoreApplication::processEvents();
  QTest::mouseClick(layers->row("za4-layer-r"), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  // Shift asks to add to the selection, which reaches the host as true.
  QTest::mouseClick(layers->row("za4-layer-s"), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
  QTest::mouseClick(layers->row("za4-layer-background"), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  ASSERT_EQ(selections.size(), 3);
  EXPECT_EQ(selections[0], (std::pair<std::optional<QString>, bool>{"r", false}));
  EXPECT_EQ(selections[1], (std::pair<std::optional<QString>, bool>{"s", true}));
  // The background has no id, so a click on its row asks for an empty selection.
  EXPECT_EQ(selections[2], (std::pair<std::optional<QString>, bool>{std::nullopt, false}));

  QTest::mouseClick(layers->button("za4-layer-s-visible"), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_EQ(changed.size(), 1);
  // elements[1] is "s": the rows are reversed, the slide's list is not.
  EXPECT_FALSE(changed[0].elements[1].base().visible);
  EXPECT_TRUE(layers->row("za4-layer-s")->isDimmed());
  EXPECT_EQ(layers->button("za4-layer-s-visible")->accessibleName(), "Show layer");
  QTest::mouseClick(layers->button("za4-layer-s-lock"), Qt::LeftButton);
  EXPECT_TRUE(in.slide.elements[1].base().locked);
  EXPECT_TRUE(layers->row("za4-layer-s")->isSelected());  // still selected
  // The eye and lock buttons must not count as clicks on the row, so no fourth selection may be
  // recorded.
  EXPECT_EQ(selections.size(), 3);
}

TEST(SlideNavigator, TilesSwitchAndMarkLive) {
  QWidget window;
  za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::light));
  window.resize(168, 800);
  auto* nav = new Za4SlideNavigator(std::make_shared<SlideThumbnailCache>(SlideCanvasServices::createDefault()), &window);
  nav->resize(168, 800);
  QStringList switched;
  Slide a = sampleSlide("a"), b = sampleSlide("b");
  // A blank name, so the title falls back to the slide's number.
  b.name = "  ";
  nav->setInputs({.slides = {a, b}, .currentSlideId = "a", .liveSlideId = "b",
                  .onSwitchSlide = [&](QString id) { switched << id; }});
  window.show();
  QCoreApplication::processEvents();
  Za4ThumbnailTile* first = nav->tile("a");
  Za4ThumbnailTile* second = nav->tile("b");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->isSelected());
  // The current slide's tile has no tap handler, so the click on it below adds nothing to
  // switched.
  EXPECT_FALSE(first->hasOnTap());
  EXPECT_EQ(second->tally(), Za4Tally::live);
  EXPECT_EQ(first->tally(), std::nullopt);
  // The number comes first and the title second. The blank name makes the title "Slide 2" as well,
  // hence the repetition.
  EXPECT_EQ(second->accessibleName(), "Slide 2, Slide 2, LIVE");
  QTest::mouseClick(first, Qt::LeftButton);
  QTest::mouseClick(second, Qt::LeftButton);
  EXPECT_EQ(switched, QStringList{"b"});

  // New inputs replace the old ones as a whole: the tile of the missing slide is gone, and no live
  // mark is left behind.
  nav->setInputs({.slides = {a}, .currentSlideId = "a", .liveSlideId = std::nullopt});
  EXPECT_EQ(nav->tile("b"), nullptr);
  EXPECT_EQ(nav->tile("a")->tally(), std::nullopt);
}

TEST(SlidePill, WithoutHandlerIsDisabled) {
  QWidget window;
  za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::light));
  int taps = 0;
  auto* pill = new Za4SlidePill({.label = "Inter", .onTap = [&] { ++taps; }, .value = "600"}, &window);
  pill->resize(pill->sizeHint());
  window.show();
  QTest::mouseClick(pill, Qt::LeftButton);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(pill->labelColor(), Za4Theme::of(pill).color(&Za4Colors::text));
  // Leaving onTap out removes the handler, since setInputs replaces the whole set. That alone
  // disables the pill, for the mouse and for the Space key, and changes its label colour.
  pill->setInputs({.label = "Inter", .value = "600"});
  QTest::mouseClick(pill, Qt::LeftButton);
  pill->setFocus();
  QTest::keyClick(pill, Qt::Key_Space);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(pill->labelColor(), Za4Theme::of(pill).color(&Za4Colors::dis));
}
