#include "features/remote_control/services/remote_control_status.h"

#include "features/outputs_panel/models/panel_layers.h"
#include "features/presentation_runtime/services/slide_projection.h"
#include "features/slides/thumbnails/slide_thumbnail_preview.h"

#include <QCryptographicHash>

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

Json jsonText(const QString& s) { return s.toStdString(); }
Json textOrNull(const std::optional<QString>& s) { return s ? Json(s->toStdString()) : Json(nullptr); }
Json intOrNull(const std::optional<qint64>& n) { return n ? Json(*n) : Json(nullptr); }

const QString kNoTextContent = QStringLiteral("(No text content)");

std::optional<QString> groupColorOf(SlideGroup group) {
  switch (group) {
    case SlideGroup::preShow: return QStringLiteral("#6c8ce8");
    case SlideGroup::music: return QStringLiteral("#2db9d4");
    case SlideGroup::message: return QStringLiteral("#e1a93b");
    case SlideGroup::response: return QStringLiteral("#0891b2");
    case SlideGroup::media: return QStringLiteral("#b07be8");
    case SlideGroup::utility: return QStringLiteral("#8792a0");
  }
  return std::nullopt;
}

RemoteSlideSummary summaryOf(const std::optional<PresentationFrame>& frame, qsizetype index, const QString& label,
                             const QList<SongSlot>& slotList, const QString& version, bool isLive) {
  const std::optional<Slide> slide = index >= 0 ? std::optional<Slide>(slotList[index].slide) : std::nullopt;
  RemoteSlideSummary s;
  s.label = label;
  s.isLive = isLive;
  if (!slide && !frame) {
    s.title = isLive ? QStringLiteral("No live output") : QStringLiteral("No preview");
    return s;
  }
  if (slide && !slide->name.isEmpty()) s.title = slide->name;
  else if (frame && !frame->title.isEmpty()) s.title = frame->title;
  else s.title = QStringLiteral("Unavailable");
  s.summary = slide ? slideBodySummary(*slide) : frame->body;
  s.snapshotVersion = version;
  if (index >= 0) s.index = index;
  if (!slotList.isEmpty()) s.count = slotList.size();
  if (s.index && s.count) s.positionLabel = QString::number(*s.index + 1) + u'/' + QString::number(*s.count);
  s.isAvailable = true;
  return s;
}

// The drawing's key is the slide's whole content: phones get a digest of it, so the status stays
// small and a picture's address stays far under the request size limit.
QString drawingDigest(const Slide& slide) {
  return QString::fromLatin1(
      QCryptographicHash::hash(slideThumbnailRenderKey(slide).toUtf8(), QCryptographicHash::Sha1).toHex());
}

RemoteDeckSlideItem itemOf(const SongSlot& slot, qsizetype count, RemoteStatusCache* cache) {
  RemoteDeckSlideItem item;
  item.id = slot.slide.id;
  item.key = slot.key();
  item.title = slot.slide.name;
  const QString summary = slideBodySummary(slot.slide);
  item.text = summary == kNoTextContent ? QString() : summary;
  if (slot.section) item.groupColor = remoteHexColor(quint32(slot.section->color));
  else if (slot.slide.group) item.groupColor = groupColorOf(*slot.slide.group).value_or(QString());
  item.positionLabel = QString::number(slot.index + 1) + u'/' + QString::number(count);
  item.snapshotVersion =
      cache ? cache->digests.get(slot.slide.id, slot.slide, drawingDigest) : drawingDigest(slot.slide);
  return item;
}

std::optional<RemotePlaylist> playlistOf(const RemoteStatusInputs& in) {
  const auto& collection = in.workflow.activeCollection;
  if (!collection || collection->kind != WorkflowCollectionKind::playlist || collection->id.trimmed().isEmpty())
    return std::nullopt;
  if (!in.playlistEntries) return std::nullopt;
  RemotePlaylist playlist;
  playlist.name = collection->name;
  const QString openId = in.workflow.activePresentation.id;
  for (qsizetype i = 0; i < in.playlistEntries->size(); ++i) {
    const ContentPlaylistEntryRecord& record = (*in.playlistEntries)[i];
    const bool active = (in.workflow.activePlaylistEntryId && record.entry.id == *in.workflow.activePlaylistEntryId) ||
                        (record.presentation && !openId.isEmpty() && record.presentation->id == openId);
    if (active && !playlist.activeIndex) playlist.activeIndex = i;
    playlist.items.append({record.entry.id, record.displayTitle(),
                           record.presentation ? presentationTypeToString(record.presentation->type) : QString()});
  }
  return playlist;
}

