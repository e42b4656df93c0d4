/*
 * Defines the element kinds as plain value structs on a common base, each paired with a struct of
 * optional changes. An edit names the fields to replace and calls copyWith, which returns a new
 * element; withRect and withId are short forms of that call. The fields are public and assigning
 * them directly checks nothing, so ranges hold only where copyWith or fromJson enforces them. A
 * new field usually has to be added to the kind, its changes, copyWith, toJson and fromJson
 * together.
 */
#pragma once
// The four kinds of slide element. Lengths are design pixels of a 1920-wide slide, rotation is
// in radians, colours are ARGB with alpha 0 meaning none where a colour is optional.
#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>

#include "features/slides/models/slide_enums.h"
#include "features/slides/models/slide_geometry.h"

namespace tivro {

// Fields every kind has.
struct SlideElementBase {
  QString id{};
  SlideRect rect{};
  double rotation = 0;
  // Written and read for all four kinds, though only the image and video changes can alter it
  // through copyWith.
  double opacity = 1;
  bool visible = true;
  bool locked = false;
  bool lockRatio = false;

  // Compares the id too, so a duplicate with a fresh id is not equal to its source. Doubles are
  // compared exactly: 0.1 + 0.2 does not equal 0.3.
  bool operator==(const SlideElementBase&) const = default;
};

// Copy arguments. A given value replaces the field; none keeps it. Text boxes and shapes keep
// their opacity, videos their thumbnail.
struct TextSlideElementChanges {
  std::optional<QString> id{};
  std::optional<SlideRect> rect{};
  std::optional<double> rotation{};
  std::optional<bool> visible{}, locked{}, lockRatio{};
  std::optional<QString> text{}, fontFamily{};
  std::optional<double> fontSize{};
  std::optional<qint64> fontWeightValue{}, colorValue{};
  std::optional<SlideTextAlign> textAlign{};
  std::optional<double> lineHeight{}, letterSpacing{};
  std::optional<qint64> backgroundColorValue{};
  std::optional<double> backgroundPadding{};
  std::optional<QString> backgroundMediaPath{};
  std::optional<double> blurSigma{};
  std::optional<qint64> shadowColorValue{};
  std::optional<double> shadowOffsetX{}, shadowOffsetY{};
  std::optional<bool> italic{}, underline{}, autoFit{};
  std::optional<QString> templateBoxId{};
};

// Having an opacity member is enough for the shared copy helper to apply it, since it tests for
// the member at compile time.
struct ImageSlideElementChanges {
  std::optional<QString> id{};
  std::optional<SlideRect> rect{};
  std::optional<double> rotation{}, opacity{};
  std::optional<bool> visible{}, locked{}, lockRatio{};
  std::optional<QString> filePath{};
  std::optional<SlideElementFit> fit{};
  std::optional<double> cornerRadius{};
  std::optional<SlideCrop> crop{};
};

// Has no thumbnailPath, so a new thumbnail must be assigned on the element itself.
struct VideoSlideElementChanges {
  std::optional<QString> id{};
  std::optional<SlideRect> rect{};
  std::optional<double> rotation{}, opacity{};
  std::optional<bool> visible{}, locked{}, lockRatio{};
  std::optional<QString> filePath{};
  std::optional<bool> autoplay{}, loop{};
  std::optional<double> volume{};
  std::optional<SlideElementFit> fit{};
};

struct ShapeSlideElementChanges {
  std::optional<QString> id{};
  std::optional<SlideRect> rect{};
  std::optional<double> rotation{};
  std::optional<bool> visible{}, locked{}, lockRatio{};
  std::optional<SlideShapeKind> kind{};
  std::optional<qint64> fillColorValue{}, strokeColorValue{};
  std::optional<double> strokeWidth{}, cornerRadius{};
};

struct TextSlideElement : SlideElementBase {
  // Ties the struct to its element type: SlideElement::type() returns it and toJson stores its
  // name. Each kind held by the SlideElement variant needs one.
  static constexpr SlideElementType kType = SlideElementType::text;

