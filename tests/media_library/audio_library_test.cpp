// The audio library and the audio section: the time texts, listing, adding and removing
// tracks, the commands' view of the channel, and the page and the section offscreen.
#include <algorithm>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include "features/library_sidebar/model/library_sidebar_model.h"
#include "features/media_library/state/audio_library.h"
#include "features/media_library/ui/za4_audio_library_page.h"
#include "features/media_library/ui/za4_audio_section.h"
#include "media_fixture.h"
#include "state/app_layout/app_layout_controller.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_slider.h"
#include "ui/za4/za4_theme.h"

using namespace tivro;
using namespace tivro::test;
using namespace std::chrono_literals;

namespace {

TEST(AudioTexts, TimeLeftClockTotalVolumeAndTheHeaderLabel) {
  // This is the real minus sign, U+2212, and not the ASCII hyphen that marks an unknown duration
  // below. The two don't compare equal.
  const QString minus(QChar(0x2212));
  // The time left rounds up to whole seconds: 3 s less 2.8 s leaves 0.2 s, shown as 0:01, so 0:00
  // appears when nothing is left. A position past the end counts as nothing left, and a zero or
  // negative duration gives a bare hyphen.
  const struct {
    std::chrono::microseconds position, duration;
    QString text;
  } left[] = {{2800ms, 3s, minus + "0:01"},      {0s, 75s, minus + "1:15"},    {0s, 3725s, minus + "1:02:05"},
              {3s, 3s, minus + "0:00"},          {5s, 3s, minus + "0:00"},     {0s, 0s, "-"},
              {1s, -1s, "-"},                    {74001ms, 75s, minus + "0:01"}};
  for (const auto& c : left) EXPECT_EQ(formatAudioTimeLeft(c.position, c.duration), c.text) << c.text.toStdString();
  // The elapsed clock drops the fraction instead: 59.9 s is still 0:59. Hours appear from 3600 s
  // on, and a negative position reads as 0:00.
  const std::pair<std::chrono::microseconds, const char*> clocks[] = {
      {59900ms, "0:59"}, {61s, "1:01"}, {3600s, "1:00:00"}, {-4s, "0:00"}, {0s, "0:00"}};
  for (const auto& [d, text] : clocks) EXPECT_EQ(formatAudioClock(d), QString::fromUtf8(text)) << text;
  EXPECT_EQ(formatAudioTotal(0s), "-");
  EXPECT_EQ(formatAudioTotal(61s), "1:01");
  // Percentages round to the nearest whole number: 0.125 is 12.5 and shows as 13%, while 0.004 is
  // 0.4 and shows as 0%.
  const std::pair<double, const char*> volumes[] = {{1.0, "100%"}, {0.0, "0%"}, {0.125, "13%"}, {0.8, "80%"}, {0.004, "0%"}};
  for (const auto& [v, text] : volumes) EXPECT_EQ(audioVolumeText(v), QString::fromUtf8(text)) << text;

  // 76 s less 1.5 s leaves 74.5 s, which the label gives as 74, where the time left text would
  // round up to 1:15. The flag chooses between "Show" for a closed section and "Hide" for an open
  // one.
  AudioPlaybackState playing{.mediaKey = "k", .title = "Walk-in", .playing = true, .position = 1500ms, .duration = 76s};
  EXPECT_EQ(audioSectionHeaderLabel(false, playing), "Show audio controls, Walk-in, 74 seconds left");
  EXPECT_EQ(audioSectionHeaderLabel(true, playing.copyWith({.duration = 0s})), "Hide audio controls, Walk-in");
  // A stopped track keeps its title in the state, yet the label treats it like an empty channel.
  EXPECT_EQ(audioSectionHeaderLabel(false, playing.copyWith({.stopped = true})), "Show audio controls, nothing playing");
  EXPECT_EQ(audioSectionHeaderLabel(true, AudioPlaybackState{}), "Hide audio controls, nothing playing");
  // 38 s of 76 s is one half. A position past the end is held at 1, and an unknown duration gives
  // 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(audioProgressFraction(playing.copyWith({.position = 38s})), 0.5);
  EXPECT_DOUBLE_EQ(audioProgressFraction(playing.copyWith({.position = 99s})), 1.0);
  EXPECT_DOUBLE_EQ(audioProgressFraction(AudioPlaybackState{.position = 5s}), 0.0);
}

TEST(AudioTexts, CopyWithKeepsAbsentFieldsAndOnlyClearErrorDropsTheError) {
  const AudioPlaybackState s{.mediaKey = "k", .title = "T", .error = "bad"};
  EXPECT_EQ(s.copyWith({}).error, "bad");
  EXPECT_EQ(s.copyWith({.error = "worse"}).error, "worse");
  // With both given, clearError wins over the new error. An absent error means "keep", so clearing
  // needs a flag of its own.
  EXPECT_EQ(s.copyWith({.error = "worse", .clearError = true}).error, std::nullopt);
  EXPECT_EQ(s.copyWith({.playing = true}).mediaKey, "k");
}

class AudioLibraryTest : public MediaWindowFixture {
 protected:
  // The file holds a few bytes of text, as nothing here decodes it. The preferred type is passed
  // so that the item is filed as audio.
  MediaItemRecord track(const QString& name) {
    return await(service().importFile(textFile(name, "ID3 not really"), {.preferredType = MediaItemType::audio}));
  }
  QList<MediaItemRecord> listed() {
    // The provider loads asynchronously and value() is null until then. If the wait runs out, the
    // empty list is returned and the caller's own check fails.
    waitUntil([&] { return container_->read(audioLibraryItemsProvider).value() != nullptr; });
    return container_->read(audioLibraryItemsProvider).valueOr({});
  }
  QStringList listedNames() {
    QStringList names;
    for (const MediaItemRecord& r : listed()) names << r.displayName;
    return names;
  }
  void refreshAfterImport() {
    // track() goes straight to the service, past the library actions. Raising the revision makes a
    // list that was already read load again.
    auto& revision = container_->read(mediaLibraryRevisionProvider.controller());
    revision.setState(revision.state() + 1);
  }
  AudioPlaybackController& channel() { return container_->read(audioPlaybackControllerProvider.controller()); }
  AudioPlaybackState playback() { return container_->read(audioPlaybackControllerProvider); }
  void play(const MediaItemRecord& r) { await(channel().playItem(r.filePath, r.mediaKey, r.displayName)); }
  template <class W>
  W* show(W* widget) {
    // The fixed size gives the widgets real geometry, which the mouse tests need, and the drained
    // events let the layout settle before the caller looks at it.
    widget->resize(600, 400);
    widget->show();
    drainEvents();
    return widget;
  }
};

TEST_F(AudioLibraryTest, TracksAreListedByNameApartFromPicturesAndCounted) {
  track("b-walk-in.mp3");
  track("A-bed.wav");
  track("c-outro.ogg");
  await(service().importFile(picture("still.png")));
  EXPECT_EQ(listedNames(), (QStringList{"A-bed.wav", "b-walk-in.mp3", "c-outro.ogg"}));
  ASSERT_TRUE(waitUntil([&] { return container_->read(za4LibraryCategoryCountsProvider).value(LibraryCategory::audio) == 3; }));
  // In plain character order "B" would come before "a". That "a" is first shows the order ignores
  // case.
  EXPECT_EQ(orderAudioTracks({{.displayName = "b"}, {.displayName = "B"}, {.displayName = "a"}}).first().displayName, "a");
}

// The bound is taken on the newest before the name order: the oldest track, first by name, is
// the one left out.
TEST_F(AudioLibraryTest, PastFiveHundredTracksOnlyTheNewestAreListedInNameOrder) {
  // This row is both the one expected to fall off the list and the template that the insert below
  // copies.
  const MediaItemRecord oldest = track("A-oldest.mp3");
  // Copies the row 500 times with i from 1 to 500. Times rise with i while names fall: i = 500 is
  // the newest and is called "track 001", i = 1 is "track 500". Together with the template there
  // are 501 tracks, one more than the list takes.
  await(db_->execute(QStringLiteral(
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                         "INSERT INTO media_items (media_key, workspace_id, media_type, file_path, display_name, "
                         "created_at, updated_at) "
                         "SELECT 'bulk-' || i, workspace_id, media_type, file_path || i, printf('track %03d', 501 - i), "
                         "updated_at + i, updated_at + i FROM n, (SELECT * FROM media_items WHERE media_key = ?)"),
                     {SqlValue(oldest.mediaKey)}, {QStringLiteral("media_items")}));
  // A picture must not use up a place. If the limit were taken before the type filter, it could
  // push out a track and the list would come up short.
  await(service().importFile(picture("newer still.png")));
  refreshAfterImport();
  ASSERT_TRUE(waitUntil([&] { return listed().size() == kAudioLibraryLimit; }));
  const QStringList names = listedNames();
  EXPECT_FALSE(names.contains("A-oldest.mp3"));
  EXPECT_EQ(names.first(), "track 001");
  EXPECT_EQ(names.last(), "track 500");
  // Plain string order is enough for this check, since the names share a prefix and their numbers
  // are padded to three digits.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST_F(AudioLibraryTest, AddAudioImportsThePickedFileAndTheListReloads) {
  // Reading the list first means it is already loaded and empty, so the last check shows a true
  // reload and not a first load.
  EXPECT_TRUE(listed().isEmpty());
  // With nothing picked the action returns no record and does not throw.
  EXPECT_EQ(await(container_->read(audioLibraryActionsProvider)->addAudio()), std::nullopt);  // cancelled
  *picks_ = {textFile("walk-in.mp3")};
  const std::optional<MediaItemRecord> added = await(container_->read(audioLibraryActionsProvider)->addAudio());
  ASSERT_TRUE(added);
  EXPECT_EQ(added->type, MediaItemType::audio);
  // No revision is raised by hand here: addAudio itself has to bring the list up to date.
  ASSERT_TRUE(waitUntil([&] { return listedNames() == QStringList{"walk-in.mp3"}; }));
}

TEST_F(AudioLibraryTest, RemovingTheLoadedTrackFadesItOutDeletesItAndEmptiesTheChannel) {
  const MediaItemRecord walkIn = track("walk-in.mp3");
  const MediaItemRecord bed = track("bed.mp3");
  play(walkIn);
  // Another track goes without touching playback.
  qsizetype from = audio_->calls.size();
  // Removing a track that is not loaded sends nothing to the engine, and the loaded one stays in
  // the channel.
  await(container_->read(audioLibraryActionsProvider)->removeAudio(bed));
  EXPECT_EQ(audio_->callsSince(from), QStringList{});
  EXPECT_EQ(playback().mediaKey, walkIn.mediaKey);
  EXPECT_FALSE(QFileInfo::exists(bed.filePath));

  from = audio_->calls.size();
  await(container_->read(audioLibraryActionsProvider)->removeAudio(walkIn));
  // The fade goes from 1 down in fifths. The volume is then put back to 1 ahead of the stop, so
  // the engine is not left silent for the next track.
  EXPECT_EQ(audio_->callsSince(from),
            (QStringList{"volume 0.8", "volume 0.6", "volume 0.4", "volume 0.2", "volume 0", "volume 1", "stop"}));
  EXPECT_FALSE(QFileInfo::exists(walkIn.filePath));
  EXPECT_EQ(rowCount(), 0);
  // Removal empties the channel, unlike a normal stop, which keeps the track so that it can be
  // started again. The item behind it no longer exists.
  EXPECT_FALSE(playback().isLoaded());
  ASSERT_TRUE(waitUntil([&] { return listed().isEmpty(); }));
}

TEST_F(AudioLibraryTest, PageShowsTheEmptyStateThenRowsThatPlayAndRemove) {
  auto* page = show(new Za4AudioLibraryPage(*container_, &window_));
  // The list arrives asynchronously, so the events are drained inside the condition until the page
  // has built its empty state.
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return page->findChild<Za4EmptyState*>() != nullptr; }));
  EXPECT_EQ(page->findChild<Za4EmptyState*>()->title(), "No audio imported yet");

  const MediaItemRecord walkIn = track("walk-in.mp3");
  const MediaItemRecord bed = track("bed.mp3");
  refreshAfterImport();
  // row() gives null until the page has rebuilt itself with that track, so both rows are awaited
  // before they are used.
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return page->row(walkIn.mediaKey) && page->row(bed.mediaKey); }));
  ASSERT_NE(page->findChild<QWidget*>("za4-audio-list"), nullptr);
  EXPECT_FALSE(page->rowMarkedPlaying(walkIn.mediaKey));

  auto* row = page->row(walkIn.mediaKey)->findChild<Za4TreeRow*>();
  ASSERT_NE(row, nullptr);
  QTest::mouseClick(row, Qt::LeftButton);
  // Two clicks in a row ask for the same track twice, and the row must still end up marked.
  QTest::mouseClick(row, Qt::LeftButton);  // a double tap
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return page->rowMarkedPlaying(walkIn.mediaKey); }));
  EXPECT_EQ(playback().title, "walk-in.mp3");

  // Remove through the menu and the destructive confirmation.
  page->showRowMenu(bed, page->mapToGlobal(QPoint(40, 40)));
  // The menu opens as a route on top of the window, which is why it is looked up there and not
  // among the children of the page.
  QWidget* menuRoute = topRoute();
  ASSERT_NE(menuRoute, nullptr);
  auto* menu = menuRoute->findChild<Za4Menu*>();
  ASSERT_NE(menu, nullptr);
  // One step down and Return choose the entry that leads to the confirmation. Nothing is deleted
  // until its button is pressed.
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Return);
  Za4Button* remove = nullptr;
  // The confirmation opens some time after the key press and in a route of its own, so the open
  // routes are searched again on each try until a button with this label exists.
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    for (QWidget* route : Za4Route::openRoutes(&window_))
      for (Za4Button* b : route->findChildren<Za4Button*>())
        if (b->label() == "Remove") remove = b;
    return remove != nullptr;
  }));
  QTest::mouseClick(remove, Qt::LeftButton);
  // Waiting for one row to go and the other to be there rules out a moment in which the page shows
  // no rows at all.
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return !page->row(bed.mediaKey) && page->row(walkIn.mediaKey); }));
  EXPECT_EQ(playback().mediaKey, walkIn.mediaKey);
}

