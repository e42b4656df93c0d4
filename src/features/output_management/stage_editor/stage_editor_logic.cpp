/*
 * Works out what the stage editor shows and how edits change geometry, without keeping any state:
 * results come from the settings, scene and input passed in. Geometry stays in fractions of the
 * stage; pixel amounts are divided by a canvas or stage size on the way in and multiplied back
 * only for snapping and labels. Each edit ends in clamp(), so callers can store its result
 * directly. What counts as shown is decided in stageRegionShownInEditor, which selection, object
 * count and frames share. The remaining functions turn the same data into the preview scene, key
 * actions and bar texts.
 */
#include "features/output_management/stage_editor/stage_editor_logic.h"

#include "features/production_tools/models/production_runtime_state.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace tivro {
namespace {

// Ids made by stageBoxObjectId and stageRegionObjectId have to start with these for the two
// parsers below to recognise them.
const QString kBoxPrefix = QStringLiteral("box:");
const QString kRegionPrefix = QStringLiteral("region:");

// Half away from zero, as the size tag and the grid count pixels.
double roundAway(double v) { return std::round(v); }

// Text made only of spaces counts as empty.
bool hasText(const QString& s) { return !s.trimmed().isEmpty(); }

}  // namespace

// The rest of the id is returned unchecked: "box:a1" gives "a1", and a bare "box:" gives an empty
// string rather than none. Whether such a box exists is for the caller to look up.
std::optional<QString> stageBoxIdFromObjectId(const QString& objectId) {
  if (!objectId.startsWith(kBoxPrefix)) return std::nullopt;
  return objectId.mid(kBoxPrefix.size());
}

// The name is compared, case included, with that of each known region, so an id with an unknown
// name gives none just as a box id does.
std::optional<StageCanvasRegion> stageRegionFromObjectId(const QString& objectId) {
  if (!objectId.startsWith(kRegionPrefix)) return std::nullopt;
  const QString name = objectId.mid(kRegionPrefix.size());
  for (StageCanvasRegion region : kStageCanvasRegions) {
    if (stageCanvasRegionName(region) == name) return region;
  }
  return std::nullopt;
}

// The switch has no default, which lets a compiler warn when a new region is not handled here. The
// false after it covers values outside the enum.
bool stageRegionFlag(const StageDisplaySettings& s, StageCanvasRegion region) {
  switch (region) {
    case StageCanvasRegion::title: return s.showPresentationTitle;
    case StageCanvasRegion::current: return s.showCurrentSlideText;
    case StageCanvasRegion::next: return s.showNextSlideText;
    case StageCanvasRegion::status: return s.showStatus;
    case StageCanvasRegion::clock: return s.showClock;
    case StageCanvasRegion::timer: return s.showTimer;
    case StageCanvasRegion::progress: return s.showProgress;
    case StageCanvasRegion::message: return s.showMessage;
    case StageCanvasRegion::notes: return s.showNotes;
    case StageCanvasRegion::groupName: return s.showGroupName;
    case StageCanvasRegion::video: return s.showVideo;
  }
  return false;
}

bool stageRegionShownInEditor(const StageDisplaySettings& s, StageCanvasRegion region) {
  if (region == StageCanvasRegion::next && s.layoutPreset == StageLayoutPreset::currentOnly) return false;
  return stageRegionFlag(s, region);
}

// A box only has to exist to stay selected, even when it is not visible, while a region has to be
// shown. A missing box id is looked up as an empty string, and a region selection without a region
// falls back to the background.
StageEditorSelection resolvedSelection(const StageEditorSelection& selection, const StageDisplaySettings& s) {
  switch (selection.kind) {
    case StageEditorSelectionKind::background: return selection;
    case StageEditorSelectionKind::box:
      return s.overlayBoxById(selection.boxId.value_or(QString())) ? selection : StageEditorSelection::background();
    case StageEditorSelectionKind::region:
      return selection.region && stageRegionShownInEditor(s, *selection.region) ? selection
                                                                                 : StageEditorSelection::background();
  }
  return StageEditorSelection::background();
}

