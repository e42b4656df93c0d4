#pragma once
// One stage (confidence) layout: which regions show, where, in which sizes and fonts, its boxes,
// stacking order, background and countdown colours. The stored root is the layout assigned to
// the stage output and also carries the other layouts of the layout library.
//
// Geometry is in fractions 0..1 of the stage; text sizes, border widths and radii are pixels of
// a 1920 by 1080 reference canvas, scaled by the stage display.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tivro {

enum class StageLayoutPreset { currentNext, currentOnly, presenter };
enum class StageTimerFormat { mmss, hmmss };
enum class StageFont { sansBold, sansSemibold, sansRegular, monoSemibold };
enum class StageCanvasRegion { title, current, next, status, clock, timer, progress, message, notes, groupName, video };

inline constexpr std::array<StageCanvasRegion, 11> kStageCanvasRegions = {
    StageCanvasRegion::title,    StageCanvasRegion::current, StageCanvasRegion::next,     StageCanvasRegion::status,
    StageCanvasRegion::clock,    StageCanvasRegion::timer,   StageCanvasRegion::progress, StageCanvasRegion::message,
    StageCanvasRegion::notes,    StageCanvasRegion::groupName, StageCanvasRegion::video};
inline constexpr std::array<StageLayoutPreset, 3> kStageLayoutPresets = {
    StageLayoutPreset::currentNext, StageLayoutPreset::currentOnly, StageLayoutPreset::presenter};
inline constexpr std::array<StageFont, 4> kStageFonts = {StageFont::sansBold, StageFont::sansSemibold,
                                                         StageFont::sansRegular, StageFont::monoSemibold};

QString stageLayoutPresetName(StageLayoutPreset preset);
QString stageTimerFormatName(StageTimerFormat format);
QString stageFontName(StageFont font);
QString stageCanvasRegionName(StageCanvasRegion region);
std::optional<StageCanvasRegion> stageCanvasRegionNamed(const QString& name);
// "Band", "Lyrics confidence", "Speaker".
QString stageLayoutPresetDefaultName(StageLayoutPreset preset);
// The object name a region has until the operator renames it ("Group name", "Video input", ...).
QString stageRegionDefaultName(StageCanvasRegion region);

struct StageRegionGeometryChanges {
  std::optional<double> x{}, y{}, w{}, h{};
};

struct StageRegionGeometry {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;

  bool operator==(const StageRegionGeometry&) const = default;

  // Width 0.05..1, height 0.04..1, then the origin kept inside the stage.
  StageRegionGeometry clamp() const;
  StageRegionGeometry copyWith(const StageRegionGeometryChanges& changes) const;
  StageRegionGeometry translated(double dx, double dy) const { return {x + dx, y + dy, w, h}; }

  nlohmann::ordered_json toJson() const;
  // Missing or null coordinates are 0; the result is clamped. Throws on a non-number.
  static StageRegionGeometry fromJson(const nlohmann::ordered_json& json);
};

struct StageTextStyleChanges {
  std::optional<double> size{}, labelSize{};
  std::optional<StageFont> font{};
};

struct StageTextStyle {
  double size = 28;
  double labelSize = 28;
  StageFont font = StageFont::sansSemibold;

  bool operator==(const StageTextStyle&) const = default;
  StageTextStyle copyWith(const StageTextStyleChanges& changes) const;

  nlohmann::ordered_json toJson() const;
  // None unless an object with numeric sizes; sizes clamped to 8..400.
  static std::optional<StageTextStyle> fromJson(const nlohmann::ordered_json& json);
};

struct StageOverlayBoxChanges {
  std::optional<QString> id{};
  std::optional<StageRegionGeometry> geometry{};
  std::optional<QString> name{};
  std::optional<bool> visible{};
  std::optional<qint64> fillColorValue{}, borderColorValue{};
  std::optional<double> borderWidth{}, cornerRadius{};
};

// A decorative box drawn on the stage.
struct StageOverlayBox {
  QString id{};
  StageRegionGeometry geometry{};
  QString name = QStringLiteral("Box");
  bool visible = true;
  qint64 fillColorValue = 0x221A2433;
  qint64 borderColorValue = 0xFF4F77B8;
  double borderWidth = 1.25;
  double cornerRadius = 16;

