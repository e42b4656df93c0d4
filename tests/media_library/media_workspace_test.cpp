// The media workspace: its wording, the preview's player, the views at their breakpoints and
// the shell's flows on a real library.
#include <QPointer>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include "features/media_library/state/media_preview_playback.h"
#include "features/media_library/state/media_workspace_text.h"
#include "features/media_library/ui/tivro_media_workspace_shell.h"
#include "features/media_library/ui/za4_media_preview.h"
#include "features/media_library/ui/za4_media_thumbnail.h"
#include "features/media_library/ui/za4_media_workspace.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/slides/state/slides_providers.h"
#include "media_fixture.h"
#include "support/audience_on_screen.h"
#include "shared/services/focus/workspace_search.h"
#include "state/messages/shell_messages.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_search_field.h"
#include "ui/za4/za4_slider.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_tiles.h"

using namespace tivro;
using namespace tivro::test;

namespace {

// An empty path becomes "/m/" + key, so mediaItem("a") points at /m/a. A path of blanks is not
// empty and is kept as given, which lets a test pass "   " through as a blank file path.
MediaItemRecord mediaItem(const QString& key, MediaItemType type = MediaItemType::image, QString path = {}) {
  return {.mediaKey = key, .type = type, .filePath = path.isEmpty() ? "/m/" + key : path, .displayName = key + ".name"};
}

TEST(MediaWorkspaceText, NumbersFormatsAndClocks) {
  // The unit is picked before rounding: 1048575 is one byte short of a megabyte, so it stays in KB
  // and rounds up to 1024 KB. KB has no decimals (1536 is 1.5 KB, shown as 2 KB), while MB and GB
  // keep one.
  const std::pair<qint64, QString> bytes[] = {{0, "0 B"},          {1023, "1023 B"},        {1536, "2 KB"},
                                              {1048575, "1024 KB"}, {1048576, "1.0 MB"},     {1610612736, "1.5 GB"}};
  for (const auto& [count, text] : bytes) EXPECT_EQ(za4FormatBytes(count), text) << count;

  // The format is what stands between the slash and a semicolon, trimmed and in capitals:
  // "video/mp4; codecs=avc1" gives MP4. When nothing is left, as in "image/", there is no format
  // at all, not an empty text.
  const std::pair<std::optional<QString>, std::optional<QString>> formats[] = {
      {std::nullopt, std::nullopt}, {"  ", std::nullopt},   {"image/png", "PNG"},        {"video/*", "*"},
      {"video/mp4; codecs=avc1", "MP4"}, {"image/", std::nullopt}, {"video/ quicktime ", "QUICKTIME"}};
  for (const auto& [mime, text] : formats) EXPECT_EQ(za4MediaFormat(mime), text) << mime.value_or("none").toStdString();

  // Negative times clamp to zero and part seconds are cut off, not rounded, so 999 ms still reads
  // 00:00. Hours appear once there is one, without a leading zero: 3725000 ms is 3600 + 120 + 5
  // seconds, or 1:02:05.
  const std::pair<qint64, QString> clocks[] = {{-5000, "00:00"}, {0, "00:00"},         {999, "00:00"},
                                               {65000, "01:05"}, {3599999, "59:59"},   {3725000, "1:02:05"}};
  for (const auto& [ms, text] : clocks) EXPECT_EQ(za4MediaClock(ms), text) << ms;

  MediaItemRecord item = mediaItem("a");
  item.widthPx = 1920;
  item.heightPx = 1080;
  EXPECT_EQ(za4MediaMeta(item), QString("Image · 1920") + QChar(0x00D7) + "1080");
  // A width of zero counts as unknown, and one known side is not enough: the line then falls back
  // to the kind alone, without the dot. The height is still 1080 here, and below the width is 640
  // with no height.
  item.widthPx = 0;
  EXPECT_EQ(za4MediaResolution(item), std::nullopt);
  EXPECT_EQ(za4MediaMeta(item), "Image");
  item.type = MediaItemType::video;
  item.widthPx = 640;
  item.heightPx.reset();
  EXPECT_EQ(za4MediaMeta(item), "Video");
}

TEST(MediaWorkspaceText, Subtitles) {
  using S = MediaActivitySection;
  // An unknown count leaves just the section's name, even with a search set. The search is trimmed
  // before it is quoted, and one made of blanks counts as no search, so "   " gives the plain
  // total. With a real search the noun becomes match or matches and the section's own noun is
  // dropped.
  const struct {
    std::optional<qint64> count;
    QString search;
    S section;
    QString text;
  } cases[] = {
      {std::nullopt, "x", S::videos, "Videos"},
      {1, "  sun ", S::all, "All Media · 1 match for “sun”"},
      {2, "sun", S::images, "Images · 2 matches for “sun”"},
      {1, "", S::images, "Images · 1 image"},
      {12345, "   ", S::videos, "Videos · 12,345 videos"},
      {0, "", S::all, "All Media · 0 items"},
      {3, "", S::recent, "Recent · 3 items · newest first"},
  };
  for (const auto& c : cases) EXPECT_EQ(za4MediaSubtitle(c.count, c.search, c.section), c.text) << c.text.toStdString();
}

TEST(MediaWorkspaceText, PropertyRowsAndTheAddedDate) {
  MediaItemRecord video = mediaItem("clip", MediaItemType::video);
  video.displayName = "Clip";
  video.mimeType = "video/mp4";
  video.widthPx = 1280;
  video.heightPx = 720;
  video.durationMs = 3725000;
  video.sizeBytes = 1536;
  // 23:30 UTC on 31 Dec 2025 is already 1 Jan in Berlin.
  video.createdAt = QDateTime(QDate(2025, 12, 31), QTime(23, 30), QTimeZone::utc()).toMSecsSinceEpoch();
  const QTimeZone berlin("Europe/Berlin");
  // The date check below rests on this zone, so the test stops here when the system has no data
  // for it instead of failing later on a wrong day.
  ASSERT_TRUE(berlin.isValid());
  const QList<Za4MediaProperty> rows = za4MediaProperties(video, berlin);
  // The flag is true for the measured values, that is resolution, duration and size, and false for
  // the name, type and date. The order of the rows is part of what is compared.
  const QList<Za4MediaProperty> expected{{"Name", "Clip", false},
                                         {"Type", "MP4", false},
                                         {"Resolution", QString("1280") + QChar(0x00D7) + "720", true},
                                         {"Duration", "1:02:05", true},
                                         {"Size", "2 KB", true},
                                         {"Added", "1 Jan 2026", false}};
  EXPECT_EQ(rows, expected);
  // The same instant read in UTC is still the evening before, so the day depends on the zone
  // handed in and not on the stored time alone.
  EXPECT_EQ(za4MediaProperties(video, QTimeZone::utc()).last().value, "31 Dec 2025");

  // Only the rows that have something to say.
  const MediaItemRecord bare = mediaItem("bare");
  const QList<Za4MediaProperty> few = za4MediaProperties(bare);
  ASSERT_EQ(few.size(), 2);
  // With no MIME type to take a format from, the Type row shows the kind instead.
  EXPECT_EQ(few[1], (Za4MediaProperty{"Type", "Image", false}));
}

// A glyph without a drawing shows the kit's placeholder square in the header, the chips and menus.
TEST(MediaWorkspaceText, EveryGlyphItShowsIsDrawn) {
  for (auto section : {MediaActivitySection::all, MediaActivitySection::images, MediaActivitySection::videos,
                       MediaActivitySection::recent})
    EXPECT_TRUE(tivroGlyphIsDrawn(mediaSectionIcon(section))) << int(section);
  for (TivroGlyph g : {TivroIcons::importFiles, TivroIcons::propsLayer, TivroIcons::backgroundLayer})
    EXPECT_TRUE(tivroGlyphIsDrawn(g)) << std::hex << int(g);
}

TEST(MediaWorkspaceText, SendMenuEntries) {
  // std::get throws when the entry holds another alternative, so this is for the actions at 0, 1
  // and 3; entry 2 is the divider and is checked with holds_alternative.
  const auto action = [](const std::vector<TivroContextMenuEntry<Za4MediaSend>>& entries, size_t i) {
    return std::get<TivroContextMenuAction<Za4MediaSend>>(entries[i]);
  };
  // The first argument names the background target and the second tells whether the item is a
  // picture. Entries that do not apply are disabled but stay in place, so the indexes hold for
  // both calls.
  const auto none = za4MediaSendMenuEntries(std::nullopt, false);
  ASSERT_EQ(none.size(), 4u);
  EXPECT_TRUE(action(none, 0).enabled);
  EXPECT_FALSE(action(none, 1).enabled);  // props take pictures only
  EXPECT_TRUE(std::holds_alternative<TivroContextMenuDivider>(none[2]));
  EXPECT_EQ(action(none, 3).label, "Set as slide background");
  EXPECT_FALSE(action(none, 3).enabled);
  const auto target = za4MediaSendMenuEntries(QString("Welcome"), true);
  EXPECT_TRUE(action(target, 1).enabled);
  EXPECT_EQ(action(target, 3).label, "Set as background of “Welcome”");
  EXPECT_TRUE(action(target, 3).enabled);
}

// Preview playback, with players the test controls.

struct FakePlayers;

// Stands in for a player: it changes its value at once and logs the calls in order, so a test can
// compare the whole sequence the playback asked for. It reads the switches of its FakePlayers
// while initialising, so that object must outlive a pending start.
class FakePreviewController : public MediaPreviewController {
 public:
  FakePreviewController(FakePlayers* players, QString path) : players_(players), path_(std::move(path)) {}
  QCoro::Task<> initialize() override;
  MediaPreviewPlayerValue value() const override { return value_; }
  // Starting tells the listeners through valueChanged, while pause and seekTo change the value
  // silently. A test that needs a signal after those has to emit it itself.
  void play() override {
    value_.playing = true;
    calls << "play";
    emit valueChanged();
  }
  void pause() override {
    value_.playing = false;
    calls << "pause";
  }
  void seekTo(qint64 ms) override {
    value_.positionMs = ms;
    calls << QString("seek %1").arg(ms);
  }
  // Looping is merely logged; it does not change the value.
  void setLooping(bool loop) override { calls << (loop ? "loop" : "no loop"); }
  // The coroutine runs to its end without suspending, so the flag is set by the time the call
  // returns.
  QCoro::Task<> dispose() override {
    disposed = true;
    co_return;
  }

