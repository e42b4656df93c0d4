#pragma once
// The engine's own copy of a scene: read from a channel map once, then kept, copied whole and
// drawn without looking at the map again. Reading never fails: a key that is absent, of a kind it
// does not take, or not a finite number leaves its default.
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/channel/encodable_value.h"

namespace tivro_vovazovor_engine {

using tivro::EncodableList;
using tivro::EncodableMap;
using tivro::EncodableValue;

// Straight (not premultiplied) alpha, each channel 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
};

enum class LayerKind { Text = 0, Image = 1, Video = 2, Shape = 3 };
enum class FitMode { Cover = 0, Contain = 1, Stretch = 2 };

// Fractions 0..0.95 of the picture cut away on each side.
struct CropInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const CropInsets&) const = default;
};

struct SceneBackground {
  Color color{0, 0, 0, 1};
  QString imagePath;
  QString videoPath;
  FitMode fit = FitMode::Cover;
  FitMode videoFit = FitMode::Cover;
  double margin = 0.0;  // 0..0.45
  bool operator==(const SceneBackground&) const = default;
};

struct SceneLayer {
  QString id;
  LayerKind kind = LayerKind::Text;
  double x = 0.0, y = 0.0, w = 1.0, h = 1.0;  // canvas units; w and h always > 0
  double opacity = 1.0;
  bool visible = true;
  double rotation = 0.0;  // degrees clockwise about the layer's centre
  QString text;
  QString fontFamily = QStringLiteral("Inter");
  double fontSize = 48.0;
  int fontWeight = 600;
  double lineHeight = 1.2;
  Color color{1, 1, 1, 1};
  QString align = QStringLiteral("left");
  QString valign = QStringLiteral("top");
  Color shadowColor{0, 0, 0, 0};
  double shadowBlur = 0.0;
  double shadowOffsetX = 0.0, shadowOffsetY = 0.0;
  bool italic = false;
  bool underline = false;
  QString path;
  FitMode fit = FitMode::Cover;
  CropInsets crop{};
  Color fillColor{1, 1, 1, 1};
  int ellipse = 0;
  Color strokeColor{0, 0, 0, 0};
  double strokeWidth = 0.0;
  double cornerRadius = 0.0;
  bool operator==(const SceneLayer&) const = default;
};

struct Scene {
  int version = 1;
  QString sceneId;
  double canvasWidth = 1920.0;
  double canvasHeight = 1080.0;
  SceneBackground background{};
  std::vector<SceneLayer> layers;  // bottom-most first
  bool externalNativeBackgroundVideo = false;
  QStringList diagnosticsOverlayLines;  // at most 16
  bool operator==(const Scene&) const = default;
};

inline constexpr int kMaxOverlayLines = 16;

// Typed lookups: the value when the key exists and holds that kind, else null.
const EncodableValue* FindInt32(const EncodableMap& map, const char* key);
const EncodableValue* FindInt64(const EncodableMap& map, const char* key);
const EncodableValue* FindDouble(const EncodableMap& map, const char* key);
const EncodableValue* FindBool(const EncodableMap& map, const char* key);
const EncodableMap* FindMap(const EncodableMap& map, const char* key);
const QString* FindString(const EncodableMap& map, const char* key);
const EncodableList* FindList(const EncodableMap& map, const char* key);

bool ReadBool(const EncodableMap& map, const char* key, bool& out);
// A double, or either integer converted; a double that is not finite counts as absent.
bool ReadNumber(const EncodableMap& map, const char* key, double& out);
// A 32-bit integer (sign-extended) or a 64-bit integer.
bool ReadInteger(const EncodableMap& map, const char* key, qint64& out);

// A "#"-optional RRGGBB or AARRGGBB string, or the low 32 bits of an integer as 0xAARRGGBB.
bool ParseColor(const EncodableValue& value, Color& color);
bool ParseHexColor(const QString& text, Color& color);
FitMode ParseFitMode(const QString& word);
// Lower-cases A to Z only.
QString ToLowerCopy(const QString& text);

// Replaces every field of `scene` with what `map` says.
void ParseScene(const EncodableMap& map, Scene& scene);

// The still-image paths of a scene: the background image and every image layer's path.
void AddSceneMediaKeys(const Scene& scene, std::vector<QString>& keys);

// Its background video is drawn by the engine, so the picture moves by itself.
bool SceneNeedsAnimation(const Scene& scene);

}  // namespace tivro_vovazovor_engine