  bool operator==(const StageOverlayBox&) const = default;
  StageOverlayBox copyWith(const StageOverlayBoxChanges& changes) const;

  nlohmann::ordered_json toJson() const;
  // Throws on a colour, width or radius that is not a number, or a geometry that is not an object.
  static StageOverlayBox fromJson(const nlohmann::ordered_json& json);
};

// Maps that keep their insertion order, keyed by region name (keys are not checked).
using StageRegionTextMap = std::vector<std::pair<QString, StageTextStyle>>;
using StageRegionNameMap = std::vector<std::pair<QString, QString>>;

struct StageDisplaySettings;

// Text too small to read from the stage.
struct StageTextIssue {
  StageCanvasRegion region = StageCanvasRegion::current;
  bool isLabel = false;  // the label size rather than the text size
  double size = 0;

  bool operator==(const StageTextIssue&) const = default;
  // "Clock label is 20 px."
  QString message(const StageDisplaySettings& settings) const;
};

struct StageDisplaySettingsChanges;

struct StageDisplaySettings {
  bool showCurrentSlideText = true;
  bool showNextSlideText = true;
  bool showPresentationTitle = true;
  bool showStatus = true;
  bool showClock = true;
  bool showTimer = true;
  bool showProgress = true;
  bool showMessage = true;
  bool showNotes = false;
  QString notesText{};  // shown in the notes region when the live slide has none
  bool showGroupName = false;
  bool showVideo = false;
  std::optional<QString> videoDeviceId{};  // per computer: the repository merges it in
  StageTimerFormat timerFormat = StageTimerFormat::mmss;
  // None: the stage display's own colour for that countdown phase.
  std::optional<qint64> timerRunningColor{};
  std::optional<qint64> timerWarningColor{};
  std::optional<qint64> timerOverColor{};
  StageRegionTextMap regionText{};
  bool showLabels = true;
  StageLayoutPreset layoutPreset = StageLayoutPreset::presenter;
  qint64 backgroundStartColorValue = 0xFF000000;
  qint64 backgroundEndColorValue = 0xFF000000;
  bool backgroundUseGradient = false;
  // None: the region sits at its preset's default place.
  std::optional<StageRegionGeometry> titleGeometry{};
  std::optional<StageRegionGeometry> currentGeometry{};
  std::optional<StageRegionGeometry> nextGeometry{};
  std::optional<StageRegionGeometry> statusGeometry{};
  std::optional<StageRegionGeometry> clockGeometry{};
  std::optional<StageRegionGeometry> timerGeometry{};
  std::optional<StageRegionGeometry> progressGeometry{};
  std::optional<StageRegionGeometry> messageGeometry{};
  std::optional<StageRegionGeometry> notesGeometry{};
  std::optional<StageRegionGeometry> groupNameGeometry{};
  std::optional<StageRegionGeometry> videoGeometry{};
  std::vector<StageOverlayBox> overlayBoxes{};
  StageRegionNameMap regionNames{};
  QStringList objectOrder{};  // object ids, front to back
  qint64 layoutRevision = 2;
  QString layoutId = QStringLiteral("layout-presenter");
  std::optional<QString> layoutName{};
  std::vector<StageDisplaySettings> otherLayouts{};  // on the root only
  QStringList layoutOrder{};                         // on the root only

  bool operator==(const StageDisplaySettings&) const = default;

  // The 42 members in their stored order; equal settings give equal text.
  nlohmann::ordered_json toJson() const;
  // None when a member read as a number (or a list) has the wrong kind; everything else is
  // read tolerantly. Layouts older than revision 2 lose their placement (resetLayout).
  static std::optional<StageDisplaySettings> fromJson(const nlohmann::ordered_json& json);

  // Keeps the preset and the revision; clear flags win over a colour given in the same call.
  StageDisplaySettings copyWith(const StageDisplaySettingsChanges& changes) const;
  // A fresh placement for the same options: geometries, boxes, names and order go, text styles
  // unless keepText.
  StageDisplaySettings resetLayout(bool keepText = false, std::optional<StageLayoutPreset> preset = std::nullopt) const;

