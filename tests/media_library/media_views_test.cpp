// The picker, thumbnails, the import card and the media bin, offscreen.
#include <QImageReader>
#include <QPointer>
#include <QTest>

#include "features/backup/state/media_availability.h"
#include "features/backup/state/restore_state_provider.h"
#include "features/media_library/ui/za4_media_bin.h"
#include "features/media_library/ui/za4_media_import_status.h"
#include "features/media_library/ui/za4_media_picker.h"
#include "features/media_library/ui/za4_media_preview.h"
#include "features/media_library/ui/za4_media_thumbnail.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/slides/state/slides_providers.h"
#include "media_fixture.h"
#include "support/audience_on_screen.h"
#include "state/app_layout/app_layout_controller.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_tiles.h"
#include "ui/za4/za4_views.h"

using namespace tivro;
using namespace tivro::test;

namespace {

// Checks the rules for durations, sizes and thumbnail states as plain functions first, then the
// widgets that use them. The widget tests import files through the fixture's service, build views
// on its provider container and change state through the controllers. Those changes reach the
// widgets through the event loop, so a test drains events before it looks. Decoding, listing and
// counting finish later still and are waited for with waitUntil.
TEST(MediaBinRules, DurationsHeightsAndFieldWidths) {
  // Milliseconds are cut to whole seconds, not rounded: 187999 is 187 seconds, so 03:07. Hours
  // appear from 3600000 on, and zero, negative and unknown lengths give no text.
  const struct {
    std::optional<qint64> ms;
    std::optional<QString> text;
  } durations[] = {{std::nullopt, std::nullopt}, {0, std::nullopt}, {-5, std::nullopt}, {5000, "00:05"},
                   {187999, "03:07"},            {3599999, "59:59"}, {3600000, "1:00:00"}, {43449000, "12:04:09"}};
  for (const auto& c : durations) EXPECT_EQ(formatMediaDuration(c.ms), c.text);
  // Moving up is negative and makes the bin taller. The saved 96 is not the starting point: 168 is
  // 128 + 40, and with the flag set 200 is 160 + 40.
  EXPECT_EQ(mediaBinDraggedHeight(96, false, -40), 168);
  EXPECT_EQ(mediaBinDraggedHeight(96, true, -40), 200);
  // Even with 30 to spare the field stays narrower than the room it is given.
  EXPECT_EQ(mediaBinSearchWidth(400), 160);
  EXPECT_EQ(mediaBinSearchWidth(100), 64);
  EXPECT_EQ(mediaBinSearchWidth(30), 22);
}

TEST(MediaThumbnailRules, DownloadingWinsThenTheMissingBackupThenThePicture) {
  const MediaItemRecord video{.type = MediaItemType::video, .filePath = "/m/v.mp4"};
  const MediaItemRecord image{.type = MediaItemType::image, .filePath = "/m/i.png"};
  // The last two flags alone give a picture, as the third call shows; here the first flag beats
  // them.
  EXPECT_EQ(mediaThumbnailShows(image, true, false, true, true), MediaThumbnailShows::downloading);
  EXPECT_EQ(mediaThumbnailShows(image, false, true, false, false), MediaThumbnailShows::notInBackup);
  EXPECT_EQ(mediaThumbnailShows(image, false, false, true, true), MediaThumbnailShows::picture);
  EXPECT_EQ(mediaThumbnailShows(video, false, false, true, true), MediaThumbnailShows::glyph);  // no still
  // Matches the glyph above: a video offers no picture file of its own to preview.
  EXPECT_EQ(mediaPreviewPath(video), std::nullopt);
}

class MediaViewsTest : public MediaWindowFixture {
 protected:
  // The window owns the bin, so tests keep a bare pointer and do not delete it. The strip may
  // still be loading on return; tests that need tiles wait for them.
  Za4MediaBin* showBin() {
    auto* bin = new Za4MediaBin(*container_, &window_);
    bin->resize(900, 200);
    bin->show();
    drainEvents();
    return bin;
  }
  void openDeck(int slideCount) {
    QList<Slide> list;
    for (int i = 0; i < slideCount; ++i) list << Slide::create(QStringLiteral("S%1").arg(i), i);
    // The deck is saved before the presentation that refers to it is opened.
    await(container_->read(slidesRepositoryProvider)->upsertDeck({"deck", "deck", list, 1, std::nullopt}));
    container_->read(serviceWorkflowProvider.controller())
        .openPresentation(std::nullopt, std::nullopt,
                          PresentationRef{.id = "deck", .deckId = "deck", .kind = PresentationKind::presentation});
  }
};

TEST_F(MediaViewsTest, PickerOffersItsTypeOrTheComputer) {
  const MediaItemRecord still = await(service().importFile(picture("still.png")));
  // The outer optional is empty while the picker is open. Once it is filled, an empty inner one
  // means cancelled, and a pick without an item means the user wants a file from the computer.
  std::optional<std::optional<Za4MediaPick>> result;
  const QList<MediaItemRecord> offered{still};
  const auto pick = [&](MediaItemType type) {
    // The coroutine outlives this call, so it captures nothing and gets what it needs as
    // parameters, which are kept in its frame. Captures would die with the temporary lambda.
    [](QWidget* context, ProviderContainer* c, QList<MediaItemRecord> items, MediaItemType t,
       std::optional<std::optional<Za4MediaPick>>* into) -> QCoro::Task<> {
      QCoro::Task<std::optional<Za4MediaPick>> showing = showZa4MediaPicker(context, *c, items, t);
      *into = co_await std::move(showing);
    }(&window_, container_.get(), offered, type, &result);
  };
  // The one item on offer is an image, so the video picker has nothing to list. The task starts
  // running at once, so the dialog can be looked up right after this call.
  pick(MediaItemType::video);
  QWidget* dialog = topRoute();
  ASSERT_NE(dialog, nullptr);
  auto* empty = dialog->findChild<Za4TextView*>("za4-media-pick-empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->text(), "No videos in the media library yet");
  QTest::mouseClick(dialog->findChild<QWidget*>("za4-media-pick-computer"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(result->has_value());
  EXPECT_FALSE((*result)->item.has_value());

  // Without the reset the next wait would end at once on the previous answer.
  result.reset();
  pick(MediaItemType::image);
  dialog = topRoute();
  ASSERT_NE(dialog, nullptr);
  // Tiles are found by an object name that ends in the item's media key.
  auto* tile = dialog->findChild<Za4MediaTile*>("za4-media-pick-" + still.mediaKey);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->findChild<Za4MediaThumbnail*>()->shows(), MediaThumbnailShows::picture);
  QTest::mouseClick(tile, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(result->has_value());
  EXPECT_EQ((*result)->item->mediaKey, still.mediaKey);

  result.reset();
  pick(MediaItemType::image);
  dialog = topRoute();
  QTest::mouseClick(dialog->findChild<QWidget*>("za4-media-pick-cancel"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
  // Cancelling does fill the outer optional; just the inner one stays empty.
  EXPECT_FALSE(result->has_value());
}

TEST_F(MediaViewsTest, ThumbnailFallsBackToTheGlyphForAnUndecodablePicture) {
  const MediaItemRecord broken = await(service().importFile(textFile("broken.png")));
  Za4MediaThumbnail thumbnail(*container_, broken, 200);
  // Whether the file can be decoded is known only once the reading is over, so the state is not
  // checked before.
  ASSERT_TRUE(waitUntil([&] { return !thumbnail.isDecoding(); }));
  EXPECT_EQ(thumbnail.shows(), MediaThumbnailShows::glyph);
  // Marking the path as pending overrides the glyph on the thumbnail that is already open.
  container_->read(mediaAvailabilityProvider.controller()).markPending({broken.filePath});
  drainEvents();
  EXPECT_EQ(thumbnail.shows(), MediaThumbnailShows::downloading);
}

// Scanned song sheets and logos are often 1-bit palette PNGs; the tile must show the picture
// itself, as the audience does, not what a scaled read makes of it.
TEST_F(MediaViewsTest, ThumbnailOfAOneBitPalettePictureIsThePictureScaled) {
  QImage sheet(800, 400, QImage::Format_Mono);
  // Entry 0 is the light paper, entry 1 the dark ink; a pixel holds the index, not a colour.
  sheet.setColorTable({qRgb(250, 240, 200), qRgb(20, 30, 120)});
  for (int y = 0; y < sheet.height(); ++y) {
    // Draws squares of 80 pixels: at (80, 0) the sum is 1, so ink, and at (80, 80) it is 2, so
    // paper again.
    for (int x = 0; x < sheet.width(); ++x) sheet.setPixel(x, y, ((x / 80) + (y / 80)) % 2);
  }
  const QString path = files_.filePath(QStringLiteral("sheet.png"));
  ASSERT_TRUE(sheet.save(path, "PNG"));
  // Makes sure the saved file really is 1-bit; a PNG written in another format would not test this
  // case.
  ASSERT_EQ(QImageReader(path).imageFormat(), QImage::Format_Mono);
  const MediaItemRecord item = await(service().importFile(path));

  Za4MediaThumbnail thumbnail(*container_, item, 200);
  // Has the same 2:1 shape as the 800x400 sheet, so the picture fills the tile without being
  // cropped or distorted.
  thumbnail.resize(200, 100);
  ASSERT_TRUE(waitUntil([&] { return !thumbnail.isDecoding(); }));
  ASSERT_EQ(thumbnail.shows(), MediaThumbnailShows::picture);
  const QImage shown = thumbnail.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Scaled to the size of the grabbed image, which may be larger than 200x100 on a screen with a
  // higher pixel ratio.
  const QImage expected =
      sheet.convertToFormat(QImage::Format_RGB32).scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Away from the squares' edges, where smoothing may differ by a pixel.
  int wrong = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      // Maps the pixel back to its place within a square. In a grab 200 wide, x = 50 is sheet
      // column 200, which is 40 into its square and compared; x = 20 is column 80, right on an
      // edge, and skipped.
      const int u = x * 800 / shown.width() % 80;
      const int v = y * 400 / shown.height() % 80;
      if (u < 12 || u > 68 || v < 12 || v > 68) continue;
      const QRgb a = shown.pixel(x, y);
      const QRgb b = expected.pixel(x, y);
      // The three channel differences are added up. Paper and ink are 230 + 210 + 80 = 520 apart,
      // so a limit of 24 allows for smoothing but not for a wrong colour.
      if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 24) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Tiles keep decoded pictures between rebuilds; a file written anew under the same name (a
// restore, an edit elsewhere) shows its new picture. Pictures are read away from the UI thread:
// a new tile shows an empty box until its picture is in, one dropped before that costs nothing.
TEST_F(MediaViewsTest, AThumbnailOfAFileWrittenAnewShowsTheNewPicture) {
  const MediaItemRecord item = await(service().importFile(picture("swap.png", {400, 300})));
  // Builds a new tile on each call and returns the colour at its middle. The argument says whether
  // the picture should already be decoded when the tile is made.
  const auto centre = [&](bool known) {
    Za4MediaThumbnail thumbnail(*container_, item, 200);
    thumbnail.resize(100, 75);
    EXPECT_EQ(thumbnail.isDecoding(), !known);
    if (!known) {
      // Before the picture is in, the middle must not show the old colour. After the file is
      // replaced this also rules out a stale picture.
      EXPECT_NE(thumbnail.grab().toImage().pixelColor(50, 37), QColor(Qt::darkCyan)) << "not decoded on the UI thread";
    }
    EXPECT_TRUE(waitUntil([&] { return !thumbnail.isDecoding(); }));
    EXPECT_EQ(thumbnail.shows(), MediaThumbnailShows::picture);
    return thumbnail.grab().toImage().pixelColor(50, 37);
  };
  { Za4MediaThumbnail dropped(*container_, item, 200); }
  // The tile dropped just before had no time to finish, so this one still has to wait for its
  // picture.
  EXPECT_EQ(centre(false), QColor(Qt::darkCyan));
  // The first tile is already gone here, but no events were handled in between, and its picture is
  // still kept.
  EXPECT_EQ(centre(true), QColor(Qt::darkCyan)) << "kept decoded for the next tile";
  QImage replaced(400, 300, QImage::Format_RGB32);
  replaced.fill(Qt::darkMagenta);
  // The path and the item record stay the same; only the file behind them changes.
  ASSERT_TRUE(replaced.save(item.filePath, "PNG"));
  QFile file(item.filePath);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Moves the modification time five seconds ahead, so it differs from the first file's even if
  // both were written within one tick of the file system's clock.
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
  file.close();
  EXPECT_EQ(centre(false), QColor(Qt::darkMagenta));
}

// Decoded pictures stay while any view shows one, and go once the last view has closed.
TEST_F(MediaViewsTest, DecodedPicturesGoWhenTheirLastViewCloses) {
  const MediaItemRecord item = await(service().importFile(picture("kept.png", {400, 300})));
  // Held by pointer so that the test can close it before the end.
  auto thumbnail = std::make_unique<Za4MediaThumbnail>(*container_, item, 200);
  ASSERT_TRUE(waitUntil([&] { return !thumbnail->isDecoding(); }));
  {
    const Za4MediaPreviewStill still(item);
    // Unlike the tile, the preview has its picture as soon as it is built; nothing is waited for
    // here.
    EXPECT_TRUE(still.showsPicture());
  }
  drainEvents();
  // The tile and the preview each added a picture. The preview's stays although it has closed,
  // because one view is still open.
  EXPECT_EQ(decodedMediaPictureCount(), 2) << "the tile still shows its picture";
  thumbnail.reset();
  drainEvents();
  EXPECT_EQ(decodedMediaPictureCount(), 0);
}

TEST_F(MediaViewsTest, ThumbnailSaysWhenTheRestoredBackupLacksAFileThatIsNotHere) {
  const MediaItemRecord here = await(service().importFile(textFile("here.png")));
  // A copy of the record whose path leads to a file that was never written.
  MediaItemRecord gone = here;
  gone.filePath = files_.filePath(QStringLiteral("gone.png"));
  Za4MediaThumbnail present(*container_, here, 200);
  Za4MediaThumbnail missing(*container_, gone, 200);
  ASSERT_TRUE(waitUntil([&] { return !present.isDecoding() && !missing.isDecoding(); }));
  // Before a restore is known, a file that is not there gets the plain glyph.
  EXPECT_EQ(missing.shows(), MediaThumbnailShows::glyph);
  RestoreState restore;
  // Both paths are listed, so the only difference left between the two tiles is whether the file
  // is on disk.
  restore.notInBackup = {here.filePath, gone.filePath};
  container_->read(restoreStateProvider.controller()).follow(restore);
  drainEvents();
  EXPECT_EQ(missing.shows(), MediaThumbnailShows::notInBackup);
  EXPECT_EQ(present.shows(), MediaThumbnailShows::glyph) << "on disk, whatever the backup lacks";
}

// A status the test sets directly.
class ScriptedStatus : public MediaImportStatusController {
 public:
  // The using-declaration below makes setState public, so a test can play through an import
  // without running one.
  ScriptedStatus() : MediaImportStatusController({}) {}
  using MediaImportStatusController::setState;
};

TEST_F(MediaViewsTest, ImportCardShowsProgressAndCollapsesWhenTheLastFailureGoes) {
  auto scripted = std::make_shared<ScriptedStatus>();
  // A container of its own, where the scripted controller takes the place of the real import
  // status.
  ProviderContainer container({mediaImportStatusProvider.overrideWith([scripted](Ref&) { return scripted; })});
  container.read(mediaImportStatusProvider);
  ScriptedStatus& status = *scripted;
  auto* card = new Za4MediaImportStatus(container, &window_);
  EXPECT_EQ(card->height(), 0);
  QString seen;
  // Records the path, so the click on "Show in folder" can be checked by what it asks to reveal.
  card->setRevealer([&](const QString& path) { seen = path; });

  const MediaImportFailureRef one = std::make_shared<const MediaImportFailure>(MediaImportFailure{"/x/a.png", "a.png", "No."});
  const MediaImportFailureRef two = std::make_shared<const MediaImportFailure>(MediaImportFailure{"/x/b.png", "b.png", "No."});
  // The first number counts the finished files, so 0 of 3 reads as "Importing 1 of 3" and 2 of 3
  // below as "Importing 3 of 3".
  status.setState({.progress = MediaImportProgress{0, 3, "a.png"}, .failures = {one, two}});
  drainEvents();
  EXPECT_EQ(card->progressTitle(), "Importing 1 of 3");
  ASSERT_EQ(card->failureCards().size(), 2);
  EXPECT_GT(card->height(), 0);
  EXPECT_LE(card->height(), 240);
  status.setState({.progress = MediaImportProgress{2, 3, "c.png"}, .cancelRequested = true, .failures = {one, two}});
  drainEvents();
  EXPECT_EQ(card->progressTitle(), "Importing 3 of 3");
  EXPECT_EQ(card->cancelButton()->label(), "Cancelling…");

  // The import is over, but its failures keep the card open until they are dismissed.
  status.setState({.failures = {one, two}});
  drainEvents();
  QList<Za4Button*> buttons = card->failureCards().first()->findChildren<Za4Button*>();
  for (Za4Button* b : buttons)
    if (b->label() == "Show in folder") QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(seen, "/x/a.png");
  // The first card is looked up anew in each round, as a dismissal changes the list; draining lets
  // the card catch up first.
  for (int i = 0; i < 2; ++i) {
    QTest::mouseClick(card->failureCards().first()->findChild<QWidget*>("za4-media-import-dismiss"), Qt::LeftButton);
    drainEvents();
  }
  EXPECT_TRUE(container.read(mediaImportStatusProvider).failures.isEmpty());
  EXPECT_EQ(card->height(), 0);
  // The window would delete the card only after this test's local container is gone, so the card
  // is deleted while the container still exists.
  delete card;
}

TEST_F(MediaViewsTest, BinHeightFollowsTheSavedHeightTheDragAndTheToggle) {
  auto& layout = container_->read(appLayoutProvider.controller());
  layout.setMediaBinHeight(96);
  Za4MediaBin* bin = showBin();
  // The saved 96 is below the smallest open height, so the bin shows 128.
  EXPECT_EQ(bin->openHeight(), 128);
  EXPECT_EQ(bin->sizeHint().height(), 128);
  // The drag starts from the height on show, not the saved one: 128 + 40 gives 168.
  bin->dragBy(-40);
  EXPECT_EQ(container_->read(appLayoutProvider).mediaBinHeight, 168);
  EXPECT_EQ(bin->shownHeight(), 168);  // follows at once while dragging
  // Far past the lower end the saved height stops at 96, while the open bin still shows 128.
  bin->dragBy(1000);
  EXPECT_EQ(container_->read(appLayoutProvider).mediaBinHeight, 96);
  EXPECT_EQ(bin->shownHeight(), 128);
  // The upper end is 320.
  bin->dragBy(-1000);
  EXPECT_EQ(container_->read(appLayoutProvider).mediaBinHeight, 320);
  bin->endDrag();

  layout.toggleMediaBin();
  drainEvents();
  // The target changes at once to the height of the closed bar; the shown height follows step by
  // step.
  EXPECT_EQ(bin->targetHeight(), 32);
  EXPECT_GT(bin->shownHeight(), 32.5);  // springs down, still showing the open strip
  EXPECT_TRUE(bin->isOpen());
  EXPECT_FALSE(bin->resizeHandle()->isVisible());
  // A spring nears its target gradually, so the test accepts anything within half a pixel of 32.
  ASSERT_TRUE(waitUntil([&] { return bin->shownHeight() < 32.5; }));
  // The bin counts as open until the closing movement is done, so this comes after the height.
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return !bin->isOpen(); }));
}

TEST_F(MediaViewsTest, ClosedBarSummarisesAndChipsFilter) {
  for (const char* name : {"a.png", "b.png"}) await(service().importFile(picture(name)));
  // Text under a video's name; it is the one video in the counts below.
  await(service().importFile(textFile("c.mp4")));
  Za4MediaBin* bin = showBin();
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return bin->stripState() == "data"; }));
  EXPECT_EQ(bin->tiles().size(), 3);
  // The counts come from a provider of their own and may arrive after the tiles. The drain that
  // follows brings them into the chip's label.
  ASSERT_TRUE(waitUntil([&] { return container_->read(mediaActivitySectionCountsProvider).hasValue(); }));
  drainEvents();
  auto* videos = bin->header()->findChild<Za4Button*>("za4-bin-chip-videos");
  ASSERT_NE(videos, nullptr);
  EXPECT_EQ(videos->label(), "Videos 1");
  QTest::mouseClick(videos, Qt::LeftButton);
  EXPECT_EQ(container_->read(mediaActivitySectionProvider), MediaActivitySection::videos);
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return bin->tiles().size() == 1; }));

  container_->read(appLayoutProvider.controller()).toggleMediaBin();
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return !bin->isOpen(); }));
  // The videos filter is still on, yet the summary counts the whole library.
  EXPECT_EQ(bin->summaryText(), "Images 2 · Videos 1 · Templates 0");
}

