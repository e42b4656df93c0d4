// The editing stage offscreen, driven by synthetic mouse, wheel and trackpad events: layout and
// the reserve, scale reports, zoomed scrolling and fling, the hand tool, taps and overlap
// cycling, the marquee, press-to-select, the handle ring, the overlay zones, dots, cursors,
// readout, guides, hover and crosshair, moving by drag, and inline text editing.
#include "features/slides/ui/editor/slide_editor_stage.h"
#include "features/slides/ui/editor/za4_slide_side_panel_logic.h"
#include "support/test_support.h"
#include "ui/za4/za4_theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextBlock>
#include <QThread>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <numbers>

using namespace tivro;
using namespace tivro::test;
using namespace std::chrono_literals;

namespace {

// A stage 1028 x 820: fitted, its slide box is 960 x 540 at (44, 44), the reserve in use.
struct StageRig {
  // The window is the stage's Qt parent and so owns it; the rig never deletes it. Both get the
  // same size, which puts the stage at the window's origin.
  StageRig() {
    za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::dark));
    stage = new SlideEditorStage(SlideCanvasServices::createDefault(), &window);
    window.resize(1028, 820);
    stage->resize(1028, 820);
    window.show();
    refresh();
  }
  // Hands the stage a whole new set of inputs from the rig's fields. A field changed directly has
  // no effect on the stage until this runs. The callbacks below call it too, so the stage gets new
  // inputs while it is still handling the event that caused them.
  void refresh() {
    SlideEditorStageInputs in;
    in.slide = slide;
    in.selectedIds = selected;
    in.primaryId = primary;
    in.style = style;
    in.zoom = zoom;
    in.handTool = hand;
    in.onScaleChanged = [this](double s) { scales << s; };
    in.onSelect = [this](std::optional<QString> id, bool additive) {
      ++selectCalls;
      if (!id) {
        selected.clear();
        primary.reset();
      } else if (additive) {
        // Plays the host's part in toggling. Taking out the primary passes the role to the last id
        // left: from {a, b} with primary b, a toggle of b gives {a} with primary a. Taking out
        // another id leaves the primary alone.
        if (selected.contains(*id)) {
          selected.removeAll(*id);
          if (primary == id) primary = selected.isEmpty() ? std::nullopt : std::optional<QString>(selected.last());
        } else {
          selected << *id;
          primary = id;
        }
      } else {
        selected = {*id};
        primary = id;
      }
      refresh();
    };
    in.onSlideChanged = [this](Slide s) {
      // Recorded even when the slide is not handed back, so a test can count reports while the
      // stage goes on seeing the old slide.
      edits << s;
      if (!applyEdits) return;
      slide = s;
      refresh();
    };
    // Replaces ids and primary in one go, without the toggling of onSelect. It has a counter of
    // its own, so selectCalls stays a count of onSelect alone.
    in.onSetSelection = [this](QStringList ids, std::optional<QString> p) {
      ++setSelectionCalls;
      selected = ids;
      primary = p;
      refresh();
    };
    stage->setInputs(in);
  }
  // The reference points into the rig's slide. It goes stale once the list grows or the slide is
  // replaced, and a value written through it needs another refresh() to reach the stage.
  ShapeSlideElement& add(const QString& id, SlideRect r) {
    ShapeSlideElement e;
    e.id = id;
    e.rect = r;
    slide.elements << e;
    refresh();
    return *const_cast<ShapeSlideElement*>(slide.elements.last().as<ShapeSlideElement>());
  }
  // Replaces the element with what f returns and refreshes. References handed out earlier by add()
  // or addText() should not be used after it.
  void change(const QString& id, const std::function<SlideElement(const SlideElement&)>& f) {
    slide = slide.updateElement(id, f);
    refresh();
  }
  void select(QStringList ids, std::optional<QString> p) {
    selected = ids;
    primary = p;
    refresh();
  }
  // Box pixels to the stage's own.
  QPointF at(double x, double y) const { return stage->slideBox().topLeft() + QPointF(x, y); }

  // As in Qt's own events, `button` is the one that changed and `buttons` are those held
  // afterwards. A release therefore passes NoButton as the second, and a move passes it as the
  // first.
  void send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, pos, stage->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(stage, &e);
  }
  void tap(QPointF pos, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    send(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, mods);
    send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, mods);
  }
  // Needs at least one point in `through`, since the button goes up at the last one. Callers
  // mostly pass a short first move and then the real target, so that the drag is under way before
  // the position that counts.
  void drag(QPointF from, QList<QPointF> through, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
    for (const QPointF& p : through) send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, mods);
    send(QEvent::MouseButtonRelease, through.last(), Qt::LeftButton, Qt::NoButton, mods);
  }
  void hover(QPointF pos) { send(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }
  // A click whose pointer up happens at `ms`.
  void click(QPointF pos, qint64 ms) {
    for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton}, {QEvent::MouseButtonRelease, Qt::NoButton}}) {
      QMouseEvent e(type, pos, stage->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
      // The gap between two clicks then depends on the numbers in the test and not on the speed of
      // the machine. Events built by hand carry the timestamp 0 otherwise.
      e.setTimestamp(static_cast<quint64>(ms));
      QApplication::sendEvent(stage, &e);
    }
  }
  // Two plain clicks 100 ms apart. No MouseButtonDblClick is sent, so the stage has to recognise
  // the pair from time and distance.
  void doubleClick(QPointF pos, qint64 ms) {
    click(pos, ms);
    click(pos, ms + 100);
  }
  // Auto-fit is off, so the font size a test sets is not meant to follow the box. The reference
  // follows the same rules as the one from add().
  TextSlideElement& addText(const QString& id, SlideRect r, const QString& text = QStringLiteral("Grace")) {
    TextSlideElement e;
    e.id = id;
    e.rect = r;
    e.text = text;
    e.autoFit = false;
    slide.elements << e;
    refresh();
    return *const_cast<TextSlideElement*>(slide.elements.last().as<TextSlideElement>());
  }
  // The stage's field once it has the focus.
  QTextEdit* focusedField() {
    // A widget gets the focus only in an active window. The field is returned whether or not the
    // focus came within the 2 s, and null means that no field is open, so callers assert on the
    // result.
    window.activateWindow();
    waitUntil([&] { return stage->inlineField() && stage->inlineField()->hasFocus(); }, 2s);
    return stage->inlineField();
  }
  QString textOf(const QString& id) const {
    for (const SlideElement& e : slide.elements)
      if (e.id() == id && e.as<TextSlideElement>()) return e.as<TextSlideElement>()->text;
    return {};
  }
  // The pointer position is fixed. Angles are in eighths of a degree, so 120 is one notch of a
  // mouse wheel; trackpad events leave the angle empty and carry pixels and a phase.
  void wheel(QPoint angle, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::ScrollPhase phase = Qt::NoScrollPhase,
             QPoint pixels = {}) {
    const QPointF pos(500, 400);
    QWheelEvent e(pos, stage->mapToGlobal(pos), pixels, angle, Qt::NoButton, mods, phase, false);
    QApplication::sendEvent(stage, &e);
  }

  // The pointer returned leads into the `overlays` member, which every call fills anew. Use it
  // before the next call and don't keep it, even when the next call asks for the same key.
  const SlideEditorStageOverlay* overlay(const QString& key) const {
    overlays = stage->overlays();
    for (const SlideEditorStageOverlay& o : overlays)
      if (o.key == key) return &o;
    return nullptr;
  }
  // Matches by prefix and keeps the stage's order, so a test that doesn't care about order has to
  // sort.
  QStringList keys(const QString& prefix) const {
    QStringList out;
    for (const SlideEditorStageOverlay& o : stage->overlays())
      if (o.key.startsWith(prefix)) out << o.key;
    return out;
  }

  QWidget window;
  SlideEditorStage* stage = nullptr;
  Slide slide;
  QStringList selected;
  std::optional<QString> primary;
  // The second argument turns the crosshair on; it is off here, and the crosshair test swaps the
  // style.
  std::shared_ptr<const SlideEditorStageStyle> style = za4SlideEditorStageStyle(Za4Theme::forAppearance(Za4Appearance::dark), false);
  // Empty means that the slide is fitted to the stage.
  std::optional<double> zoom;
  bool hand = false;
  QList<double> scales;
  int selectCalls = 0;
  int setSelectionCalls = 0;
  QList<Slide> edits;
  bool applyEdits = false;  // hand each reported slide back, as the host does
  // An unknown id fails the test and gives an empty rect, so the remaining checks still run.
  SlideRect rectOf(const QString& id) const {
    for (const SlideElement& e : slide.elements)
      if (e.id() == id) return e.rect();
    ADD_FAILURE() << "no element " << id.toStdString();
    return {};
  }
  // Storage behind the pointer that overlay() returns. A local list there would be gone by the
  // time the caller reads it.
  mutable QList<SlideEditorStageOverlay> overlays;
};

