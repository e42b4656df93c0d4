#include "shared/settings/stage_display_settings.h"

#include "shared/utils/json_fields.h"

#include <algorithm>
#include <cmath>

namespace tivro {

using namespace Qt::StringLiterals;

namespace {

using namespace jsonfields;

template <class E, size_t N>
std::optional<E> valueNamed(const std::array<E, N>& values, QString (*nameOf)(E), const QString& name) {
  for (E value : values)
    if (nameOf(value) == name) return value;
  return std::nullopt;
}

double clampNumber(double value, double low, double high) {
  if (std::isnan(value)) return low;
  return std::clamp(value, low, high);
}

// True unless the member is the boolean false.
bool unlessFalse(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || !it->is_boolean() || it->get<bool>();
}

bool onlyTrue(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::optional<QString> optionalText(const Json& object, const char* key) {
  const Json* v = member(object, key);
  if (!v) return std::nullopt;
  return jsonText(*v);
}

std::optional<QString> stringMember(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

Json textOrNull(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(nullptr); }
Json numberOrNull(const std::optional<qint64>& value) { return value ? Json(*value) : Json(nullptr); }

template <class Map, class Value>
void setEntry(Map& map, const QString& key, Value value) {
  for (auto& [k, v] : map)
    if (k == key) {
      v = std::move(value);
      return;
    }
  map.emplace_back(key, std::move(value));
}

template <class Map>
const typename Map::value_type::second_type* findEntry(const Map& map, const QString& key) {
  for (const auto& [k, v] : map)
    if (k == key) return &v;
  return nullptr;
}

const char* geometryKey(StageCanvasRegion region) {
  switch (region) {
    case StageCanvasRegion::title: return "titleGeometry";
    case StageCanvasRegion::current: return "currentGeometry";
    case StageCanvasRegion::next: return "nextGeometry";
    case StageCanvasRegion::status: return "statusGeometry";
    case StageCanvasRegion::clock: return "clockGeometry";
    case StageCanvasRegion::timer: return "timerGeometry";
    case StageCanvasRegion::progress: return "progressGeometry";
    case StageCanvasRegion::message: return "messageGeometry";
    case StageCanvasRegion::notes: return "notesGeometry";
    case StageCanvasRegion::groupName: return "groupNameGeometry";
    case StageCanvasRegion::video: break;
  }
  return "videoGeometry";
}

QStringList objectOrderFromJson(const Json& json) {
  QStringList order;
  const auto it = json.find("objectOrder");
  if (it == json.end() || !it->is_array()) return order;
  for (const Json& item : *it) {
    if (item.is_null()) continue;
    const QString id = jsonText(item);
    if (!id.isEmpty()) order << id;
  }
  return order;
}

StageRegionNameMap regionNamesFromJson(const Json& json) {
  StageRegionNameMap names;
  const auto it = json.find("regionNames");
  if (it == json.end() || !it->is_object()) return names;
  for (const auto& [key, value] : it->items())
    if (!value.is_null()) setEntry(names, QString::fromStdString(key), jsonText(value));
  return names;
}

std::vector<StageOverlayBox> overlayBoxesFromJson(const Json& json) {
  std::vector<StageOverlayBox> boxes;
  const auto it = json.find("overlayBoxes");
  if (it == json.end() || !it->is_array()) return boxes;
  for (const Json& item : *it)
    if (item.is_object()) boxes.push_back(StageOverlayBox::fromJson(item));
  return boxes;
}

std::optional<StageRegionGeometry> geometryFromJson(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_object()) return std::nullopt;
  return StageRegionGeometry::fromJson(*it);
}

StageRegionTextMap regionTextFromJson(const Json& json) {
  StageRegionTextMap styles;
  const auto it = json.find("regionText");
  if (it == json.end() || !it->is_object()) return styles;
  for (const auto& [key, value] : it->items())
    if (std::optional<StageTextStyle> style = StageTextStyle::fromJson(value))
      setEntry(styles, QString::fromStdString(key), *style);
  return styles;
}

// Reads one layout; the library lists only on the root, so a stored list nests one level at most.
StageDisplaySettings readSettings(const Json& json, bool root) {
  StageDisplaySettings s;
  s.showCurrentSlideText = unlessFalse(json, "showCurrentSlideText");
  s.showNextSlideText = unlessFalse(json, "showNextSlideText");
  s.showPresentationTitle = unlessFalse(json, "showPresentationTitle");
  s.showStatus = unlessFalse(json, "showStatus");
  s.showClock = unlessFalse(json, "showClock");
  s.showTimer = unlessFalse(json, "showTimer");
  s.showProgress = unlessFalse(json, "showProgress");
  s.showMessage = unlessFalse(json, "showMessage");
  s.showNotes = onlyTrue(json, "showNotes");
  s.showGroupName = onlyTrue(json, "showGroupName");
  s.showVideo = onlyTrue(json, "showVideo");
  s.videoDeviceId = optionalText(json, "videoDeviceId");
  s.notesText = optionalText(json, "notesText").value_or(QString());
  s.timerFormat = stringMember(json, "timerFormat") == u"hmmss"_s ? StageTimerFormat::hmmss : StageTimerFormat::mmss;
  s.timerRunningColor = optionalWholeNumber(json, "timerRunningColor");
  s.timerWarningColor = optionalWholeNumber(json, "timerWarningColor");
  s.timerOverColor = optionalWholeNumber(json, "timerOverColor");
  s.regionText = regionTextFromJson(json);
  s.showLabels = unlessFalse(json, "showLabels");
  const std::optional<QString> preset = stringMember(json, "layoutPreset");
  s.layoutPreset = preset == u"currentOnly"_s   ? StageLayoutPreset::currentOnly
                   : preset == u"currentNext"_s ? StageLayoutPreset::currentNext
                                                : StageLayoutPreset::presenter;
  s.backgroundStartColorValue = optionalWholeNumber(json, "backgroundStartColorValue").value_or(0xFF000000);
  s.backgroundEndColorValue = optionalWholeNumber(json, "backgroundEndColorValue").value_or(0xFF000000);
  s.backgroundUseGradient = onlyTrue(json, "backgroundUseGradient");
  for (StageCanvasRegion region : kStageCanvasRegions)
    s.geometryField(region) = geometryFromJson(json, geometryKey(region));
  s.overlayBoxes = overlayBoxesFromJson(json);
  s.regionNames = regionNamesFromJson(json);
  s.objectOrder = objectOrderFromJson(json);
  s.layoutRevision = optionalWholeNumber(json, "layoutRevision").value_or(1);
  s.layoutId = optionalText(json, "layoutId").value_or(u"layout-"_s + stageLayoutPresetName(s.layoutPreset));
  s.layoutName = optionalText(json, "layoutName");
  if (root) {
    for (const Json& item : arrayOr(json, "otherLayouts"))
      if (item.is_object()) s.otherLayouts.push_back(readSettings(item, false));
    for (const Json& item : arrayOr(json, "layoutOrder")) s.layoutOrder << jsonText(item);
  }
  if (s.layoutRevision < 2) s = s.resetLayout();
  return s;
}

}  // namespace

QString stageLayoutPresetName(StageLayoutPreset preset) {
  switch (preset) {
    case StageLayoutPreset::currentNext: return u"currentNext"_s;
    case StageLayoutPreset::currentOnly: return u"currentOnly"_s;
    case StageLayoutPreset::presenter: break;
  }
  return u"presenter"_s;
}

QString stageTimerFormatName(StageTimerFormat format) {
  return format == StageTimerFormat::hmmss ? u"hmmss"_s : u"mmss"_s;
}

QString stageFontName(StageFont font) {
  switch (font) {
    case StageFont::sansBold: return u"sansBold"_s;
    case StageFont::sansSemibold: return u"sansSemibold"_s;
    case StageFont::sansRegular: return u"sansRegular"_s;
    case StageFont::monoSemibold: break;
  }
  return u"monoSemibold"_s;
}

QString stageCanvasRegionName(StageCanvasRegion region) {
  switch (region) {
    case StageCanvasRegion::title: return u"title"_s;
    case StageCanvasRegion::current: return u"current"_s;
    case StageCanvasRegion::next: return u"next"_s;
    case StageCanvasRegion::status: return u"status"_s;
    case StageCanvasRegion::clock: return u"clock"_s;
    case StageCanvasRegion::timer: return u"timer"_s;
    case StageCanvasRegion::progress: return u"progress"_s;
    case StageCanvasRegion::message: return u"message"_s;
    case StageCanvasRegion::notes: return u"notes"_s;
    case StageCanvasRegion::groupName: return u"groupName"_s;
    case StageCanvasRegion::video: break;
  }
  return u"video"_s;
}

std::optional<StageCanvasRegion> stageCanvasRegionNamed(const QString& name) {
  return valueNamed(kStageCanvasRegions, &stageCanvasRegionName, name);
}

QString stageLayoutPresetDefaultName(StageLayoutPreset preset) {
  switch (preset) {
    case StageLayoutPreset::currentNext: return u"Band"_s;
    case StageLayoutPreset::currentOnly: return u"Lyrics confidence"_s;
    case StageLayoutPreset::presenter: break;
  }
  return u"Speaker"_s;
}

QString stageRegionDefaultName(StageCanvasRegion region) {
  switch (region) {
    case StageCanvasRegion::title: return u"Title"_s;
    case StageCanvasRegion::current: return u"Current"_s;
    case StageCanvasRegion::next: return u"Next"_s;
    case StageCanvasRegion::status: return u"Status"_s;
    case StageCanvasRegion::clock: return u"Clock"_s;
    case StageCanvasRegion::timer: return u"Timer"_s;
    case StageCanvasRegion::progress: return u"Progress"_s;
    case StageCanvasRegion::message: return u"Message"_s;
    case StageCanvasRegion::notes: return u"Notes"_s;
    case StageCanvasRegion::groupName: return u"Group name"_s;
    case StageCanvasRegion::video: break;
  }
  return u"Video input"_s;
}

StageTextStyle stageDefaultTextStyle(StageCanvasRegion region) {
  switch (region) {
    case StageCanvasRegion::current: return {84, 28, StageFont::sansBold};
    case StageCanvasRegion::next: return {48, 28, StageFont::sansSemibold};
    case StageCanvasRegion::clock: return {120, 28, StageFont::monoSemibold};
    case StageCanvasRegion::timer: return {160, 28, StageFont::monoSemibold};
    case StageCanvasRegion::message: return {56, 28, StageFont::sansSemibold};
    case StageCanvasRegion::notes: return {32, 28, StageFont::sansSemibold};
    case StageCanvasRegion::groupName: return {64, 28, StageFont::sansBold};
    default: break;
  }
  return {28, 28, StageFont::sansSemibold};
}

QString stageRegionObjectId(StageCanvasRegion region) { return u"region:"_s + stageCanvasRegionName(region); }
QString stageBoxObjectId(const QString& boxId) { return u"box:"_s + boxId; }

// ---- geometry, text style and box values

StageRegionGeometry StageRegionGeometry::clamp() const {
  const double cw = clampNumber(w, 0.05, 1.0);
  const double ch = clampNumber(h, 0.04, 1.0);
  return {clampNumber(x, 0, std::clamp(1 - cw, 0.0, 1.0)), clampNumber(y, 0, std::clamp(1 - ch, 0.0, 1.0)), cw, ch};
}

StageRegionGeometry StageRegionGeometry::copyWith(const StageRegionGeometryChanges& c) const {
  return {c.x.value_or(x), c.y.value_or(y), c.w.value_or(w), c.h.value_or(h)};
}

Json StageRegionGeometry::toJson() const { return Json{{"x", x}, {"y", y}, {"w", w}, {"h", h}}; }

StageRegionGeometry StageRegionGeometry::fromJson(const Json& json) {
  return StageRegionGeometry{optionalNumber(json, "x").value_or(0), optionalNumber(json, "y").value_or(0),
                             optionalNumber(json, "w").value_or(0), optionalNumber(json, "h").value_or(0)}
      .clamp();
}

StageTextStyle StageTextStyle::copyWith(const StageTextStyleChanges& c) const {
  return {c.size.value_or(size), c.labelSize.value_or(labelSize), c.font.value_or(font)};
}

Json StageTextStyle::toJson() const {
  return Json{{"size", size}, {"labelSize", labelSize}, {"font", stageFontName(font).toStdString()}};
}

std::optional<StageTextStyle> StageTextStyle::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto size = json.find("size");
  const auto labelSize = json.find("labelSize");
  if (size == json.end() || !size->is_number() || labelSize == json.end() || !labelSize->is_number())
    return std::nullopt;
  const std::optional<QString> font = stringMember(json, "font");
  return StageTextStyle{clampNumber(size->get<double>(), 8, 400), clampNumber(labelSize->get<double>(), 8, 400),
                        font ? valueNamed(kStageFonts, &stageFontName, *font).value_or(StageFont::sansSemibold)
                             : StageFont::sansSemibold};
}

StageOverlayBox StageOverlayBox::copyWith(const StageOverlayBoxChanges& c) const {
  return {c.id.value_or(id),
          c.geometry.value_or(geometry),
          c.name.value_or(name),
          c.visible.value_or(visible),
          c.fillColorValue.value_or(fillColorValue),
          c.borderColorValue.value_or(borderColorValue),
          c.borderWidth.value_or(borderWidth),
          c.cornerRadius.value_or(cornerRadius)};
}

Json StageOverlayBox::toJson() const {
  return Json{{"id", id.toStdString()},
              {"geometry", geometry.toJson()},
              {"name", name.toStdString()},
              {"visible", visible},
              {"fillColorValue", fillColorValue},
              {"borderColorValue", borderColorValue},
              {"borderWidth", borderWidth},
              {"cornerRadius", cornerRadius}};
}

StageOverlayBox StageOverlayBox::fromJson(const Json& json) {
  StageOverlayBox box;
  box.id = optionalText(json, "id").value_or(QString());
  const Json* geometry = member(json, "geometry");
  if (geometry && !geometry->is_object()) throw JsonFieldError("geometry");
  box.geometry = StageRegionGeometry::fromJson(geometry ? *geometry : Json::object());
  box.name = optionalText(json, "name").value_or(u"Box"_s);
  box.visible = unlessFalse(json, "visible");
  box.fillColorValue = optionalWholeNumber(json, "fillColorValue").value_or(box.fillColorValue);
  box.borderColorValue = optionalWholeNumber(json, "borderColorValue").value_or(box.borderColorValue);
  box.borderWidth = clampNumber(optionalNumber(json, "borderWidth").value_or(box.borderWidth), 0.5, 8.0);
  box.cornerRadius = clampNumber(optionalNumber(json, "cornerRadius").value_or(box.cornerRadius), 0, 48);
  return box;
}

// ---- settings: JSON

Json StageDisplaySettings::toJson() const {
  Json json = Json::object();
  json["showCurrentSlideText"] = showCurrentSlideText;
  json["showNextSlideText"] = showNextSlideText;
  json["showPresentationTitle"] = showPresentationTitle;
  json["showStatus"] = showStatus;
  json["showClock"] = showClock;
  json["showTimer"] = showTimer;
  json["showProgress"] = showProgress;
  json["showMessage"] = showMessage;
  json["showNotes"] = showNotes;
  json["showGroupName"] = showGroupName;
  json["showVideo"] = showVideo;
  json["videoDeviceId"] = textOrNull(videoDeviceId);
  json["notesText"] = notesText.toStdString();
  json["timerFormat"] = stageTimerFormatName(timerFormat).toStdString();
  json["timerRunningColor"] = numberOrNull(timerRunningColor);
  json["timerWarningColor"] = numberOrNull(timerWarningColor);
  json["timerOverColor"] = numberOrNull(timerOverColor);
  Json styles = Json::object();
  for (const auto& [region, style] : regionText) styles[region.toStdString()] = style.toJson();
  json["regionText"] = std::move(styles);
  json["showLabels"] = showLabels;
  json["layoutPreset"] = stageLayoutPresetName(layoutPreset).toStdString();
  json["backgroundStartColorValue"] = backgroundStartColorValue;
  json["backgroundEndColorValue"] = backgroundEndColorValue;
  json["backgroundUseGradient"] = backgroundUseGradient;
  for (StageCanvasRegion region : kStageCanvasRegions) {
    const std::optional<StageRegionGeometry>& g = geometryField(region);
    json[geometryKey(region)] = g ? g->toJson() : Json(nullptr);
  }
  Json boxes = Json::array();
  for (const StageOverlayBox& box : overlayBoxes) boxes.push_back(box.toJson());
  json["overlayBoxes"] = std::move(boxes);
  Json names = Json::object();
  for (const auto& [region, name] : regionNames) names[region.toStdString()] = name.toStdString();
  json["regionNames"] = std::move(names);
  json["objectOrder"] = stringArray(objectOrder);
  json["layoutRevision"] = layoutRevision;
  json["layoutId"] = layoutId.toStdString();
  json["layoutName"] = textOrNull(layoutName);
  Json layouts = Json::array();
  for (const StageDisplaySettings& layout : otherLayouts) layouts.push_back(layout.toJson());
  json["otherLayouts"] = std::move(layouts);
  json["layoutOrder"] = stringArray(layoutOrder);
  return json;
}

std::optional<StageDisplaySettings> StageDisplaySettings::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  return readOrNone<StageDisplaySettings>([&] { return readSettings(json, true); });
}