// Each page of a long import adds one item: the strip keeps the tiles of the items a change
// left alone, in the listing's order, and only the new and the gone tiles come and go.
TEST_F(MediaViewsTest, AChangeToTheLibraryKeepsTheTilesOfTheItemsItLeftAlone) {
  // With b and d there first, the later a goes in front and c in between, so both kept tiles have
  // to move.
  const MediaItemRecord b = await(service().importFile(picture("b.png")));
  await(service().importFile(picture("d.png")));
  Za4MediaBin* bin = showBin();
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return bin->tiles().size() == 2; }));
  // These pointers turn null when their tile is deleted, so a rebuilt tile is noticed without
  // touching freed memory.
  const QPointer<Za4MediaTile> tileOfB = bin->tiles()[0], tileOfD = bin->tiles()[1];
  // The accessible name begins with the file name, followed by a comma and further details.
  const auto names = [&] {
    QStringList shown;
    for (Za4MediaTile* tile : bin->tiles()) shown << tile->accessibleName().section(QStringLiteral(", "), 0, 0);
    return shown;
  };

  await(service().importFile(picture("c.png")));
  await(service().importFile(picture("a.png")));
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return bin->tiles().size() == 4; }));
  EXPECT_EQ(names(), (QStringList{"a.png", "b.png", "c.png", "d.png"}));
  // Compares the objects, not the names: b moved from place 0 to 1 and d from 1 to 3 without being
  // made anew.
  EXPECT_EQ(bin->tiles()[1], tileOfB.data());
  EXPECT_EQ(bin->tiles()[3], tileOfD.data());
  drainEvents();
  // The order in the list is not enough; the tiles must also stand in that order on screen.
  for (qsizetype i = 1; i < bin->tiles().size(); ++i) EXPECT_LT(bin->tiles()[i - 1]->x(), bin->tiles()[i]->x()) << i;
  EXPECT_EQ(bin->stripState(), "data");

  // Deletes the row straight from the database, so the bin has to learn of it from the changed
  // data.
  await(db_->deleteWhere(db_->mediaItems(), db_->mediaItems().mediaKey().equals(b.mediaKey)));
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return bin->tiles().size() == 3; }));
  EXPECT_EQ(names(), (QStringList{"a.png", "c.png", "d.png"}));
  EXPECT_EQ(bin->tiles()[2], tileOfD.data());
  // The tile leaves the list first; the widget itself may be deleted a little later.
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return tileOfB.isNull(); }));
  ASSERT_TRUE(waitUntil([&] {
    const AsyncValue<MediaActivitySectionCounts> counts = container_->read(mediaActivitySectionCountsProvider);
    return counts.hasValue() && counts.value()->total == 3 && counts.value()->images == 3;
  }));
}

