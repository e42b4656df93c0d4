// The editor frame with a fake host: designer preview and apply, keys, zoom, and what the bars
// and the program monitor show.
#include "features/slides/ui/canvas/slide_thumbnail_cache.h"
#include "features/slides/ui/editor/za4_slide_editor.h"
#include "features/slides/ui/editor/za4_slide_editor_bars.h"
#include "features/slides/ui/editor/slide_editor_stage.h"
#include "features/slides/ui/editor/za4_slide_properties.h"
#include "features/slides/ui/editor/za4_slide_layers.h"
#include "features/slides/text/slide_font_families.h"
#include "features/slides/ui/editor/za4_font_picker.h"
#include "support/test_support.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_theme.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QApplication>
#include <gtest/gtest.h>

using namespace tivro;

namespace {

Slide named(const QString& id, const QString& name, int order) {
  Slide s = Slide::create(name, order);
  s.id = id;
  s.name = name;
  TextSlideElement t;
  t.id = id + QStringLiteral("_t");
  t.text = QStringLiteral("Words");
  s.elements = {t};
  return s;
}

struct FrameRig {
  FrameRig() {
    za4ApplyTheme(&window, Za4Theme::forAppearance(Za4Appearance::light));
    window.resize(1400, 800);
    frame = new Za4SlideEditor(SlideCanvasServices::createDefault(),
                               std::make_shared<SlideThumbnailCache>(SlideCanvasServices::createDefault()), &window);
    frame->resize(window.size());
    deck = {named("a", "Chorus", 0), named("b", "Verse", 1), named("c", "Chorus", 2)};
    in.slide = deck[0];
    in.deckName = QStringLiteral("Sunday");
    in.slides = deck;
    in.designerOpen = true;
    in.actions.onSlideChanged = [this](Slide s) { changed.push_back(s); };
    in.actions.onApplyToOtherSlides = [this](QStringList ids, std::function<Slide(const Slide&)> f) -> QCoro::Task<> {
      otherIds = ids;
      transform = f;
      co_return;
    };
    in.onHostKey = [this](QKeyEvent*) {
      ++hostKeys;
      return true;
    };
    frame->setInputs(in);
  }
  bool key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool focus = true) {
    QKeyEvent e(QEvent::KeyPress, k, mods);
    return frame->onKey(&e, focus);
  }

  QWidget window;
  Za4SlideEditor* frame;
  QList<Slide> deck;
  Za4SlideEditorInputs in;
  QList<Slide> changed;
  QStringList otherIds;
  std::function<Slide(const Slide&)> transform;
  int hostKeys = 0;
};

}  // namespace

TEST(EditorFrame, PreviewShowsTheChoiceAndApplyWritesTheTargets) {
  FrameRig rig;
  const Za4DesignerChoice choice{std::nullopt, za4ThemeIdeas()[0]};
  rig.frame->setPreview(choice);
  EXPECT_EQ(rig.frame->stage()->inputs().slide, choice.apply(rig.deck[0]));
  EXPECT_TRUE(rig.frame->previewBanner()->isVisibleTo(rig.frame));
  EXPECT_TRUE(rig.frame->program()->showsStandby());
  EXPECT_EQ(rig.frame->program()->caption(), QStringLiteral("Audience"));  // nothing live to keep
  // A slide of another presentation is live: the Program card shows it all the same.
  Slide elsewhere = rig.deck[1];
  elsewhere.id = QStringLiteral("another-presentations-slide");
  rig.in.programSlide = elsewhere;
  rig.frame->setInputs(rig.in);
  EXPECT_FALSE(rig.frame->program()->showsStandby());
  EXPECT_EQ(rig.frame->program()->caption(), QStringLiteral("Audience \u00b7 unchanged"));
  rig.in.liveSlide = rig.deck[1];
  rig.in.programSlide = rig.deck[1];
  rig.frame->setInputs(rig.in);
  EXPECT_EQ(rig.frame->program()->caption(), QStringLiteral("Audience \u00b7 unchanged"));
  EXPECT_TRUE(rig.changed.isEmpty());  // nothing stored while previewing

  // Tool keys go on to the host while previewing; Escape reverts.
  EXPECT_TRUE(rig.key(Qt::Key_H));
  EXPECT_EQ(rig.hostKeys, 1);
  EXPECT_FALSE(rig.frame->state().handTool);
  EXPECT_TRUE(rig.key(Qt::Key_Escape));
  EXPECT_FALSE(rig.frame->state().designerPreview);
  EXPECT_EQ(rig.frame->program()->caption(), QStringLiteral("Audience"));

  rig.frame->setPreview(choice);
  rig.frame->setApplyScope(Za4ApplyScope::group);
  rig.frame->applyPreview();
  ASSERT_EQ(rig.changed.size(), 1);
  EXPECT_EQ(rig.changed[0], choice.apply(rig.deck[0]));
  EXPECT_EQ(rig.otherIds, QStringList{"c"});  // never the working slide
  EXPECT_FALSE(rig.frame->state().designerPreview);

  // an empty choice is no preview; another slide or a closed designer drops it
  rig.frame->setPreview(Za4DesignerChoice{});
  EXPECT_FALSE(rig.frame->state().designerPreview);
  rig.frame->setPreview(choice);
  rig.in.designerOpen = false;
  rig.frame->setInputs(rig.in);
  EXPECT_FALSE(rig.frame->state().designerPreview);
}