// ---- settings: operations

StageDisplaySettings StageDisplaySettings::copyWith(const StageDisplaySettingsChanges& c) const {
  StageDisplaySettings s = *this;
  const auto take = [](auto& field, const auto& change) {
    if (change) field = *change;
  };
  take(s.showCurrentSlideText, c.showCurrentSlideText);
  take(s.showNextSlideText, c.showNextSlideText);
  take(s.showPresentationTitle, c.showPresentationTitle);
  take(s.showStatus, c.showStatus);
  take(s.showClock, c.showClock);
  take(s.showTimer, c.showTimer);
  take(s.showProgress, c.showProgress);
  take(s.showMessage, c.showMessage);
  take(s.showNotes, c.showNotes);
  take(s.notesText, c.notesText);
  take(s.showGroupName, c.showGroupName);
  take(s.showVideo, c.showVideo);
  if (c.videoDeviceId) s.videoDeviceId = c.videoDeviceId;
  take(s.timerFormat, c.timerFormat);
  if (c.timerRunningColor) s.timerRunningColor = c.timerRunningColor;
  if (c.timerWarningColor) s.timerWarningColor = c.timerWarningColor;
  if (c.timerOverColor) s.timerOverColor = c.timerOverColor;
  if (c.clearTimerRunningColor) s.timerRunningColor.reset();
  if (c.clearTimerWarningColor) s.timerWarningColor.reset();
  if (c.clearTimerOverColor) s.timerOverColor.reset();
  take(s.regionText, c.regionText);
  take(s.showLabels, c.showLabels);
  take(s.backgroundStartColorValue, c.backgroundStartColorValue);
  take(s.backgroundEndColorValue, c.backgroundEndColorValue);
  take(s.backgroundUseGradient, c.backgroundUseGradient);
  if (c.titleGeometry) s.titleGeometry = c.titleGeometry;
  if (c.currentGeometry) s.currentGeometry = c.currentGeometry;
  if (c.nextGeometry) s.nextGeometry = c.nextGeometry;
  if (c.statusGeometry) s.statusGeometry = c.statusGeometry;
  if (c.clockGeometry) s.clockGeometry = c.clockGeometry;
  if (c.timerGeometry) s.timerGeometry = c.timerGeometry;
  if (c.progressGeometry) s.progressGeometry = c.progressGeometry;
  if (c.messageGeometry) s.messageGeometry = c.messageGeometry;
  if (c.notesGeometry) s.notesGeometry = c.notesGeometry;
  if (c.groupNameGeometry) s.groupNameGeometry = c.groupNameGeometry;
  if (c.videoGeometry) s.videoGeometry = c.videoGeometry;
  take(s.overlayBoxes, c.overlayBoxes);
  take(s.regionNames, c.regionNames);
  take(s.objectOrder, c.objectOrder);
  take(s.layoutId, c.layoutId);
  if (c.layoutName) s.layoutName = c.layoutName;
  take(s.otherLayouts, c.otherLayouts);
  take(s.layoutOrder, c.layoutOrder);
  return s;
}

