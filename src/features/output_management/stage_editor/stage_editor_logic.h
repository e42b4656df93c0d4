#pragma once
// The stage layout editor's rules that need no widget: what is selected and shown, how frames
// move, resize and snap, how large the stage is drawn, the preview scene and the bars' texts.
// Geometry is in fractions of the stage; the editor shows whole pixels of a 1920 by 1080 stage.
#include <QString>
#include <QStringList>
#include <Qt>
#include <array>
#include <optional>
#include <vector>

#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/models/output_management_state.h"
#include "features/output_management/ui/stage_countdown.h"
#include "platform/state/loaded_store.h"
#include "shared/settings/stage_display_settings.h"
#include "ui/za4/tivro_icons.h"

namespace tivro {

inline constexpr double kStageWidth = 1920;
inline constexpr double kStageHeight = 1080;
inline constexpr double kStageGrid = 16;
inline constexpr double kStageTextMinimum = 28;

enum class StageEditorSelectionKind { background, region, box };

struct StageEditorSelection {
  StageEditorSelectionKind kind = StageEditorSelectionKind::background;
  std::optional<StageCanvasRegion> region{};
  std::optional<QString> boxId{};

  bool operator==(const StageEditorSelection&) const = default;
  static StageEditorSelection background() { return {}; }
  static StageEditorSelection forRegion(StageCanvasRegion r) { return {StageEditorSelectionKind::region, r, {}}; }
  static StageEditorSelection forBox(const QString& id) { return {StageEditorSelectionKind::box, {}, id}; }
  bool isBackground() const { return kind == StageEditorSelectionKind::background; }
};

// The nine regions the editor offers, in the objects panel's order; title and status never.
inline constexpr std::array<StageCanvasRegion, 9> kStageEditorRegions = {
    StageCanvasRegion::current, StageCanvasRegion::next,  StageCanvasRegion::clock,
    StageCanvasRegion::timer,   StageCanvasRegion::message, StageCanvasRegion::notes,
    StageCanvasRegion::video,   StageCanvasRegion::groupName, StageCanvasRegion::progress};

std::optional<QString> stageBoxIdFromObjectId(const QString& objectId);
std::optional<StageCanvasRegion> stageRegionFromObjectId(const QString& objectId);

bool stageRegionFlag(const StageDisplaySettings& settings, StageCanvasRegion region);
// The flag, except that next is hidden on a current-only layout whatever its flag says.
bool stageRegionShownInEditor(const StageDisplaySettings& settings, StageCanvasRegion region);
// A removed box or a hidden region shows as the background.
StageEditorSelection resolvedSelection(const StageEditorSelection& selection, const StageDisplaySettings& settings);
// Shown editor regions plus visible boxes.
int stageVisibleObjectCount(const StageDisplaySettings& settings);
// The selected object's geometry (regions with their defaults); none for the background.
std::optional<StageRegionGeometry> stageSelectedGeometry(const StageEditorSelection& selection,
                                                         const StageDisplaySettings& settingsWithDefaults);

enum class StageResizeHandle { topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight };
inline constexpr std::array<StageResizeHandle, 8> kStageResizeHandles = {
    StageResizeHandle::topLeft,    StageResizeHandle::top,    StageResizeHandle::topRight,
    StageResizeHandle::left,       StageResizeHandle::right,  StageResizeHandle::bottomLeft,
    StageResizeHandle::bottom,     StageResizeHandle::bottomRight};

StageRegionGeometry moveGeometry(const StageRegionGeometry& g, double dx, double dy, double canvasWidth,
                                 double canvasHeight);
StageRegionGeometry resizeGeometry(const StageRegionGeometry& g, StageResizeHandle handle, double dx, double dy,
                                   double canvasWidth, double canvasHeight);
Qt::CursorShape cursorForHandle(StageResizeHandle handle);
// Left, top, width and height each rounded to whole 16 px cells (at least one), then clamped.
StageRegionGeometry snapStageGeometry(const StageRegionGeometry& g);
// A nudge in stage pixels, clamped.
StageRegionGeometry nudgeGeometry(const StageRegionGeometry& g, double dxPx, double dyPx);

// The scale at which the stage, the banner (when shown) and the key hints fit the area.
double stageFitScale(double width, double height, bool withBanner);

// "Clock · 360 × 120".
QString stageSizeTagText(const QString& name, const StageRegionGeometry& g);

// One editable object on the canvas.
struct StageFramedObject {
  QString objectId{};
  QString name{};
  StageRegionGeometry geometry{};
  std::optional<StageCanvasRegion> region{};
  std::optional<QString> boxId{};
  bool textIssue = false;
  bool operator==(const StageFramedObject&) const = default;
};
// The objects that get a frame, from the back to the front.
std::vector<StageFramedObject> stageFramedObjects(const StageDisplaySettings& settingsWithDefaults,
                                                   const ManagedOutputScene& preview);

// The stage display the canvas draws: the live stage scene with sample texts where nothing is
// live and the timer shown in the chosen phase.
ManagedOutputScene za4PreviewScene(const ManagedOutputScene& live, const StageDisplaySettings& settings,
                                   std::optional<StageTimerPhase> previewPhase);
StageTimerPhase stageShownPhase(const ManagedOutputScene& live, std::optional<StageTimerPhase> previewPhase);

// Bar texts.
QString stageScreenLabel(const std::optional<OutputDisplayInfo>& display);
QString stageDisplayMenuLabel(const OutputDisplayInfo& display);
QString stageIssueCountText(int count);
QString stageObjectCountText(int count);
// None without issues (the Done button keeps its own tooltip).
std::optional<QString> stageDoneTooltip(const std::vector<StageLayoutIssue>& issues);
QString stageZoomLabel(std::optional<double> zoom, double fitScale);
QString stageHeaderSubtitle(const QString& title, const StageLook& look);

struct StageFooterStatusInputs {
  LoadedStore load{};  // the layouts' read
  bool testOnStage = false;
  bool shownOnStage = false;  // the library's assigned layout is the one edited
};
QString stageFooterStatus(const StageFooterStatusInputs& in);

}  // namespace tivro