// The tile says LIVE only while an output shows the media layer: with the audience on no screen
// the layer holds the picture, but nobody sees it.
TEST_F(MediaViewsTest, ATileIsLiveOnlyWhileTheAudienceOutputShowsIt) {
  const MediaItemRecord still = await(service().importFile(picture("p.png")));
  Za4MediaBin* bin = showBin();
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return bin->tiles().size() == 1; }));
  // Reads the state from the accessible name, which is also what a screen reader is given.
  const auto live = [&] { return bin->tiles().first()->accessibleName().contains(QStringLiteral("live on the media layer")); };
  // The layer now holds the picture, but no audience output is on a screen yet.
  container_->read(audienceLayerProvider.controller()).sendMediaItem(still);
  drainEvents();
  EXPECT_FALSE(live());

  test::putAudienceOnScreen(*container_);
  auto& outputs = container_->read(outputManagementProvider.controller());
  drainEvents();
  EXPECT_TRUE(live());
  // Turned off, or left without a display: not live again.
  outputs.setOutputEnabled(ManagedOutputRole::audience, false);
  drainEvents();
  EXPECT_FALSE(live());
  // Switched on again first, so that only the missing display can explain the next result.
  outputs.setOutputEnabled(ManagedOutputRole::audience, true);
  outputs.assignDisplay(ManagedOutputRole::audience, std::nullopt);
  drainEvents();
  EXPECT_FALSE(live());
}