// The tolerance leaves room for rounding in the layout and for expected values written out to
// seven decimals, such as 446.6666667.
void expectRectNear(const QRectF& got, const QRectF& want) {
  EXPECT_NEAR(got.x(), want.x(), 1e-6);
  EXPECT_NEAR(got.y(), want.y(), 1e-6);
  EXPECT_NEAR(got.width(), want.width(), 1e-6);
  EXPECT_NEAR(got.height(), want.height(), 1e-6);
}

}  // namespace

TEST(EditorStage, LaysOutTheSlideAboveTheReserveOrCentred) {
  struct Case {
    QSizeF widget;
    double aspect;
    std::optional<double> zoom;
    QRectF box;
    bool reserved;
  };
  // A margin of 24 px on all sides leaves a viewport of 980 x 772, and the rulers take 20 px of
  // each direction. That puts the slide at 24 + 20 = 44. The width left is 960, and the height
  // left above the reserve is 772 - 20 - 212 = 540, so a 16:9 slide fills both exactly.
  const Case cases[] = {
      {{1028, 820}, 16.0 / 9, std::nullopt, {44, 44, 960, 540}, true},
      {{1028, 820}, 0, std::nullopt, {44, 44, 960, 540}, true},    // aspect 0 reads as 16:9
      {{1028, 820}, -3, std::nullopt, {44, 44, 960, 540}, true},
      // H - 20 - 212 just under 240: centred, no reserve; from 240 on, top-aligned
      {{600, 519}, 16.0 / 9, std::nullopt, {44, 24 + (471 - 319.25) / 2 + 20, 532, 299.25}, false},
      {{600, 520}, 16.0 / 9, std::nullopt, {24 + (552 - 446.6666667) / 2 + 20, 44, 426.6666667, 240}, true},
      {{50, 50}, 16.0 / 9, std::nullopt, {35, 35, 0, 0}, false},  // too small for the rulers
      {{1028, 820}, 4.0 / 3, 0.25, {24 + (980 - 500) / 2.0 + 20, 24 + (772 - 380) / 2.0 + 20, 480, 360}, true},
  };
  for (const Case& c : cases) {
    // 212 is the height of the reserve below the slide, and the last argument is the scroll
    // offset, which is zero for these cases.
    const SlideEditorStageLayout l = slideEditorStageLayout(c.widget, c.aspect, c.zoom, 212, {});
    SCOPED_TRACE(c.widget.width());
    expectRectNear(l.slideBox, c.box);
    EXPECT_EQ(l.reserved, c.reserved);
    // The top ruler keeps its height even where the box has shrunk to nothing, while the left one
    // follows the height of the box.
    EXPECT_NEAR(l.topRuler.height(), 20, 1e-9);
    EXPECT_NEAR(l.leftRuler.height(), c.box.height(), 1e-9);
  }
  // Zoomed beyond the viewport: the extents scroll, the rulers move with the slide.
  const SlideEditorStageLayout z = slideEditorStageLayout({1028, 820}, 16.0 / 9, 1.0, 212, {100, 50});
  // The content is the slide plus one ruler, 1940 x 1100, and what exceeds the viewport can be
  // scrolled: 960 across and 328 down. The offset of (100, 50) moves the box from (44, 44) to
  // (-56, -6).
  EXPECT_EQ(z.maxScroll, QPointF(1940 - 980, 1100 - 772));
  expectRectNear(z.slideBox, {24 - 100 + 20, 24 - 50 + 20, 1920, 1080});
  EXPECT_EQ(z.topRuler.left(), z.slideBox.left());
}

TEST(EditorStage, ReportsEachNewScaleOnce) {
  StageRig rig;
  // The first report is waited for and not expected right after setInputs(). Draining the events
  // afterwards would bring a second one to light.
  ASSERT_TRUE(waitUntil([&] { return !rig.scales.isEmpty(); }));
  drainEvents();
  // The scale is the width of the box over the design width of 1920: 960 / 1920.
  EXPECT_EQ(rig.scales, QList<double>{0.5});
  // Fresh inputs with the same layout must stay silent. A host that refreshes in answer to each
  // report could otherwise keep itself going for ever.
  rig.refresh();
  drainEvents();
  EXPECT_EQ(rig.scales.size(), 1);
  rig.stage->resize(1028, 1090);  // the box grows to 1440 wide? no: the width limits it at 960
  drainEvents();
  EXPECT_EQ(rig.scales.size(), 1);
  // Now the width is the limit: 548 - 48 - 20 leaves a box 480 px wide, so a new scale is due.
  rig.stage->resize(548, 820);
  drainEvents();
  ASSERT_EQ(rig.scales.size(), 2);
  EXPECT_NEAR(rig.scales.last(), 480 / 1920.0, 1e-9);
  rig.zoom = 1.5;
  rig.refresh();
  drainEvents();
  EXPECT_EQ(rig.scales.last(), 1.5);
}

TEST(EditorStage, TapsSelectCycleThroughOverlapsAndClear) {
  StageRig rig;
  rig.add("bottom", {0.1, 0.1, 0.3, 0.3});
  rig.add("middle", {0.15, 0.15, 0.3, 0.3});
  rig.add("top", {0.2, 0.2, 0.3, 0.3});
  // The point (288, 162) lies in all three boxes, and it still does after each shift of a few
  // pixels made below.
  const QPointF spot = rig.at(0.3 * 960, 0.3 * 540);
  QStringList picked;
  // Each tap lands 1 px from the one before, near enough to count as the same spot. The fourth
  // shows that the cycle wraps round to the top.
  for (int i = 0; i < 4; ++i) {
    rig.tap(spot + QPointF(i, 0));
    picked << rig.primary.value_or("-");
  }
  EXPECT_EQ(picked, (QStringList{"top", "middle", "bottom", "top"}));
  rig.tap(spot + QPointF(2, 0));
  // The position is compared with the last tap, which was at +3, so this one is 1 px away and goes
  // on with the cycle.
  EXPECT_EQ(rig.primary, "middle");
  rig.tap(spot + QPointF(2 + 19, 0));
  EXPECT_EQ(rig.primary, "top") << "19 px from the last tap starts again at the top";
  // The stack changed: cycling restarts.
  rig.tap(spot + QPointF(18, 0));
  EXPECT_EQ(rig.primary, "middle");
  rig.change("bottom", [](const SlideElement& e) { return SlideElement(e.as<ShapeSlideElement>()->copyWith({.visible = false})); });
  rig.tap(spot + QPointF(18, 0));
  EXPECT_EQ(rig.primary, "top");
  // Additive taps toggle the topmost and never cycle.
  rig.tap(spot, Qt::ShiftModifier);
  // The topmost element was selected, so the toggle takes it out. Had the tap cycled, another
  // element would have been added and the selection would not be empty.
  EXPECT_TRUE(rig.selected.isEmpty());
  // Control adds the top element and Meta takes it out again, which shows that both keys toggle.
  rig.tap(spot, Qt::ControlModifier);
  rig.tap(spot, Qt::MetaModifier);
  EXPECT_TRUE(rig.selected.isEmpty());
  rig.tap(spot);
  // Empty space on the slide or on the pasteboard clears.
  rig.tap(rig.at(900, 500));
  EXPECT_TRUE(rig.selected.isEmpty());
  // Selected anew because the selection is already empty; the tap on the pasteboard would prove
  // nothing otherwise.
  rig.select({"top"}, "top");
  // In stage coordinates. The slide box ends at (1004, 584), so this point is off the slide.
  rig.tap(QPointF(1010, 800));
  EXPECT_TRUE(rig.selected.isEmpty());
}