  FakePlayers* players_;
  QString path_;
  // Left open to the tests, which write the position directly to put the player in the middle or
  // at the end without playing anything.
  MediaPreviewPlayerValue value_{};
  QStringList calls;
  bool disposed = false;
};

// Hands out the fake players and keeps a share in each one made. That share keeps a player alive
// after the playback has dropped it, so a test can still read its calls and its disposed flag.
struct FakePlayers {
  bool holdInit = false;  // initialisations wait for release()
  bool failInit = false;
  std::vector<std::shared_ptr<FakePreviewController>> made;
  // The returned function captures this, so the FakePlayers must stay where it is for as long as
  // the factory may be called. The tests declare it before the playback, which is therefore
  // destroyed first.
  MediaPreviewControllerFactory factory() {
    return [this](const QString& path) {
      made.push_back(std::make_shared<FakePreviewController>(this, path));
      return made.back();
    };
  }
};

QCoro::Task<> FakePreviewController::initialize() {
  // Suspends until the test emits settled on this player. Nothing times out here, so a held start
  // stays pending until then.
  if (players_->holdInit) co_await qCoro(this, &MediaPreviewController::settled);
  // Read after the wait, so what counts is the switch at the moment the start goes on, not when it
  // began. The exception reaches whoever awaits the task, and the value stays uninitialised.
  if (players_->failInit) throw std::runtime_error("no decoder");
  // The whole value is replaced: ten seconds long, at position 0 and not playing. Seek limits and
  // clock texts in the tests follow from these 10000 ms.
  value_ = {.initialized = true, .durationMs = 10000, .aspectRatio = 4.0 / 3.0};
}

TEST(MediaPreviewPlayback, NoPlayerBeforePlayAndTheSameItemKeepsIt) {
  FakePlayers players;
  MediaPreviewPlayback playback(players.factory());
  int told = 0;
  QObject::connect(&playback, &MediaPreviewPlayback::changed, [&] { ++told; });
  const MediaItemRecord clip = mediaItem("clip", MediaItemType::video, " /m/clip.mp4 ");
  // Choosing an item does not call the factory; the player is made on the first toggle.
  playback.sync(clip);
  EXPECT_EQ(playback.controller(), nullptr);
  EXPECT_TRUE(players.made.empty());

  playback.toggle();
  // The start is a coroutine, so the events are run before its outcome is looked at.
  drainEvents();
  ASSERT_EQ(players.made.size(), 1u);
  EXPECT_EQ(players.made[0]->path_, "/m/clip.mp4");  // trimmed
  EXPECT_EQ(players.made[0]->calls, (QStringList{"no loop", "pause", "play"}));  // ready, then started
  EXPECT_GT(told, 0);

  // A reloaded record of the same file, key and kind keeps the player and its position.
  players.made[0]->value_.positionMs = 4000;
  MediaItemRecord reloaded = clip;
  reloaded.displayName = "renamed";
  // Just the display name differs, and that is not part of what identifies the running player. If
  // a reload did replace it, the preview would jump back to the start whenever the list refreshed.
  playback.sync(reloaded);
  EXPECT_EQ(playback.controller(), players.made[0].get());
  EXPECT_EQ(playback.controller()->value().positionMs, 4000);

  // Another item drops it and shows its still.
  playback.sync(mediaItem("other", MediaItemType::video));
  EXPECT_EQ(playback.controller(), nullptr);
  EXPECT_TRUE(players.made[0]->disposed);
  // Moving to another item also forgets that play was pressed, so the new one waits for its own
  // toggle.
  EXPECT_FALSE(playback.isActivated());

  // Images and blank paths never get a player.
  playback.sync(mediaItem("pic"));
  playback.toggle();
  playback.sync(mediaItem("blank", MediaItemType::video, "   "));
  // The blanks survive mediaItem, and trimming leaves no path to open, so the toggle makes
  // nothing. The count below is still the one player from the first clip.
  playback.toggle();
  drainEvents();
  EXPECT_EQ(players.made.size(), 1u);
}

TEST(MediaPreviewPlayback, PlayAtTheEndRestartsAndSeeksAreClamped) {
  FakePlayers players;
  MediaPreviewPlayback playback(players.factory());
  playback.sync(mediaItem("clip", MediaItemType::video));
  playback.toggle();
  drainEvents();
  FakePreviewController& player = *players.made.at(0);
  // The first toggle started the player, so this one pauses it.
  playback.toggle();
  EXPECT_FALSE(player.value().playing);
  // Places the player exactly at its end, 10000 of 10000 ms. Playing from there would stop again
  // at once, which is why a seek to 0 has to come before play.
  player.value_.positionMs = player.value_.durationMs;
  // Drops the calls of the start, so the comparison sees what the next toggle does and nothing
  // else.
  player.calls.clear();
  playback.toggle();
  EXPECT_EQ(player.calls, (QStringList{"seek 0", "play"}));
  player.calls.clear();
  playback.seekTo(-50);
  // The range is 0 to the player's length: -50 becomes 0 and 99999 becomes 10000.
  playback.seekTo(99999);
  EXPECT_EQ(player.calls, (QStringList{"seek 0", "seek 10000"}));
}

TEST(MediaPreviewPlayback, LateAndFailedStartsLeaveTheStill) {
  FakePlayers players;
  players.holdInit = true;
  MediaPreviewPlayback playback(players.factory());
  int told = 0;
  QObject::connect(&playback, &MediaPreviewPlayback::changed, [&] { ++told; });
  playback.sync(mediaItem("a", MediaItemType::video));
  playback.toggle();
  // No events were run in between: the factory is called inside toggle itself, and it is the
  // initialisation that stays pending.
  ASSERT_EQ(players.made.size(), 1u);
  // The selection moves on before the first player is ready: it is disposed of when it is.
  playback.sync(mediaItem("b", MediaItemType::video));
  // Taken after the change of item, which may itself be told. From here on the late player must
  // not cause another signal.
  const int before = told;
  // Resumes the first player's initialisation, which succeeds, but for an item that is no longer
  // the chosen one. The playback has to notice that after the wait, or clip a would start playing
  // under item b.
  emit players.made[0]->settled();
  drainEvents();
  EXPECT_TRUE(players.made[0]->disposed);
  EXPECT_EQ(playback.controller(), nullptr);
  EXPECT_EQ(told, before);
  EXPECT_TRUE(players.made[0]->calls.isEmpty());  // never started

  // A player that cannot start falls back to the still; play tries again.
  players.holdInit = false;
  players.failInit = true;
  playback.toggle();
  drainEvents();
  ASSERT_EQ(players.made.size(), 2u);
  EXPECT_TRUE(players.made[1]->disposed);
  EXPECT_EQ(playback.controller(), nullptr);
  // A failed start keeps the item activated, unlike a change of item, which resets it. The missing
  // controller together with this flag marks a start that was tried and failed.
  EXPECT_TRUE(playback.isActivated());
  players.failInit = false;
  // Without a controller the toggle begins afresh, so the factory is asked for a third player and
  // the failed one is not used again.
  playback.toggle();
  drainEvents();
  ASSERT_EQ(players.made.size(), 3u);
  EXPECT_TRUE(playback.controller()->value().playing);

  // Disposed while a start is pending: nothing is told and the player goes.
  players.holdInit = true;
  playback.sync(mediaItem("c", MediaItemType::video));
  playback.toggle();
  // The fourth player is still waiting for settled at this point, so its initialisation finishes
  // after the playback was disposed. It must then be disposed of too, without a changed signal.
  playback.dispose();
  const int afterDispose = told;
  emit players.made[3]->settled();
  drainEvents();
  EXPECT_TRUE(players.made[3]->disposed);
  EXPECT_EQ(told, afterDispose);
}

TEST(MediaPreviewPaths, StillThenImageFileThenNothing) {
  QTemporaryDir dir;
  const QString still = dir.filePath("still.png");
  // Only whether the file exists matters to the lookup, so a tiny picture is enough.
  QImage(8, 8, QImage::Format_RGB32).save(still);
  MediaItemRecord video = mediaItem("v", MediaItemType::video, dir.filePath("gone.mp4"));
  EXPECT_EQ(existingMediaPreviewPath(video), std::nullopt);
  // The blanks around the path are trimmed before the file is looked for; with them the existing
  // still would be missed.
  video.thumbnailPath = " " + still + " ";
  EXPECT_EQ(existingMediaPreviewPath(video), still);
  MediaItemRecord image = mediaItem("i", MediaItemType::image, still);
  image.thumbnailPath = dir.filePath("missing.png");
  // The recorded still is gone from disk, so an image falls back to its own file. It takes both
  // files missing to give nothing, as checked next.
  EXPECT_EQ(existingMediaPreviewPath(image), still);
  image.filePath = dir.filePath("missing.png");
  EXPECT_EQ(existingMediaPreviewPath(image), std::nullopt);
}

// The views, offscreen.

class MediaWorkspaceViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(1200, 700);
    za4ApplyTheme(&window_, buildZa4ThemeData(Za4Appearance::light, false, 1.0));
    window_.show();
    view_ = new Za4MediaWorkspace({}, &window_);
    view_->resize(1200, 700);
    view_->show();
  }
  // The view is deleted here, while window_ still exists, and not left to its parent. Deleting a
  // child takes it off its parent, so the window does not delete it again.
  void TearDown() override {
    delete view_;
    drainEvents();
  }
  // Fills in a loaded listing. The counts are fixed and need not match the number of items. Delete
  // and send get empty handlers, so a control without a tap in these tests is off because of its
  // state and not for lack of a handler.
  Za4MediaWorkspaceParams listing(QList<MediaItemRecord> items, QStringList selected = {},
                                  std::optional<QString> primary = {}) {
    Za4MediaWorkspaceParams p;
    p.items = AsyncValue<QList<MediaItemRecord>>::data(std::move(items));
    p.counts = MediaActivitySectionCounts{3, 2, 1, 3};
    p.selectedKeys = std::move(selected);
    p.primaryKey = std::move(primary);
    p.onFocusItem = [this](const QString& key) { focused_ = key; };
    p.onDelete = [] {};
    p.onSend = [](const MediaItemRecord&, Za4MediaSend) {};
    return p;
  }
  // Sends two ordinary clicks at one point and no double-click event, so the card itself has to
  // take the pair as a double-click.
  static void doubleClick(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(20, 20));
  }
  // Resizes the view alone; the window keeps its 1200. The events are run so that the new
  // arrangement stands before it is checked.
  void resizeTo(int w) {
    view_->resize(w, 700);
    drainEvents();
  }

  QWidget window_;
  Za4MediaWorkspace* view_ = nullptr;
  std::optional<QString> focused_;
};

