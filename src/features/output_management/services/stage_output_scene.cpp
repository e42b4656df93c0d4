/*
 * Builds the stage screen's scene from one set of inputs and keeps nothing between calls. The
 * fields common to every outcome are filled first, then one of three paths is taken: the live
 * frame's own slide when the audience sees something outside the open deck, a "Nothing live" text
 * when there is no live slide to look up, or a search through the deck's slots. The slot search
 * also gives the look its names, colours and position.
 */
#include "features/output_management/services/stage_output_scene.h"

#include <algorithm>

#include "features/output_management/services/output_clock_labels.h"
#include "features/presentation_runtime/services/slide_projection.h"

namespace tivro {
namespace {

struct SlotLabel {
  QString name{};
  std::optional<qint64> color{};
};

// A section settles both name and colour. The slide's group is asked only when there is no
// section, and a slide without a group leaves the colour empty.
SlotLabel labelOf(const SongSlot& slot) {
  if (slot.section) return {slot.section->name, slot.section->color};
  SlotLabel label{slot.slide.name};
  if (slot.slide.group) label.color = slideGroupColor(*slot.slide.group);
  return label;
}

// Empty when no audience frame is active, which the callers take as the cue to look for a token
// elsewhere.
QString audienceSceneToken(const PresentationRuntimeState& runtime) {
  const PresentationFrame* live = runtime.activeAudienceFrame();
  return live ? live->activationToken : QString();
}

void applyStageFields(ManagedOutputScene& scene, const StageSceneInputs& in) {
  scene.role = ManagedOutputRole::stage;
  scene.kind = ManagedOutputSceneKind::stageConfidence;
  scene.clockLabel = in.clockLabel;
  scene.timerLabel = in.timerLabel;
  scene.overlayMessage = in.messageText;
  scene.overlayVariant = in.messageVariant;
  scene.overlayVisible = in.messageVisible;
  applyStageSettings(scene, in.settings);
}

}  // namespace

// With 0xFF in the top byte these values are larger than a signed 32-bit int can hold, hence the
// qint64. The utility group leaves the switch and gets the grey at the end, as would a value
// outside the listed groups.
qint64 slideGroupColor(SlideGroup group) {
  switch (group) {
    case SlideGroup::preShow: return 0xFF6C8CE8;
    case SlideGroup::music: return 0xFF2DB9D4;
    case SlideGroup::message: return 0xFFE1A93B;
    case SlideGroup::response: return 0xFF0891B2;
    case SlideGroup::media: return 0xFFB07BE8;
    case SlideGroup::utility: break;
  }
  return 0xFF8792A0;
}

StageLook stageLookForSlides(const StageLook& look, const QList<SongSlot>& slotList,
                             const std::optional<QString>& key) {
  const qsizetype index = resolveSlotIndex(slotList, key);
  // An unknown key leaves position 0 beside the real count, for example 0 of 12. Found slots count
  // from 1, so 0 can't be mistaken for the first slide. Both names stay as the given look has
  // them.
  if (index < 0) {
    return look.copyWith({.clearCurrentColor = true,
                          .clearNextColor = true,
                          .slideCount = slotList.size(),
                          .slideIndex = 0,
                          .slideNotes = QString()});
  }
  const SongSlot& slot = slotList[index];
  const SlotLabel current = labelOf(slot);
  // The last slot has no successor: with 5 slots and index 4 the position is 5 of 5, the next name
  // is empty and the next colour is cleared.
  const SlotLabel next = index + 1 < slotList.size() ? labelOf(slotList[index + 1]) : SlotLabel{};
  // Each clear flag is set exactly when its colour is missing, so a colour from the incoming look
  // doesn't outlive the slot it belonged to.
  return look.copyWith({.clearCurrentColor = !current.color,
                        .clearNextColor = !next.color,
                        .currentName = current.name,
                        .nextName = next.name,
                        .slideCount = slotList.size(),
                        .slideIndex = index + 1,
                        .currentColor = current.color,
                        .nextColor = next.color,
                        .slideNotes = slot.slide.notes ? slot.slide.notes->trimmed() : QString()});
}

StageLook stageBaseLook(const ProductionRuntimeState& production, bool booth) {
  StageLook look;
  look.clockLabel = formatStageClock(production.nowMs);
  look.timerName = QStringLiteral("Service");
  look.timerEndsLabel = stageTimerEndsLabel(production.timer);
  // A hidden message, or one without a time, leaves the label at the look's default.
  if (production.message.visible && production.message.shownAtMs) {
    look.messageSentLabel = formatStageClock(*production.message.shownAtMs);
  }
  look.booth = booth;
  return look;
}

ManagedOutputScene deriveStageOutputScene(const StageSceneInputs& in) {
  ManagedOutputScene scene;
  // Comes before the branches, so the early returns below also carry the clock, timer, message and
  // settings.
  applyStageFields(scene, in);
  const std::optional<QString>& liveSlideId = in.runtime.liveSlideId;
  scene.title = in.presentation.title.trimmed().isEmpty() ? QStringLiteral("Stage display") : in.presentation.title;
  scene.presentationId = in.presentation.id;
  scene.deckId = in.presentation.deckId;

  // What the audience shows, when it is not a slide of the open deck (another presentation went
  // live, or the deck is not read yet): the live frame carries the slide and those after it.
  const std::optional<PresentationFrame>& liveFrame = in.runtime.liveContent;
  // The frame counts only if it holds the very slide that is named live; a frame left from another
  // slide is passed over.
  const bool frameIsLive = liveSlideId && liveFrame && liveFrame->slide && liveFrame->slideId == *liveSlideId;
  // A live frame that names another deck rules the open one out: with deck A open and a frame from
  // deck B the scene is built from the frame. Without a matching frame, or when the frame names no
  // deck, the open deck is taken to hold the slide.
  const bool deckHoldsLive = in.deck && (!frameIsLive || !liveFrame->deckId || *liveFrame->deckId == in.deck->id);
  if (liveSlideId && !deckHoldsLive && frameIsLive) {
    const Slide& current = *liveFrame->slide;
    scene.body = slideBodySummary(current);
    scene.nextBody = liveFrame->preloadSlides.empty() || !liveFrame->preloadSlides.front()
                         ? QString()
                         : slideBodySummary(*liveFrame->preloadSlides.front());
    scene.statusLabel = !liveFrame->subtitle.trimmed().isEmpty() ? liveFrame->subtitle + QStringLiteral(" \u2022 ") + current.name
                                                     : current.name;
    scene.slideId = current.id;
    scene.slide = liveFrame->slide;
    scene.preloadSlides = liveFrame->preloadSlides;
    scene.activationToken = audienceSceneToken(in.runtime);
    if (scene.activationToken.isEmpty()) scene.activationToken = liveFrame->activationToken;
    // This path has no slots to take colours from, so both are cleared. Names and position stay as
    // the base look has them.
    scene.stageLook = in.baseLook.copyWith({.clearCurrentColor = true, .clearNextColor = true});
    return scene;
  }
  // Reached without a live slide, or with one that neither an open deck nor a matching frame can
  // supply. Past this return both in.deck and liveSlideId have a value, and the code below
  // dereferences them on that ground.
  if (!deckHoldsLive || !liveSlideId) {
    scene.body = QStringLiteral("Nothing live");
    scene.statusLabel = QStringLiteral("Waiting for audience live output");
    scene.activationToken = audienceSceneToken(in.runtime);
    scene.stageLook = in.baseLook.copyWith({.clearCurrentColor = true, .clearNextColor = true});
    return scene;
  }

  // The scene is derived again on every clock tick and cue move: the deck's slots are only read
  // (a write access would copy every slot of a long deck), and its slides are put in order only
  // when the slots given do not hold the live one.
  std::optional<QList<Slide>> ordered;
  // Orders the slides at most once per call and keeps the result for both users below.
  const auto orderedSlides = [&]() -> const QList<Slide>& {
    if (!ordered) ordered = buildOrderedSlides(*in.deck);
    return *ordered;
  };
  QList<SongSlot> slotList = in.slotList ? *in.slotList : buildSongSlots(orderedSlides());
  // The slot key goes first because it names a position in the list; the slide id stands in when
  // there is no key.
  const std::optional<QString> key = in.runtime.liveSlotKey ? in.runtime.liveSlotKey : liveSlideId;
  qsizetype index = resolveSlotIndex(slotList, key);
  // The given slots may lack the live slide although the deck has it. They are then rebuilt from
  // the deck and searched by slide id, not by the key that just failed. If the deck lacks the
  // slide too, the index stays negative and the scene says the slide is unavailable.
  if (index < 0) {
    const QList<Slide>& slides = orderedSlides();
    const bool inDeck = std::any_of(slides.begin(), slides.end(), [&](const Slide& s) { return s.id == *liveSlideId; });
    if (inDeck) {
      slotList = buildSongSlots(slides, {.song = in.song});
      index = resolveSlotIndex(slotList, liveSlideId);
    }
  }
  // Indexing through a const reference doesn't detach the shared list. The two pointers below
  // point into slotList, so it must not be changed after this.
  const QList<SongSlot>& cues = slotList;
  const Slide* current = index >= 0 ? &cues[index].slide : nullptr;
  const Slide* next = index >= 0 && index + 1 < cues.size() ? &cues[index + 1].slide : nullptr;

  scene.body = current ? slideBodySummary(*current) : QStringLiteral("Current slide unavailable");
  scene.nextBody = next ? slideBodySummary(*next) : QString();
  // Index 2 of 12 slots reads "3/12" before the name. The name is filled in last, so a "%1" inside
  // it stays plain text.
  scene.statusLabel = current ? QStringLiteral("%1/%2 \u2022 %3").arg(index + 1).arg(slotList.size()).arg(current->name)
                              : QStringLiteral("Live slide unavailable");
  if (current) {
    scene.slideId = current->id;
    scene.slide = shareSlide(*current);
  }
  if (next) scene.preloadSlides.push_back(shareSlide(*next));
  scene.activationToken = audienceSceneToken(in.runtime);
  // An active frame whose token is empty keeps it empty; the live content's token is used only
  // when no audience frame is active.
  if (scene.activationToken.isEmpty() && !in.runtime.activeAudienceFrame() && in.runtime.liveContent) {
    scene.activationToken = in.runtime.liveContent->activationToken;
  }
  scene.stageLook = stageLookForSlides(in.baseLook, slotList, key);
  return scene;
}

}  // namespace tivro