TEST(EditorStage, HitTargetsHaveSlackAndFollowRotation) {
  StageRig rig;
  // 4 x 4 px at (480, 270). It gets about 4 px of slack, while the 192 px wide element below gets
  // about 1.5: the checks bracket these limits at 3.9 and 4.1, and at 1.4 and 1.6.
  rig.add("small", {0.5, 0.5, 4 / 960.0, 4 / 540.0});
  rig.add("large", {0.1, 0.1, 0.2, 0.2});
  const QSizeF box(960, 540);
  auto ids = [&](QPointF p) {
    QStringList out;
    // Asks the hit test directly, with points relative to the slide box, so they don't go through
    // at().
    for (const SlideElement& e : selectionCandidatesAt(rig.slide, p, box)) out << e.id();
    return out;
  };
  EXPECT_EQ(ids({480 - 3.9, 270 + 2}), QStringList{"small"}) << "4 px beyond a 4 px element";
  EXPECT_TRUE(ids({480 - 4.1, 270 + 2}).isEmpty());
  EXPECT_EQ(ids({96 - 1.4, 100}), QStringList{"large"});
  EXPECT_TRUE(ids({96 - 1.6, 100}).isEmpty());
  // Turned 45 degrees, the corner of its bounding box is empty.
  rig.change("large", [](const SlideElement& e) {
    return SlideElement(e.as<ShapeSlideElement>()->copyWith({.rotation = std::numbers::pi / 4}));
  });
  // The point is 2 px inside the unturned corner. Seen from the centre (192, 108) it lies about
  // 103 px along the turned diagonal, beyond the half width of 96, so it misses.
  EXPECT_TRUE(ids({96 + 2, 54 + 2}).isEmpty());
  EXPECT_EQ(ids({192, 108}), QStringList{"large"});
  // Hidden: never.
  rig.change("small", [](const SlideElement& e) { return SlideElement(e.as<ShapeSlideElement>()->copyWith({.visible = false})); });
  EXPECT_TRUE(ids({481, 271}).isEmpty());
}

TEST(EditorStage, MarqueeAndPressSelect) {
  StageRig rig;
  rig.add("a", {0.1, 0.1, 0.1, 0.1});
  rig.add("b", {0.5, 0.5, 0.1, 0.1});
  ShapeSlideElement& locked = rig.add("locked", {0.7, 0.1, 0.1, 0.1});
  (void)locked;
  rig.change("locked", [](const SlideElement& e) { return SlideElement(e.as<ShapeSlideElement>()->copyWith({.locked = true})); });
  // A marquee over a's corner selects it; back over empty space it clears.
  rig.drag(rig.at(20, 20), {rig.at(40, 40), rig.at(100, 60), rig.at(30, 30)});
  EXPECT_TRUE(rig.selected.isEmpty());
  // The marquee covers 20..100 x 20..60 and a begins at (96, 54). Overlapping a corner is enough;
  // the element needn't lie inside.
  rig.drag(rig.at(20, 20), {rig.at(40, 40), rig.at(100, 60)});
  EXPECT_EQ(rig.selected, QStringList{"a"});
  EXPECT_EQ(rig.primary, "a");
  EXPECT_FALSE(rig.overlay("slide-marquee")) << "the box goes with the drag";
  // Additive: keeps a and adds b; the locked element is never marquee-selected.
  rig.drag(rig.at(470, 260), {rig.at(480, 280), rig.at(950, 300)}, Qt::ShiftModifier);
  // The drag starts on empty space, where a plain one would drop a. Shift keeps it, adds b behind
  // it and leaves the primary as it was.
  EXPECT_EQ(rig.selected, (QStringList{"a", "b"}));
  EXPECT_EQ(rig.primary, "a");
  // Without the key it replaces.
  rig.drag(rig.at(900, 500), {rig.at(890, 490), rig.at(500, 280)});
  // Dragged up and to the left, so the rectangle has to be normalised before it is compared: it
  // covers 500..900 x 280..500 and meets b.
  EXPECT_EQ(rig.selected, QStringList{"b"});
  // The marquee covers 650..780 x 20..120 and so encloses the locked element at 672..768 x
  // 54..108. With that one left out nothing is hit, and b is dropped as well.
  rig.drag(rig.at(650, 20), {rig.at(660, 30), rig.at(780, 120)});
  EXPECT_TRUE(rig.selected.isEmpty()) << "a locked element is never marquee-selected";
  // Mid-drag the box is shown and hover is off.
  rig.send(QEvent::MouseButtonPress, rig.at(900, 20), Qt::LeftButton, Qt::LeftButton);
  rig.send(QEvent::MouseMove, rig.at(870, 40), Qt::NoButton, Qt::LeftButton);
  ASSERT_TRUE(rig.overlay("slide-marquee"));
  expectRectNear(rig.overlay("slide-marquee")->rect, QRectF(rig.at(870, 20), rig.at(900, 40)));
  rig.send(QEvent::MouseButtonRelease, rig.at(870, 40), Qt::LeftButton, Qt::NoButton);

  // A press on an element selects it (a locked one too) and draws no marquee.
  rig.drag(rig.at(100, 60), {rig.at(120, 80), rig.at(140, 90)});
  EXPECT_EQ(rig.selected, QStringList{"a"});
  rig.drag(rig.at(700, 60), {rig.at(720, 80)});
  EXPECT_EQ(rig.selected, QStringList{"locked"});
  // With an additive key a press adds.
  rig.drag(rig.at(100, 60), {rig.at(120, 80)}, Qt::ControlModifier);
  // The new id goes to the end, behind the one that was selected before.
  EXPECT_EQ(rig.selected, (QStringList{"locked", "a"}));
}

TEST(EditorStage, TheHandleRingTakesTapsWithoutChangingTheSelection) {
  StageRig rig;
  // Spans 48..528 x 27..297 and so lies beneath all the points tapped below. Without the ring,
  // each of those taps would select it.
  rig.add("under", {0.05, 0.05, 0.5, 0.5});
  rig.add("a", {0.2, 0.2, 0.2, 0.2});  // 192..384 x 108..216 on the box
  rig.select({"a"}, "a");
  // Counted from here, so that only the taps matter.
  const int calls = rig.selectCalls;
  // Three points are 2 px outside the left, right and bottom edges, and the last is 12 px left of
  // and 8 px above the top-left corner.
  for (const QPointF p : {QPointF(190, 150), QPointF(386, 150), QPointF(250, 218), QPointF(180, 100) /* rotate */}) {
    rig.tap(rig.at(p.x(), p.y()));
  }
  EXPECT_EQ(rig.selectCalls, calls);
  EXPECT_EQ(rig.selected, QStringList{"a"});
  rig.tap(rig.at(170, 150));  // 22 px out: under
  EXPECT_EQ(rig.primary, "under");
}

