#pragma once
// The stage (confidence) scene: current and next slide of the audience's live cue, position,
// clock, countdown and message.
#include <QList>
#include <QString>
#include <optional>

#include "features/output_management/models/managed_output_scene.h"
#include "features/presentation_runtime/models/presentation_runtime_state.h"
#include "features/slides/models/slide.h"
#include "features/songs/models/song_slots.h"

namespace tivro {

// The open presentation, as the stage scene reads it.
struct StageScenePresentation {
  QString id{};
  QString deckId{};
  QString title{};
};

struct StageSceneInputs {
  QString clockLabel{};
  std::optional<SlideDeck> deck{};  // the open deck's latest value
  StageLook baseLook{};
  QString messageText{};
  RuntimeMessageVariant messageVariant = RuntimeMessageVariant::info;
  bool messageVisible = false;
  PresentationRuntimeState runtime{};
  StageDisplaySettings settings{};
  std::optional<QList<SongSlot>> slotList{};  // none: one slot per slide
  std::optional<Song> song{};
  QString timerLabel{};
  StageScenePresentation presentation{};
};

ManagedOutputScene deriveStageOutputScene(const StageSceneInputs& inputs);

// Names and colours of the live slot and the one after it (section first, then slide group).
StageLook stageLookForSlides(const StageLook& look, const QList<SongSlot>& slotList,
                             const std::optional<QString>& key);

// The colour a slide group is shown in.
qint64 slideGroupColor(SlideGroup group);

// The look every stage scene starts from: clock, countdown end and message times.
StageLook stageBaseLook(const ProductionRuntimeState& production, bool booth);

}  // namespace tivro
