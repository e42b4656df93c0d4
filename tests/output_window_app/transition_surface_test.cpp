/*
 * Drives the transition surface with a fake clock and checks both its state and the pixels it
 * paints. Each configure call names the transition and the scene to show, or no scene; the surface
 * compares it with what it holds and either swaps at once or starts a transition. Advancing the
 * clock moves that transition on, and painting then samples it at that moment. Pictures decode
 * synchronously and do not fade in by themselves, so a mixed colour can only come from the
 * transition.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <chrono>

#include "features/output_window_app/ui/prepared_audience_transition_surface.h"
#include "platform/async/fake_time.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;

// The token serves as slide id, activation token and part of the scene id. Two calls with the same
// token therefore describe one scene with possibly different looks, and different tokens describe
// different scenes.
PreparedAudienceScene sceneOf(const QString& token, qint64 color, const QString& body = {}) {
  Slide slide;
  slide.id = token;
  slide.background.colorValue = color;
  PreparedAudienceScene scene;
  scene.descriptor = {.sceneId = QStringLiteral("presentation:") + token, .activationToken = token, .hasSlide = true};
  scene.view = {.slide = slide, .body = body};
  return scene;
}

struct SurfaceFixture {
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  PreparedAudienceTransitionSurface surface{{std::make_shared<SlideImageCache>(), nullptr, fileSlideMediaPresence()},
                                            time,
                                            time,
                                            {.decode = PictureDecode::synchronous, .fadeIn = false, .playVideo = false}};

  // The backdrop is black, so a scene that has faded out completely reads as black here.
  QColor centre() {
    QImage image(64, 36, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    surface.paint(painter, QRectF(0, 0, 64, 36));
    painter.end();
    return image.pixelColor(32, 18);
  }
};

const PresentationTransition kFade{PresentationTransitionType::fade, 400};
// The cut carries a duration too, yet the tests expect it to take effect without any time passing.
const PresentationTransition kCut{PresentationTransitionType::cut, 320};

TEST(TransitionSurface, AFadeShowsBothScenesForItsDuration) {
  SurfaceFixture f;
  f.surface.configure(kFade, sceneOf("a", 0xFFFF0000));
  // The first scene has nothing to fade from, so it appears at once even though a fade was asked
  // for.
  EXPECT_FALSE(f.surface.isTransitioning());
  EXPECT_EQ(f.centre(), QColor(Qt::red));

  f.surface.configure(kFade, sceneOf("b", 0xFF0000FF));
  ASSERT_TRUE(f.surface.isTransitioning());
  EXPECT_EQ(f.surface.outgoingScene()->descriptor.activationToken, QStringLiteral("a"));
  ASSERT_TRUE(f.surface.renderPacket().previousScene && f.surface.renderPacket().currentScene);
  EXPECT_EQ(f.surface.renderPacket().currentScene->activationToken, QStringLiteral("b"));
  EXPECT_EQ(f.surface.renderPacket().realizationPath, AudienceRenderRealizationPath::toolkitFallback);
  EXPECT_EQ(f.centre(), QColor(Qt::red));  // nothing of B yet

  // At 50 of 400 ms both channels must already be above 10, which proves that the two scenes are
  // blended and not swapped.
  f.time->advance(50ms);
  const QColor early = f.centre();
  EXPECT_GT(early.red(), 10);
  EXPECT_GT(early.blue(), 10);
  EXPECT_TRUE(f.surface.isTransitioning());

  // Together with the first step this makes 408 ms, just past the 400 ms of the fade.
  f.time->advance(358ms);
  EXPECT_FALSE(f.surface.isTransitioning());
  EXPECT_FALSE(f.surface.renderPacket().previousScene);
  EXPECT_EQ(f.centre(), QColor(Qt::blue));
  // A finished transition must leave no timer running, or the surface would go on ticking with
  // nothing left to animate.
  EXPECT_EQ(f.time->activeTimers(), 0);
}

TEST(TransitionSurface, ACutReplacesTheSceneAtOnce) {
  SurfaceFixture f;
  f.surface.configure(kCut, sceneOf("a", 0xFFFF0000));
  f.surface.configure(kCut, sceneOf("b", 0xFF0000FF));
  EXPECT_FALSE(f.surface.isTransitioning());
  EXPECT_EQ(f.centre(), QColor(Qt::blue));
  // With a cut, passing no scene empties the surface immediately; with a fade the old scene has to
  // fade out first.
  f.surface.configure(kCut, std::nullopt);
  EXPECT_FALSE(f.surface.currentScene());
  EXPECT_EQ(f.centre(), QColor(Qt::black));
}

TEST(TransitionSurface, TheSameSceneWithANewViewDoesNotTransition) {
  SurfaceFixture f;
  f.surface.configure(kFade, sceneOf("a", 0xFFFF0000, QStringLiteral("old text")));
  // The token is still "a", so this counts as an edit of the current scene: colour and text are
  // replaced in place without a fade.
  f.surface.configure(kFade, sceneOf("a", 0xFF00FF00, QStringLiteral("edited text")));
  EXPECT_FALSE(f.surface.isTransitioning());
  EXPECT_EQ(f.surface.currentScene()->view.body, QStringLiteral("edited text"));
  EXPECT_EQ(f.centre(), QColor(Qt::green));
}

TEST(TransitionSurface, FadingToNothingFadesTheOldSceneOut) {
  SurfaceFixture f;
  f.surface.configure(kFade, sceneOf("a", 0xFFFF0000));
  f.surface.configure(kFade, std::nullopt);
  EXPECT_TRUE(f.surface.isTransitioning());
  // Halfway through, red must lie strictly between its full value and none.
  f.time->advance(200ms);
  const QColor mid = f.centre();
  EXPECT_GT(mid.red(), 0);
  EXPECT_LT(mid.red(), 255);
  // The clock now stands at 600 ms, well beyond the 400 ms fade.
  f.time->advance(400ms);
  EXPECT_EQ(f.centre(), QColor(Qt::black));
}

TEST(TransitionSurface, ANewSceneDuringATransitionRestartsFromTheIncomingOne) {
  SurfaceFixture f;
  f.surface.configure(kFade, sceneOf("a", 0xFFFF0000));
  f.surface.configure(kFade, sceneOf("b", 0xFF0000FF));
  f.time->advance(100ms);
  // Scene b was still coming in. It now becomes the outgoing scene, a is dropped, and progress
  // starts again from zero.
  f.surface.configure(kFade, sceneOf("c", 0xFF00FF00));
  EXPECT_EQ(f.surface.outgoingScene()->descriptor.activationToken, QStringLiteral("b"));
  EXPECT_EQ(f.surface.currentScene()->descriptor.activationToken, QStringLiteral("c"));
  EXPECT_EQ(f.surface.progress(), 0);
  // This is 499 ms after the fade to b began, so a transition that had kept its old start would be
  // over. Counted from c it is 399 of 400 ms, and the next 20 ms finish it.
  f.time->advance(399ms);
  EXPECT_TRUE(f.surface.isTransitioning());
  f.time->advance(20ms);
  EXPECT_FALSE(f.surface.isTransitioning());
}

TEST(TransitionSurface, SlidesComeInFromTheSide) {
  SurfaceFixture f;
  // A cut puts the first scene in place without an animation of its own.
  f.surface.configure(kCut, sceneOf("a", 0xFFFF0000));
  f.surface.configure({PresentationTransitionType::slideLeft, 400}, sceneOf("b", 0xFF0000FF));
  // Slightly over half of the 400 ms, so the incoming blue slide covers only part of the width.
  // The outgoing slide is pure red, which makes the blue channel a measure of where the new slide
  // is.
  f.time->advance(208ms);
  QImage image(64, 36, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter painter(&image);
  f.surface.paint(painter, QRectF(0, 0, 64, 36));
  painter.end();
  // Coming from the right: its left edge has not reached the left side yet.
  EXPECT_LT(image.pixelColor(1, 18).blue(), image.pixelColor(62, 18).blue());
}

// The window draws its media beneath the surface: a clear slide leaves it showing all the way
// through a push or a fade, as on the projector.
TEST(TransitionSurface, WhatLiesBeneathShowsThroughAClearSlideWhileItChanges) {
  for (const PresentationTransitionType type : {PresentationTransitionType::slideLeft, PresentationTransitionType::fade}) {
    SCOPED_TRACE(int(type));
    SurfaceFixture f;
    // Alpha is zero in both scenes, so neither slide has a background of its own to paint.
    f.surface.configure(kCut, sceneOf("a", 0x00000000));
    f.surface.configure({type, 400}, sceneOf("b", 0x00000000));
    f.time->advance(200ms);
    ASSERT_TRUE(f.surface.isTransitioning());
    QImage image(64, 36, QImage::Format_ARGB32_Premultiplied);
    // Green plays the part of the media beneath. Any black laid under the moving slides would
    // darken it and fail the exact comparison.
    image.fill(Qt::green);
    QPainter painter(&image);
    f.surface.paint(painter, QRectF(0, 0, 64, 36));
    painter.end();
    // Samples near both edges and in the middle catch a dark area on either side of the moving
    // slides.
    for (const int x : {2, 32, 61}) EXPECT_EQ(image.pixelColor(x, 18), QColor(Qt::green)) << x;
  }
}

}  // namespace
}  // namespace tivro