TEST(EditorStage, SelectionZonesDotsAndCursorsFollowSizeLockAndRotation) {
  StageRig rig;
  // Sorted here and in named(), because the order in which the stage lists its zones is not what
  // is being tested.
  auto handles = [&] {
    QStringList out = rig.keys("slide-selection-handle-");
    std::sort(out.begin(), out.end());
    return out;
  };
  auto named = [](QStringList names) {
    for (QString& n : names) n.prepend("slide-selection-handle-");
    std::sort(names.begin(), names.end());
    return names;
  };
  struct Case {
    bool text;
    QSizeF px;
    QStringList handles;
    int dots;
  };
  const QStringList all = {"top", "bottom", "left", "right", "topLeft", "topRight", "bottomLeft", "bottomRight"};
  // A shape 10 px thin keeps just the two handles at its ends, while a text box of the same size
  // keeps all eight. The dots come to four for the corners plus two for each direction that is
  // long enough: 24 px is, 20 px is not. So 10 x 100 gives 4 + 2 = 6.
  const Case cases[] = {
      {false, {10, 100}, {"top", "bottom"}, 6},
      {false, {100, 10}, {"left", "right"}, 6},
      {true, {10, 100}, all, 6},
      {false, {20, 20}, all, 4},
      {false, {24, 24}, all, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.px.width());
    // Changed without a refresh. The select() further down refreshes once the new element is in
    // place, so the stage never sees the empty slide.
    rig.slide.elements.clear();
    SlideElement e;
    const SlideRect r{0.3, 0.3, c.px.width() / 960, c.px.height() / 540};
    if (c.text) {
      TextSlideElement t;
      t.id = "e";
      t.rect = r;
      e = t;
    } else {
      ShapeSlideElement s;
      s.id = "e";
      s.rect = r;
      e = s;
    }
    rig.slide.elements << e;
    rig.select({"e"}, "e");
    EXPECT_EQ(handles(), named(c.handles));
    EXPECT_EQ(rig.keys("slide-selection-dot").size(), c.dots);
    EXPECT_EQ(rig.keys("slide-selection-rotate-").size(), 4);
  }
  // A thin shape's top zone spans it and its body is 6 px wider on each side.
  rig.slide.elements.clear();
  rig.add("thin", {0.3, 0.3, 10 / 960.0, 100 / 540.0});
  rig.select({"thin"}, "thin");
  // The zone is 12 px high, centred on the top edge at y = 162, and reaches 6 px past both sides:
  // 10 + 2 x 6 = 22.
  expectRectNear(rig.overlay("slide-selection-handle-top")->rect, QRectF(rig.at(288 - 6, 162 - 6), QSizeF(22, 12)));
  expectRectNear(rig.overlay("slide-element-selection-thin")->rect, QRectF(rig.at(288 - 6, 162), QSizeF(22, 100)));
  // x = 284 is 4 px left of the shape, which begins at 288, but still inside its widened body.
  EXPECT_EQ(rig.stage->cursorAt(rig.at(284, 200)), Qt::SizeAllCursor);

  // Cursors turn with the element.
  rig.slide.elements.clear();
  rig.add("r", {0.3, 0.3, 0.2, 0.2});
  rig.select({"r"}, "r");
  EXPECT_EQ(rig.overlay("slide-selection-handle-top")->cursor, Qt::SizeVerCursor);
  EXPECT_EQ(rig.overlay("slide-selection-handle-topLeft")->cursor, Qt::SizeFDiagCursor);
  EXPECT_EQ(rig.overlay("slide-selection-rotate-topLeft")->cursor, Qt::OpenHandCursor);
  EXPECT_EQ(rig.stage->cursorAt(rig.at(288 + 50, 162 + 50)), Qt::SizeAllCursor);
  rig.change("r", [](const SlideElement& e) { return SlideElement(e.as<ShapeSlideElement>()->copyWith({.rotation = std::numbers::pi / 2})); });
  // After a quarter turn the top edge faces right, so pulling it is a horizontal movement. At 45
  // degrees it faces up and to the right, which calls for the rising diagonal.
  EXPECT_EQ(rig.overlay("slide-selection-handle-top")->cursor, Qt::SizeHorCursor);
  rig.change("r", [](const SlideElement& e) { return SlideElement(e.as<ShapeSlideElement>()->copyWith({.rotation = std::numbers::pi / 4})); });
  EXPECT_EQ(rig.overlay("slide-selection-handle-top")->cursor, Qt::SizeBDiagCursor);
  // A negative turn has to work as well: turned back by 45 degrees, the left edge faces down and
  // to the left, along the same diagonal.
  EXPECT_EQ(slideResizeCursor(SlideResizeHandle::left, -std::numbers::pi / 4), Qt::SizeBDiagCursor);

  // Two selected: the primary keeps its handles, loses its rotate corners; the group frame shows.
  rig.add("other", {0.7, 0.7, 0.1, 0.1});
  rig.select({"r", "other"}, "r");
  EXPECT_EQ(rig.keys("slide-selection-handle-").size(), 8);
  EXPECT_TRUE(rig.keys("slide-selection-rotate-").isEmpty());
  ASSERT_TRUE(rig.overlay("slide-element-selection-group"));
  EXPECT_EQ(rig.overlay("slide-element-selection-group")->cursor, Qt::SizeAllCursor);

  // Locked: the frame alone, the basic cursor.
  rig.change("r", [](const SlideElement& e) {
    return SlideElement(e.as<ShapeSlideElement>()->copyWith({.rotation = 0.0, .locked = true}));
  });
  rig.select({"r"}, "r");
  // This prefix covers handles, dots and rotate corners at once. The frame's key begins with
  // "slide-element-selection-" and so is not among them.
  EXPECT_TRUE(rig.keys("slide-selection-").isEmpty());
  ASSERT_TRUE(rig.overlay("slide-element-selection-r"));
  EXPECT_EQ(rig.overlay("slide-element-selection-r")->cursor, Qt::ArrowCursor);
  EXPECT_EQ(rig.stage->cursorAt(rig.at(300, 170)), Qt::ArrowCursor);
}

