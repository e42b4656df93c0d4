// The status document phones draw, built from the show's state at one moment.
#include <gtest/gtest.h>

#include <functional>

#include "features/remote_control/services/remote_control_status.h"

namespace tivro {
namespace {

// The name is the id in capitals, so s3 is named S3. Empty text gives a slide with no elements at
// all, not one with an empty element.
Slide statusSlideOf(const QString& id, qint64 order, const QString& text, std::optional<SlideGroup> group = std::nullopt) {
  Slide slide;
  slide.id = id;
  slide.order = order;
  slide.name = id.toUpper();
  slide.group = group;
  if (!text.isEmpty()) {
    TextSlideElement element;
    element.id = id + QStringLiteral("-text");
    element.text = text;
    slide.elements = {element};
  }
  return slide;
}

// Sets only the fields the tests compare. With no token given, the activation token stays empty.
PresentationFrame frameOf(const QString& slideId, const QString& title, const QString& body, const QString& token = {}) {
  PresentationFrame frame;
  frame.slideId = slideId;
  frame.title = title;
  frame.body = body;
  frame.activationToken = token;
  return frame;
}

// Verse s1 s2 (a section coloured with alpha 0x80), chorus s3 sung twice, s4 in group music.
RemoteStatusInputs songInputs() {
  // The arrangement plays the chorus twice, so three slides become four slots: s1, s2, s3 and
  // s3~1. Many tests below count on that order, and on s2 having no text. Both runtime and layers
  // are left at their defaults, so nothing is live or in preview until a test sets it.
  Song song;
  song.sections = {{.id = "v1", .name = "Verse 1", .color = 0x80123456, .slideIds = {"s1", "s2"}},
                   {.id = "c", .name = "Chorus", .color = 0xFFB4009E, .slideIds = {"s3"}}};
  song.arrangements = {{.id = "live", .name = "Live", .sectionIds = {"v1", "c", "c"}}};
  song.defaultArrangementId = QStringLiteral("live");
  RemoteStatusInputs in;
  in.slotList = buildSongSlots({statusSlideOf("s1", 0, "One"), statusSlideOf("s2", 1, ""), statusSlideOf("s3", 2, "Chorus")},
                            SongSlotOptions{.song = song});
  in.workflow.activePresentation = {.id = "p1", .deckId = "d1", .title = "Amazing", .collectionLabel = "Sunday",
                                    .kind = PresentationKind::song};
  in.hostName = QStringLiteral("Booth");
  return in;
}

// Preview and live sit on the same slide but on different occurrences. Only the slot key tells
// them apart, so marking items by slide id alone would light up both choruses.
TEST(RemoteStatus, ARepeatedChorusHasOneItemPerOccurrence) {
  RemoteStatusInputs in = songInputs();
  in.runtime.previewSlideId = QStringLiteral("s3");
  in.runtime.previewSlotKey = QStringLiteral("s3~1");
  in.runtime.previewContent = frameOf("s3", "S3", "Chorus");
  in.runtime.liveSlideId = QStringLiteral("s3");  // no slot key: the first occurrence
  in.runtime.liveContent = frameOf("s3", "S3", "Chorus", "tok-1");
  const RemoteControlStatus s = buildRemoteControlStatus(in);
  QStringList keys;
  for (const RemoteDeckSlideItem& item : s.slides) keys << item.key;
  EXPECT_EQ(keys, (QStringList{"s1", "s2", "s3", "s3~1"}));
  EXPECT_EQ(s.previewKey, QStringLiteral("s3~1"));
  EXPECT_EQ(s.liveKey, QStringLiteral("s3"));
  // One entry per slot, in slot order: the preview is on the fourth and the live slide on the
  // third.
  const bool preview[] = {false, false, false, true}, live[] = {false, false, true, false};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.slides[i].isPreview, preview[i]) << i;
    EXPECT_EQ(s.slides[i].isLive, live[i]) << i;
    EXPECT_EQ(s.slides[i].positionLabel, QStringLiteral("%1/4").arg(i + 1));
  }
  EXPECT_EQ(s.preview.positionLabel, QStringLiteral("4/4"));
  // The index counts from zero while the label counts from one, so index 2 goes with "3/4".
  EXPECT_EQ(s.live.index, 2);
  EXPECT_EQ(s.live.snapshotVersion, QStringLiteral("tok-1"));  // no audience scene: the frame's token
  EXPECT_EQ(s.presentationKind, QStringLiteral("song"));
  EXPECT_EQ(s.presentationSubtitle, QStringLiteral("Sunday"));
}