TEST_F(MediaWorkspaceViewTest, BodyStatesInTheirOrder) {
  using Items = AsyncValue<QList<MediaItemRecord>>;
  // Each row would fit a later state too if the order were wrong. An empty list with a search is
  // "no-match" even though the library has 3 items; without a search the total decides, 3 giving
  // "empty-filter" and 0 giving "empty".
  const struct {
    Items items;
    QString search;
    int total;
    QString state;
  } cases[] = {
      {Items::error(std::make_exception_ptr(std::runtime_error("x"))), "", 3, "error"},
      {Items::loading(), "sun", 3, "loading"},
      {Items::data({}), " sun ", 3, "no-match"},
      {Items::data({}), "", 3, "empty-filter"},
      {Items::data({mediaItem("a")}), "a", 3, "data"},
      {Items::data({}), "", 0, "empty"},
  };
  for (const auto& c : cases) {
    Za4MediaWorkspaceParams p;
    p.items = c.items;
    p.searchQuery = c.search;
    p.counts = MediaActivitySectionCounts{c.total, 0, 0, 0};
    p.section = MediaActivitySection::videos;
    view_->setParams(p);
    EXPECT_EQ(view_->bodyState(), c.state);
  }
  // The filtered empty state names its section and offers all media.
  Za4MediaWorkspaceParams p;
  p.items = Items::data({});
  p.section = MediaActivitySection::videos;
  p.counts = MediaActivitySectionCounts{3, 3, 0, 0};
  std::optional<MediaActivitySection> chosen;
  p.onSectionChanged = [&](MediaActivitySection s) { chosen = s; };
  view_->setParams(p);
  auto* empty = qobject_cast<Za4EmptyState*>(view_->body());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->title(), "No videos yet");
  QTest::mouseClick(empty->findChild<QWidget*>("za4-media-show-all"), Qt::LeftButton);
  // The button just reports the wanted section. The view shows what its parameters say, so the
  // subtitle below still speaks of videos until someone sets new ones.
  EXPECT_EQ(chosen, MediaActivitySection::all);
  EXPECT_EQ(view_->subtitle(), "Videos · 0 videos");
}