TEST(EditorStage, ReadoutGuidesHoverAndCrosshair) {
  StageRig rig;
  // Reaches down to the bottom edge of the slide, so a chip placed below it would leave the slide
  // box.
  rig.add("low", {0.4, 0.9, 0.2, 0.1});
  rig.add("other", {0.1, 0.1, 0.2, 0.2});
  rig.select({"low"}, "low");
  const SlideEditorStageOverlay* chip = rig.overlay("slide-dimension-readout");
  ASSERT_TRUE(chip);
  EXPECT_LE(chip->rect.bottom(), rig.stage->slideBox().bottom() + 1e-9) << "kept inside the slide box";
  EXPECT_NEAR(chip->rect.center().x(), rig.at(480, 0).x(), 1e-6);
  // The numbers are design pixels: x and w are fractions of 1920, y and h of the height passed in,
  // so 0.25 x 1080 = 270.
  EXPECT_EQ(slideReadoutText({0.1, 0.25, 0.5, 0.5}, 1080), "x 192 \u00B7 y 270 \u00B7 w 960 \u00B7 h 540");
  // The chip and the inspector's fields read the same numbers, on a 4:3 slide too.
  for (const double aspect : {16.0 / 9.0, 4.0 / 3.0, 16.0 / 10.0}) {
    // Only the design height changes with the aspect ratio. At 4:3 it is 1440, so y reads 360 and
    // h 576. Different heights or different rounding in the two places would show here.
    Slide slide = Slide::create(QStringLiteral("s"), 0);
    slide.aspectRatio = aspect;
    const SlideRect r{0.1, 0.25, 0.5, 0.4};
    QStringList inspector;
    for (const auto field : {Za4GeometryField::x, Za4GeometryField::y, Za4GeometryField::w, Za4GeometryField::h})
      inspector << QString::number(std::lround(za4GeometryShown(slide, r, field)));
    EXPECT_EQ(slideReadoutText(r, za4DesignHeight(slide)),
              QStringLiteral("x %1 \u00B7 y %2 \u00B7 w %3 \u00B7 h %4").arg(inspector[0], inspector[1], inspector[2], inspector[3]))
        << aspect;
  }

  rig.stage->setActiveGuides({{SlideEditorGuideAxis::vertical, 0.5}, {SlideEditorGuideAxis::horizontal, 1}});
  // The number in the key is the position in thousandths of the slide: 0.5 gives 500 and 1 gives
  // 1000.
  EXPECT_EQ(rig.keys("slide-guide-"), (QStringList{"slide-guide-vertical-500", "slide-guide-horizontal-1000"}));
  // The guide at the very bottom starts at 539 and not at 540, so 1 px of its 1.5 lies on the
  // slide.
  expectRectNear(rig.overlay("slide-guide-horizontal-1000")->rect, QRectF(rig.at(0, 539), QSizeF(960, 1.5)));

  // Hover: an unselected element shows its outline, a selected one none, the hand tool none.
  rig.hover(rig.at(150, 80));
  EXPECT_EQ(rig.stage->hoveredId(), "other");
  EXPECT_EQ(rig.keys("slide-element-hover-"), QStringList{"slide-element-hover-other"});
  rig.hover(rig.at(480, 500));
  EXPECT_TRUE(rig.keys("slide-element-hover-").isEmpty());
  // Brings the outline back first, so that the hand tool has one to remove without the pointer
  // moving.
  rig.hover(rig.at(150, 80));
  rig.hand = true;
  rig.refresh();
  EXPECT_TRUE(rig.keys("slide-element-hover-").isEmpty());
  rig.hand = false;
  rig.refresh();

  EXPECT_FALSE(rig.overlay("slide-stage-crosshair"));
  rig.style = za4SlideEditorStageStyle(Za4Theme::forAppearance(Za4Appearance::dark), true);
  rig.refresh();
  EXPECT_TRUE(rig.overlay("slide-stage-crosshair"));
  rig.change("low", [](const SlideElement& e) { return SlideElement(e.as<ShapeSlideElement>()->copyWith({.visible = false})); });
  // The element is still selected, but crosshair and readout need one that can be seen.
  EXPECT_FALSE(rig.overlay("slide-stage-crosshair"));
  EXPECT_FALSE(rig.overlay("slide-dimension-readout"));
}

TEST(EditorStage, ZoomedStageScrollsByWheelTrackpadAndHand) {
  StageRig rig;
  rig.add("a", {0.45, 0.45, 0.1, 0.1});
  // Fitted: nothing scrolls.
  rig.wheel({0, -120});
  rig.drag({500, 400}, {{450, 350}, {400, 300}});
  EXPECT_EQ(rig.stage->scrollOffset(), QPointF());

  rig.zoom = 1.0;  // 1940 x 1100 in a 980 x 772 viewport
  rig.refresh();
  rig.wheel({0, -120});
  // One notch scrolls by 48 px, and turning the wheel towards the user moves down the slide.
  EXPECT_EQ(rig.stage->scrollOffset(), QPointF(0, 48));
  rig.wheel({0, -120}, Qt::ShiftModifier);
  // Shift turns a purely vertical wheel sideways. An event that already has a horizontal part, as
  // in the next step, keeps both directions.
  EXPECT_EQ(rig.stage->scrollOffset(), QPointF(48, 48));
  rig.wheel({-120, -120}, Qt::ShiftModifier);  // already sideways: not swapped
  EXPECT_EQ(rig.stage->scrollOffset(), QPointF(96, 96));
  for (int i = 0; i < 50; ++i) rig.wheel({0, -120});
  EXPECT_EQ(rig.stage->scrollOffset(), QPointF(96, 1100 - 772)) << "stops at the extent";
  for (int i = 0; i < 50; ++i) rig.wheel({0, 120});
  EXPECT_EQ(rig.stage->scrollOffset(), QPointF(96, 0));

  // Trackpad: the content follows the fingers, then flings on.
  rig.wheel({}, Qt::NoModifier, Qt::ScrollBegin);
  for (int i = 0; i < 5; ++i) {
    // Keeps the moves apart in time. A fling needs a speed, and events from a single instant don't
    // give one.
    QThread::msleep(8);
    rig.wheel({}, Qt::NoModifier, Qt::ScrollUpdate, {0, -20});
  }
  // Five moves of 20 px add up to exactly 100; the extra distance of the fling comes after the
  // fingers lift.
  EXPECT_EQ(rig.stage->scrollOffset(), QPointF(96, 100));
  rig.wheel({}, Qt::NoModifier, Qt::ScrollEnd);
  EXPECT_TRUE(rig.stage->isFlinging());
  ASSERT_TRUE(waitUntil([&] { return !rig.stage->isFlinging(); }));
  EXPECT_GT(rig.stage->scrollOffset().y(), 100);
  // The moves were purely vertical, so the fling must not drift sideways.
  EXPECT_EQ(rig.stage->scrollOffset().x(), 96);

  // A resting pointer's hover follows the content.
  const QPointF before = rig.stage->scrollOffset();
  const QPointF overA = rig.at(0.5 * 1920, 0.5 * 1080);
  rig.hover(overA);
  EXPECT_EQ(rig.stage->hoveredId(), "a");
  // The offset goes from 96 to 396, below the limit of 960, so the same step back restores it
  // exactly. The element is 192 px wide here, so 300 px takes it clear of the pointer.
  rig.stage->scrollZoomedBy({300, 0});
  drainEvents();
  // No mouse event was sent in between. The stage looks up the hover again by itself, after the
  // events have been drained.
  EXPECT_EQ(rig.stage->hoveredId(), std::nullopt);
  rig.stage->scrollZoomedBy({-300, 0});
  drainEvents();
  EXPECT_EQ(rig.stage->hoveredId(), "a");
  EXPECT_EQ(rig.stage->scrollOffset(), before);

  // Hand: dragging pans, a click selects nothing, the wheel does not scroll.
  rig.hand = true;
  rig.refresh();
  EXPECT_TRUE(rig.overlay("slide-stage-hand"));
  EXPECT_EQ(rig.stage->cursorAt({10, 10}), Qt::OpenHandCursor);
  rig.select({}, std::nullopt);
  const int calls = rig.selectCalls;
  // The point lies on element a, which a tap would select with the hand tool off.
  rig.tap(overA);
  EXPECT_EQ(rig.selectCalls, calls);
  EXPECT_TRUE(rig.selected.isEmpty());
  rig.drag({500, 400}, {{480, 380}, {460, 360}});
  // The drag covers 40 px each way and the whole distance counts, the first move included. The
  // fling may have ended near the bottom, hence the limits of 960 and 328.
  const QPointF panned(std::min(before.x() + 40, 960.0), std::min(before.y() + 40, 328.0));
  EXPECT_EQ(rig.stage->scrollOffset(), panned);
  rig.wheel({0, -120});
  EXPECT_EQ(rig.stage->scrollOffset(), panned);
}

