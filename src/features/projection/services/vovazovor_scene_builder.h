#pragma once
// Slides as the native projection engine draws them: a scene description is a channel map of
// numbers, strings, flags, lists and maps in the engine's pixel space (1920 wide). Keys are
// written in a fixed order so that two builds of one slide are equal map for map. Lengths,
// fractions, opacities and volumes are always doubles and `version`, `fontWeight` and
// `maxLines` always 32-bit integers: the engine reads each key as one kind only.
//
// A medium that is not on disk yet is drawn as a black box (or a black background) and the
// scene id ends in ":awaiting", so the complete scene gets a new id once the file is there.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

#include "features/slides/models/slide.h"
#include "platform/channel/encodable_value.h"
#include "shared/media/media_presence.h"

namespace tivro {

class VovazovorSceneBuilder {
 public:
  // Asks `presence` (the window's media presence registry) whether media files are there; a
  // registry of its own when none is given.
  explicit VovazovorSceneBuilder(std::shared_ptr<MediaPresence> presence = nullptr);

  EncodableMap buildScene(const Slide& slide) const;
  // What the engine shows when there is no slide.
  static EncodableMap buildEmptyScene();

  // "slide:<id>:<updatedAt>", followed by ":awaiting" when `awaiting`.
  static QString sceneIdFor(const Slide& slide, bool awaiting);
  // The slide's trimmed media paths that are not on disk, in order of first appearance: the
  // background medium, then per visible element its backdrop picture or file.
  QStringList awaitedPaths(const Slide& slide) const;
  // Whether the file at `path` (trimmed, not empty) is not on disk yet.
  bool isAwaited(const QString& path) const;

  // "#AARRGGBB", upper-case, from the low 32 bits.
  static QString argbHex(qint64 argb);

 private:
  std::shared_ptr<MediaPresence> presence_;
};

}  // namespace tivro