// Counts by settings alone, so it can exceed the number of frames: a clock that is switched on but
// has no label in the preview is counted here and skipped by stageFramedObjects.
int stageVisibleObjectCount(const StageDisplaySettings& s) {
  int n = 0;
  for (StageCanvasRegion region : kStageEditorRegions) n += stageRegionShownInEditor(s, region) ? 1 : 0;
  for (const StageOverlayBox& box : s.overlayBoxes) n += box.visible ? 1 : 0;
  return n;
}

// Does not check whether the region is shown, so a hidden region still yields its geometry. Pass
// the selection through resolvedSelection first where that matters.
std::optional<StageRegionGeometry> stageSelectedGeometry(const StageEditorSelection& selection,
                                                         const StageDisplaySettings& s) {
  switch (selection.kind) {
    case StageEditorSelectionKind::background: return std::nullopt;
    case StageEditorSelectionKind::box: {
      const auto box = s.overlayBoxById(selection.boxId.value_or(QString()));
      if (!box) return std::nullopt;
      return box->geometry;
    }
    case StageEditorSelectionKind::region:
      if (!selection.region) return std::nullopt;
      return s.geometryFor(*selection.region);
  }
  return std::nullopt;
}

// dx and dy are in the same pixels as the canvas size, so zoom cancels out: 96 px on a canvas 960
// px wide moves the object by 0.1 of the stage.
StageRegionGeometry moveGeometry(const StageRegionGeometry& g, double dx, double dy, double cw, double ch) {
  // A canvas that has no size yet would mean dividing by zero, so the drag is ignored and the
  // geometry is only clamped.
  if (cw <= 0 || ch <= 0) return g.clamp();
  return g.translated(dx / cw, dy / ch).clamp();
}

// A handle moves only the edges it touches. For left and top edges the position and the size
// change by opposite amounts, which holds the far edge still: dragging left by 48 px on a 960 px
// canvas turns x 0.2, w 0.3 into x 0.25, w 0.25, and the right edge stays at 0.5.
StageRegionGeometry resizeGeometry(const StageRegionGeometry& g, StageResizeHandle handle, double dx, double dy,
                                   double cw, double ch) {
  if (cw <= 0 || ch <= 0) return g.clamp();
  const double f = dx / cw;
  const double e = dy / ch;
  StageRegionGeometry r = g;
  switch (handle) {
    case StageResizeHandle::topLeft: r = {g.x + f, g.y + e, g.w - f, g.h - e}; break;
    case StageResizeHandle::top: r = {g.x, g.y + e, g.w, g.h - e}; break;
    case StageResizeHandle::topRight: r = {g.x, g.y + e, g.w + f, g.h - e}; break;
    case StageResizeHandle::left: r = {g.x + f, g.y, g.w - f, g.h}; break;
    case StageResizeHandle::right: r = {g.x, g.y, g.w + f, g.h}; break;
    case StageResizeHandle::bottomLeft: r = {g.x + f, g.y, g.w - f, g.h + e}; break;
    case StageResizeHandle::bottom: r = {g.x, g.y, g.w, g.h + e}; break;
    case StageResizeHandle::bottomRight: r = {g.x, g.y, g.w + f, g.h + e}; break;
  }
  // Until here a drag past the opposite edge can leave a negative width or height, so r must not
  // be returned unclamped.
  return r.clamp();
}

Qt::CursorShape cursorForHandle(StageResizeHandle handle) {
  switch (handle) {
    case StageResizeHandle::topLeft:
    case StageResizeHandle::bottomRight: return Qt::SizeFDiagCursor;
    case StageResizeHandle::topRight:
    case StageResizeHandle::bottomLeft: return Qt::SizeBDiagCursor;
    case StageResizeHandle::left:
    case StageResizeHandle::right: return Qt::SizeHorCursor;
    case StageResizeHandle::top:
    case StageResizeHandle::bottom: return Qt::SizeVerCursor;
  }
  return Qt::ArrowCursor;
}