// The slide box is 960 x 540: 12 px snap to 0.0125 across and 0.0222 down.
TEST(EditorStage, DraggingAnElementMovesItWithSnappingAltAndReachability) {
  StageRig rig;
  // Each slide reported comes back as the new input, as with a real host. A drag therefore has to
  // measure from where it began, or the steps would add up twice.
  rig.applyEdits = true;
  rig.add("a", {0.1, 0.3, 0.2, 0.1});  // 96..288 x 162..216 px
  // A press on the element selects it and moves it; its centre lands 2 px off the slide's
  // centre line and snaps onto it, with the guide shown until the drag ends.
  rig.send(QEvent::MouseButtonPress, rig.at(150, 180), Qt::LeftButton, Qt::LeftButton);
  rig.send(QEvent::MouseMove, rig.at(160, 180), Qt::NoButton, Qt::LeftButton);
  // 290 px from the press: the left edge goes from 96 to 386 and the centre to 482. Snapping pulls
  // it back by 2 px, so x ends at 384 / 960 = 0.4.
  rig.send(QEvent::MouseMove, rig.at(440, 180), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(rig.selected, QStringList{"a"});
  EXPECT_EQ(rig.stage->activeGuides(), (QList<SlideEditorGuide>{{SlideEditorGuideAxis::vertical, 0.5}}));
  EXPECT_TRUE(rig.overlay("slide-guide-vertical-500"));
  rig.send(QEvent::MouseButtonRelease, rig.at(440, 180), Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(rig.stage->activeGuides().isEmpty());
  EXPECT_FALSE(rig.stage->isMoving());
  // The two moves account for both, so the release reports nothing of its own.
  EXPECT_EQ(rig.edits.size(), 2) << "one slide per step";
  EXPECT_NEAR(rig.rectOf("a").x, 0.4, 1e-9);
  EXPECT_NEAR(rig.rectOf("a").y, 0.3, 1e-9);
  EXPECT_NEAR(rig.rectOf("a").w, 0.2, 1e-9);

  // Now through the selection frame's body: with Alt nothing snaps, 5 px stays 5 px.
  rig.drag(rig.at(450, 180), {rig.at(470, 180), rig.at(455, 180)}, Qt::AltModifier);
  // The pointer went 20 px out and back to 5, and only the distance from the press counts. Adding
  // up the steps would give 25.
  EXPECT_NEAR(rig.rectOf("a").x, 0.4 + 5.0 / 960, 1e-9);
  // Without it the same drag snaps back to the centre line.
  rig.drag(rig.at(450, 180), {rig.at(470, 180), rig.at(452, 180)});
  // The left edge stands at 389 and the drag takes it to 391. That is 7 px from the centred
  // position at 384, within the 12 px of snapping.
  EXPECT_NEAR(rig.rectOf("a").x, 0.4, 1e-9);

  // Dragged far off the slide, 24 px of it stay on.
  rig.drag(rig.at(450, 180), {rig.at(440, 180), rig.at(-3000, 5000)});
  // The right edge stops 24 px inside the left side of the slide and the top edge 24 px above its
  // bottom, so the element can still be grabbed.
  EXPECT_NEAR(rig.rectOf("a").x, 24.0 / 960 - 0.2, 1e-9);
  EXPECT_NEAR(rig.rectOf("a").y, 1 - 24.0 / 540, 1e-9);
}

TEST(EditorStage, DraggingASelectionMovesItsUnlockedMembersHiddenOnesToo) {
  StageRig rig;
  rig.applyEdits = true;
  rig.add("a", {0.1, 0.1, 0.1, 0.1});
  rig.add("c", {0.5, 0.1, 0.1, 0.1});
  rig.add("b", {0.3, 0.6, 0.1, 0.1});
  rig.add("d", {0.7, 0.7, 0.1, 0.1});
  rig.change("c", [](const SlideElement& e) { return SlideElement(e.as<ShapeSlideElement>()->copyWith({.locked = true})); });
  rig.change("b", [](const SlideElement& e) { return SlideElement(e.as<ShapeSlideElement>()->copyWith({.visible = false})); });
  rig.select({"a", "c", "b"}, "a");
  // Inside the group frame (a and c: 96..576 x 54..108 px) away from a: moved by 48, 27 px.
  rig.drag(rig.at(300, 80), {rig.at(310, 85), rig.at(348, 107)});
  // 48 of 960 px and 27 of 540 px are both 0.05 of the slide.
  EXPECT_NEAR(rig.rectOf("a").x, 0.15, 1e-9);
  EXPECT_NEAR(rig.rectOf("a").y, 0.15, 1e-9);
  EXPECT_NEAR(rig.rectOf("b").x, 0.35, 1e-9) << "a hidden member moves with the group";
  EXPECT_NEAR(rig.rectOf("b").y, 0.65, 1e-9);
  EXPECT_NEAR(rig.rectOf("c").x, 0.5, 1e-9) << "a locked member stays";

  // Hovering d before dragging the group: its outline goes while the group moves.
  rig.hover(rig.at(700, 400));
  ASSERT_TRUE(rig.overlay("slide-element-hover-d"));
  rig.send(QEvent::MouseButtonPress, rig.at(300, 90), Qt::LeftButton, Qt::LeftButton);
  rig.send(QEvent::MouseMove, rig.at(320, 95), Qt::NoButton, Qt::LeftButton);
  // The outline has to go as soon as the move starts, not at the release.
  EXPECT_FALSE(rig.stage->hoveredId().has_value());
  rig.send(QEvent::MouseMove, rig.at(300, 90), Qt::NoButton, Qt::LeftButton);
  rig.send(QEvent::MouseButtonRelease, rig.at(300, 90), Qt::LeftButton, Qt::NoButton);
  EXPECT_NEAR(rig.rectOf("a").x, 0.15, 1e-9) << "back where it was";

  // An additive press on another element moves the selection as it stood, plus it.
  rig.select({"a"}, "a");
  // The press at (700, 400) is on d. The addition to the selection and the move happen in the same
  // gesture, so both elements shift by 20 px.
  rig.drag(rig.at(700, 400), {rig.at(690, 400), rig.at(680, 400)}, Qt::ControlModifier);
  EXPECT_EQ(rig.selected, (QStringList{"a", "d"}));
  EXPECT_NEAR(rig.rectOf("d").x, 0.7 - 20.0 / 960, 1e-9);
  EXPECT_NEAR(rig.rectOf("a").x, 0.15 - 20.0 / 960, 1e-9);

  // A locked element is selected by a press but never moved.
  const qsizetype before = rig.edits.size();
  rig.drag(rig.at(500, 60), {rig.at(520, 70), rig.at(560, 75)});
  EXPECT_EQ(rig.selected, QStringList{"c"});
  EXPECT_EQ(rig.edits.size(), before);
}

// A rotate corner turns the element by the pointer's turn about its centre; Shift gives 15 degree
// steps; the stored angle stays in (-180, 180] degrees.
TEST(EditorStage, RotateCornersTurnThePrimaryElement) {
  // With Shift the turn goes to the nearest step: 20 becomes 15, and -52 becomes -45. Without it
  // the angle is wrapped into range: 200 is stored as 200 - 360 = -160, and a full turn as 0.
  const struct {
    double turn;  // degrees the pointer goes round the centre
    bool shift;
    double rotation;  // degrees stored at the end
  } cases[] = {{90, false, 90}, {20, true, 15}, {-52, true, -45}, {200, false, -160}, {360, false, 0},
               {180, true, 180}, {-180, true, 180}};  // half a turn either way is stored as +180
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.turn << (c.shift ? " shift" : ""));
    StageRig rig;
    rig.applyEdits = true;
    rig.add("a", {0.4, 0.4, 0.2, 0.2});  // 384..576 x 216..324 px, centre (480, 270)
    rig.select({"a"}, "a");
    // 13 px beyond the corner at (576, 324) in both directions, so outside the resize handle's
    // reach.
    const QPointF press(589, 337);        // the bottom-right rotate corner
    // Turns are measured from the angle at which the corner was grabbed. Taking the angle from
    // zero would make the element jump at the first move.
    const double start = std::atan2(337.0 - 270, 589.0 - 480);
    const auto around = [&](double degrees) {
      const double a = start + degrees * std::numbers::pi / 180;
      // Far out, so the whole pixels events carry turn it by under 0.1 degree.
      return rig.at(480 + 400 * std::cos(a), 270 + 400 * std::sin(a));
    };
    const Qt::KeyboardModifiers mods = c.shift ? Qt::ShiftModifier : Qt::NoModifier;
    rig.send(QEvent::MouseButtonPress, rig.at(press.x(), press.y()), Qt::LeftButton, Qt::LeftButton, mods);
    // Four moves, so that a full turn really passes through 90, 180 and 270 degrees instead of
    // just ending where it began.
    for (int k = 1; k <= 4; ++k) rig.send(QEvent::MouseMove, around(c.turn * k / 4), Qt::NoButton, Qt::LeftButton, mods);
    EXPECT_TRUE(rig.stage->isRotating());
    rig.send(QEvent::MouseButtonRelease, around(c.turn), Qt::LeftButton, Qt::NoButton, mods);
    EXPECT_FALSE(rig.stage->isRotating());
    const double stored = rig.slide.elements[0].base().rotation * 180 / std::numbers::pi;
    // Steps of 15 degrees hide the rounding of the pointer to whole pixels, so the result is
    // nearly exact; a free turn has to allow for it.
    EXPECT_NEAR(stored, c.rotation, c.shift ? 1e-9 : 0.1);
    EXPECT_GT(stored, -180);
    EXPECT_LE(stored, 180);
    EXPECT_NEAR(rig.rectOf("a").x, 0.4, 1e-12) << "turning never moves the box";
  }
}