StageDisplaySettings StageDisplaySettings::resetLayout(bool keepText, std::optional<StageLayoutPreset> preset) const {
  StageDisplaySettings s = *this;
  if (preset) s.layoutPreset = *preset;
  if (!keepText) s.regionText.clear();
  for (StageCanvasRegion region : kStageCanvasRegions) s.geometryField(region).reset();
  s.overlayBoxes.clear();
  s.regionNames.clear();
  s.objectOrder.clear();
  s.layoutRevision = 2;
  return s;
}

QString StageDisplaySettings::displayName() const {
  return layoutName ? *layoutName : stageLayoutPresetDefaultName(layoutPreset);
}

StageTextStyle StageDisplaySettings::textStyleFor(StageCanvasRegion region) const {
  const StageTextStyle* style = findEntry(regionText, stageCanvasRegionName(region));
  return style ? *style : stageDefaultTextStyle(region);
}

StageDisplaySettings StageDisplaySettings::withRegionText(StageCanvasRegion region, const StageTextStyle& style) const {
  StageDisplaySettings s = *this;
  setEntry(s.regionText, stageCanvasRegionName(region), style);
  return s;
}

QString StageDisplaySettings::objectNameForRegion(StageCanvasRegion region) const {
  const QString* name = findEntry(regionNames, stageCanvasRegionName(region));
  return name ? *name : stageRegionDefaultName(region);
}

