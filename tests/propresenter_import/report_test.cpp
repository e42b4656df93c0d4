// The report's sentences and counts, and the short texts of the dialogs.
#include <gtest/gtest.h>

#include "features/propresenter_import/models/pp_import_plan.h"
#include "features/propresenter_import/models/pp_import_report.h"
#include "features/propresenter_import/ui/pp_import_dialogs.h"
#include "features/propresenter_import/ui/za4_pp_import_section.h"

namespace tivro {
namespace {

PpWarning ppW(PpWarningKind kind, const QString& subject, const QString& detail = {}) { return {kind, subject, detail}; }

// Each case feeds warnings to the report builder and compares the complete list of lines, so a
// sentence too many or one in the wrong place fails as well as a missing one.
TEST(PpReport, SentencesInTheirOrder) {
  struct Case {
    const char* name;
    // Warnings from writing the presentations and playlists; those from copying media are kept
    // apart in the next field because the builder takes them from two results.
    QList<PpWarning> text;
    QList<PpWarning> media;
    // The caller's own cancel flag, which is separate from the cancelled fields inside the two
    // results.
    bool cancel;
    QStringList lines;
  };
  using K = PpWarningKind;
  // Several counts here are not the number of warnings. Loop.MP4 is missing in both A and B but is
  // counted once, giving 2 videos; Backdrop has no extension and goes with the images. For
  // switched-off slides the detail is a number and is summed, 3 + 1 = 4. Unreadable items are not
  // merged by name, so Song.pro appears twice, each with its own reason. Beyond three names the
  // list ends in an ellipsis while the count stays complete, as with a.jpg to e.jpg: 5 counted, 3
  // named.
  const QList<Case> cases = {
      {"nothing to say", {}, {}, false, {}},
      {"missing media split into videos and images, each once",
       {ppW(K::mediaMissing, "A", "Loop.MP4"), ppW(K::mediaMissing, "A", "Intro.mov"), ppW(K::mediaMissing, "B", "Loop.MP4"),
        ppW(K::mediaMissing, "B", "Logo.png"), ppW(K::mediaMissing, "B", "Backdrop")},
       {}, false, {"2 videos not found: Loop.MP4, Intro.mov", "2 images not found: Logo.png, Backdrop"}},
      {"more than three names end in an ellipsis",
       {ppW(K::mediaMissing, "A", "a.jpg"), ppW(K::mediaMissing, "A", "b.jpg"), ppW(K::mediaMissing, "A", "c.jpg"),
        ppW(K::mediaMissing, "A", "d.jpg"), ppW(K::mediaMissing, "A", "e.jpg")},
       {}, false, {"5 images not found: a.jpg, b.jpg, c.jpg\u2026"}},
      {"switched-off sums", {ppW(K::disabledSlide, "A", "3"), ppW(K::disabledSlide, "B", "1")}, {}, false,
       {"4 slides were switched off in ProPresenter and were skipped"}},
      {"one switched off", {ppW(K::disabledSlide, "A", "1")}, {}, false, {"1 slide was switched off in ProPresenter and was skipped"}},
      {"flattened and own transitions", {ppW(K::textStyleFlattened, "A", "1"), ppW(K::perSlideTransition, "A", "x")}, {}, false,
       {"1 slide used text styles Tivro can't show yet", "1 slide had its own transition; Tivro uses one per presentation"}},
      {"an unreadable item and an unreadable file of one name are both listed",
       {ppW(K::unreadable, "Song.pro", "its presentation isn't in this import (playlist Sunday)")},
       {ppW(K::unreadable, "Song.pro", "PpFormatException: Not a ProPresenter 7 presentation (truncated)")}, false,
       {"2 files couldn't be read: Song.pro, Song.pro", "Song.pro: its presentation isn't in this import (playlist Sunday)",
        "Song.pro: Not a ProPresenter 7 presentation (truncated)"}},
      {"a reason that names its file, and none at all",
       {ppW(K::unreadable, "a.proplaylist", "a.proplaylist is not a zip archive"), ppW(K::unreadable, "b.pro")}, {}, false,
       {"2 files couldn't be read: a.proplaylist, b.pro", "a.proplaylist is not a zip archive", "b.pro"}},
      {"the rest of the kinds",
       {ppW(K::unsupportedAction, "A", "timer"), ppW(K::notDownloaded, "x.pro"), ppW(K::notDownloaded, "y.pro"),
        ppW(K::bibleText, "John 3", "KJV"), ppW(K::olderFormat, "old.pro6"), ppW(K::duplicate, "Copy", "Lib/Orig"),
        ppW(K::inUse, "Grace"), ppW(K::inUse, "Sunday")},
       {ppW(K::copyFailed, "", "disk full"), ppW(K::copyFailed, "", "later")}, false,
       {"Timers, props and macros aren't imported yet", "2 files aren't downloaded from iCloud",
        "Scripture slides came from ProPresenter's Bible (1 presentation)", "Older ProPresenter files aren't supported yet",
        "1 presentation was in ProPresenter twice; one copy came in: Copy",
        "2 were on air or open, so they weren't updated: Grace, Sunday", "Copying media stopped: disk full"}},
      {"playlist items left out are named with what they were, apart from the slide actions",
       {ppW(K::unsupportedAction, "Spacer", "placeholder")}, {}, false, {"1 playlist item wasn't imported: Spacer (placeholder)"}},
      {"several playlist items and a slide action",
       {ppW(K::unsupportedAction, "Spacer", "placeholder"), ppW(K::unsupportedAction, "Walk-in", "media cue"),
        ppW(K::unsupportedAction, "A", "macro"), ppW(K::unsupportedAction, "Plan", "Planning Center"),
        ppW(K::unsupportedAction, "Break", "placeholder")},
       {}, false,
       {"Timers, props and macros aren't imported yet",
        "4 playlist items weren't imported: Spacer (placeholder), Walk-in (media cue), Plan (Planning Center)\u2026"}},
      {"the controller's cancel flag alone still says so", {}, {}, true, {"Import cancelled. What was already imported stays"}},
  };
  for (const Case& c : cases) {
    PpTextImportResult text;
    text.warnings = c.text;
    // The media result stays empty unless the case has copy warnings, so most cases also cover a
    // report made without a copy step.
    std::optional<PpMediaResult> media;
    if (!c.media.isEmpty()) media = PpMediaResult{0, c.media, false};
    EXPECT_EQ(buildPpImportReport(text, media, c.cancel).lines, c.lines) << c.name;
  }
}

// Checks the numbers behind the summary line, and its singular and plural forms: one is "1
// presentation", while zero takes the plural, "0 playlists".
TEST(PpReport, CountsAndSummary) {
  PpTextImportResult text;
  text.created = 1;
  text.songs = 1;
  PpImportReport report = buildPpImportReport(text, PpMediaResult{2, {}, false}, false);
  EXPECT_EQ(ppReportSummary(report), QStringLiteral("1 presentation (1 song), 0 playlists, 2 media files"));
  text.updated = 2;
  text.cancelled = true;
  report = buildPpImportReport(text, std::nullopt, false);
  // Created and updated presentations are added up: 1 + 2 = 3.
  EXPECT_EQ(report.presentations, 3);
  // Without a media result the count is 0 and not unknown.
  EXPECT_EQ(report.mediaFiles, 0);
  // The cancel flag passed in is false here, so the sentence comes from the text result's own
  // cancelled field. Either one is enough.
  EXPECT_EQ(report.lines, QStringList{QStringLiteral("Import cancelled. What was already imported stays")});
}

TEST(PpReport, ByteSizesScanCountsAndInstallText) {
  // The values sit on both sides of each unit's limit. Kilobytes are rounded up, so 1 byte is 1 KB
  // and 1025 bytes are 2 KB; 1048575 bytes are still shown as 1024 KB because the unit changes
  // only at 1048576. Megabytes are whole numbers, with 1.5 shown as 2, and gigabytes keep one
  // decimal.
  const std::pair<qint64, const char*> sizes[] = {
      {0, "0 KB"},       {1, "1 KB"},          {1023, "1 KB"},       {1024, "1 KB"},          {1025, "2 KB"},
      {1048575, "1024 KB"}, {1048576, "1 MB"}, {1572864, "2 MB"},    {1073741824, "1.0 GB"},  {1610612736, "1.5 GB"},
  };
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(formatPpBytes(bytes), QString::fromLatin1(text)) << bytes;

  PpScan scan;
  // Indexes 0 to 11 become songs and index 12 the other kind, which gives 12 and 1 in the text
  // below.
  for (int i = 0; i < 13; ++i) {
    auto scanned = std::make_shared<PpScannedPresentation>();
    scanned->presentation.kind = i < 12 ? PpKind::song : PpKind::other;
    scan.presentations << scanned;
  }
  scan.mediaBytes = 3670016;  // 3.5 MiB
  EXPECT_EQ(ppScanCounts(scan), QStringLiteral("12 songs, 1 other presentation, 0 playlists, 4 MB of media"));

  // An unknown playlist count is left out of the sentence altogether; it is not shown as 0. 2048
  // bytes come out as 2 KB.
  EXPECT_EQ(ppInstallText(PpInstallSummary{1, std::nullopt, 2048}),
            QStringLiteral("ProPresenter found on this computer: 1 presentations, 2 KB of media."));
  EXPECT_EQ(ppInstallText(PpInstallSummary{40, 3, 1048576}),
            QStringLiteral("ProPresenter found on this computer: 40 presentations, 3 playlists, 1 MB of media."));
  // With no summary at all the text still says that ProPresenter was found, and only the counts
  // are replaced.
  EXPECT_EQ(ppInstallText(std::nullopt), QStringLiteral("ProPresenter found on this computer (Tivro couldn't count what's in it)."));
}

}  // namespace
}  // namespace tivro