TEST_F(MediaViewsTest, TheBinShowsTheLengthOfAVideoThatCameWithout) {
  const QString video = clip(QStringLiteral("walk-in.mp4"));
  if (video.isEmpty()) GTEST_SKIP() << "ffmpeg is not installed";
  // A second import service, set up without a way to read lengths, stands for an item that came in
  // without one; the assertion below confirms it.
  MediaImportService unread({.database = db_, .workspaceId = workspace(), .storage = storage_});
  const MediaItemRecord item = await(unread.importFile(video));
  ASSERT_EQ(item.durationMs, std::nullopt);
  Za4MediaBin* bin = showBin();
  // Showing the bin is all it takes: the one-second length is filled in later and appears in the
  // tile's name as 00:01.
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    return bin->tiles().size() == 1 && bin->tiles().first()->accessibleName() == "walk-in.mp4, video, 00:01";
  }));
}

TEST_F(MediaViewsTest, TilesSelectAndTheirMenuAppliesToAllAfterConfirming) {
  const MediaItemRecord a = await(service().importFile(picture("a.png")));
  const MediaItemRecord b = await(service().importFile(picture("b.png")));
  openDeck(1);
  Za4MediaBin* bin = showBin();
  // The actions on offer depend on the number of slides, so the test waits for that as well as for
  // the tiles.
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return bin->stripState() == "data" && container_->read(mediaDeckSlideCountProvider) == 1; }));
  bin->selectTile(a, false);
  bin->selectTile(b, true);
  // Selecting b a second time with the flag set leaves it selected: the flag extends the selection
  // and does not toggle.
  bin->selectTile(b, true);
  EXPECT_EQ(container_->read(selectedMediaKeysProvider), (QStringList{a.mediaKey, b.mediaKey}));
  // Without the flag the selection shrinks to this one tile.
  bin->selectTile(a, false);
  EXPECT_EQ(container_->read(selectedMediaKeysProvider), QStringList{a.mediaKey});

  // One slide and no selected slide: only "Apply to all slides".
  EXPECT_EQ(bin->tileActionsFor(), std::vector<MediaBinTileAction>{MediaBinTileAction::allSlides});
  // Runs on a, the selected tile, and opens a question first.
  bin->runTileAction(a, MediaBinTileAction::allSlides);
  QWidget* confirm = topRoute();
  ASSERT_NE(confirm, nullptr);
  auto* alert = confirm->findChild<Za4AlertDialog*>();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->params().title, "Apply to all 1 slide?");
  EXPECT_TRUE(alert->params().message.startsWith("a.png replaces the background on every slide"));
  // The key goes to the widget that has the focus inside the dialog, or to the dialog itself if
  // none has.
  QTest::keyClick(confirm->focusWidget() ? confirm->focusWidget() : confirm, Qt::Key_Return);
  // Reads the deck back from the repository, so the background must have been saved and not just
  // shown.
  ASSERT_TRUE(waitUntil([&] {
    drainEvents();
    const auto deck = await(container_->read(slidesRepositoryProvider)->getDeck("deck"));
    return deck && deck->slides.first().background.imageMediaKey == a.mediaKey;
  }));
}

}  // namespace