StageDisplaySettings StageDisplaySettings::renameRegion(StageCanvasRegion region, const QString& name) const {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return *this;
  StageDisplaySettings s = *this;
  setEntry(s.regionNames, stageCanvasRegionName(region), trimmed);
  return s;
}

std::optional<StageOverlayBox> StageDisplaySettings::overlayBoxById(const QString& id) const {
  for (const StageOverlayBox& box : overlayBoxes)
    if (box.id == id) return box;
  return std::nullopt;
}

StageDisplaySettings StageDisplaySettings::addOverlayBox(const StageOverlayBox& box) const {
  StageDisplaySettings s = *this;
  s.overlayBoxes.push_back(box);
  s.objectOrder = resolvedObjectOrder();
  s.objectOrder << stageBoxObjectId(box.id);
  return s;
}

StageDisplaySettings StageDisplaySettings::updateOverlayBox(const StageOverlayBox& box) const {
  StageDisplaySettings s = *this;
  for (StageOverlayBox& b : s.overlayBoxes)
    if (b.id == box.id) b = box;
  return s;
}

StageDisplaySettings StageDisplaySettings::removeOverlayBox(const QString& id) const {
  StageDisplaySettings s = *this;
  std::erase_if(s.overlayBoxes, [&](const StageOverlayBox& b) { return b.id == id; });
  s.objectOrder = resolvedObjectOrder();
  s.objectOrder.removeAll(stageBoxObjectId(id));
  return s;
}