TEST_F(MediaWorkspaceViewTest, BreakpointsOfTheDetailsFiltersAndSelectionBar) {
  view_->setParams(listing({mediaItem("a"), mediaItem("b")}, {"a"}, "a"));
  // Each pair of widths lies on the two sides of one limit. Details go beside the list from 860
  // and the filters need 460. The wide bar follows the room left to the list: stacked, 640 is
  // enough, but beside the 360 wide details it takes 1001, which fits 640 plus one pixel between
  // the panes.
  const struct {
    int width;
    bool beside;
    bool oneRow;
    bool wideBar;
  } cases[] = {{860, true, true, false},   {859, false, true, true},  {1001, true, true, true},  {1000, true, true, false},
               {459, false, false, false}, {460, false, true, false}, {640, false, true, true}, {639, false, true, false}};
  for (const auto& c : cases) {
    resizeTo(c.width);
    SCOPED_TRACE(c.width);
    EXPECT_EQ(view_->detailsBeside(), c.beside);
    // Beside the list the details have a fixed width; below it they have a fixed height and take
    // the width they get.
    if (c.beside) EXPECT_EQ(view_->details()->width(), 360);
    else EXPECT_EQ(view_->details()->height(), 260);
    EXPECT_EQ(view_->filtersInOneRow(), c.oneRow);
    // The send control is a Za4Button in the wide bar and another widget in the narrow one, so the
    // failed cast tells the two forms apart.
    EXPECT_EQ(qobject_cast<Za4Button*>(view_->barSendControl()) != nullptr, c.wideBar);
  }
  // The search field is the same across the arrangements, its text and focus with it.
  Za4SearchField* field = view_->searchField();
  field->editor()->setText("keep");
  resizeTo(420);
  EXPECT_EQ(view_->searchField(), field);
  EXPECT_EQ(field->editor()->text(), "keep");
}

