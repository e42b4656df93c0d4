// The slide ribbon and its home row against a recording host: tabs and the Text box tab that
// follows the selection, the rows' operations, template decks, case buttons, text formatting,
// fill and shadow values, line-height texts, and everything off without a text box.
#include "features/slides/ui/editor/za4_slide_ribbon.h"
#include "support/test_support.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_number_field.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_switch.h"
#include "ui/za4/za4_theme.h"
#include "features/slides/ui/editor/za4_slide_navigator.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivro;
using namespace tivro::test;

namespace {

// Stands in for the editor host. The action callbacks append to calls, the popups note what they
// were asked and hand back answer, and an edit goes through onMutateText, which replaces slide and
// pushes it to the ribbon again. Assertions therefore read the outcome from slide through text(),
// or from the widgets after that push.
struct RibbonRig {
  RibbonRig() {
    za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::dark));
    ribbon = new Za4SlideRibbon(&window);
    window.resize(1400, 80);
    ribbon->setGeometry(0, 0, 1400, 80);
    TextSlideElement t;
    t.id = QStringLiteral("t");
    t.text = QStringLiteral("hELLO  wORLD");
    // The text box has to stay at index 0, because text() reads elements[0] as a text box without
    // checking the type.
    slide.elements << t;
    ShapeSlideElement shape;
    shape.id = QStringLiteral("r");
    slide.elements << shape;
    Za4SlideEditorActions& a = actions;
    // These coroutine lambdas reach the rig through this, which lives in the closure and not in
    // the coroutine frame. They never suspend, so no body goes on after its closure could be gone.
    a.onAddSlide = [this]() -> QCoro::Task<> { calls << "add slide"; co_return; };
    a.onDuplicateSlide = [this]() -> QCoro::Task<> { calls << "duplicate slide"; co_return; };
    a.onAddText = [this] { calls << "add text"; };
    a.onAddImage = [this]() -> QCoro::Task<> { calls << "add image"; co_return; };
    a.onAddVideo = [this]() -> QCoro::Task<> { calls << "add video"; co_return; };
    a.onSetBackgroundImage = [this]() -> QCoro::Task<> { calls << "background image"; co_return; };
    a.onSetBackgroundVideo = [this]() -> QCoro::Task<> { calls << "background video"; co_return; };
    a.onClearBackgroundMedia = [this] { calls << "clear background"; };
    a.onToggleDesigner = [this] { calls << "designer"; };
    a.onAlign = [this](SlideAlignmentAction act) { calls << QStringLiteral("align %1").arg(int(act)); };
    a.onMoveOrder = [this](int step) { calls << QStringLiteral("order %1").arg(step); };
    a.onDuplicateElement = [this] { calls << "duplicate"; };
    a.onDeleteElement = [this] { calls << "delete"; };
    a.onPickTextFill = [this]() -> QCoro::Task<> { calls << "pick fill"; co_return; };
    // As the host does: the selected text box, unless it is locked, becomes the transform's result.
    a.onMutateText = [this](std::function<TextSlideElement(const TextSlideElement&)> f) {
      // Counts the request before the lock is looked at, so an unchanged count shows that the
      // ribbon did not ask at all, not that the host refused.
      ++mutations;
      slide = slide.updateElement(primary.value_or(QString()), [&](const SlideElement& e) -> SlideElement {
        // A shape gives a null pointer here, so an edit aimed at it returns the element as it was
        // and f is not run.
        const TextSlideElement* t = e.as<TextSlideElement>();
        return t && !t->locked ? SlideElement(f(*t)) : e;
      });
      // Pushes the new slide at once. Without this the next click would work from the old text
      // box, and two clicks in a row on a toggle could not undo each other.
      refresh();
    };
    ribbon->setPopups({.font = [this](QWidget*, bool system, QString current) -> QCoro::Task<std::optional<QString>> {
                         asked << QStringLiteral("font %1 %2").arg(system).arg(current);
                         co_return answer;
                       },
                       .menu = [this](QWidget*, std::vector<TivroContextMenuEntry<QString>> entries,
                                      double width) -> QCoro::Task<std::optional<QString>> {
                         // Kept before the answer is returned, so a test sees the menu as it stood
                         // when it opened, with the check marks from before the pick. The next
                         // menu overwrites it.
                         menu = entries;
                         menuWidth = width;
                         co_return answer;
                       },
                       .colour = [this](QWidget*, quint32 c) -> QCoro::Task<std::optional<quint32>> {
                         // Width 8 in base 16 pads with spaces, not zeros: opaque white is noted
                         // as "ffffffff", while 0x00112233 would become "  112233".
                         asked << QStringLiteral("colour %1").arg(c, 8, 16);
                         // The answer is read as hex, so "ff3366aa" becomes 0xFF3366AA. Text that
                         // is not hex gives 0, which still counts as a picked colour; an unset
                         // answer is what stands for a dismissed popover.
                         co_return answer ? std::optional<quint32>(answer->toUInt(nullptr, 16)) : std::nullopt;
                       }});
    window.show();
    refresh();
  }
  // Builds the whole input set from slide, primary and actions, so a change to one of these
  // reaches the ribbon when this runs. A selected shape gives hasSelection without selectedText;
  // that difference is what keeps Arrange on while the text controls are off.
  void refresh() {
    std::optional<TextSlideElement> text;
    for (const SlideElement& e : slide.elements)
      if (primary && e.id() == *primary && e.as<TextSlideElement>()) text = *e.as<TextSlideElement>();
    ribbon->setInputs({.slide = slide,
                       .selectedText = text,
                       .hasSelection = primary.has_value(),
                       .actions = actions,
                       .includeSystemFonts = true});
  }
  void select(std::optional<QString> id) {
    primary = id;
    refresh();
  }
  template <class T = QWidget>
  T* find(const QString& key) const {
    return ribbon->findChild<T*>(key);
  }
  // A pressable counts as on when it has a tap handler, and a field box when its inner editor is
  // enabled; for other widgets Qt's own flag decides. A key that finds no widget also reads as
  // off.
  bool enabled(const QString& key) const {
    auto* w = find(key);
    if (auto* p = qobject_cast<Za4Pressable*>(w)) return p->hasOnTap();
    if (auto* f = qobject_cast<Za4FieldBox*>(w)) return f->editor()->isEnabled();
    return w && w->isEnabled();
  }
  // Events are processed before the click so that a tab shown a moment ago is laid out and
  // visible, and after it so that queued work is done before the caller asserts. A failed ASSERT
  // leaves this helper, not the test that called it.
  void click(const QString& key) {
    QWidget* w = find(key);
    ASSERT_NE(w, nullptr) << key.toStdString();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->isVisible()) << key.toStdString();
    QTest::mouseClick(w, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  // The reference points into slide, and an edit replaces slide, so copy a value that has to be
  // compared across a click.
  const TextSlideElement& text() const { return *slide.elements[0].as<TextSlideElement>(); }
  // Changes the text box behind the ribbon's back: neither the lock nor the mutation count applies
  // here, which lets a test prepare a locked box or an odd stored value. The id "t" must belong to
  // a text box, as the cast is not checked.
  void setText(const std::function<TextSlideElement(TextSlideElement)>& f) {
    slide = slide.updateElement(QStringLiteral("t"), [&](const SlideElement& e) { return SlideElement(f(*e.as<TextSlideElement>())); });
    refresh();
  }
  // Entries of another kind than an action give null from get_if and are passed over. The values
  // come out in menu order.
  QStringList checkedMenu() const {
    QStringList out;
    for (const auto& entry : menu)
      if (const auto* a = std::get_if<TivroContextMenuAction<QString>>(&entry); a && a->checked) out << a->value;
    return out;
  }

  // Owns the ribbon as its Qt parent, which is why ribbon is a plain pointer that the rig does not
  // delete.
  QWidget window;
  Za4SlideRibbon* ribbon = nullptr;
  Slide slide;
  std::optional<QString> primary;
  Za4SlideEditorActions actions;
  QStringList calls, asked;
  int mutations = 0;
  std::optional<QString> answer;
  std::vector<TivroContextMenuEntry<QString>> menu;
  double menuWidth = 0;
};

}  // namespace

