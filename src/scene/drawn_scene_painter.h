#pragma once
// The toolkit's renderer of drawn scenes: a QPainter draws a scene as the projection engine
// draws it, with the same layout and the same text coverage (scene/drawn_layout.h,
// scene/drawn_text.h), so a frame made here looks as the engine's frame of the same scene.
// Video layers and background videos are left to a player, as in the engine's window.
//
//   DrawnPictureFiles pictures;
//   paintDrawnScene(painter, QSizeF(1920, 1080), scene, pictures);
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/media/picture_memory.h"
#include "scene/drawn_scene.h"
#include "scene/drawn_transition.h"

class QPainter;

namespace tivro {

// The still pictures a scene names, decoded.
class DrawnPictureSource {
 public:
  virtual ~DrawnPictureSource() = default;
  // Null when the file cannot be read.
  virtual QImage picture(const QString& path) = 0;
};

class KeptDrawnPictures;

// Pictures read from their files as the engine reads them (no orientation applied), the most
// recently used few kept within the process's picture budget.
class DrawnPictureFiles final : public DrawnPictureSource {
 public:
  explicit DrawnPictureFiles(int keep = 8, PictureMemory& memory = PictureMemory::process());
  QImage picture(const QString& path) override;

 private:
  std::shared_ptr<KeptDrawnPictures> kept_;
};

// A picture file read as the engine reads it (no orientation applied, at most the engine's largest
// texture); null when it cannot be read. Any thread.
QImage readDrawnPicture(const QString& path);

// Pictures decoded on the thread pool, for a painter on the UI thread (made and used there): a
// picture not decoded yet is null until it has arrived, when `arrived` runs on the UI thread. A
// file that cannot be read stays null. The most recently used few are kept within the process's
// picture budget.
class DrawnPicturesDecodedAside final : public DrawnPictureSource {
 public:
  explicit DrawnPicturesDecodedAside(std::function<void()> arrived, int keep = 8,
                                     PictureMemory& memory = PictureMemory::process());
  ~DrawnPicturesDecodedAside() override;
  DrawnPicturesDecodedAside(const DrawnPicturesDecodedAside&) = delete;
  DrawnPicturesDecodedAside& operator=(const DrawnPicturesDecodedAside&) = delete;

  QImage picture(const QString& path) override;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

// Draws `scene` over what the painter holds, into a target of `size` (its canvas letterboxed
// into it), at `opacity`.
void paintDrawnScene(QPainter& painter, QSizeF size, const DrawnScene& scene, DrawnPictureSource& pictures,
                     double opacity = 1.0);

// Where a scene laid out on `canvas` lies in a target of `target`: fitted and centred on whole
// pixels with its aspect kept, as a program feed is letterboxed; the rest of the target is bars.
// Every picture of the audience whose size has another shape than its scene goes through this.
QRectF sceneRectInTarget(QSizeF canvas, QSizeF target);

// A scene's layers, bottom first, over black in a target of `target`, drawn in
// sceneRectInTarget(canvas, target) from the painter's origin.
void paintSceneInTarget(QPainter& painter, QSizeF target, QSizeF canvas, const std::vector<DrawnScene>& layers,
                        DrawnPictureSource& pictures);

// The layers the projector draws of an audience scene, parted where its transitions act: the
// still media beneath, the slides layer that moves, the still props and message above.
struct AudienceLayerScenes {
  std::optional<DrawnScene> under{};
  DrawnScene slide{};
  std::optional<DrawnScene> over{};

  // Bottom first.
  std::vector<DrawnScene> stacked() const;
};

// Each part drawn alone over the whole target of `target` logical pixels (`ratio` device pixels
// each), in sceneRectInTarget(canvas, target), clear around it; parts that are none stay null.
drawn::AudienceFrameParts paintAudienceFrameParts(QSizeF target, qreal ratio, QSizeF canvas,
                                                  const AudienceLayerScenes& layers, DrawnPictureSource& pictures);

}  // namespace tivro