namespace tivro {

// What a key does in the editor. Text fields keep their keys; nudges and Remove need a
// selection; with Control or Meta only Z (undo, with Shift redo) and D (duplicate) count.
enum class StageEditorKeyAction { none, nudge, remove, undo, redo, duplicate };
struct StageEditorKey {
  StageEditorKeyAction action = StageEditorKeyAction::none;
  double dx = 0;  // stage pixels
  double dy = 0;
  bool operator==(const StageEditorKey&) const = default;
};
StageEditorKey stageEditorKeyFor(int key, Qt::KeyboardModifiers modifiers, bool isRepeat, bool isRelease,
                                 bool textFieldFocused, bool hasSelection);

}  // namespace tivro

namespace tivro {

// The object order without the title and status, which the editor never lists.
QStringList za4ObjectOrder(const StageDisplaySettings& settings);
bool stageRegionHasText(StageCanvasRegion region);
QString stageObjectKind(std::optional<StageCanvasRegion> region);  // none: a box
TivroGlyph stageLibraryIcon(StageCanvasRegion region);
// The region's name in the object library: "Progress bar" until the progress is renamed.
QString stageLibraryName(const StageDisplaySettings& settings, StageCanvasRegion region);
// Every region but next while the layout is current-only.
bool stageRegionAddable(const StageDisplaySettings& settings, StageCanvasRegion region);

// What the issue banner says about the first issue.
struct StageIssueBannerText {
  QString title;
  QString detail;
  QString selectLabel;
  bool otherLayout = false;
  bool operator==(const StageIssueBannerText&) const = default;
};
StageIssueBannerText stageIssueBannerText(const std::vector<StageLayoutIssue>& issues,
                                          const StageDisplaySettings& issueLayout, const QString& editedLayoutId);

}  // namespace tivro