// The ribbon keeps two tabs apart: the one the user chose and the one it can show now. Losing the
// text box changes what is shown but leaves the choice alone.
TEST(SlideRibbon, TheTextBoxTabFollowsTheSelection) {
  RibbonRig rig;
  EXPECT_EQ(rig.ribbon->shownTab(), Za4RibbonTab::home);
  EXPECT_FALSE(rig.find("za4-ribbon-tab-Text box")->isVisible());
  rig.select(QStringLiteral("t"));
  ASSERT_TRUE(rig.find("za4-ribbon-tab-Text box")->isVisible());
  rig.click("za4-ribbon-tab-Text box");
  EXPECT_EQ(rig.ribbon->shownTab(), Za4RibbonTab::textBox);
  EXPECT_TRUE(rig.find("za4-ribbon-letter-spacing")->isVisible());

  rig.select(std::nullopt);  // empty stage clicked
  EXPECT_EQ(rig.ribbon->shownTab(), Za4RibbonTab::home);
  // The choice outlives the empty selection, so selecting "t" again further down brings the Text
  // box tab back without a click.
  EXPECT_EQ(rig.ribbon->chosenTab(), Za4RibbonTab::textBox);
  EXPECT_FALSE(rig.find("za4-ribbon-tab-Text box")->isVisible());
  EXPECT_TRUE(rig.find("za4-ribbon-font")->isVisible());
  rig.select(QStringLiteral("r"));  // a shape is no text box either
  EXPECT_EQ(rig.ribbon->shownTab(), Za4RibbonTab::home);
  rig.select(QStringLiteral("t"));
  EXPECT_EQ(rig.ribbon->shownTab(), Za4RibbonTab::textBox);

  // Choosing another tab wins although the text box is still selected; the selection alone does
  // not pull the ribbon back.
  rig.click("za4-ribbon-tab-Transitions");
  EXPECT_EQ(rig.ribbon->shownTab(), Za4RibbonTab::transitions);
  EXPECT_TRUE(rig.find("za4-ribbon-transitions")->isVisible());
  EXPECT_FALSE(rig.find("za4-ribbon-font")->isVisible());
}