StageRegionGeometry snapStageGeometry(const StageRegionGeometry& g) {
  // One cell as a fraction of the stage. The width holds exactly 120 cells but the height 67.5, so
  // the bottom edge of the stage does not lie on a grid line.
  const double cx = kStageGrid / kStageWidth;
  const double cy = kStageGrid / kStageHeight;
  StageRegionGeometry r;
  // An x of 0.105 is 201.6 px or 12.6 cells, which rounds to 13 cells, or 208 px.
  r.x = roundAway(g.x * kStageWidth / kStageGrid) * cx;
  r.y = roundAway(g.y * kStageHeight / kStageGrid) * cy;
  // A width under half a cell rounds to zero, so at least one cell is kept and the object cannot
  // vanish.
  r.w = std::max(roundAway(g.w * kStageWidth / kStageGrid) * cx, cx);
  r.h = std::max(roundAway(g.h * kStageHeight / kStageGrid) * cy, cy);
  // Clamping comes last because rounding can overshoot: a full height of 67.5 cells becomes 68, or
  // 1088 px. The clamped result may therefore be off the grid.
  return r.clamp();
}

// The step is in stage pixels, not screen pixels, so a key press moves an object equally far at
// any zoom.
StageRegionGeometry nudgeGeometry(const StageRegionGeometry& g, double dxPx, double dyPx) {
  return g.translated(dxPx / kStageWidth, dyPx / kStageHeight).clamp();
}

// The tighter of width and height decides. An area of 1008 by 654 without a banner gives 960 /
// 1920 = 0.5 across and 564 / 1080 = 0.52 down, so 0.5; with the banner the height leaves 488 /
// 1080 = 0.45, which wins.
double stageFitScale(double width, double height, bool withBanner) {
  const double under = 42 + (withBanner ? 76 : 0);
  const double fit = std::min((width - 48) / kStageWidth, (height - 24 - (under + 24)) / kStageHeight);
  // A tiny area makes the fit zero or negative, so 0.05 is the floor; it also replaces a result
  // that is not finite.
  return std::isfinite(fit) ? std::max(fit, 0.05) : 0.05;
}

QString stageSizeTagText(const QString& name, const StageRegionGeometry& g) {
  const auto w = static_cast<long long>(roundAway(g.w * kStageWidth));
  const auto h = static_cast<long long>(roundAway(g.h * kStageHeight));
  return QStringLiteral("%1 \u00b7 %2 \u00d7 %3").arg(name).arg(w).arg(h);
}

// Collects the objects by id first and then walks the object order, since regions and boxes can be
// interleaved in depth. An object whose id is missing from the resolved order gets no frame.
std::vector<StageFramedObject> stageFramedObjects(const StageDisplaySettings& s, const ManagedOutputScene& preview) {
  std::unordered_map<QString, StageFramedObject> byId;
  std::vector<StageCanvasRegion> issueRegions;
  for (const StageTextIssue& issue : stageTextIssues(s)) issueRegions.push_back(issue.region);
  const StageLook& look = preview.stageLook;
  for (StageCanvasRegion region : kStageEditorRegions) {
    if (!stageRegionShownInEditor(s, region)) continue;
    // These four regions are framed only when the preview has something to put in them; the other
    // regions need only be shown.
    bool further = true;
    switch (region) {
      case StageCanvasRegion::progress: further = look.slideCount > 0; break;
      case StageCanvasRegion::groupName: further = !look.currentName.isEmpty(); break;
      case StageCanvasRegion::clock: further = hasText(preview.clockLabel); break;
      case StageCanvasRegion::timer: further = hasText(preview.timerLabel); break;
      default: break;
    }
    if (!further) continue;
    StageFramedObject o;
    o.objectId = stageRegionObjectId(region);
    o.name = s.objectNameForRegion(region);
    o.geometry = s.geometryFor(region);
    o.region = region;
    o.textIssue = std::find(issueRegions.begin(), issueRegions.end(), region) != issueRegions.end();
    // The key is copied out of o before o is moved, because the map builds the key first. If an id
    // occurs twice, emplace keeps the first object.
    byId.emplace(o.objectId, std::move(o));
  }
  for (const StageOverlayBox& box : s.overlayBoxes) {
    if (!box.visible) continue;
    StageFramedObject o;
    o.objectId = stageBoxObjectId(box.id);
    o.name = box.name;
    o.geometry = box.geometry;
    // Text issues are recorded per region, so a box keeps textIssue false.
    o.boxId = box.id;
    byId.emplace(o.objectId, std::move(o));
  }
  std::vector<StageFramedObject> out;
  out.reserve(byId.size());
  const QStringList order = s.resolvedObjectOrder();
  // The order lists the front object first, so it is read backwards to give frames from back to
  // front.
  for (auto it = order.crbegin(); it != order.crend(); ++it) {
    auto found = byId.find(*it);
    if (found == byId.end()) continue;
    out.push_back(std::move(found->second));
    // Erasing the entry keeps an id repeated in the order from producing a second, moved-from
    // frame.
    byId.erase(found);
  }
  return out;
}