StageDisplaySettings StageDisplaySettings::renameOverlayBox(const QString& id, const QString& name) const {
  const QString trimmed = name.trimmed();
  std::optional<StageOverlayBox> box = overlayBoxById(id);
  if (trimmed.isEmpty() || !box) return *this;
  box->name = trimmed;
  return updateOverlayBox(*box);
}

StageDisplaySettings StageDisplaySettings::updateBackground(std::optional<qint64> startColorValue,
                                                            std::optional<qint64> endColorValue,
                                                            std::optional<bool> useGradient) const {
  return copyWith({.backgroundStartColorValue = startColorValue,
                   .backgroundEndColorValue = endColorValue,
                   .backgroundUseGradient = useGradient});
}

QStringList StageDisplaySettings::resolvedObjectOrder() const {
  using R = StageCanvasRegion;
  QStringList known;
  for (R region : {R::title, R::status, R::clock, R::timer, R::current, R::next, R::progress, R::groupName, R::video,
                   R::notes, R::message})
    known << stageRegionObjectId(region);
  for (const StageOverlayBox& box : overlayBoxes) known << stageBoxObjectId(box.id);
  QStringList order;
  for (const QString& id : objectOrder)
    if (known.contains(id) && !order.contains(id)) order << id;
  for (const QString& id : known)
    if (!order.contains(id)) order << id;
  return order;
}