TEST(SlideRibbon, InsertDesignAndArrangeCallTheHost) {
  RibbonRig rig;
  rig.click("za4-ribbon-tab-Insert");
  for (const char* key : {"za4-ribbon-new-slide", "za4-ribbon-duplicate-slide", "za4-ribbon-insert-text",
                          "za4-ribbon-insert-image", "za4-ribbon-insert-video"})
    rig.click(QString::fromLatin1(key));
  // Comparing the whole list also proves that a click called one handler, once, and in the order
  // of the clicks.
  EXPECT_EQ(rig.calls, (QStringList{"add slide", "duplicate slide", "add text", "add image", "add video"}));

  // Arrange: all ten off without a selection, on for a locked element (the host decides).
  rig.click("za4-ribbon-tab-Arrange");
  const QStringList arrange = {"align-left", "align-center", "align-right", "align-top", "align-middle",
                               "align-bottom", "forward", "backward", "duplicate", "delete"};
  for (const QString& id : arrange) EXPECT_FALSE(rig.enabled("za4-ribbon-" + id)) << id.toStdString();
  // A shape is enough for this tab, while the home row needs a text box.
  rig.select(QStringLiteral("r"));
  rig.calls.clear();
  for (const QString& id : arrange) rig.click("za4-ribbon-" + id);
  // The numbers are the enum's integer values, so this ties the order of SlideAlignmentAction to
  // the order of the buttons. Forward moves by 1 and backward by -1.
  EXPECT_EQ(rig.calls, (QStringList{"align 0", "align 1", "align 2", "align 3", "align 4", "align 5", "order 1",
                                    "order -1", "duplicate", "delete"}));

  // Design: the background menu, the size pill, the designer.
  rig.click("za4-ribbon-tab-Design");
  EXPECT_EQ(rig.find<Za4SlidePill>("za4-ribbon-background")->inputs().label, "Colour");
  // The height follows from a width of 1920: 1920 / (16 / 9) = 1080.
  EXPECT_EQ(rig.find<Za4SlidePill>("za4-ribbon-slide-size")->inputs().value, QString::fromUtf8("16:9 · 1920×1080"));
  EXPECT_FALSE(rig.enabled("za4-ribbon-slide-size"));
  rig.calls.clear();
  for (const char* choice : {"image", "video", "clear"}) {
    rig.answer = QString::fromLatin1(choice);
    rig.click("za4-ribbon-background");
  }
  rig.answer.reset();
  // An unset answer still opens the menu, so menu and menuWidth are filled, but no fourth call may
  // turn up in the list below.
  rig.click("za4-ribbon-background");  // dismissed
  EXPECT_EQ(rig.menuWidth, 180);
  ASSERT_EQ(rig.menu.size(), 3u);
  // The rig's popup returns its answer without looking at enabled, which is how "clear" reached
  // the host above on a slide that has no media.
  EXPECT_FALSE(std::get<TivroContextMenuAction<QString>>(rig.menu[2]).enabled) << "Clear needs a picture or a video";
  EXPECT_EQ(rig.calls, (QStringList{"background image", "background video", "clear background"}));
  rig.click("za4-ribbon-designer");
  EXPECT_EQ(rig.calls.last(), "designer");
}