  QString text{};  // line breaks are "\n"
  QString fontFamily = QStringLiteral("VUV Ozor");
  // In design pixels, so on a view 960 wide, half of 1920, a size of 56 takes up 28.
  double fontSize = 56;
  qint64 fontWeightValue = 600;  // 100..900
  // Held in 64 bits because opaque white is 4294967295, which does not fit a signed 32-bit
  // integer.
  qint64 colorValue = 0xFFFFFFFF;
  SlideTextAlign textAlign = SlideTextAlign::center;
  double lineHeight = 1.2;  // multiple of the font size
  double letterSpacing = 0;
  qint64 backgroundColorValue = 0;
  double backgroundPadding = 8;
  QString backgroundMediaPath{};  // empty: none; a non-blank path wins over the colour fill
  double blurSigma = 0;
  qint64 shadowColorValue = 0;
  double shadowOffsetX = 0;
  double shadowOffsetY = 0;
  bool italic = false;
  bool underline = false;
  bool autoFit = true;
  std::optional<QString> templateBoxId{};

  // The defaulted comparison includes the base struct, so position, flags and id count as well as
  // the text fields.
  bool operator==(const TextSlideElement&) const = default;

  TextSlideElement copyWith(const TextSlideElementChanges& changes) const;
  // The designated initializer sets only the rectangle and leaves the other changes empty, so
  // nothing else is replaced.
  TextSlideElement withRect(const SlideRect& r) const { return copyWith({.rect = r}); }
  TextSlideElement withId(const QString& i) const { return copyWith({.id = i}); }
  nlohmann::ordered_json toJson() const;
  static TextSlideElement fromJson(const nlohmann::ordered_json& json);
};

struct ImageSlideElement : SlideElementBase {
  static constexpr SlideElementType kType = SlideElementType::image;

  QString filePath{};
  SlideElementFit fit = SlideElementFit::contain;
  double cornerRadius = 0;
  // Moving or resizing through withRect leaves the crop as it is, since only the rectangle is
  // replaced.
  SlideCrop crop{};  // `rect` is the visible part

  bool operator==(const ImageSlideElement&) const = default;

  ImageSlideElement copyWith(const ImageSlideElementChanges& changes) const;
  ImageSlideElement withRect(const SlideRect& r) const { return copyWith({.rect = r}); }
  ImageSlideElement withId(const QString& i) const { return copyWith({.id = i}); }

  // The box the whole picture would take.
  SlideRect uncroppedRect() const;
  ImageSlideElement withoutCrop() const;
  // Crops to `visible`, kept inside the whole picture and never below 5 % of it on either axis.
  ImageSlideElement croppedTo(const SlideRect& visible) const;

  nlohmann::ordered_json toJson() const;
  static ImageSlideElement fromJson(const nlohmann::ordered_json& json);
};

struct VideoSlideElement : SlideElementBase {
  static constexpr SlideElementType kType = SlideElementType::video;

  QString filePath{};
  bool autoplay = true;
  bool loop = false;
  // copyWith and fromJson clamp to this range; a direct assignment does not.
  double volume = 1;  // 0..1
  SlideElementFit fit = SlideElementFit::contain;
  std::optional<QString> thumbnailPath{};

  bool operator==(const VideoSlideElement&) const = default;

  VideoSlideElement copyWith(const VideoSlideElementChanges& changes) const;
  VideoSlideElement withRect(const SlideRect& r) const { return copyWith({.rect = r}); }
  VideoSlideElement withId(const QString& i) const { return copyWith({.id = i}); }
  nlohmann::ordered_json toJson() const;
  static VideoSlideElement fromJson(const nlohmann::ordered_json& json);
};

struct ShapeSlideElement : SlideElementBase {
  static constexpr SlideElementType kType = SlideElementType::shape;

  SlideShapeKind kind = SlideShapeKind::rectangle;
  qint64 fillColorValue = 0xFFFFFFFF;
  // An outline needs both this colour with some alpha and a width above 0. Giving a default shape
  // only a width of 4 still draws none.
  qint64 strokeColorValue = 0;  // alpha 0: no outline
  double strokeWidth = 0;       // 0: no outline
  double cornerRadius = 0;      // rectangles only

  bool operator==(const ShapeSlideElement&) const = default;

  ShapeSlideElement copyWith(const ShapeSlideElementChanges& changes) const;
  ShapeSlideElement withRect(const SlideRect& r) const { return copyWith({.rect = r}); }
  ShapeSlideElement withId(const QString& i) const { return copyWith({.id = i}); }
  nlohmann::ordered_json toJson() const;
  static ShapeSlideElement fromJson(const nlohmann::ordered_json& json);
};

}  // namespace tivro