// ---- text issues

std::vector<StageTextIssue> stageTextIssues(const StageDisplaySettings& s) {
  using R = StageCanvasRegion;
  constexpr double kSmallest = 28;
  const std::pair<R, bool> checked[] = {
      {R::current, s.showCurrentSlideText},
      {R::next, s.showNextSlideText && s.layoutPreset != StageLayoutPreset::currentOnly},
      {R::clock, s.showClock},
      {R::timer, s.showTimer},
      {R::progress, s.showProgress},
      {R::message, s.showMessage},
      {R::notes, s.showNotes},
      {R::groupName, s.showGroupName},
  };
  std::vector<StageTextIssue> issues;
  for (const auto& [region, shown] : checked) {
    if (!shown) continue;
    const StageTextStyle style = s.textStyleFor(region);
    if (region != R::progress && style.size < kSmallest) issues.push_back({region, false, style.size});
    // Progress, timer and message show their label even with labels off; a group name has none.
    const bool labelShown =
        region != R::groupName && (s.showLabels || region == R::progress || region == R::timer || region == R::message);
    if (labelShown && style.labelSize < kSmallest) issues.push_back({region, true, style.labelSize});
  }
  return issues;
}

QString StageTextIssue::message(const StageDisplaySettings& settings) const {
  return settings.objectNameForRegion(region) + (isLabel ? u" label is "_s : u" text is "_s) +
         QString::number(qint64(std::round(size))) + u" px."_s;
}

}  // namespace tivro