TEST(SlideRibbon, ATemplateDeckHasNoSlideButtons) {
  RibbonRig rig;
  rig.actions.isTemplateDeck = true;
  // Setting the flag in actions does nothing by itself; the ribbon learns of it through this push.
  rig.refresh();
  rig.click("za4-ribbon-tab-Insert");
  EXPECT_FALSE(rig.find("za4-ribbon-new-slide")->isVisible());
  EXPECT_FALSE(rig.find("za4-ribbon-duplicate-slide")->isVisible());
  EXPECT_TRUE(rig.find("za4-ribbon-insert-text")->isVisible());
}

// A video path that is not blank wins and gets the word "motion", then comes the picture, then
// "Colour". The name is the file's without folder and extension, for slash and backslash paths
// alike: "C:\clips\Waves.mp4" gives "Waves motion".
TEST(SlideRibbon, BackgroundPillNamesTheVideoOverThePicture) {
  struct Case {
    std::optional<QString> image, video;
    QString label;
  };
  const Case cases[] = {
      {QStringLiteral("/m/Sunrise.jpg"), QStringLiteral("C:\\clips\\Waves.mp4"), QStringLiteral("Waves motion")},
      {QStringLiteral("/m/Sunrise.jpg"), QStringLiteral("   "), QStringLiteral("Sunrise")},
      {std::nullopt, QStringLiteral("  "), QStringLiteral("Colour")},
  };
  for (const Case& c : cases) {
    SlideBackground b;
    b.imagePath = c.image;
    b.videoPath = c.video;
    EXPECT_EQ(za4RibbonBackgroundLabel(b).label, c.label);
  }
  Slide four;
  // 1920 / (4 / 3) = 1440. The negative ratio below cannot give a height and falls back to 16:9.
  four.aspectRatio = 4.0 / 3.0;
  EXPECT_EQ(za4RibbonSlideSize(four), QString::fromUtf8("4:3 · 1920×1440"));
  four.aspectRatio = -1;
  EXPECT_EQ(za4RibbonSlideSize(four), QString::fromUtf8("16:9 · 1920×1080"));
}

