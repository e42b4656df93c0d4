#pragma once
// Slides as the native projection engine draws them, in the engine's canvas units (1920 wide);
// the scene codec carries them over the engine's channel.
//
// A medium that is not on disk yet is drawn as a black box (or a black background) and the
// scene id ends in ":awaiting", so the complete scene gets a new id once the file is there.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

#include "features/slides/models/slide.h"
#include "scene/drawn_scene.h"
#include "shared/media/media_presence.h"

namespace tivro {

class VovazovorSceneBuilder {
 public:
  // Asks `presence` (the window's media presence registry) whether media files are there; a
  // registry of its own when none is given.
  explicit VovazovorSceneBuilder(std::shared_ptr<MediaPresence> presence = nullptr);

  DrawnScene buildScene(const Slide& slide) const;
  // What the engine shows when there is no slide.
  static DrawnScene buildEmptyScene();

  // "slide:<id>:<updatedAt>", followed by ":awaiting" when `awaiting`.
  static QString sceneIdFor(const Slide& slide, bool awaiting);
  // The slide's trimmed media paths that are not on disk, in order of first appearance: the
  // background medium, then per visible element its backdrop picture or file.
  QStringList awaitedPaths(const Slide& slide) const;
  // Whether the file at `path` (trimmed, not empty) is not on disk yet.
  bool isAwaited(const QString& path) const;

 private:
  std::shared_ptr<MediaPresence> presence_;
};

}  // namespace tivro