TEST(RemoteStatus, ASlidesPictureVersionIsShortAndFollowsItsDrawing) {
  RemoteStatusInputs in;
  // The second slide differs from the first only in its very last character, so a version made
  // from a shortened text would fail here. The version must stay at 40 characters even for a text
  // of 20,000.
  const QString longText(20000, u'x');
  in.slotList = buildSongSlots({statusSlideOf("a", 0, longText), statusSlideOf("b", 1, longText + u'y'),
                                statusSlideOf("c", 2, longText)});
  const RemoteControlStatus s = buildRemoteControlStatus(in);
  ASSERT_EQ(s.slides.size(), 3);
  for (const RemoteDeckSlideItem& item : s.slides) EXPECT_EQ(item.snapshotVersion.size(), 40) << item.key.toStdString();
  EXPECT_NE(s.slides[0].snapshotVersion, s.slides[1].snapshotVersion);
  EXPECT_NE(s.slides[0].snapshotVersion, s.slides[2].snapshotVersion);  // same text, another slide
  // Built twice from equal inputs, the version must be the same, or it would signal a new picture
  // when nothing had changed.
  EXPECT_EQ(buildRemoteControlStatus(in).slides[1].snapshotVersion, s.slides[1].snapshotVersion);
}

// A host keeps picture versions and item texts from one document to the next: each document must
// read exactly as one built afresh, whatever changed in between.
TEST(RemoteStatus, WhatAHostKeepsBetweenDocumentsFollowsEveryChange) {
  // One cache lives through all the steps, so anything it keeps too long shows up as a difference
  // from the document built without it.
  RemoteStatusCache cache;
  RemoteStatusInputs in = songInputs();
  // The element id stays "s1-text", so an edit changes the text and nothing else about the
  // element.
  const auto textOf = [](const QString& text) {
    TextSlideElement element;
    element.id = QStringLiteral("s1-text");
    element.text = text;
    return SlideElement(element);
  };
  // The steps add up, as each one changes the inputs left by the one before. When step 4 removes
  // the last slot, for instance, the preview key set in step 1 still names it. Steps 5 and 6 empty
  // the list and then bring the first one back.
  const std::function<void(RemoteStatusInputs&)> steps[] = {
      [](RemoteStatusInputs&) {},
      [](RemoteStatusInputs& i) { i.runtime.previewSlotKey = QStringLiteral("s3~1"); },
      // An edit that keeps the slide's stamp still changes its picture version.
      [&](RemoteStatusInputs& i) { i.slotList[0].slide.elements = {textOf(QStringLiteral("One, edited"))}; },
      [&](RemoteStatusInputs& i) { i.slotList[0].slide.elements = {textOf(QStringLiteral("\"quoted\"\n\u00e9 <b>"))}; },
      [](RemoteStatusInputs& i) { i.slotList.removeLast(); },
      [](RemoteStatusInputs& i) { i.slotList.clear(); },
      [](RemoteStatusInputs& i) { i.slotList = songInputs().slotList; },
  };
  QString firstVersion;
  for (size_t step = 0; step < std::size(steps); ++step) {
    SCOPED_TRACE(step);
    steps[step](in);
    const RemoteControlStatus kept = buildRemoteControlStatus(in, &cache);
    const RemoteControlStatus fresh = buildRemoteControlStatus(in);
    EXPECT_EQ(kept, fresh);
    // The dumped JSON is the reference for the directly written text, which must match it byte for
    // byte. Step 3 puts quotes, a line break, a non-ASCII letter and markup through the escaping.
    const QByteArray expected = QByteArray::fromStdString(fresh.toJson().dump());
    // Text already in the buffer shows that the writer appends and does not overwrite.
    QByteArray text = "before";
    kept.appendJsonText(text, &cache);
    EXPECT_EQ(text, "before" + expected);
    text.clear();
    fresh.appendJsonText(text);
    EXPECT_EQ(text, expected);
    if (step == 0) firstVersion = kept.slides[0].snapshotVersion;
    if (step == 2) {
      EXPECT_NE(kept.slides[0].snapshotVersion, firstVersion);
    }
    // With the first slides back, the first version must come back too: it follows from the
    // content and is not a counter of changes.
    if (step == 6) {
      EXPECT_EQ(kept.slides[0].snapshotVersion, firstVersion);
    }
  }
}