TEST(EditorFrame, KeysToolsAndZoom) {
  FrameRig rig;
  EXPECT_TRUE(rig.key(Qt::Key_H));
  EXPECT_TRUE(rig.frame->state().handTool);
  EXPECT_TRUE(rig.key(Qt::Key_V));
  EXPECT_FALSE(rig.frame->state().handTool);
  // Space with Control held starts no hand; a text field holding the focus gets T
  EXPECT_TRUE(rig.key(Qt::Key_Space, Qt::ControlModifier));
  EXPECT_FALSE(rig.frame->state().spaceHeld);
  EXPECT_EQ(rig.hostKeys, 1);
  rig.key(Qt::Key_T, Qt::NoModifier, false);
  EXPECT_EQ(rig.hostKeys, 2);
  EXPECT_TRUE(rig.key(Qt::Key_Space));
  EXPECT_TRUE(rig.frame->state().spaceHeld);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
  EXPECT_TRUE(rig.frame->onKey(&repeat, false));
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
  EXPECT_TRUE(rig.frame->onKey(&up, false));
  EXPECT_FALSE(rig.frame->state().spaceHeld);
  // C without a crop target reaches the host
  const int before = rig.hostKeys;
  rig.key(Qt::Key_C);
  EXPECT_EQ(rig.hostKeys, before + 1);

  rig.frame->zoomBy(+1);
  const double zoomed = rig.frame->effectiveZoom();
  rig.frame->zoomBy(-1);
  EXPECT_LT(rig.frame->effectiveZoom(), zoomed);
  EXPECT_TRUE(rig.frame->state().zoom);
  rig.in.slide = rig.deck[1];
  rig.frame->setInputs(rig.in);
  EXPECT_TRUE(rig.frame->state().zoom);  // kept across slides
}

TEST(EditorFrame, BarsShowTheSlideAndSaveState) {
  FrameRig rig;
  rig.in.slide = rig.deck[2];
  rig.in.isDirty = true;
  rig.frame->setInputs(rig.in);
  EXPECT_EQ(rig.frame->title(), QStringLiteral("Sunday \u00b7 Chorus \u00b7 Slide 3"));
  QStringList texts = rig.frame->statusBar()->texts();
  EXPECT_TRUE(texts.contains(QStringLiteral("Slide 3 of 3")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Designer \u00b7 8 ideas")));
  EXPECT_EQ(texts.last(), QStringLiteral("Not saved yet"));
  EXPECT_TRUE(rig.frame->program()->showsStandby());
  auto* undo = rig.frame->toolbar()->findChild<Za4IconButton*>(QStringLiteral("za4-slide-undo"));
  ASSERT_TRUE(undo);
  EXPECT_FALSE(undo->hasOnTap());
  rig.in.actions.onUndo = [] {};
  rig.in.liveSlide = rig.deck[2];
  rig.in.programSlide = rig.deck[2];
  rig.in.isDirty = false;
  rig.frame->setInputs(rig.in);
  EXPECT_TRUE(undo->hasOnTap());
  EXPECT_FALSE(rig.frame->program()->showsStandby());
  texts = rig.frame->statusBar()->texts();
  EXPECT_TRUE(texts.contains(QStringLiteral("This slide is on Audience. Edits go out when you press Done")));
  EXPECT_EQ(texts.last(), QStringLiteral("Saved"));
}

TEST(EditorFrame, SidePanelsFollowTheSlideAndSelection) {
  FrameRig rig;
  rig.in.designerOpen = false;
  rig.frame->setInputs(rig.in);
  QCoreApplication::processEvents();
  ASSERT_NE(rig.frame->layers()->row("za4-layer-a_t"), nullptr);
  EXPECT_EQ(rig.frame->inspector()->headerTitle(), "Slide");
  rig.in.selectedIds = {"a_t"};
  rig.in.primaryId = "a_t";
  rig.frame->setInputs(rig.in);
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.frame->inspector()->headerTitle(), "Text box");
  rig.in.slide = rig.deck[1];
  rig.in.selectedIds = {};
  rig.in.primaryId.reset();
  rig.frame->setInputs(rig.in);
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.frame->inspector()->headerTitle(), "Slide");
  EXPECT_NE(rig.frame->layers()->row("za4-layer-b_t"), nullptr);
}