TEST(EditorStage, ResizeRectFollowsTheHandle) {
  const SlideRect r{0.2, 0.2, 0.4, 0.4};
  const struct {
    SlideResizeHandle handle;
    SlideRect want;
  } cases[] = {{SlideResizeHandle::topLeft, {0.3, 0.1, 0.3, 0.5}},  {SlideResizeHandle::top, {0.2, 0.1, 0.4, 0.5}},
               {SlideResizeHandle::topRight, {0.2, 0.1, 0.5, 0.5}}, {SlideResizeHandle::right, {0.2, 0.2, 0.5, 0.4}},
               {SlideResizeHandle::bottomRight, {0.2, 0.2, 0.5, 0.3}}, {SlideResizeHandle::bottom, {0.2, 0.2, 0.4, 0.3}},
               {SlideResizeHandle::bottomLeft, {0.3, 0.2, 0.3, 0.3}}, {SlideResizeHandle::left, {0.3, 0.2, 0.3, 0.4}}};
  for (const auto& c : cases) {
    // 0.1 to the right and 0.1 up. A handle moves just its own edges and the opposite ones stay:
    // topLeft takes x from 0.2 to 0.3 and y to 0.1, while right and bottom remain at 0.6, which
    // leaves 0.3 x 0.5.
    const SlideRect got = slideResizeRect(r, c.handle, 0.1, -0.1);
    SCOPED_TRACE(slideResizeHandleName(c.handle).toStdString());
    EXPECT_NEAR(got.x, c.want.x, 1e-12);
    EXPECT_NEAR(got.y, c.want.y, 1e-12);
    EXPECT_NEAR(got.w, c.want.w, 1e-12);
    EXPECT_NEAR(got.h, c.want.h, 1e-12);
  }
}

// The slide box is 960 x 540; the shape is 192 x 108 px at (192, 108).
TEST(EditorStage, HandlesResizeWithRatioLockMinimumSizeAndScalingText) {
  // Each block starts from a rig of its own, so the size left by one drag is not the start of the
  // next.
  const auto fresh = [](StageRig& rig) {
    rig.applyEdits = true;
    rig.add("a", {0.2, 0.2, 0.2, 0.2});
    rig.select({"a"}, "a");
  };
  {
    StageRig rig;
    fresh(rig);
    rig.drag(rig.at(384, 216), {rig.at(400, 216), rig.at(432, 250)});  // bottom-right, free
    EXPECT_TRUE(rig.edits.size() >= 2);
    // The pointer moved 48 px across, which adds 48 / 960 = 0.05 to the width, and 34 px down.
    EXPECT_NEAR(rig.rectOf("a").w, 0.25, 1e-9);
    EXPECT_NEAR(rig.rectOf("a").h, 0.2 + 34.0 / 540, 1e-9);
    EXPECT_NEAR(rig.rectOf("a").x, 0.2, 1e-12) << "the opposite corner stays";
    EXPECT_FALSE(rig.stage->isResizing());
  }
  {
    StageRig rig;
    fresh(rig);
    rig.drag(rig.at(384, 216), {rig.at(400, 216), rig.at(432, 250)}, Qt::ShiftModifier);  // corner + Shift
    const SlideRect r = rig.rectOf("a");
    // Compared in pixels, because the fractions have different units: 0.2 by 0.2 of the slide is
    // 16:9 and not square.
    EXPECT_NEAR(r.w * 960 / (r.h * 540), 192.0 / 108, 1e-6) << "the ratio is kept";
  }
  {
    StageRig rig;
    fresh(rig);
    rig.drag(rig.at(384, 160), {rig.at(400, 160), rig.at(432, 190)}, Qt::ShiftModifier);  // right edge + Shift
    EXPECT_NEAR(rig.rectOf("a").w, 0.25, 1e-9);
    EXPECT_NEAR(rig.rectOf("a").h, 0.2, 1e-12) << "Shift on an edge keeps no ratio";
  }
  {
    StageRig rig;
    fresh(rig);
    rig.drag(rig.at(192, 160), {rig.at(210, 160), rig.at(700, 160)});  // left edge far past the right one
    // The smallest width is 0.04 of the slide, 38.4 px here. The box doesn't flip over when the
    // pointer passes the far edge.
    EXPECT_NEAR(rig.rectOf("a").w, 0.04, 1e-9);
    EXPECT_NEAR(rig.rectOf("a").x + rig.rectOf("a").w, 0.4, 1e-9) << "the right edge stays";
  }
  // An auto-fit text box: its font follows the box, and its shadow offset by the same factor;
  // with Alt only the box changes.
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "Alt" : "scaled");
    StageRig rig;
    rig.applyEdits = true;
    // Built by hand because addText() turns auto-fit off.
    TextSlideElement t;
    t.id = "t";
    t.text = "Words";
    t.rect = {0.2, 0.2, 0.2, 0.2};
    t.fontSize = 56;
    t.shadowOffsetX = 4;
    rig.slide.elements << t;
    rig.select({"t"}, "t");
    // 192 px across and 108 px down double both sides of the box.
    rig.drag(rig.at(384, 216), {rig.at(400, 230), rig.at(576, 324)}, plain ? Qt::AltModifier : Qt::NoModifier);
    const TextSlideElement* got = rig.slide.elements[0].as<TextSlideElement>();
    ASSERT_NE(got, nullptr);
    EXPECT_NEAR(got->rect.w, 0.4, 1e-9);
    if (plain) {
      EXPECT_EQ(got->fontSize, 56);
      EXPECT_EQ(got->shadowOffsetX, 4);
    } else {
      EXPECT_GT(got->fontSize, 56);
      // Compares the two factors and not fixed values, so the test doesn't depend on how much the
      // font grows.
      EXPECT_NEAR(got->shadowOffsetX / 4, got->fontSize / 56, 1e-9);
    }
  }
}

TEST(EditorStage, ASecondClickWithin400MsAnd8PxEditsTheTextBox) {
  struct Case {
    qint64 gap;
    double dx;
    bool edits;
  };
  // Both limits are exclusive: 399 ms still counts and 400 ms doesn't, and likewise 7.9 px and 8
  // px. One of the two stays well inside its limit while the other is tried.
  for (const Case c : {Case{399, 0, true}, Case{400, 0, false}, Case{100, 7.9, true}, Case{100, 8, false}}) {
    StageRig rig;
    rig.addText(QStringLiteral("t"), {0.1, 0.1, 0.5, 0.3});
    rig.click(rig.at(200, 100), 1000);
    rig.click(rig.at(200 + c.dx, 100), 1000 + c.gap);
    EXPECT_EQ(rig.stage->inlineEditingId().has_value(), c.edits) << c.gap << " ms, " << c.dx << " px";
  }
}