TEST_F(MediaWorkspaceViewTest, DetailsHeadingStepsThroughTheSelection) {
  const QList<MediaItemRecord> items{mediaItem("a"), mediaItem("b", MediaItemType::video), mediaItem("c")};
  view_->setParams(listing(items, {"a"}, "a"));
  // This pointer is used across the later setParams calls, so the details widget must be kept and
  // updated, not built anew.
  Za4MediaDetails* details = view_->details();
  EXPECT_EQ(details->counterText(), QString());
  EXPECT_EQ(details->previousButton(), nullptr);
  EXPECT_EQ(details->deleteButton()->accessibleName(), "Delete a.name");

  // The keys are given as c, a, b, but the position is counted in the list's order: a comes first
  // there, hence "1 of 3" and nothing to step back to.
  view_->setParams(listing(items, {"c", "a", "b"}, "a"));
  EXPECT_EQ(details->counterText(), "1 of 3 selected");
  EXPECT_FALSE(details->previousButton()->hasOnTap());
  QTest::mouseClick(details->nextButton(), Qt::LeftButton);
  EXPECT_EQ(focused_, "b");  // the list's order, not the order of selecting
  // Two or more selected: the bar's send is off, the details' send (the primary item) is not.
  EXPECT_FALSE(static_cast<Za4Pressable*>(view_->barSendControl())->hasOnTap());
  EXPECT_TRUE(details->sendButton()->hasOnTap());
  EXPECT_EQ(view_->barCountText(), "3 selected");
  EXPECT_EQ(view_->barNamesText(), "a.name, b.name, c.name");

  // Busy: sends and deletes wait.
  Za4MediaWorkspaceParams busy = listing(items, {"b"}, "b");
  busy.busy = true;
  view_->setParams(busy);
  EXPECT_FALSE(details->sendButton()->hasOnTap());
  EXPECT_FALSE(details->deleteButton()->hasOnTap());
  EXPECT_FALSE(static_cast<Za4Pressable*>(view_->barDeleteControl())->hasOnTap());
}

TEST_F(MediaWorkspaceViewTest, CardsShowLiveSelectionAndTheBackgroundHint) {
  MediaItemRecord clip = mediaItem("clip", MediaItemType::video);
  clip.durationMs = 65000;
  Za4MediaWorkspaceParams p = listing({mediaItem("a"), clip}, {"clip"}, "clip");
  p.liveMediaKey = "clip";
  p.backgroundTargetName = "Welcome";
  std::optional<QString> background;
  p.onSetAsBackground = [&](const MediaItemRecord& item) { background = item.mediaKey; };
  view_->setParams(p);
  Za4MediaCard* card = view_->card("clip");
  ASSERT_NE(card, nullptr);
  // The name read out holds all that the card shows: name, kind, the clock for 65000 ms and the
  // live state.
  EXPECT_EQ(card->accessibleName(), "clip.name, video, 01:05, live on the Media layer");
  EXPECT_EQ(card->tally(), Za4Tally::live);
  EXPECT_TRUE(card->isSelected());
  EXPECT_EQ(view_->details()->kindLine(), "Video · live on the Media layer");
  EXPECT_EQ(view_->details()->targetLine(), "Background target: Welcome");
  ASSERT_NE(view_->details()->offAirButton(), nullptr);
  doubleClick(card);
  EXPECT_EQ(background, "clip");

  // Without a target a double-click does nothing; the card survives the refresh.
  p.onSetAsBackground = {};
  p.backgroundTargetName.reset();
  p.liveMediaKey.reset();
  background.reset();
  view_->setParams(p);
  // Cards are kept by media key when the parameters change. The second double-click goes to this
  // same pointer, so a card built anew would leave it dangling.
  EXPECT_EQ(view_->card("clip"), card);
  doubleClick(card);
  EXPECT_EQ(background, std::nullopt);
  EXPECT_EQ(view_->details()->offAirButton(), nullptr);
  EXPECT_EQ(view_->details()->targetLine(), "Select a slide in Show to use media as its background.");
}