TEST_F(AudioLibraryTest, SectionFollowsTheChannelClosedAndOpen) {
  auto* section = show(new Za4AudioSection(*container_, &window_));
  // Nothing loaded.
  EXPECT_FALSE(section->isOpen());
  EXPECT_EQ(section->header()->accessibleName(), "Show audio controls, nothing playing");
  EXPECT_EQ(section->titleText(), "Nothing playing");
  EXPECT_EQ(section->timeLeftText(), QString());
  EXPECT_FALSE(section->body()->isVisible());
  QTest::mouseClick(section->header(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return section->isOpen(); }));
  EXPECT_TRUE(section->body()->isVisible());
  // With no track loaded the transport is disabled, and the scrubber rests at 0 with an unknown
  // total shown as a hyphen.
  EXPECT_FALSE(section->playPauseButton()->pressState().enabled);
  EXPECT_FALSE(section->stopButton()->pressState().enabled);
  EXPECT_FALSE(section->scrubber()->isEnabledSlider());
  EXPECT_EQ(section->scrubber()->value(), 0);
  EXPECT_EQ(section->elapsedText(), "0:00");
  EXPECT_EQ(section->totalText(), "-");
  EXPECT_EQ(section->volumeLabelText(), "100%");

  // Playing, open: the transport works.
  const MediaItemRecord walkIn = track("walk-in.mp3");
  play(walkIn);
  // The engine's report is what moves the section. The scrubber counts in milliseconds, so 61 s
  // becomes 61000, and 3725 s reads as 1:02:05.
  audio_->send({.playing = true, .position = 61s, .duration = 3725s});
  drainEvents();
  EXPECT_EQ(section->titleText(), "walk-in.mp3");
  EXPECT_EQ(section->playPauseButton()->label(), "Pause");
  EXPECT_TRUE(section->stopButton()->pressState().enabled);
  EXPECT_TRUE(section->scrubber()->isEnabledSlider());
  EXPECT_EQ(section->scrubber()->value(), 61000);
  EXPECT_EQ(section->elapsedText(), "1:01");
  EXPECT_EQ(section->totalText(), "1:02:05");
  {
    // Dragging moves the knob with the pointer, before the player reports a new position.
    Za4Slider* scrubber = section->scrubber();
    const QPointF centre(scrubber->width() / 2.0, scrubber->height() / 2.0);
    QTest::mousePress(scrubber, Qt::LeftButton, {}, centre.toPoint());
    const double pressed = scrubber->value();
    // A press in the middle should land near 1,862,500 of 3,725,000 ms. The 5% margin allows for
    // the space the knob takes at the ends.
    EXPECT_NEAR(pressed, 3725000 / 2.0, 3725000 * 0.05);
    // The event is built by hand so that it carries the left button as held. A move has no button
    // of its own, and the held one is what makes it a drag. A quarter of the width is worth about
    // 931,000 ms, well above the 372,500 checked below.
    QMouseEvent move(QEvent::MouseMove, centre + QPointF(scrubber->width() / 4.0, 0),
                     scrubber->mapToGlobal(centre + QPointF(scrubber->width() / 4.0, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(scrubber, &move);
    EXPECT_GT(scrubber->value(), pressed + 3725000 * 0.1);
    // This repeats the old position on purpose, as a player would before it has caught up with the
    // drag.
    audio_->send({.playing = true, .position = 61s, .duration = 3725s});
    drainEvents();
    EXPECT_GT(scrubber->value(), pressed);  // held: the old position does not pull it back
    QTest::mouseRelease(scrubber, Qt::LeftButton, {}, centre.toPoint());
    audio_->send({.playing = true, .position = 62s, .duration = 3725s});
    drainEvents();
    EXPECT_EQ(scrubber->value(), 62000);  // let go, it follows the player again
  }
  await(channel().setVolume(0.125));
  drainEvents();
  EXPECT_EQ(section->volumeLabelText(), "13%");
  QTest::mouseClick(section->loopButton(), Qt::LeftButton);
  // The loop button acts through the controller, so the state is awaited before the button's own
  // look is checked.
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return playback().looping; }));
  EXPECT_TRUE(section->loopButton()->isSelected());
  audio_->send({.playing = true, .position = 61s, .duration = 3725s, .error = "The audio device failed."});
  drainEvents();
  EXPECT_EQ(section->errorText(), "The audio device failed.");

  // Closed with the track active: its title and the time left.
  container_->read(appLayoutProvider.controller()).toggleAudioSection();
  drainEvents();
  EXPECT_EQ(section->titleText(), "walk-in.mp3");
  // 3725 s less 61 s is 3664 s, shown as 1:01:04 here and given in plain seconds in the accessible
  // name.
  EXPECT_EQ(section->timeLeftText(), QString(QChar(0x2212)) + "1:01:04");
  EXPECT_EQ(section->header()->accessibleName(), "Show audio controls, walk-in.mp3, 3664 seconds left");

  // Stopped: closed it shows nothing playing; open it keeps the title.
  container_->read(appLayoutProvider.controller()).toggleAudioSection();
  drainEvents();
  QTest::mouseClick(section->stopButton(), Qt::LeftButton);
  // Stopping fades the sound first, so the stopped state arrives a while after the click.
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return playback().stopped; }));
  EXPECT_EQ(section->titleText(), "walk-in.mp3");
  EXPECT_EQ(section->elapsedText(), "0:00");
  EXPECT_TRUE(section->playPauseButton()->pressState().enabled);  // restarts it
  EXPECT_FALSE(section->stopButton()->pressState().enabled);
  // Nothing about the track changes between these checks. Closing the section alone turns the
  // title into "Nothing playing", because the closed header shows active tracks and the open one
  // shows the loaded title.
  container_->read(appLayoutProvider.controller()).toggleAudioSection();
  drainEvents();
  EXPECT_EQ(section->titleText(), "Nothing playing");
  EXPECT_EQ(section->timeLeftText(), QString());
}

}  // namespace