// The chosen phase wins, then the phase of the live timer, then running. za4PreviewScene resolves
// the phase the same way, and the two must stay in step or the phase reported here would differ
// from the timer drawn.
StageTimerPhase stageShownPhase(const ManagedOutputScene& live, std::optional<StageTimerPhase> previewPhase) {
  std::optional<StageTimerPhase> livePhase;
  if (hasText(live.timerLabel)) livePhase = stageTimerPhase(live.timerLabel);
  return previewPhase.value_or(livePhase.value_or(StageTimerPhase::running));
}

ManagedOutputScene za4PreviewScene(const ManagedOutputScene& live, const StageDisplaySettings& settings,
                                   std::optional<StageTimerPhase> previewPhase) {
  std::optional<StageTimerPhase> livePhase;
  if (hasText(live.timerLabel)) livePhase = stageTimerPhase(live.timerLabel);
  const StageTimerPhase shown = previewPhase.value_or(livePhase.value_or(StageTimerPhase::running));
  QString timer = live.timerLabel;
  // Without a live timer livePhase is empty and differs from every phase, so a sample is used then
  // too. The live label survives only when its own phase is the one to show.
  if (livePhase != shown) {
    const bool hours = settings.timerFormat == StageTimerFormat::hmmss;
    // One sample per phase; the negative value serves any phase other than running and
    // underMinute.
    const qint64 sample = shown == StageTimerPhase::running       ? 299000
                          : shown == StageTimerPhase::underMinute ? 42000
                                                                  : -72000;
    timer = formatCountdown(sample, hours);
  }
  // Starts from a fresh scene, so whatever is not copied below keeps its default instead of the
  // live value.
  ManagedOutputScene scene;
  scene.role = ManagedOutputRole::stage;
  scene.kind = ManagedOutputSceneKind::stageConfidence;
  scene.title = live.title;
  scene.body = hasText(live.body) ? live.body : QStringLiteral("Nothing live");
  scene.nextBody = live.nextBody;
  scene.statusLabel = live.statusLabel;
  scene.clockLabel = live.clockLabel;
  scene.timerLabel = timer;
  // The live message is used only when it is both visible and not empty. The overlay is then
  // always switched on, so the operator can see and place the message region while nothing is
  // being sent.
  scene.overlayMessage = live.overlayVisible && !live.overlayMessage.isEmpty()
                             ? live.overlayMessage
                             : QStringLiteral("Messages from the booth show here");
  scene.overlayVariant = live.overlayVariant;
  scene.overlayVisible = true;
  scene.stageLayoutPreset = StageLayoutPreset::presenter;
  scene.stageSettings = settings;
  scene.stageLook = live.stageLook;
  return scene;
}

QString stageScreenLabel(const std::optional<OutputDisplayInfo>& display) {
  if (!display) return QStringLiteral("Stage \u00b7 Not assigned");
  QString label = QStringLiteral("Stage \u00b7 ") + display->screenName;
  if (hasText(display->resolutionLabel)) label += QStringLiteral(" \u00b7 ") + display->resolutionLabel;
  return label;
}

QString stageDisplayMenuLabel(const OutputDisplayInfo& display) {
  if (!hasText(display.resolutionLabel)) return display.screenName;
  return display.screenName + QStringLiteral(" \u00b7 ") + display.resolutionLabel;
}

QString stageIssueCountText(int count) {
  return count == 1 ? QStringLiteral("1 issue") : QStringLiteral("%1 issues").arg(count);
}