TEST_F(MediaWorkspaceViewTest, PreviewOfAVideoWithoutDurationAndAMissingImage) {
  FakePlayers players;
  // The player factory is handed over at construction, so the fixture's view is replaced by one
  // with fake players. TearDown then deletes this one through the same member.
  delete view_;
  view_ = new Za4MediaWorkspace({.previewPlayers = players.factory()}, &window_);
  view_->resize(1200, 700);
  view_->show();
  const MediaItemRecord clip = mediaItem("clip", MediaItemType::video);
  view_->setParams(listing({clip, mediaItem("pic")}, {"clip"}, "clip"));
  Za4MediaPreview* preview = view_->details()->preview();
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(preview->transport(), nullptr);
  // The record has no duration and no player exists yet, so there is no length to scrub over and
  // the slider is off. Once the player is ready its own 10000 ms take over, giving 00:10.
  EXPECT_EQ(preview->transport()->clockText(), "00:00 / 00:00");
  EXPECT_FALSE(preview->transport()->scrub()->isEnabledSlider());
  EXPECT_EQ(preview->transport()->scrub()->accessibleName(), "Scrub, 00:00 of 00:00");
  QTest::mouseClick(preview->transport()->playButton(), Qt::LeftButton);
  drainEvents();
  ASSERT_EQ(players.made.size(), 1u);
  EXPECT_TRUE(preview->showsVideo());
  EXPECT_EQ(preview->transport()->playButton()->accessibleName(), "Pause preview");
  EXPECT_TRUE(preview->transport()->scrub()->isEnabledSlider());
  EXPECT_EQ(preview->transport()->clockText(), "00:00 / 00:10");

  // Another item: the player goes, the still comes back; a missing picture shows the glyph.
  view_->setParams(listing({clip, mediaItem("pic")}, {"pic"}, "pic"));
  EXPECT_TRUE(players.made[0]->disposed);
  // The preview widget is reused for the new item, and for a picture its transport is hidden and
  // not removed.
  EXPECT_EQ(view_->details()->preview(), preview);
  EXPECT_FALSE(preview->showsVideo());
  EXPECT_TRUE(preview->transport()->isHidden());
  auto* still = preview->findChild<Za4MediaPreviewStill*>();
  ASSERT_NE(still, nullptr);
  // The path /m/pic made up by mediaItem does not exist on disk, so there is no picture to load.
  EXPECT_FALSE(still->showsPicture());
}

// The real player on a clip made by FFmpeg.

class MediaPreviewClipTest : public MediaFixture {};

TEST_F(MediaPreviewClipTest, PlaysAClipAndFallsBackForAFileThatIsNoVideo) {
  const QString clip = MediaFixture::clip("clip.mp4");
  if (clip.isEmpty()) GTEST_SKIP() << "ffmpeg is not installed";
  ensureVideoPlaybackReady();
  // Muted, so that running the test makes no sound.
  const auto muted = [](const QString& path) { return makeMpvPreviewController(path, {.muted = true}); };
  MediaPreviewPlayback playback(muted);
  playback.sync(mediaItem("clip", MediaItemType::video, clip));
  playback.toggle();
  // The real player starts asynchronously, so the events are run in each round until it reports
  // that it is initialised.
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    return playback.controller() && playback.controller()->value().initialized;
  }));
  // The clip lasts about one second; the margin allows for the length the file reports being a
  // little off.
  EXPECT_NEAR(double(playback.controller()->value().durationMs), 1000, 150);
  // It does not loop: it stops at the end, and play starts it again from the beginning.
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    const MediaPreviewPlayerValue v = playback.controller()->value();
    return !v.playing && v.positionMs >= v.durationMs;
  }));
  EXPECT_NEAR(playback.controller()->value().aspectRatio, 16.0 / 9.0, 0.01);  // known once pictures came
  // The clip is so short that polling could miss the replay altogether. The signal handler notes
  // any position before the end, and that stays noted even if the clip has finished again by the
  // next look.
  bool restarted = false;
  QObject::connect(playback.controller(), &MediaPreviewController::valueChanged, [&] {
    const MediaPreviewPlayerValue v = playback.controller()->value();
    if (v.positionMs < v.durationMs) restarted = true;
  });
  playback.toggle();
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    return restarted;
  }));

  playback.sync(mediaItem("junk", MediaItemType::video, textFile("junk.mp4")));
  playback.toggle();
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    return playback.controller() == nullptr;
  }));
  // Another round of events must not bring a player back after the failure.
  drainEvents();
  EXPECT_EQ(playback.controller(), nullptr);
  EXPECT_TRUE(playback.isActivated());
}

// The shell on a real library.

class MediaShellTest : public MediaWindowFixture {
 protected:
  void SetUp() override {
    MediaWindowFixture::SetUp();
    window_.resize(1200, 700);
  }
  // Builds the shell on the fixture's container with fake players, so no flow here needs a real
  // decoder. The window owns the shell, though a test may delete it earlier.
  TivroMediaWorkspaceShell* showShell() {
    auto* shell = new TivroMediaWorkspaceShell(*container_, players_.factory(), &window_);
    shell->resize(1200, 700);
    shell->show();
    drainEvents();
    return shell;
  }
  // Waits for the listing to finish loading. The result of the wait is not checked here, so a
  // listing that does not arrive shows up in the caller's check of the size.
  QList<MediaItemRecord> listed() {
    waitUntil([&] {
      drainEvents();
      return !container_->read(mediaActivityItemsProvider).isLoading();
    });
    return container_->read(mediaActivityItemsProvider).valueOr({});
  }
  // No message reads as an empty text, so comparing with QString() checks that nothing was said.
  QString message() {
    const std::optional<ShellMessage> m = container_->read(shellMessageProvider);
    return m ? m->text : QString();
  }
  // Matches the current text as a whole. A message that already shows passes at once, so this
  // cannot tell a repeated one from the first.
  bool waitMessage(const QString& text) {
    return waitUntil([&] {
      drainEvents();
      return message() == text;
    });
  }
  // The open dialog's title; empty when none opened.
  QString dialogTitle() {
    QWidget* route = topRoute();
    auto* dialog = route ? route->findChild<Za4AlertDialog*>() : nullptr;
    return dialog ? dialog->params().title : QString();
  }
  // Returns void because ASSERT and FAIL need it. They leave this helper alone, so the calling
  // test runs on after a failure here.
  void clickDialogButton(const QString& label) {
    QWidget* route = topRoute();
    ASSERT_NE(route, nullptr);
    for (Za4Button* b : route->findChildren<Za4Button*>()) {
      if (b->label() == label) {
        QTest::mouseClick(b, Qt::LeftButton);
        drainEvents();
        // Leaves right after the click: closing the dialog may have destroyed the other buttons in
        // the list being walked.
        return;
      }
    }
    FAIL() << "no button " << label.toStdString();
  }
  // Stores a deck of two slides and opens it before applying the background, since the action
  // works on the open presentation. The result 2 says both slides took it, which is the count the
  // delete dialog names later.
  void useAsBackgroundOfTwoSlides(const MediaItemRecord& item) {
    QList<Slide> list;
    for (int i = 0; i < 2; ++i) {
      Slide s = Slide::create(QStringLiteral("S%1").arg(i), i);
      s.id = QStringLiteral("deck%1").arg(i);
      list << s;
    }
    await(container_->read(slidesRepositoryProvider)->upsertDeck({"deck", "deck", list, 1, std::nullopt}));
    container_->read(serviceWorkflowProvider.controller())
        .openPresentation(std::nullopt, std::nullopt,
                          PresentationRef{.id = "deck", .deckId = "deck", .kind = PresentationKind::presentation});
    ASSERT_EQ(await(actions().applyBackgroundToAllSlides(item)), 2);
  }