// Showing the frame polishes every child: a child freed while still listed crashed here.
TEST(EditorFrame, ShowsWithTheDesignerOpen) {
  FrameRig rig;
  rig.window.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(rig.frame->isVisible());
  rig.in.designerOpen = false;
  rig.frame->setInputs(rig.in);
  QCoreApplication::processEvents();
  EXPECT_TRUE(rig.frame->isVisible());
}

// The side column, the navigator, the designer and the font list scroll with the kit's thin bar,
// not the platform's bar with arrow buttons (which read as foreign in the dark theme).
TEST(EditorFrame, ScrollAreasUseTheKitsThinBar) {
  FrameRig rig;
  auto* fonts = new Za4FontList(buildSlideTextFontFamilies(false, "Open Sans"), "VUV Ozor", &rig.window);
  rig.window.show();
  QCoreApplication::processEvents();
  QList<QScrollArea*> areas = rig.frame->findChildren<QScrollArea*>();
  areas += fonts->findChildren<QScrollArea*>();
  QStringList names;
  for (QScrollArea* a : areas) names << a->objectName();
  ASSERT_GE(areas.size(), 4) << names.join(", ").toStdString();
  for (QScrollArea* a : areas) {
    EXPECT_LE(a->verticalScrollBar()->sizeHint().width(), 8) << a->objectName().toStdString();
    EXPECT_EQ(a->frameShape(), QFrame::NoFrame) << a->objectName().toStdString();
  }
}

// A short rail (a low window with the bottom panel up) keeps every tool in it by closing its
// gaps; shorter still, the wheel brings the last tools in. No tool is ever out of reach.
TEST(EditorFrame, EveryToolOfAShortRailCanBeReached) {
  FrameRig rig;
  rig.window.show();
  auto* rail = new Za4SlideEditorToolRail(&rig.window);
  const QStringList tools{"za4-tool-select", "za4-tool-text",  "za4-tool-shape", "za4-tool-image",
                          "za4-tool-video",  "za4-tool-crop", "za4-tool-hand"};
  const auto inside = [&](const QString& key) {
    QWidget* tool = rail->findChild<QWidget*>(key);
    return tool && rail->rect().contains(tool->geometry());
  };
  // What the cut edges' cue adds to the rail's pixels: the band at the top and at the bottom.
  QWidget* cuts = rail->findChild<QWidget*>("za4-tool-rail-cuts");
  ASSERT_NE(cuts, nullptr);
  const auto cueDrawn = [&](bool top) {
    const int band = 20;
    const QRect edge(0, top ? 0 : rail->height() - band, rail->width() - 1, band);
    const QImage with = rail->grab(edge).toImage();
    cuts->hide();
    const QImage without = rail->grab(edge).toImage();
    cuts->show();
    return with != without;
  };
  rail->setGeometry(0, 0, rail->sizeHint().width(), rail->fullHeight() - 30);
  rail->show();
  test::drainEvents();
  for (const QString& key : tools) EXPECT_TRUE(inside(key)) << key.toStdString() << " with the gaps closed";
  EXPECT_FALSE(cueDrawn(true) || cueDrawn(false)) << "nothing is cut, nothing says so";

  rail->resize(rail->width(), 120);
  test::drainEvents();
  EXPECT_TRUE(inside("za4-tool-select"));
  EXPECT_FALSE(inside("za4-tool-hand"));
  EXPECT_TRUE(cueDrawn(false)) << "the bottom edge cuts tools off without showing it";
  EXPECT_FALSE(cueDrawn(true));
  for (int i = 0; i < 10 && !inside("za4-tool-hand"); ++i) {
    QWheelEvent wheel(QPointF(10, 60), rail->mapToGlobal(QPointF(10, 60)), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(rail, &wheel);
  }
  EXPECT_TRUE(inside("za4-tool-hand"));
  EXPECT_TRUE(cueDrawn(true)) << "the top edge cuts tools off without showing it";
  EXPECT_FALSE(cueDrawn(false));
}