QString layerKindName(InspectorLayerKind kind) {
  switch (kind) {
    case InspectorLayerKind::messages: return QStringLiteral("messages");
    case InspectorLayerKind::props: return QStringLiteral("props");
    case InspectorLayerKind::announcements: return QStringLiteral("announcements");
    case InspectorLayerKind::slide: return QStringLiteral("slide");
    case InspectorLayerKind::media: return QStringLiteral("media");
  }
  return {};
}

QString layerLabel(const InspectorLayer& layer) {
  if (layer.kind == InspectorLayerKind::media && layer.isVideo) return QStringLiteral("Video");
  return inspectorLayerName(layer.kind);
}

}  // namespace

QString remoteHexColor(quint32 argb) {
  return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

QString presentationKindName(PresentationKind kind) {
  switch (kind) {
    case PresentationKind::none: return QStringLiteral("none");
    case PresentationKind::song: return QStringLiteral("song");
    case PresentationKind::presentation: return QStringLiteral("presentation");
    case PresentationKind::announcement: return QStringLiteral("announcement");
    case PresentationKind::countdown: return QStringLiteral("countdown");
    case PresentationKind::media: return QStringLiteral("media");
  }
  return QStringLiteral("none");
}

QString remoteScreenLabel(const std::optional<OutputDisplayInfo>& display) {
  if (!display) return {};
  const QString resolution = display->resolutionLabel.trimmed();
  return resolution.isEmpty() ? display->screenName : display->screenName + QStringLiteral(" · ") + display->resolutionLabel;
}

std::optional<ManagedOutputScene> remotePreviewSnapshotScene(const std::optional<PresentationFrame>& frame) {
  if (!frame) return std::nullopt;
  ManagedOutputScene scene;
  scene.role = ManagedOutputRole::audience;
  scene.kind = ManagedOutputSceneKind::presentation;
  scene.title = frame->title;
  scene.body = frame->body;
  scene.nextBody = frame->subtitle;
  scene.slideId = frame->slideId;
  scene.presentationId = frame->presentationId;
  scene.deckId = frame->deckId;
  scene.slide = frame->slide;
  for (const SharedSlide& next : frame->preloadSlides)
    if (next) scene.preloadSlides.push_back(next);
  scene.activationToken = frame->activationToken;
  return scene;
}

QString remoteSnapshotVersion(const std::optional<ManagedOutputScene>& scene, const std::optional<PresentationFrame>& frame) {
  const QChar bar(u'|');
  if (scene) {
    const QString token = scene->activationToken.trimmed();
    if (!token.isEmpty()) return token;
    return QStringList{scene->slideId.value_or(QString()), scene->title, scene->body, scene->nextBody, scene->statusLabel}
        .join(bar);
  }
  if (frame) {
    const QString token = frame->activationToken.trimmed();
    if (!token.isEmpty()) return token;
    return QStringList{frame->slideId, frame->title, frame->body, frame->subtitle}.join(bar);
  }
  return {};
}

RemoteControlStatus buildRemoteControlStatus(const RemoteStatusInputs& in, RemoteStatusCache* cache) {
  const PresentationRuntimeState& r = in.runtime;
  const PresentationRef& open = in.workflow.activePresentation;
  const std::optional<ManagedOutputScene> previewScene = remotePreviewSnapshotScene(r.previewContent);
  const QList<SongSlot>& slotList = in.slotList;
  const auto indexOf = [&](const std::optional<QString>& key, const std::optional<QString>& id) {
    return resolveSlotIndex(slotList, key ? key : id);
  };
  const qsizetype liveIndex = indexOf(r.liveSlotKey, r.liveSlideId);
  const qsizetype previewIndex = indexOf(r.previewSlotKey, r.previewSlideId);
  const qsizetype selectedIndex = indexOf(r.selectedSlotKey, r.selectedSlideId);

  RemoteControlStatus s;
  const QString title = open.title.trimmed();
  s.presentationTitle = title.isEmpty() ? QStringLiteral("No presentation loaded") : open.title;
  const QString subtitle = open.collectionLabel.trimmed();
  s.presentationSubtitle =
      subtitle.isEmpty() ? QStringLiteral("Open a presentation in the desktop app to control it remotely.") : open.collectionLabel;
  s.liveOnSelect = in.liveOnSelect;
  s.preview = summaryOf(r.previewContent, previewIndex, QStringLiteral("Preview"), slotList,
                        remoteSnapshotVersion(previewScene, r.previewContent), false);
  s.live = summaryOf(r.liveContent, liveIndex, QStringLiteral("Live"), slotList,
                     remoteSnapshotVersion(in.audienceScene, r.liveContent), true);
  s.mediaLayerActive = in.layers.media.has_value();
  s.selectedSlideId = r.selectedSlideId;
  s.previewSlideId = r.previewSlideId;
  s.liveSlideId = r.liveSlideId;
  const auto keyAt = [&](qsizetype i) { return i >= 0 ? std::optional<QString>(slotList[i].key()) : std::nullopt; };
  s.selectedKey = keyAt(selectedIndex);
  s.previewKey = keyAt(previewIndex);
  s.liveKey = keyAt(liveIndex);
  if (cache) cache->digests.turn();
  s.slides.reserve(slotList.size());
  for (const SongSlot& slot : slotList) {
    RemoteDeckSlideItem item = itemOf(slot, slotList.size(), cache);
    item.isPreview = slot.index == previewIndex;
    item.isLive = slot.index == liveIndex;
    item.isSelected = slot.index == selectedIndex;
    s.slides.append(item);
  }
  s.hostName = in.hostName;
  s.presentationKind = presentationKindName(open.kind);
  s.audienceScreen = remoteScreenLabel(in.audienceDisplay);
  s.stageScreen = remoteScreenLabel(in.stageDisplay);
  if (in.stageDisplay)
    s.stageSnapshotVersion = remoteSnapshotVersion(in.stageScene, std::nullopt) + in.stageScene.clockLabel + in.stageScene.timerLabel;
  s.onAirElapsedMs = in.onAirElapsedMs;
  s.playlist = playlistOf(in);
  if (isBlackOn(r, r.selectedOutputChannel))
    s.layers.append({QStringLiteral("black"), QStringLiteral("Black"), true, QStringLiteral("Screen is black")});
  for (const InspectorLayer& layer : inspectorLayers(in.layers, r, open)) {
    // Nothing fills the announcement layer, so it always reads as empty here.
    const bool active = layer.label.has_value() && layer.kind != InspectorLayerKind::announcements;
    s.layers.append({layerKindName(layer.kind), layerLabel(layer), active, active ? *layer.label : QString()});
  }
  return s;
}

Json RemoteSlideSummary::toJson() const {
  return Json{{"label", jsonText(label)},
              {"title", jsonText(title)},
              {"summary", jsonText(summary)},
              {"snapshotVersion", jsonText(snapshotVersion)},
              {"index", intOrNull(index ? std::optional<qint64>(*index) : std::nullopt)},
              {"count", intOrNull(count ? std::optional<qint64>(*count) : std::nullopt)},
              {"positionLabel", jsonText(positionLabel)},
              {"isLive", isLive},
              {"isAvailable", isAvailable}};
}

Json RemoteDeckSlideItem::toJson() const {
  return Json{{"id", jsonText(id)},
              {"key", jsonText(key)},
              {"title", jsonText(title)},
              {"text", jsonText(text)},
              {"groupColor", jsonText(groupColor)},
              {"positionLabel", jsonText(positionLabel)},
              {"snapshotVersion", jsonText(snapshotVersion)},
              {"isPreview", isPreview},
              {"isLive", isLive},
              {"isSelected", isSelected}};
}

Json RemotePlaylist::toJson() const {
  Json list = Json::array();
  for (const RemotePlaylistItem& item : items)
    list.push_back(Json{{"id", jsonText(item.id)}, {"title", jsonText(item.title)}, {"kind", jsonText(item.kind)}});
  return Json{{"name", jsonText(name)},
              {"activeIndex", intOrNull(activeIndex ? std::optional<qint64>(*activeIndex) : std::nullopt)},
              {"items", list}};
}

namespace {

// The document's members before the slide list and after it.
Json statusHead(const RemoteControlStatus& s) {
  return Json{{"presentationTitle", jsonText(s.presentationTitle)},
              {"presentationSubtitle", jsonText(s.presentationSubtitle)},
              {"primarySurface", jsonText(s.primarySurface)},
              {"liveOnSelect", s.liveOnSelect},
              {"preview", s.preview.toJson()},
              {"live", s.live.toJson()},
              {"announcementActive", s.announcementActive},
              {"mediaLayerActive", s.mediaLayerActive},
              {"selectedSlideId", textOrNull(s.selectedSlideId)},
              {"previewSlideId", textOrNull(s.previewSlideId)},
              {"liveSlideId", textOrNull(s.liveSlideId)},
              {"selectedKey", textOrNull(s.selectedKey)},
              {"previewKey", textOrNull(s.previewKey)},
              {"liveKey", textOrNull(s.liveKey)}};
}

Json statusTail(const RemoteControlStatus& s) {
  Json layerList = Json::array();
  for (const RemoteLayer& layer : s.layers)
    layerList.push_back(
        Json{{"kind", jsonText(layer.kind)}, {"label", jsonText(layer.label)}, {"active", layer.active}, {"text", jsonText(layer.text)}});
  return Json{{"hostName", jsonText(s.hostName)},
              {"presentationKind", jsonText(s.presentationKind)},
              {"audienceScreen", jsonText(s.audienceScreen)},
              {"stageScreen", jsonText(s.stageScreen)},
              {"stageSnapshotVersion", jsonText(s.stageSnapshotVersion)},
              {"onAirElapsedMs", intOrNull(s.onAirElapsedMs)},
              {"playlist", s.playlist ? s.playlist->toJson() : Json(nullptr)},
              {"layers", std::move(layerList)}};
}

QByteArray itemText(const RemoteDeckSlideItem& item) { return QByteArray::fromStdString(item.toJson().dump()); }

}  // namespace

Json RemoteControlStatus::toJson() const {
  Json json = statusHead(*this);
  Json slideList = Json::array();
  for (const RemoteDeckSlideItem& item : slides) slideList.push_back(item.toJson());
  json["slides"] = std::move(slideList);
  const Json tail = statusTail(*this);
  for (const auto& [key, value] : tail.items()) json[key] = value;
  return json;
}

void RemoteControlStatus::appendJsonText(QByteArray& out, RemoteStatusCache* cache) const {
  // The head's text without its closing brace, the list, the tail's text without its opening one.
  const std::string head = statusHead(*this).dump();
  const std::string tail = statusTail(*this).dump();
  if (cache) cache->itemTexts.turn();
  out.reserve(out.size() + qsizetype(head.size() + tail.size()) + slides.size() * 256);
  out.append(head.data(), qsizetype(head.size()) - 1);
  out += R"(,"slides":[)";
  for (qsizetype i = 0; i < slides.size(); ++i) {
    if (i > 0) out += ',';
    out += cache ? cache->itemTexts.get(slides[i].key, slides[i], itemText) : itemText(slides[i]);
  }
  out += "],";
  out.append(tail.data() + 1, qsizetype(tail.size()) - 1);
}

RemoteStatusTexts RemoteStatusWriter::write(const RemoteStatusInputs& inputs) {
  const std::lock_guard lock(mutex_);
  const RemoteControlStatus status = buildRemoteControlStatus(inputs, &cache_);
  RemoteStatusTexts texts;
  status.appendJsonText(texts.document, &cache_);
  static constexpr char kOk[] = R"({"ok":true,"status":)";
  texts.afterAction.reserve(qsizetype(sizeof kOk) + texts.document.size());
  texts.afterAction.append(kOk).append(texts.document).append('}');
  return texts;
}

}  // namespace tivro
