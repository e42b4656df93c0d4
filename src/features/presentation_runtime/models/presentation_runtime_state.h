#pragma once
#include <QString>
#include <map>
#include <optional>

#include "features/presentation_runtime/models/presentation_frame.h"
#include "shared/settings/presentation_transition.h"

namespace tivro {

enum class PresentationOutputChannel { audience, stage };

// What a channel showed before its first blackout; the live ids only for the audience.
struct BlackoutStash {
  std::optional<PresentationFrame> previousFrame{};
  std::optional<QString> liveSlideId{};
  std::optional<QString> liveSlotKey{};

  bool operator==(const BlackoutStash&) const = default;
};

// Where an audience live change came from.
inline const QString kTransitionSourceServiceTransport = QStringLiteral("service_transport");
inline const QString kTransitionSourceToggleBlack = QStringLiteral("toggle_black");
inline const QString kTransitionSourceOutputWindowActivate =
    QStringLiteral("output_window_activate");

struct PendingTransitionMetadata {
  PresentationTransition transition{};
  QString source{};

  bool operator==(const PendingTransitionMetadata&) const = default;

  QString transitionKey() const { return transition.storageKey(); }
};

// A given value replaces a field, its clear flag removes it (and wins); neither keeps it.
struct PresentationRuntimeStateChanges {
  std::optional<QString> selectedSlideId{};
  std::optional<QString> previewSlideId{};
  std::optional<QString> liveSlideId{};
  std::optional<QString> selectedSlotKey{};
  std::optional<QString> previewSlotKey{};
  std::optional<QString> liveSlotKey{};
  std::optional<PresentationFrame> previewContent{};
  std::optional<PresentationFrame> liveContent{};
  std::optional<PendingTransitionMetadata> pendingTransition{};
  std::optional<PresentationOutputChannel> selectedOutputChannel{};
  std::optional<std::map<PresentationOutputChannel, PresentationFrame>> activeOutputSceneByChannel{};
  std::optional<std::map<PresentationOutputChannel, BlackoutStash>> blackoutByChannel{};
  bool clearSelectedSlideId = false;
  bool clearPreviewSlideId = false;
  bool clearLiveSlideId = false;
  bool clearSelectedSlotKey = false;
  bool clearPreviewSlotKey = false;
  bool clearLiveSlotKey = false;
  bool clearPreviewContent = false;
  bool clearLiveContent = false;
  bool clearPendingTransition = false;
};

// Selection and preview belong to no channel; the live fields describe the audience channel;
// the stage channel is only its entries in the two maps.
struct PresentationRuntimeState {
  std::optional<QString> selectedSlideId{};
  std::optional<QString> previewSlideId{};
  std::optional<QString> liveSlideId{};
  std::optional<QString> selectedSlotKey{};
  std::optional<QString> previewSlotKey{};
  std::optional<QString> liveSlotKey{};
  std::optional<PresentationFrame> previewContent{};
  std::optional<PresentationFrame> liveContent{};
  std::optional<PendingTransitionMetadata> pendingTransition{};
  PresentationOutputChannel selectedOutputChannel = PresentationOutputChannel::audience;
  // What each channel shows; no entry: nothing.
  std::map<PresentationOutputChannel, PresentationFrame> activeOutputSceneByChannel{};
  std::map<PresentationOutputChannel, BlackoutStash> blackoutByChannel{};

  bool operator==(const PresentationRuntimeState&) const = default;

  PresentationRuntimeState copyWith(PresentationRuntimeStateChanges changes) const;

  const PresentationFrame* activeAudienceFrame() const;
  bool isBlackedOut(PresentationOutputChannel channel) const {
    return blackoutByChannel.contains(channel);
  }
};

// Blacked out, or showing a black frame (its slide id starts with "black_").
bool isBlackOn(const PresentationRuntimeState& state, PresentationOutputChannel channel);

}  // namespace tivro