TEST(SlideRibbon, CaseButtonsSpacingAndFitEditTheTextBoxUnlessLocked) {
  RibbonRig rig;
  rig.select(QStringLiteral("t"));
  rig.click("za4-ribbon-tab-Text box");
  rig.click("za4-ribbon-case-Aa");
  EXPECT_EQ(rig.text().text, "Hello  World");
  rig.click("za4-ribbon-case-AB");
  EXPECT_EQ(rig.text().text, "HELLO  WORLD");
  rig.click("za4-ribbon-case-ab");
  EXPECT_EQ(rig.text().text, "hello  world");

  auto* spacing = rig.find<Za4NumberField>("za4-ribbon-letter-spacing");
  spacing->editor()->setFocus();
  // The Up key commits its step at once: the slide is checked right after it, with no Return in
  // between.
  QTest::keyClick(spacing->editor(), Qt::Key_Up);
  EXPECT_DOUBLE_EQ(rig.text().letterSpacing, 0.5);
  rig.click("za4-ribbon-auto-fit");
  EXPECT_FALSE(rig.text().autoFit);

  rig.setText([](TextSlideElement t) { return t.copyWith({.locked = true}); });
  const QString before = rig.text().text;
  rig.click("za4-ribbon-case-AB");
  EXPECT_EQ(rig.text().text, before) << "the host refuses a locked text box";
}

// A word starts after white space and nowhere else, so "o'neil-smith" gets a single capital. The
// other letters become lower case, letters with accents included, and spaces, tabs and line breaks
// stay exactly as they were, even when doubled.
TEST(SlideRibbon, TitleCase) {
  const std::pair<QString, QString> cases[] = {
      {"hELLO  wORLD", "Hello  World"}, {"o'neil-smith", "O'neil-smith"}, {"", ""}, {" \ta\nb ", " \tA\nB "},
      {QString::fromUtf8("élan ÉCOLE"), QString::fromUtf8("Élan École")}};
  for (const auto& [in, out] : cases) EXPECT_EQ(za4TitleCase(in), out) << in.toStdString();
}

// A shape is selected, not nothing, so this covers the harder case where hasSelection is true. The
// controls then show stand-by values, such as 0 for the size and "-" for the line height.
TEST(HomeRow, EverythingIsOffWithoutATextBox) {
  RibbonRig rig;
  rig.select(QStringLiteral("r"));
  EXPECT_EQ(rig.find<Za4SlidePill>("za4-ribbon-font")->inputs().label, "Font");
  EXPECT_EQ(rig.find<Za4NumberField>("za4-ribbon-size")->value(), 0);
  EXPECT_EQ(rig.find<Za4SlidePill>("za4-ribbon-line-height")->inputs().label, "-");
  EXPECT_EQ(rig.find<Za4SlidePill>("za4-ribbon-fill")->inputs().value, "None");
  EXPECT_EQ(rig.find("za4-ribbon-text-colour")->accessibleName(), "Text colour FFFFFF");
  for (const char* key : {"za4-ribbon-font", "za4-ribbon-size-down", "za4-ribbon-size", "za4-ribbon-size-up",
                          "za4-ribbon-bold", "za4-ribbon-italic", "za4-ribbon-underline", "za4-ribbon-text-left",
                          "za4-ribbon-text-center", "za4-ribbon-text-right", "za4-ribbon-text-justify",
                          "za4-ribbon-line-height", "za4-ribbon-text-colour", "za4-ribbon-fill", "za4-ribbon-shadow"})
    EXPECT_FALSE(rig.enabled(QString::fromLatin1(key))) << key;
  EXPECT_TRUE(rig.find("za4-ribbon-hint")->isVisible());
}