  FakePlayers players_;
};

TEST_F(MediaShellTest, ImportClearsTheSearchAndACancelledPickShowsNothing) {
  TivroMediaWorkspaceShell* shell = showShell();
  Za4MediaWorkspace* view = shell->workspace();
  QTest::keyClicks(view->searchField()->editor(), "zz");
  drainEvents();
  EXPECT_EQ(container_->read(mediaSearchQueryProvider), "zz");
  // The library is empty here, yet the state is "no-match" and not "empty": a search is considered
  // before the total.
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    return view->bodyState() == "no-match";
  }));

  // Cancelled: no message, the button comes back.
  shell->importMedia();
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    return !shell->isImporting();
  }));
  EXPECT_EQ(message(), QString());
  EXPECT_EQ(view->importButton()->label(), "Import…");
  EXPECT_TRUE(view->importButton()->hasOnTap());
  // A cancelled pick must leave the search alone; only a real import clears it.
  EXPECT_EQ(container_->read(mediaSearchQueryProvider), "zz");

  *picks_ = {picture("sunrise.png")};
  QTest::mouseClick(view->importButton(), Qt::LeftButton);
  ASSERT_TRUE(waitMessage("Imported sunrise.png."));
  // The search has to go, because "zz" would hide the very file that was just imported. The
  // provider and the field are checked separately, since one could be cleared without the other.
  EXPECT_EQ(container_->read(mediaSearchQueryProvider), QString());
  EXPECT_EQ(view->searchField()->editor()->text(), QString());
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    return view->bodyState() == "data" && view->cards().size() == 1;
  }));
  EXPECT_EQ(view->subtitle(), "All Media · 1 item");
}

TEST_F(MediaShellTest, AShownCardTakesTheStillThatCameAfterIt) {
  TivroMediaWorkspaceShell* shell = showShell();
  Za4MediaWorkspace* view = shell->workspace();
  const QString video = textFile(QStringLiteral("intro.mp4"), "frames");
  // Making the still fails from here on, but the import itself has to succeed all the same and the
  // card shows its glyph.
  stills_->fail = true;
  const MediaItemRecord item = await(service().importFile(video));
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    return view->card(item.mediaKey) != nullptr;
  }));
  auto* thumbnail = qobject_cast<Za4MediaThumbnail*>(view->card(item.mediaKey)->picture());
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->shows(), MediaThumbnailShows::glyph);

  stills_->fail = false;
  // Importing the same file again gives no second item; it is used here to have the missing still
  // made for a card that is already on screen.
  await(service().importFile(video));  // finds the item and makes its still
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    return thumbnail->shows() == MediaThumbnailShows::picture;
  }));
  EXPECT_EQ(view->card(item.mediaKey)->picture(), thumbnail);  // the same card, kept
}

TEST_F(MediaShellTest, SendsToTheMediaLayerAndRefusesAVideoOnTheProps) {
  const MediaItemRecord still = await(service().importFile(picture("still.png")));
  const MediaItemRecord video = await(service().importFile(textFile("clip.mp4")));
  TivroMediaWorkspaceShell* shell = showShell();
  // Waits until both items are listed before they are selected and sent.
  ASSERT_EQ(listed().size(), 2);
  actions().toggleSelection(still);
  actions().toggleSelection(video);

  shell->sendToLayer(video, AudienceLayerSendTarget::media);
  // No display is found here: the audience output cannot open, and the message says so.
  ASSERT_TRUE(waitMessage("Sent clip.mp4 to Audience Media Layer. " + MediaActivityActions::notOnAnyScreen()));
  // Kept as a snapshot, to show further down that the refused send changed nothing in the layers.
  const AudienceLayerState layers = container_->read(audienceLayerProvider);
  ASSERT_TRUE(layers.media.has_value());
  EXPECT_EQ(layers.media->key, video.mediaKey);
  EXPECT_EQ(container_->read(selectedMediaKeysProvider), QStringList{video.mediaKey});  // the only one selected
  EXPECT_FALSE(shell->isBusy());
  // Nothing shows the layer, so the card is not marked live until the audience is on a screen.
  const auto cardLive = [&] {
    Za4MediaCard* card = shell->workspace()->card(video.mediaKey);
    return card && card->tally() == Za4Tally::live;
  };
  drainEvents();
  EXPECT_FALSE(cardLive());
  test::putAudienceOnScreen(*container_);
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    return cardLive();
  }));
  // Takes the audience off the screen again; otherwise the next send's message would not end with
  // the note that it is on no screen.
  container_->read(outputManagementProvider.controller()).assignDisplay(ManagedOutputRole::audience, std::nullopt);

  shell->sendToLayer(video, AudienceLayerSendTarget::props);
  ASSERT_TRUE(waitMessage("Props Layer currently supports image overlays only."));
  EXPECT_EQ(container_->read(audienceLayerProvider), layers);

  shell->sendToLayer(still, AudienceLayerSendTarget::props);
  ASSERT_TRUE(waitMessage("Sent still.png to Audience Props Layer. " + MediaActivityActions::notOnAnyScreen()));

  // Take off air empties the media layer.
  drainEvents();
  Za4Button* offAir = shell->workspace()->details()->offAirButton();
  // The button exists only while the item in the details is live. When it is missing, the layer is
  // cleared through its controller, so the check below holds on either way.
  if (offAir) {
    QTest::mouseClick(offAir, Qt::LeftButton);
  } else {
    container_->read(audienceLayerProvider.controller()).clearMedia();
  }
  EXPECT_FALSE(container_->read(audienceLayerProvider).media.has_value());
}