TEST(RemoteStatus, ColoursComeFromTheSectionElseTheGroup) {
  RemoteStatusInputs in = songInputs();
  // The section colour is 0x80123456; its alpha byte 0x80 is dropped and the remaining 123456 is
  // printed in lower case.
  EXPECT_EQ(buildRemoteControlStatus(in).slides[0].groupColor, QStringLiteral("#123456"));
  // Item 3 is the second chorus, which takes its section's colour just like the first.
  EXPECT_EQ(buildRemoteControlStatus(in).slides[3].groupColor, QStringLiteral("#b4009e"));
  // Without a song: one slot per slide, coloured by group.
  in.slotList = buildSongSlots({statusSlideOf("a", 0, "x", SlideGroup::music), statusSlideOf("b", 1, "y", SlideGroup::utility),
                             statusSlideOf("c", 2, "z")});
  const RemoteControlStatus s = buildRemoteControlStatus(in);
  EXPECT_EQ(s.slides[0].groupColor, QStringLiteral("#2db9d4"));
  EXPECT_EQ(s.slides[1].groupColor, QStringLiteral("#8792a0"));
  // With neither section nor group the colour is an empty string.
  EXPECT_EQ(s.slides[2].groupColor, QString());
}

TEST(RemoteStatus, NothingLiveAndALiveSlideFromElsewhere) {
  RemoteStatusInputs in = songInputs();
  // Nothing is set in the runtime yet, so the titles are fixed placeholder texts and the picture
  // version is empty.
  RemoteControlStatus s = buildRemoteControlStatus(in);
  EXPECT_EQ(s.live.title, QStringLiteral("No live output"));
  EXPECT_EQ(s.preview.title, QStringLiteral("No preview"));
  EXPECT_FALSE(s.live.isAvailable);
  EXPECT_EQ(s.live.snapshotVersion, QString());
  EXPECT_EQ(s.onAirElapsedMs, std::nullopt);
  EXPECT_FALSE(s.announcementActive);

  // No slot has this id. The slide still counts as available and shows its own title and body, but
  // it has no index or position and no item is marked live.
  in.runtime.liveSlideId = QStringLiteral("other");
  in.runtime.liveContent = frameOf("other", "Welcome", "Good morning");
  // 3,723,000 ms is 1 h 2 min 3 s; the document passes the number on as milliseconds.
  in.onAirElapsedMs = 3723000;
  s = buildRemoteControlStatus(in);
  EXPECT_TRUE(s.live.isAvailable);
  EXPECT_EQ(s.live.title, QStringLiteral("Welcome"));
  EXPECT_EQ(s.live.summary, QStringLiteral("Good morning"));
  EXPECT_EQ(s.live.index, std::nullopt);
  EXPECT_EQ(s.live.positionLabel, QString());
  // With no scene and no token to use, the version is made from the frame's own id, title and
  // body. It ends in a bar because the last part is empty.
  EXPECT_EQ(s.live.snapshotVersion, QStringLiteral("other|Welcome|Good morning|"));
  for (const RemoteDeckSlideItem& item : s.slides) EXPECT_FALSE(item.isLive);
  EXPECT_EQ(s.toJson()["onAirElapsedMs"], 3723000);
}

// The same missing text is treated in two ways: the list item stays empty, while the live summary
// says so in words.
TEST(RemoteStatus, ASlideWithoutTextHasAnEmptyItemButATextlessSummary) {
  RemoteStatusInputs in = songInputs();
  in.runtime.liveSlideId = QStringLiteral("s2");
  in.runtime.liveContent = frameOf("s2", "S2", "");
  const RemoteControlStatus s = buildRemoteControlStatus(in);
  EXPECT_EQ(s.slides[1].text, QString());
  EXPECT_EQ(s.live.summary, QStringLiteral("(No text content)"));
}