QString stageObjectCountText(int count) {
  return count == 1 ? QStringLiteral("1 object") : QStringLiteral("%1 objects").arg(count);
}

// Names only the first issue but counts them all: two issues led by a font of 20 px read "Fix 2
// issues first. Font size 20 px is below the 28 px stage minimum". The 28 is part of the text, so
// a change to kStageTextMinimum has to be made here and in stageIssueBannerText as well.
std::optional<QString> stageDoneTooltip(const std::vector<StageLayoutIssue>& issues) {
  if (issues.empty()) return std::nullopt;
  const StageTextIssue& first = issues.front().issue;
  return QStringLiteral("Fix %1 first. %2 size %3 px is below the 28 px stage minimum")
      .arg(stageIssueCountText(static_cast<int>(issues.size())),
           first.isLabel ? QStringLiteral("Label") : QStringLiteral("Font"))
      .arg(static_cast<long long>(std::round(first.size)));
}

// A chosen zoom wins over the fit scale; with none, a fit of 0.452 reads "45%".
QString stageZoomLabel(std::optional<double> zoom, double fitScale) {
  return QStringLiteral("%1%").arg(static_cast<long long>(std::round(100 * zoom.value_or(fitScale))));
}

// Parts without content are left out together with their separator. A title "Rehearsal" with name
// "Chorus" and index 3 gives "Previewing with Rehearsal · Chorus · Slide 3"; an index of 0 adds no
// slide part.
QString stageHeaderSubtitle(const QString& title, const StageLook& look) {
  QStringList parts;
  if (hasText(look.currentName)) parts << look.currentName.trimmed();
  if (look.slideIndex > 0) parts << QStringLiteral("Slide %1").arg(look.slideIndex);
  QString text = QStringLiteral("Previewing with ") + title;
  if (!parts.isEmpty()) text += QStringLiteral(" \u00b7 ") + parts.join(QStringLiteral(" \u00b7 "));
  return text;
}

// The order is the priority: a failed read comes first because it means edits will not be saved,
// which the later texts would hide.
QString stageFooterStatus(const StageFooterStatusInputs& in) {
  if (in.load.hasProblem()) return QStringLiteral("The stage layouts couldn't be read. Changes won't be saved");
  if (in.load.isLoading()) return QStringLiteral("Loading\u2026");
  if (in.testOnStage) return QStringLiteral("Testing on the stage screen");
  if (in.shownOnStage) return QStringLiteral("Stage 1 shows this layout. Changes reach it when you press Done");
  return QStringLiteral("Not on a stage screen. Right-click it to show it on Stage 1");
}

}  // namespace tivro

namespace tivro {

// Undo, redo and duplicate are answered before the selection is checked, so they are also returned
// with only the background selected.
StageEditorKey stageEditorKeyFor(int key, Qt::KeyboardModifiers mods, bool isRepeat, bool isRelease,
                                 bool textFieldFocused, bool hasSelection) {
  if (isRelease || textFieldFocused) return {};
  const double step = mods.testFlag(Qt::ShiftModifier) ? 16 : 1;
  if (mods.testFlag(Qt::ControlModifier) || mods.testFlag(Qt::MetaModifier)) {
    // Undo and redo follow key repeat, so holding the keys steps through the history, while
    // duplicate acts once per press.
    if (key == Qt::Key_Z)
      return {mods.testFlag(Qt::ShiftModifier) ? StageEditorKeyAction::redo : StageEditorKeyAction::undo};
    if (key == Qt::Key_D && !isRepeat) return {StageEditorKeyAction::duplicate};
    // Other combinations end here, so Control with an arrow or Delete does nothing.
    return {};
  }
  if (!hasSelection) return {};
  switch (key) {
    case Qt::Key_Left: return {StageEditorKeyAction::nudge, -step, 0};
    case Qt::Key_Right: return {StageEditorKeyAction::nudge, step, 0};
    case Qt::Key_Up: return {StageEditorKeyAction::nudge, 0, -step};
    case Qt::Key_Down: return {StageEditorKeyAction::nudge, 0, step};
    case Qt::Key_Backspace:
    // A held key removes one object, not one after another as the selection changes.
    case Qt::Key_Delete: return isRepeat ? StageEditorKey{} : StageEditorKey{StageEditorKeyAction::remove};
    default: return {};
  }
}

}  // namespace tivro