  QString displayName() const;
  StageTextStyle textStyleFor(StageCanvasRegion region) const;
  StageDisplaySettings withRegionText(StageCanvasRegion region, const StageTextStyle& style) const;
  QString objectNameForRegion(StageCanvasRegion region) const;
  StageDisplaySettings renameRegion(StageCanvasRegion region, const QString& name) const;
  std::optional<StageOverlayBox> overlayBoxById(const QString& id) const;
  StageDisplaySettings addOverlayBox(const StageOverlayBox& box) const;
  StageDisplaySettings updateOverlayBox(const StageOverlayBox& box) const;
  StageDisplaySettings removeOverlayBox(const QString& id) const;
  StageDisplaySettings renameOverlayBox(const QString& id, const QString& name) const;
  StageDisplaySettings updateBackground(std::optional<qint64> startColorValue, std::optional<qint64> endColorValue,
                                        std::optional<bool> useGradient) const;
  // Stored order first (unknown ids and repeats dropped), then every missing object at its
  // default place.
  QStringList resolvedObjectOrder() const;

  // Geometry: the stored rectangle, else the classic default of the preset.
  StageRegionGeometry geometryFor(StageCanvasRegion region) const;
  StageRegionGeometry za4DefaultGeometry(StageCanvasRegion region) const;
  // Every missing rectangle filled from the ZA4 default layout.
  StageDisplaySettings withZa4Defaults() const;
  StageDisplaySettings updateGeometry(StageCanvasRegion region, const StageRegionGeometry& geometry) const;

  std::optional<StageRegionGeometry>& geometryField(StageCanvasRegion region);
  const std::optional<StageRegionGeometry>& geometryField(StageCanvasRegion region) const;
};

struct StageDisplaySettingsChanges {
  std::optional<bool> showCurrentSlideText{}, showNextSlideText{}, showPresentationTitle{}, showStatus{}, showClock{},
      showTimer{}, showProgress{}, showMessage{}, showNotes{};
  std::optional<QString> notesText{};
  std::optional<bool> showGroupName{}, showVideo{};
  std::optional<QString> videoDeviceId{};
  std::optional<StageTimerFormat> timerFormat{};
  std::optional<qint64> timerRunningColor{}, timerWarningColor{}, timerOverColor{};
  bool clearTimerRunningColor = false;
  bool clearTimerWarningColor = false;
  bool clearTimerOverColor = false;
  std::optional<StageRegionTextMap> regionText{};
  std::optional<bool> showLabels{};
  std::optional<qint64> backgroundStartColorValue{}, backgroundEndColorValue{};
  std::optional<bool> backgroundUseGradient{};
  std::optional<StageRegionGeometry> titleGeometry{}, currentGeometry{}, nextGeometry{}, statusGeometry{},
      clockGeometry{}, timerGeometry{}, progressGeometry{}, messageGeometry{}, notesGeometry{}, groupNameGeometry{},
      videoGeometry{};
  std::optional<std::vector<StageOverlayBox>> overlayBoxes{};
  std::optional<StageRegionNameMap> regionNames{};
  std::optional<QStringList> objectOrder{};
  std::optional<QString> layoutId{};
  std::optional<QString> layoutName{};
  std::optional<std::vector<StageDisplaySettings>> otherLayouts{};
  std::optional<QStringList> layoutOrder{};
};

// A layout paired with one of its text issues.
struct StageLayoutIssue {
  QString layoutId{};
  StageTextIssue issue{};
  bool operator==(const StageLayoutIssue&) const = default;
};

QString stageRegionObjectId(StageCanvasRegion region);  // "region:clock"
QString stageBoxObjectId(const QString& boxId);         // "box:<id>"
StageTextStyle stageDefaultTextStyle(StageCanvasRegion region);
// Shown sizes below 28 reference pixels, in the fixed region order.
std::vector<StageTextIssue> stageTextIssues(const StageDisplaySettings& settings);
// The ZA4 default place of a region, as fractions of the stage.
StageRegionGeometry za4Geometry(StageLayoutPreset preset, StageCanvasRegion region);

}  // namespace tivro