TEST(HomeRow, FormatsTheSelectedTextBox) {
  RibbonRig rig;
  rig.select(QStringLiteral("t"));

  // Bold: 700 and up is bold.
  struct Weight {
    qint64 from, to;
  };
  // The toggle does not remember the earlier weight: 900 goes to 400, and a further click would
  // give 700. 650 is still below the limit, so it is raised to 700 and not lowered.
  for (const Weight w : {Weight{650, 700}, Weight{700, 400}, Weight{900, 400}, Weight{400, 700}}) {
    rig.setText([&](TextSlideElement t) { return t.copyWith({.fontWeightValue = w.from}); });
    rig.click("za4-ribbon-bold");
    EXPECT_EQ(rig.text().fontWeightValue, w.to) << w.from;
  }
  rig.click("za4-ribbon-italic");
  rig.click("za4-ribbon-underline");
  EXPECT_TRUE(rig.text().italic);
  EXPECT_TRUE(rig.text().underline);
  rig.click("za4-ribbon-text-justify");
  EXPECT_EQ(rig.text().textAlign, SlideTextAlign::justify);

  // Size steps stay within 8..400.
  struct Step {
    double from;
    const char* key;
    double to;
  };
  // A step is 1 and the result is clamped: 400 + 1 stays at 400, 8.5 - 1 = 7.5 is lifted to 8, and
  // 56 becomes 57.
  for (const Step s : {Step{400, "za4-ribbon-size-up", 400}, Step{8.5, "za4-ribbon-size-down", 8},
                       Step{56, "za4-ribbon-size-up", 57}}) {
    rig.setText([&](TextSlideElement t) { return t.copyWith({.fontSize = s.from}); });
    rig.click(QString::fromLatin1(s.key));
    EXPECT_DOUBLE_EQ(rig.text().fontSize, s.to) << s.from << " " << s.key;
  }
  auto* size = rig.find<Za4NumberField>("za4-ribbon-size");
  // setText alone commits nothing; Return does, and the typed 2 is lifted to the same lower limit
  // as the steps.
  size->editor()->setText("2");
  QTest::keyClick(size->editor(), Qt::Key_Return);
  EXPECT_DOUBLE_EQ(rig.text().fontSize, 8);

  // The font picker and the colour popover, answered.
  rig.answer = QStringLiteral("DejaVu Serif");
  rig.click("za4-ribbon-font");
  EXPECT_EQ(rig.text().fontFamily, "DejaVu Serif");
  rig.answer = QStringLiteral("ff3366aa");
  rig.click("za4-ribbon-text-colour");
  EXPECT_EQ(rig.text().colorValue, 0xFF3366AA);
  // The first entry shows that includeSystemFonts and the current family reach the picker, the
  // second that the colour popover opens on the stored colour. Both were noted before the answer
  // was applied.
  EXPECT_EQ(rig.asked, (QStringList{"font 1 VUV Ozor", "colour ffffffff"}));
  // The name leaves the alpha out: 0xFF3366AA reads as 3366AA.
  EXPECT_EQ(rig.find("za4-ribbon-text-colour")->accessibleName(), "Text colour 3366AA");
}

TEST(HomeRow, LineHeightMenuAndItsTexts) {
  RibbonRig rig;
  rig.select(QStringLiteral("t"));
  rig.setText([](TextSlideElement t) { return t.copyWith({.lineHeight = 1.25}); });
  EXPECT_EQ(rig.find<Za4SlidePill>("za4-ribbon-line-height")->inputs().label, "1.25");
  rig.answer = QStringLiteral("2.0");
  rig.click("za4-ribbon-line-height");
  EXPECT_EQ(rig.menuWidth, 160);
  ASSERT_EQ(rig.menu.size(), 6u);
  // The menu was recorded as it opened, when the line height was still 1.25, so the pick of 2.0
  // does not show in it.
  EXPECT_TRUE(rig.checkedMenu().isEmpty()) << "1.25 is none of the entries";
  EXPECT_DOUBLE_EQ(rig.text().lineHeight, 2.0);
  EXPECT_EQ(rig.find<Za4SlidePill>("za4-ribbon-line-height")->inputs().label, "2.0");
  rig.answer.reset();
  // Opened a second time and dismissed, just to record where the check mark stands after the pick.
  rig.click("za4-ribbon-line-height");
  EXPECT_EQ(rig.checkedMenu(), QStringList{"2.0"});

  // One decimal is kept even for whole numbers, and a second appears when it is needed: 1 gives
  // "1.0" and 1.15 gives "1.15".
  const std::pair<double, QString> texts[] = {{1, "1.0"}, {2, "2.0"}, {1.15, "1.15"}, {1.1, "1.1"}};
  for (const auto& [v, text] : texts) EXPECT_EQ(HomeRow::spacing(v), text);
}