namespace tivro {

// Keeps the front to back order that stageFramedObjects reads in reverse.
QStringList za4ObjectOrder(const StageDisplaySettings& s) {
  QStringList order = s.resolvedObjectOrder();
  order.removeAll(stageRegionObjectId(StageCanvasRegion::status));
  order.removeAll(stageRegionObjectId(StageCanvasRegion::title));
  return order;
}

bool stageRegionHasText(StageCanvasRegion region) {
  switch (region) {
    case StageCanvasRegion::title:
    case StageCanvasRegion::status:
    case StageCanvasRegion::video: return false;
    default: return true;
  }
}

QString stageObjectKind(std::optional<StageCanvasRegion> region) {
  if (!region) return QStringLiteral("Box");
  switch (*region) {
    case StageCanvasRegion::current:
    case StageCanvasRegion::next: return QStringLiteral("Slide text");
    case StageCanvasRegion::clock: return QStringLiteral("Clock object");
    case StageCanvasRegion::timer: return QStringLiteral("Timer object");
    case StageCanvasRegion::progress: return QStringLiteral("Progress bar");
    case StageCanvasRegion::message: return QStringLiteral("Message from the booth");
    case StageCanvasRegion::video: return QStringLiteral("Camera");
    default: return QStringLiteral("Text object");
  }
}

// Progress has no case of its own and takes the default glyph, as title and status would.
TivroGlyph stageLibraryIcon(StageCanvasRegion region) {
  switch (region) {
    case StageCanvasRegion::current: return 0xE086;
    case StageCanvasRegion::next: return 0xE07A;
    case StageCanvasRegion::clock: return 0xE02D;
    case StageCanvasRegion::timer: return 0xE0AB;
    case StageCanvasRegion::message: return 0xE01E;
    case StageCanvasRegion::notes: return 0xE07B;
    case StageCanvasRegion::groupName: return 0xE064;
    case StageCanvasRegion::video: return 0xE0B5;
    default: return 0xE052;
  }
}

QString stageLibraryName(const StageDisplaySettings& s, StageCanvasRegion region) {
  if (region == StageCanvasRegion::progress) {
    const QString key = stageCanvasRegionName(region);
    // An entry for the region decides, whatever name it holds. Without one the fixed library name
    // is used instead of asking objectNameForRegion.
    const bool named = std::any_of(s.regionNames.begin(), s.regionNames.end(),
                                   [&](const auto& entry) { return entry.first == key; });
    if (!named) return QStringLiteral("Progress bar");
  }
  return s.objectNameForRegion(region);
}

// Same condition as in stageRegionShownInEditor; if they drift apart, a region could be added and
// still not appear.
bool stageRegionAddable(const StageDisplaySettings& s, StageCanvasRegion region) {
  return !(region == StageCanvasRegion::next && s.layoutPreset == StageLayoutPreset::currentOnly);
}

// The layout passed in must be the one the first issue belongs to, since its display name and the
// issue's message are taken from it.
StageIssueBannerText stageIssueBannerText(const std::vector<StageLayoutIssue>& issues,
                                          const StageDisplaySettings& layout, const QString& editedLayoutId) {
  StageIssueBannerText t;
  if (issues.empty()) return t;
  const StageLayoutIssue& first = issues.front();
  const int n = static_cast<int>(issues.size());
  // The verb follows the count: "1 issue blocks Done", "3 issues block Done".
  t.title = stageIssueCountText(n) + (n == 1 ? QStringLiteral(" blocks Done") : QStringLiteral(" block Done"));
  t.otherLayout = first.layoutId != editedLayoutId;
  // The layout is named only when the issue lies outside the one being edited, where the operator
  // would not find it on the canvas.
  if (t.otherLayout) t.detail = layout.displayName() + QStringLiteral(": ");
  t.detail += first.issue.message(layout) + QStringLiteral(" Stage text must be \u2265 28 px at 1080p.");
  t.selectLabel = first.issue.isLabel ? QStringLiteral("Select label") : QStringLiteral("Select text");
  return t;
}

}  // namespace tivro
