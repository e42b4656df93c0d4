#pragma once
// Scenes, displays and slides for the output window tests.
#include <QString>
#include <nlohmann/json.hpp>

#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/models/output_management_state.h"

namespace tivro::test {

inline OutputDisplayInfo outputDisplay(const QString& id, double x = 0, double width = 1920, double height = 1080) {
  return {.displayId = id, .screenName = QStringLiteral("Display ") + id, .resolutionLabel = QStringLiteral("1920 x 1080"),
          .x = x, .y = 0, .width = width, .height = height};
}

inline nlohmann::ordered_json slideJson(const char* id, qint64 updatedAt = 1) {
  return {{"id", id},
          {"name", "Verse"},
          {"updatedAt", updatedAt},
          {"background", {{"colorValue", 4278190335}, {"imagePath", nullptr}, {"imageFit", "fill"}}},
          {"elements", nlohmann::ordered_json::array()}};
}

inline ManagedOutputScene liveScene(const char* token, const char* slideId = "slide_1") {
  ManagedOutputScene scene;
  scene.title = QStringLiteral("Amazing Grace");
  scene.body = QStringLiteral("Amazing grace, how sweet the sound");
  scene.slideId = QString::fromLatin1(slideId);
  scene.slide = slideJson(slideId);
  scene.activationToken = QString::fromLatin1(token);
  return scene;
}

}  // namespace tivro::test