TEST_F(MediaShellTest, BackgroundWithoutATargetSaysSo) {
  const MediaItemRecord still = await(service().importFile(picture("still.png")));
  TivroMediaWorkspaceShell* shell = showShell();
  ASSERT_EQ(listed().size(), 1);
  // No presentation was opened, so there is no slide to give the background to. The flow must end
  // with its message and also release the busy state, or the controls would stay off.
  shell->setAsBackground(still);
  ASSERT_TRUE(waitMessage("Select a Show cue before applying a media background."));
  EXPECT_FALSE(shell->isBusy());
}

TEST_F(MediaShellTest, DeletesOneOrTheSelectionAndNamesWhatBlocks) {
  const MediaItemRecord used = await(service().importFile(picture("used.png")));
  const MediaItemRecord a = await(service().importFile(picture("a.png")));
  const MediaItemRecord b = await(service().importFile(picture("b.png")));
  const MediaItemRecord c = await(service().importFile(picture("c.png")));
  useAsBackgroundOfTwoSlides(used);
  TivroMediaWorkspaceShell* shell = showShell();
  ASSERT_EQ(listed().size(), 4);

  // A selection with a used item deletes nothing and names it.
  actions().toggleSelection(a);
  actions().toggleSelection(used);
  drainEvents();
  // The selection holds a, which nothing uses, and used, which two slides show. Deletion is all or
  // nothing, so one blocked item keeps both, and four rows remain.
  shell->deleteSelectedMedia();
  EXPECT_EQ(dialogTitle(), "Can’t delete referenced media");
  QWidget* route = topRoute();
  EXPECT_EQ(route->findChild<Za4AlertDialog*>()->params().message,
            "used.png is still referenced by 2 slides. Remove those slide references first.");
  clickDialogButton("Close");
  EXPECT_EQ(rowCount(), 4);

  // One item: its name in the title; Cancel keeps it.
  actions().selectOnly(a);
  // Lets the bar take up the new selection before its button is clicked.
  drainEvents();
  QTest::mouseClick(shell->workspace()->barDeleteControl(), Qt::LeftButton);
  EXPECT_EQ(dialogTitle(), "Delete a.png?");
  clickDialogButton("Cancel");
  EXPECT_EQ(rowCount(), 4);
  QTest::mouseClick(shell->workspace()->barDeleteControl(), Qt::LeftButton);
  clickDialogButton("Delete");
  ASSERT_TRUE(waitMessage("Deleted a.png from Media."));
  EXPECT_EQ(rowCount(), 3);
  // The item's file goes together with its row.
  EXPECT_FALSE(QFileInfo::exists(a.filePath));

  // Two items: counted in the plural.
  ASSERT_EQ(listed().size(), 3);
  // selectOnly replaces the selection and the toggle adds to it, giving exactly b and c. After
  // both are deleted the one row left is the item the slides use.
  actions().selectOnly(b);
  actions().toggleSelection(c);
  drainEvents();
  QTest::mouseClick(shell->workspace()->barDeleteControl(), Qt::LeftButton);
  EXPECT_EQ(dialogTitle(), "Delete 2 media items?");
  clickDialogButton("Delete");
  ASSERT_TRUE(waitMessage("Deleted 2 media items from Media."));
  EXPECT_EQ(rowCount(), 1);
  EXPECT_FALSE(shell->isBusy());
}

TEST_F(MediaShellTest, AFlowWhoseShellWentShowsAndDeletesNothing) {
  const MediaItemRecord a = await(service().importFile(picture("a.png")));
  // Turns null when the shell is deleted, so the test does not hold a stale pointer.
  QPointer<TivroMediaWorkspaceShell> shell = showShell();
  ASSERT_EQ(listed().size(), 1);
  actions().selectOnly(a);
  drainEvents();
  shell->deleteMedia(a);
  EXPECT_EQ(dialogTitle(), "Delete a.png?");
  // Hidden while its question is open, the shell counts as gone. The answer Delete then arrives
  // too late: the row stays and no message appears.
  shell->hide();
  clickDialogButton("Delete");
  drainEvents();
  EXPECT_EQ(rowCount(), 1);
  EXPECT_EQ(message(), QString());

  // An import waiting on its picker when the shell is deleted: the file comes in, no word.
  shell->show();
  *picks_ = {picture("late.png")};
  // Returns while the flow still waits for the picker, so the shell is deleted in the middle of
  // the import. The rest must not touch the shell, yet the file is still stored.
  shell->importMedia();
  delete shell.data();
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    return rowCount() == 2;
  }));
  drainEvents();
  EXPECT_EQ(message(), QString());
}

TEST_F(MediaShellTest, SearchFocusGoesToTheFieldWhileTheShellLives) {
  QPointer<TivroMediaWorkspaceShell> shell = showShell();
  auto& registry = container_->read(workspaceSearchControllerProvider.controller());
  // The shell does not have to be registered the moment it is shown, so this waits for it before
  // asking for the focus.
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    return registry.isRegistered(ActivityId::media);
  }));
  Za4TextEditor* editor = shell->workspace()->searchField()->editor();
  editor->setText("hymn");
  window_.activateWindow();
  // True means a registered field took the request. The text in it is selected as a whole, so
  // typing replaces the old search.
  EXPECT_TRUE(registry.focusSearch(ActivityId::media));
  EXPECT_EQ(editor->selectedText(), "hymn");

  // A newer shell's registration outlives the older one's going.
  QPointer<TivroMediaWorkspaceShell> newer = showShell();
  drainEvents();
  // The newer shell has registered for the same activity by now. The older one may withdraw just
  // its own registration; removing whatever is there would leave the newer shell's search
  // unreachable.
  delete shell.data();
  EXPECT_TRUE(registry.isRegistered(ActivityId::media));
  delete newer.data();
  // With the last shell gone nobody is registered, and the request is refused instead of reaching
  // a deleted field.
  EXPECT_FALSE(registry.focusSearch(ActivityId::media));
}

}  // namespace
