#pragma once
// A scene as the projection engine draws it: a background and layers in the engine's canvas
// units (1920 wide), bottom-most first. The program builds it from a slide or from the audience
// layers; the engine decodes the same value from its channel (see drawn_scene_codec.h).
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace tivro {

// Straight (not premultiplied) alpha, each channel 0..1.
struct DrawnColor {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const DrawnColor&) const = default;

  // From the low 32 bits as 0xAARRGGBB.
  static DrawnColor fromArgb(quint32 argb);
  quint32 argb() const;
};

enum class DrawnLayerKind { Text = 0, Image = 1, Video = 2, Shape = 3 };
enum class DrawnFit { Cover = 0, Contain = 1, Stretch = 2 };

// Fractions 0..0.95 of the picture cut away on each side.
struct DrawnCrop {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const DrawnCrop&) const = default;
};

struct DrawnBackground {
  DrawnColor color{0, 0, 0, 1};
  QString imagePath;
  QString videoPath;
  DrawnFit fit = DrawnFit::Cover;
  DrawnFit videoFit = DrawnFit::Cover;
  double margin = 0.0;  // 0..0.45
  bool videoLoop = true;
  double videoVolume = 1.0;
  bool videoAutoplay = true;
  bool operator==(const DrawnBackground&) const = default;
};

struct DrawnLayer {
  QString id;
  DrawnLayerKind kind = DrawnLayerKind::Text;
  double x = 0.0, y = 0.0, w = 1.0, h = 1.0;  // canvas units; w and h always > 0
  double opacity = 1.0;
  bool visible = true;
  double rotation = 0.0;  // degrees clockwise about the layer's centre
  QString text;
  // Where the slide's fit broke `text`, each line as it is drawn (no renderer wraps them again);
  // empty: the renderer wraps `text` in the box itself.
  QStringList lines;
  QString fontFamily = QStringLiteral("Inter");
  double fontSize = 48.0;
  int fontWeight = 600;
  double lineHeight = 1.2;
  double letterSpacing = 0.0;
  int maxLines = 0;  // 0: as many as fit
  DrawnColor color{1, 1, 1, 1};
  QString align = QStringLiteral("left");
  QString valign = QStringLiteral("top");
  DrawnColor shadowColor{0, 0, 0, 0};
  double shadowBlur = 0.0;
  double shadowOffsetX = 0.0, shadowOffsetY = 0.0;
  bool italic = false;
  bool underline = false;
  QString path;
  DrawnFit fit = DrawnFit::Cover;
  DrawnCrop crop{};
  bool loop = true;  // a video layer's playback
  double volume = 1.0;
  bool autoplay = true;
  DrawnColor fillColor{1, 1, 1, 1};
  int ellipse = 0;
  DrawnColor strokeColor{0, 0, 0, 0};
  double strokeWidth = 0.0;
  double cornerRadius = 0.0;
  bool operator==(const DrawnLayer&) const = default;

  // A shape's fill, or a text's colour: the channel carries both as one colour.
  void setColor(DrawnColor value) { color = fillColor = value; }
};

struct DrawnScene {
  int version = 1;
  QString sceneId;
  double canvasWidth = 1920.0;
  double canvasHeight = 1080.0;
  DrawnBackground background{};
  std::vector<DrawnLayer> layers;  // bottom-most first
  bool externalNativeBackgroundVideo = false;
  QStringList diagnosticsOverlayLines;  // at most 16
  bool operator==(const DrawnScene&) const = default;
};

inline constexpr int kMaxDrawnOverlayLines = 16;

// The still-image paths of a scene: the background image and every image layer's path.
void addDrawnSceneMediaKeys(const DrawnScene& scene, std::vector<QString>& keys);

}  // namespace tivro