TEST(EditorStage, DoubleClickEditsTheTopmostUnlockedTextBoxAndMakesItTheSelection) {
  StageRig rig;
  rig.addText(QStringLiteral("below"), {0.1, 0.1, 0.5, 0.3});
  rig.add(QStringLiteral("shape"), {0.1, 0.1, 0.5, 0.3});
  rig.addText(QStringLiteral("locked"), {0.6, 0.6, 0.3, 0.3}).locked = true;
  // The lock was set through the reference, after addText() had already refreshed, so the stage
  // needs the slide once more.
  rig.refresh();

  rig.doubleClick(rig.at(200, 100), 1000);
  // The shape covers the text box completely and is passed over, since it has no text to edit.
  EXPECT_EQ(rig.stage->inlineEditingId(), QStringLiteral("below"));
  rig.select({QStringLiteral("shape")}, QStringLiteral("shape"));  // whatever the taps selected
  // The stage reports the edited box as the selection a little later, so this is waited for. It
  // has to win over the shape selected in between.
  waitUntil([&] { return rig.primary == QStringLiteral("below"); }, 1s);
  EXPECT_EQ(rig.selected, QStringList{QStringLiteral("below")});
  EXPECT_TRUE(rig.focusedField());

  // A double click elsewhere while editing ends editing and starts no other.
  rig.addText(QStringLiteral("other"), {0.1, 0.6, 0.3, 0.3});
  // The first click ends the editing. The second would pair with it and open "other", unless the
  // stage discards the click that ended it. The timestamp of 3000 keeps both apart from the clicks
  // before.
  rig.doubleClick(rig.at(200, 400), 3000);
  EXPECT_FALSE(rig.stage->inlineEditingId());
  rig.doubleClick(rig.at(700, 400), 5000);
  EXPECT_FALSE(rig.stage->inlineEditingId()) << "a locked text box is not edited";
}

TEST(EditorStage, TypingWritesEveryKeystrokeAndEscapeKeepsTheText) {
  StageRig rig;
  rig.applyEdits = true;
  rig.addText(QStringLiteral("t"), {0.1, 0.1, 0.5, 0.3}, QStringLiteral("Amazing"));
  rig.doubleClick(rig.at(200, 100), 1000);
  QTextEdit* field = rig.focusedField();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->toPlainText(), QStringLiteral("Amazing"));
  // Drops anything reported while the editing was being started, so that the indexes below begin
  // with the first key.
  rig.edits.clear();
  for (const QString& key : {QStringLiteral(" "), QStringLiteral("g"), QStringLiteral("o")}) {
    // The key code is 0 and only the text matters, as the field inserts what the event carries.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QApplication::sendEvent(field, &press);
  }
  ASSERT_EQ(rig.edits.size(), 3) << "one slide per keystroke";
  EXPECT_EQ(rig.edits[0].elements[0].as<TextSlideElement>()->text, QStringLiteral("Amazing "));
  // Every keystroke came back to the stage as a new slide, and none of these refreshes disturbed
  // the typing.
  EXPECT_EQ(rig.textOf(QStringLiteral("t")), QStringLiteral("Amazing go"));

  // A change of the slide from elsewhere leaves the field's text alone.
  rig.change(QStringLiteral("t"), [](const SlideElement& e) { return SlideElement(e.as<TextSlideElement>()->copyWith({.text = QStringLiteral("x")})); });
  // While editing, the field is the source of the text. Loading the slide's text again would
  // overwrite what the user is typing.
  EXPECT_EQ(field->toPlainText(), QStringLiteral("Amazing go"));

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(field, &escape);
  EXPECT_FALSE(rig.stage->inlineEditingId());
  EXPECT_FALSE(rig.stage->inlineField());
  // Reads the old pointer after the stage has let go of the field, so the widget has to live on
  // past the Escape event.
  EXPECT_FALSE(field->hasFocus());
  EXPECT_EQ(rig.edits.size(), 3) << "ending writes nothing more";
}

TEST(EditorStage, EditingEndsWhenFocusMovesOrTheBoxIsLockedOrDeleted) {
  struct Case {
    const char* name;
    std::function<void(StageRig&)> act;
  };
  const Case cases[] = {
      {"another field takes the focus",
       [](StageRig& r) {
         // The window is the parent and deletes it along with the rig.
         auto* other = new QLineEdit(&r.window);
         other->show();
         other->setFocus(Qt::MouseFocusReason);
       }},
      {"locked", [](StageRig& r) { r.change(QStringLiteral("t"), [](const SlideElement& e) { return za4WithBase(e, {.locked = true}); }); }},
      {"deleted",
       [](StageRig& r) {
         r.slide = r.slide.removeElement(QStringLiteral("t"));
         r.refresh();
       }},
      {"turned into a shape",
       [](StageRig& r) {
         r.slide.elements.clear();
         r.refresh();
         // The same id comes back as an element without text, and editing must not resume for it.
         r.add(QStringLiteral("t"), {0.1, 0.1, 0.5, 0.3});
       }},
  };
  for (const Case& c : cases) {
    StageRig rig;
    rig.addText(QStringLiteral("t"), {0.1, 0.1, 0.5, 0.3});
    rig.doubleClick(rig.at(200, 100), 1000);
    // Without a field that really has the focus, the case that takes the focus away would prove
    // nothing.
    ASSERT_TRUE(rig.focusedField()) << c.name;
    c.act(rig);
    // Checked without draining events first, so editing has to end within the action itself.
    EXPECT_FALSE(rig.stage->inlineEditingId()) << c.name;
    EXPECT_FALSE(rig.stage->inlineField()) << c.name;
  }
}

TEST(EditorStage, TheFieldLiesOverTheUnrotatedBoxInsideItsClampedPaddingInItsStyle) {
  // Box 960 x 540: the canvas draws text at half its design size.
  StageRig rig;
  TextSlideElement& t = rig.addText(QStringLiteral("t"), {0.25, 0.25, 0.5, 0.5}, QStringLiteral("One"));
  // Above the limit of 64, so that the clamp shows: unclamped, the inset would be 50 px on each
  // side and not 32.
  t.backgroundPadding = 100;
  t.rotation = 0.7;
  t.fontSize = 80;
  t.fontWeightValue = 700;
  t.italic = true;
  t.colorValue = 0xFFFF8800;
  t.textAlign = SlideTextAlign::right;
  t.lineHeight = 1.5;
  rig.refresh();
  // The centre of the box, which belongs to the element whatever its rotation.
  rig.doubleClick(rig.at(480, 270), 1000);
  QTextEdit* field = rig.focusedField();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->objectName(), QStringLiteral("slide-inline-editor"));
  const QRectF box = rig.stage->slideBox();
  const QRect g = field->geometry();
  // Inset by 64 × 0.5 = 32 on each side of the 480 × 270 box at (240, 135), unturned.
  EXPECT_NEAR(g.left(), box.left() + 240 + 32, 1);
  EXPECT_NEAR(g.width(), 480 - 64, 1);
  // The design size of 80 is drawn at 40 px, and the line height of 1.5 makes that 60. The field
  // is as high as its one line and not as high as the box.
  const double lineBox = 1.5 * 40;
  EXPECT_NEAR(g.height(), lineBox, 1);
  EXPECT_NEAR(g.center().y(), box.top() + 270, 1) << "centred in the box";
  const QTextBlock block = field->document()->firstBlock();
  EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  const QTextCharFormat chars = block.begin().fragment().charFormat();
  // The stored colour is 0xAARRGGBB, so FF 88 00 are its red, green and blue.
  EXPECT_EQ(chars.foreground().color(), QColor(0xFF, 0x88, 0x00));
  EXPECT_TRUE(chars.font().italic());
  EXPECT_EQ(chars.font().weight(), QFont::Bold);
  // The font holds points, so the size is turned into pixels with the field's own resolution
  // before it is compared with 80 x 0.5.
  EXPECT_NEAR(chars.font().pointSizeF() * field->logicalDpiY() / 72.0, 40, 0.01);
  EXPECT_EQ(field->cursorWidth(), 2);
  EXPECT_EQ(field->frameShape(), QFrame::NoFrame);
}