TEST(RemoteStatus, LayersPutABlackoutFirst) {
  RemoteStatusInputs in = songInputs();
  // The presence of an entry for the channel is what makes the screen black; a default stash is
  // enough.
  in.runtime.blackoutByChannel[PresentationOutputChannel::audience] = BlackoutStash{};
  AudienceMessageLayerContent message;
  message.text = QStringLiteral("<b>Cars</b> in lot B");
  in.layers.message = message;
  const RemoteControlStatus s = buildRemoteControlStatus(in);
  ASSERT_EQ(s.layers.size(), 6);
  EXPECT_EQ(s.layers[0], (RemoteLayer{"black", "Black", true, "Screen is black"}));
  QStringList kinds;
  for (const RemoteLayer& l : s.layers) kinds << l.kind;
  EXPECT_EQ(kinds, (QStringList{"black", "messages", "props", "announcements", "slide", "media"}));
  EXPECT_TRUE(s.layers[1].active);
  // The message keeps its tags as typed. The document does not escape them, so the page has to
  // draw them as text.
  EXPECT_EQ(s.layers[1].text, QStringLiteral("<b>Cars</b> in lot B"));
  EXPECT_FALSE(s.layers[3].active);

  // Only the selected channel's blackout counts.
  in.runtime.selectedOutputChannel = PresentationOutputChannel::stage;
  EXPECT_EQ(buildRemoteControlStatus(in).layers[0].kind, QStringLiteral("messages"));
}

TEST(RemoteStatus, ScreensAndTheStagePictureVersion) {
  RemoteStatusInputs in = songInputs();
  in.audienceDisplay = OutputDisplayInfo{.displayId = "a", .screenName = "HDMI-1", .resolutionLabel = "1920 x 1080"};
  // The stage scene is filled in before a stage display exists, to show that the version depends
  // on the display as well.
  in.stageScene.activationToken = QStringLiteral("st");
  in.stageScene.clockLabel = QStringLiteral("10:15");
  in.stageScene.timerLabel = QStringLiteral("04:00");
  RemoteControlStatus s = buildRemoteControlStatus(in);
  EXPECT_EQ(s.audienceScreen, QStringLiteral("HDMI-1 · 1920 x 1080"));
  EXPECT_EQ(s.stageScreen, QString());
  EXPECT_EQ(s.stageSnapshotVersion, QString());  // no stage display assigned
  // A blank resolution is left out together with its separator, so the label is the bare screen
  // name.
  in.stageDisplay = OutputDisplayInfo{.displayId = "b", .screenName = "DP-2", .resolutionLabel = " "};
  s = buildRemoteControlStatus(in);
  EXPECT_EQ(s.stageScreen, QStringLiteral("DP-2"));
  // Token, clock and timer are joined without separators: "st", "10:15" and "04:00". A tick of
  // either label therefore gives a new version.
  EXPECT_EQ(s.stageSnapshotVersion, QStringLiteral("st10:1504:00"));
}

TEST(RemoteStatus, JsonKeepsItsKeysInOrderAndNullsAbsentValues) {
  // The ordered type keeps keys as they were inserted; plain nlohmann::json would sort them and
  // the comparison below would fail.
  const nlohmann::ordered_json json = buildRemoteControlStatus(RemoteStatusInputs{}).toJson();
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> expected = {
      "presentationTitle", "presentationSubtitle", "primarySurface", "liveOnSelect", "preview", "live",
      "announcementActive", "mediaLayerActive", "selectedSlideId", "previewSlideId", "liveSlideId", "selectedKey",
      "previewKey", "liveKey", "slides", "hostName", "presentationKind", "audienceScreen", "stageScreen",
      "stageSnapshotVersion", "onAirElapsedMs", "playlist", "layers"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(json["presentationTitle"], "No presentation loaded");
  EXPECT_EQ(json["presentationSubtitle"], "Open a presentation in the desktop app to control it remotely.");
  EXPECT_EQ(json["presentationKind"], "none");
  // Absent values are written as null and their keys stay, so the key list is the same even for
  // empty inputs.
  EXPECT_TRUE(json["liveKey"].is_null());
  EXPECT_TRUE(json["playlist"].is_null());
  EXPECT_TRUE(json["live"]["index"].is_null());
  EXPECT_EQ(json["live"]["label"], "Live");
}

}  // namespace
}  // namespace tivro