TEST(HomeRow, FillAndShadowUseTheRowsOwnValues) {
  RibbonRig rig;
  rig.select(QStringLiteral("t"));
  // Both a colour and a media path are stored; the path decides what the pill shows.
  rig.setText([](TextSlideElement t) {
    return t.copyWith({.backgroundColorValue = 0x40112233, .backgroundMediaPath = QStringLiteral("/m/paper.png")});
  });
  EXPECT_EQ(rig.find<Za4SlidePill>("za4-ribbon-fill")->inputs().value, "Media");
  const int before = rig.mutations;
  rig.answer = QStringLiteral("media");
  rig.click("za4-ribbon-fill");
  EXPECT_EQ(rig.checkedMenu(), QStringList{"media"});
  EXPECT_EQ(rig.mutations, before) << "choosing the current kind does nothing";
  rig.answer = QStringLiteral("colour");
  rig.click("za4-ribbon-fill");
  EXPECT_EQ(rig.text().backgroundMediaPath, "");
  // The row writes its own colour and drops the stored 0x40112233 completely. The inspector's
  // za4WithFill keeps the colour part instead, so the two must not be mixed up.
  EXPECT_EQ(rig.text().backgroundColorValue, 0x99000000);
  rig.answer = QStringLiteral("none");
  rig.click("za4-ribbon-fill");
  EXPECT_EQ(rig.text().backgroundColorValue, 0);
  rig.answer = QStringLiteral("media");
  rig.click("za4-ribbon-fill");
  // Choosing media makes the ribbon ask the host for a file. The earlier "media" pick added no
  // call, because media was already the current kind.
  EXPECT_EQ(rig.calls, QStringList{"pick fill"});

  // A shadow colour without alpha is no shadow, whatever its blur.
  rig.setText([](TextSlideElement t) { return t.copyWith({.blurSigma = 12, .shadowColorValue = 0x00000000}); });
  EXPECT_FALSE(HomeRow::hasShadow(rig.text()));
  rig.click("za4-ribbon-shadow");
  EXPECT_EQ(rig.text().blurSigma, 12);
  // Turning on writes the row's own set: blur 12, black at alpha 0x66, and an offset of 0 and 4.
  // Turning off sets blur, colour and vertical offset back to 0.
  EXPECT_EQ(rig.text().shadowColorValue, 0x66000000);
  EXPECT_EQ(rig.text().shadowOffsetX, 0);
  EXPECT_EQ(rig.text().shadowOffsetY, 4);
  EXPECT_EQ(rig.find<Za4Button>("za4-ribbon-shadow")->kind(), Za4ButtonKind::tinted);
  rig.click("za4-ribbon-shadow");
  EXPECT_EQ(rig.text().blurSigma, 0);
  EXPECT_EQ(rig.text().shadowColorValue, 0);
  EXPECT_EQ(rig.text().shadowOffsetY, 0);
  // A shadow needs some alpha and also a blur or an offset. After the switch-off an opaque colour
  // alone is not enough, while an alpha of 1 with an offset of -1 is.
  EXPECT_FALSE(HomeRow::hasShadow(rig.text().copyWith({.shadowColorValue = 0xFF000000})));
  EXPECT_TRUE(HomeRow::hasShadow(rig.text().copyWith({.shadowColorValue = 0x01000000, .shadowOffsetX = -1})));
}

TEST(HomeRow, AlignmentStartShowsAlignLeft) {
  // Stored "start" reads as left.
  nlohmann::ordered_json json = TextSlideElement{}.toJson();
  json["align"] = "start";
  RibbonRig rig;
  // Swapped in directly, before select() pushes the slide. The id is set again because the other
  // helpers look for "t".
  rig.slide.elements[0] = TextSlideElement::fromJson(json).withId(QStringLiteral("t"));
  rig.select(QStringLiteral("t"));
  // The selected button is told apart by its icon colour, so a difference between left and center
  // is the sign that one of them is marked.
  EXPECT_NE(rig.find<Za4IconButton>("za4-ribbon-text-left")->iconColor(),
            rig.find<Za4IconButton>("za4-ribbon-text-center")->iconColor());
}
