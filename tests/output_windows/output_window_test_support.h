/*
 * Builds fixed values in which a test varies only what it passes in, so two calls with equal
 * arguments describe the same content and any signature difference comes from the argument that
 * changed.
 */
#pragma once
// Scenes, displays and slides for the output window tests.
#include <QString>

#include "features/output_management/live/audience_scene_publisher.h"
#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/models/output_management_state.h"

namespace tivro::test {

inline OutputDisplayInfo outputDisplay(const QString& id, double x = 0, double width = 1920, double height = 1080) {
  // The label is fixed text and does not follow width and height; displays differ in place only
  // along x, since y stays 0.
  return {.displayId = id, .screenName = QStringLiteral("Display ") + id, .resolutionLabel = QStringLiteral("1920 x 1080"),
          .x = x, .y = 0, .width = width, .height = height};
}

inline SharedSlide verseSlide(const char* id, qint64 updatedAt = 1) {
  Slide slide;
  slide.id = QString::fromLatin1(id);
  slide.name = QStringLiteral("Verse");
  slide.updatedAt = updatedAt;
  // 0xFF0000FF, opaque blue.
  slide.background.colorValue = 4278190335;
  return shareSlide(std::move(slide));
}

inline ManagedOutputScene liveScene(const char* token, const char* slideId = "slide_1") {
  ManagedOutputScene scene;
  scene.title = QStringLiteral("Amazing Grace");
  scene.body = QStringLiteral("Amazing grace, how sweet the sound");
  scene.slideId = QString::fromLatin1(slideId);
  scene.slide = verseSlide(slideId);
  // The token goes nowhere else, so scenes with different tokens still show the same slide and
  // words.
  scene.activationToken = QString::fromLatin1(token);
  return scene;
}

// `scene` with its audience scene, as the live scene carries it to every output.
inline ManagedOutputScene published(ManagedOutputScene scene, QSizeF outputSize = {}) {
  return publishAudienceScene(std::move(scene), outputSize, VovazovorSceneBuilder());
}

}  // namespace tivro::test
