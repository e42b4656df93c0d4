#pragma once
// The status document phones draw: what is open, previewed and live, the slotList of the open
// presentation, the playlist, the audience layers, the screens, time on air and the version
// texts that tell the page when a picture changed. Built for every request; the slides' picture
// versions are kept between documents.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <memory>
#include <mutex>
#include <optional>

#include "features/content/models/content_models.h"
#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/presentation_runtime/models/presentation_runtime_state.h"
#include "features/service_workflow/models/service_workflow_state.h"
#include "features/songs/models/song_slots.h"
#include "shared/settings/output_display.h"

namespace tivro {

struct RemoteSlideSummary {
  QString label{};
  QString title{};
  QString summary{};
  QString snapshotVersion{};
  std::optional<qsizetype> index{};
  std::optional<qsizetype> count{};
  QString positionLabel{};
  bool isLive = false;
  bool isAvailable = false;
  bool operator==(const RemoteSlideSummary&) const = default;
  nlohmann::ordered_json toJson() const;
};

struct RemoteDeckSlideItem {
  QString id{};
  QString key{};
  QString title{};
  QString text{};
  QString groupColor{};
  QString positionLabel{};
  QString snapshotVersion{};
  bool isPreview = false;
  bool isLive = false;
  bool isSelected = false;
  bool operator==(const RemoteDeckSlideItem&) const = default;
  nlohmann::ordered_json toJson() const;
};

struct RemotePlaylistItem {
  QString id{};
  QString title{};
  QString kind{};
  bool operator==(const RemotePlaylistItem&) const = default;
};

struct RemotePlaylist {
  QString name{};
  std::optional<qsizetype> activeIndex{};
  QList<RemotePlaylistItem> items{};
  bool operator==(const RemotePlaylist&) const = default;
  nlohmann::ordered_json toJson() const;
};

struct RemoteStatusCache;

struct RemoteLayer {
  QString kind{};
  QString label{};
  bool active = false;
  QString text{};
  bool operator==(const RemoteLayer&) const = default;
};

struct RemoteControlStatus {
  QString presentationTitle{};
  QString presentationSubtitle{};
  QString primarySurface = QStringLiteral("Slides");
  bool liveOnSelect = false;
  RemoteSlideSummary preview{};
  RemoteSlideSummary live{};
  bool announcementActive = false;
  bool mediaLayerActive = false;
  std::optional<QString> selectedSlideId{};
  std::optional<QString> previewSlideId{};
  std::optional<QString> liveSlideId{};
  std::optional<QString> selectedKey{};
  std::optional<QString> previewKey{};
  std::optional<QString> liveKey{};
  QList<RemoteDeckSlideItem> slides{};
  QString hostName{};
  QString presentationKind{};
  QString audienceScreen{};
  QString stageScreen{};
  QString stageSnapshotVersion{};
  std::optional<qint64> onAirElapsedMs{};
  std::optional<RemotePlaylist> playlist{};
  QList<RemoteLayer> layers{};
  bool operator==(const RemoteControlStatus&) const = default;
  nlohmann::ordered_json toJson() const;
  // Appends toJson().dump() to `out`, with the slide list items' texts kept in `cache` when given.
  void appendJsonText(QByteArray& out, RemoteStatusCache* cache = nullptr) const;
};

// Everything the document is made from, read at one moment.
struct RemoteStatusInputs {
  ServiceWorkflowState workflow{};
  PresentationRuntimeState runtime{};
  bool liveOnSelect = false;
  AudienceLayerState layers{};
  std::optional<ManagedOutputScene> audienceScene{};
  ManagedOutputScene stageScene{};
  std::optional<OutputDisplayInfo> audienceDisplay{};
  std::optional<OutputDisplayInfo> stageDisplay{};
  QList<SongSlot> slotList{};
  // The focused playlist's entries; none when it is no playlist or the lookup timed out.
  std::optional<QList<ContentPlaylistEntryRecord>> playlistEntries{};
  QString hostName{};
  std::optional<qint64> onAirElapsedMs{};
};

// Values kept from one status document to the next by key, each beside what it was made from:
// a value is made again only when that changed. Holds what the last document used.
template <class From, class Value>
class RemoteKeptValues {
 public:
  template <class Make>
  Value get(const QString& key, const From& from, Make make) {
    if (const auto it = current_.constFind(key); it != current_.cend() && it->from == from) return it->value;
    const auto kept = previous_.constFind(key);
    Value value = kept != previous_.cend() && kept->from == from ? kept->value : make(from);
    current_.insert(key, {from, value});
    return value;
  }
  // Starts a document: what the last one did not use is let go after it.
  void turn() {
    previous_ = std::move(current_);
    current_.clear();
  }

 private:
  struct Entry {
    From from;
    Value value;
  };
  QHash<QString, Entry> current_;
  QHash<QString, Entry> previous_;
};

// What the status documents of one host keep between them: each slide's drawing digest (by slide
// id) and each slide list item's JSON text (by slot key). Comparing a slide or an item with the
// one kept is far cheaper than serialising and hashing it again.
struct RemoteStatusCache {
  RemoteKeptValues<Slide, QString> digests;
  RemoteKeptValues<RemoteDeckSlideItem, QByteArray> itemTexts;
};

// One document's texts: alone, as GET /api/status answers it, and as it follows an action.
struct RemoteStatusTexts {
  QByteArray document;
  QByteArray afterAction;  // {"ok":true,"status":…}
};

// Makes a document's texts from what was read at one moment, keeping what the next document can
// use again. Thread: any; one document is made at a time.
class RemoteStatusWriter {
 public:
  RemoteStatusTexts write(const RemoteStatusInputs& inputs);

 private:
  std::mutex mutex_;
  RemoteStatusCache cache_;
};

// `cache` keeps slides' picture versions between documents; without it each is made afresh.
RemoteControlStatus buildRemoteControlStatus(const RemoteStatusInputs& inputs, RemoteStatusCache* cache = nullptr);

// The audience scene a staged frame makes on its own, for the preview picture.
std::optional<ManagedOutputScene> remotePreviewSnapshotScene(const std::optional<PresentationFrame>& frame);
// The version text of a picture: the activation token, else the shown texts; empty for nothing.
QString remoteSnapshotVersion(const std::optional<ManagedOutputScene>& scene, const std::optional<PresentationFrame>& frame);
// "#rrggbb" of an ARGB value, alpha dropped.
QString remoteHexColor(quint32 argb);
// "Name · 1920 x 1080", or the name alone; empty for no display.
QString remoteScreenLabel(const std::optional<OutputDisplayInfo>& display);
QString presentationKindName(PresentationKind kind);

}  // namespace tivro
