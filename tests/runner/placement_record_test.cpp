/*
 * Pins down the byte layout, text form and screen geometry of a saved window placement with
 * literal expected values. A record becomes 44 little-endian bytes and then 60 Base64 characters;
 * parsing takes the same road back and refuses a wrong size or length field. The geometry cases
 * work out where a record lands on a set of monitors, whether enough of it can be reached, and how
 * a rectangle is centred in a work area. The tests share no state.
 */
#include "runner/desktop_geometry.h"
#include "runner/placement_record.h"

#include <gtest/gtest.h>

using namespace tivro::runner;

namespace {

// Leaves length at its default, which the byte test expects to be 44; the negative coordinates put
// the sign through the round trip.
PlacementRecord sampleRecord() {
  PlacementRecord r;
  r.flags = 0;
  r.showCommand = PlacementRecord::kShowNormal;
  r.minimizedX = -1;
  r.minimizedY = -1;
  r.maximizedX = -7;
  r.maximizedY = 9;
  r.normal = {-1800, 40, -200, 940};
  return r;
}

TEST(PlacementRecord, BytesAreLittleEndianAndRoundTrip) {
  const PlacementRecord r = sampleRecord();
  const QByteArray bytes = r.toBytes();
  ASSERT_EQ(bytes.size(), 44);
  EXPECT_EQ(bytes.left(4), QByteArray("\x2C\0\0\0", 4));
  // Seven 32-bit fields come first, so normal.left starts at byte 7 * 4 = 28; -1800 is 0xFFFFF8F8,
  // stored low byte first.
  EXPECT_EQ(bytes.mid(28, 4), QByteArray("\xF8\xF8\xFF\xFF", 4));  // -1800
  EXPECT_EQ(PlacementRecord::fromBytes(bytes), r);
  EXPECT_FALSE(PlacementRecord::fromBytes(bytes.left(43)));

  const QString text = placementText(r);
  // 44 bytes are 14 groups of three and two left over: 15 * 4 = 60 characters, the last a single
  // '='.
  EXPECT_EQ(text.size(), 60);
  EXPECT_TRUE(text.endsWith('='));
  EXPECT_FALSE(text.endsWith("=="));
  EXPECT_EQ(parsePlacementText(text), r);
}

TEST(PlacementRecord, NormaliseKeepsOnlyNormalOrMaximised) {
  struct Case {
    quint32 flags, show, wantFlags, wantShow;
  };
  // Only the flag of value 2 is kept (7 becomes 2, 5 becomes 0). Show 2 comes back as 3 when that
  // flag is set and as 1 otherwise; the flag alone does not maximise, as {2, 0} gives 1.
  for (const Case c : {Case{0, 1, 0, 1}, Case{0, 3, 0, 3}, Case{2, 2, 2, 3}, Case{0, 2, 0, 1}, Case{7, 2, 2, 3},
                       Case{5, 5, 0, 1}, Case{2, 0, 2, 1}}) {
    PlacementRecord r = sampleRecord();
    r.flags = c.flags;
    r.showCommand = c.show;
    const PlacementRecord n = normalisePlacement(r);
    EXPECT_EQ(n.flags, c.wantFlags) << c.flags << "/" << c.show;
    EXPECT_EQ(n.showCommand, c.wantShow) << c.flags << "/" << c.show;
    EXPECT_EQ(n.normal, r.normal);
    EXPECT_EQ(n.length, r.length);
  }
}

TEST(Base64, EncodesWithStandardPadding) {
  EXPECT_EQ(encodeBase64(""), "");
  EXPECT_EQ(encodeBase64("f"), "Zg==");
  EXPECT_EQ(encodeBase64("fo"), "Zm8=");
  EXPECT_EQ(encodeBase64("foo"), "Zm9v");
  EXPECT_EQ(encodeBase64(QByteArray("\xFB\xFF", 2)), "+/8=");
}

TEST(Base64, StrictDecodeRefusesAnythingNonCanonical) {
  EXPECT_EQ(decodeBase64Strict("Zg=="), QByteArray("f"));
  EXPECT_EQ(decodeBase64Strict("Zm8="), QByteArray("fo"));
  EXPECT_EQ(decodeBase64Strict("+/8="), QByteArray("\xFB\xFF", 2));
  // 'h' is 33, binary 100001: its top two bits complete the byte and the low four are ignored, so
  // it decodes like 'g', 100000.
  EXPECT_EQ(decodeBase64Strict("Zh=="), QByteArray("f"));  // unused low bits are not tested
  for (const char* bad : {"", "Zg", "Zg=", "Zg===", "Z===", "=Zg=", "Zg=a", "Z=g=", "Zm9v Zg==", "Zm9-", "Zm9_",
                          "Zm9\xC3\xBC"}) {
    EXPECT_FALSE(decodeBase64Strict(QString::fromUtf8(bad))) << bad;
  }
}

TEST(PlacementText, RefusesWrongLengthOrLengthField) {
  PlacementRecord r = sampleRecord();
  r.length = 40;
  const QString badField = placementText(r);
  ASSERT_EQ(badField.size(), 60);
  EXPECT_FALSE(parsePlacementText(badField));
  EXPECT_FALSE(parsePlacementText(encodeBase64(QByteArray(48, '\x2C'))));  // 64 characters
  // 43 bytes also encode to 60 characters, with '==' at the end, so the text length alone cannot
  // tell this from a valid record.
  EXPECT_FALSE(parsePlacementText(encodeBase64(sampleRecord().toBytes().left(43))));
  EXPECT_FALSE(parsePlacementText("not base64 at all"));
}

// Two monitors: a 100 % primary with a 40-pixel panel at the top, and a 200 % one to its left.
std::vector<Monitor> twoMonitors() {
  return {Monitor{{0, 0, 1920, 1080}, {0, 40, 1920, 1080}, 96, true},
          Monitor{{-3840, 0, 0, 2160}, {-3840, 0, 0, 2160}, 192, false}};
}

TEST(DesktopGeometry, ScreenRectAddsTheWorkAreaOffsetAndChecksRanges) {
  const auto monitors = twoMonitors();
  const PixelRect desktop = virtualScreen(monitors);
  EXPECT_EQ(desktop, (PixelRect{-3840, 0, 1920, 2160}));
  EXPECT_EQ(workAreaOffset(monitors), (PixelOffset{0, 40}));

  PlacementRecord r;
  r.normal = {100, 100, 1380, 900};
  EXPECT_EQ(placementScreenRect(r, desktop.width(), desktop.height(), {0, 40}), (PixelRect{100, 140, 1380, 940}));

  r.normal = {100, 100, 100, 900};  // empty
  EXPECT_FALSE(placementScreenRect(r, desktop.width(), desktop.height(), {}));
  r.normal = {0, 0, 5761, 100};  // wider than the virtual screen
  EXPECT_FALSE(placementScreenRect(r, desktop.width(), desktop.height(), {}));
  r.normal = {2147483000, 0, 2147483600, 100};  // leaves the 32-bit range once offset
  EXPECT_FALSE(placementScreenRect(r, desktop.width(), desktop.height(), {100, 0}));
  EXPECT_TRUE(placementScreenRect(r, desktop.width(), desktop.height(), {0, 0}));
}

TEST(DesktopGeometry, OverlapNeedsAReachablePieceAtTheMonitorsScale) {
  const std::vector<Monitor> single{Monitor{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true}};
  // The rectangle hangs off the right edge by all but the overlap.
  auto hanging = [](qint32 overlapW, qint32 overlapH) {
    return PixelRect{1920 - overlapW, 1040 - overlapH, 1920 - overlapW + 800, 1040 - overlapH + 600};
  };
  // At 96 DPI the piece must be at least 160 by 120, with both sides tested: 200 by 119 fails on
  // height, 159 by 500 on width.
  EXPECT_FALSE(overlapsSomeWorkArea(hanging(200, 119), single));
  EXPECT_TRUE(overlapsSomeWorkArea(hanging(160, 120), single));
  EXPECT_FALSE(overlapsSomeWorkArea(hanging(159, 500), single));

  // 192 DPI doubles the limits to 320 by 240.
  const std::vector<Monitor> doubled{Monitor{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 192, true}};
  EXPECT_FALSE(overlapsSomeWorkArea(hanging(319, 240), doubled));
  EXPECT_TRUE(overlapsSomeWorkArea(hanging(320, 240), doubled));

  // A DPI of 0 counts as 96, so 160 by 120 is enough again.
  const std::vector<Monitor> zeroDpi{Monitor{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 0, true}};
  EXPECT_TRUE(overlapsSomeWorkArea(hanging(160, 120), zeroDpi));

  // A rectangle on a monitor that is no longer there.
  EXPECT_FALSE(overlapsSomeWorkArea(PixelRect{-1800, 100, -200, 900}, single));
  EXPECT_TRUE(overlapsSomeWorkArea(PixelRect{-1800, 100, -200, 900}, twoMonitors()));
}

TEST(DesktopGeometry, LaunchAndCentredRectangles) {
  const PixelRect work{0, 0, 1920, 1040};
  // 560 by 340 at 96 DPI: (1920 - 560) / 2 = 680 and (1040 - 340) / 2 = 350.
  EXPECT_EQ(launchRect(work, 96), (PixelRect{680, 350, 1240, 690}));
  EXPECT_EQ(launchRect(work, 144), (PixelRect{540, 265, 1380, 775}));  // 840 by 510
  EXPECT_EQ(launchRect(work, 0), launchRect(work, 96));
  EXPECT_EQ(launchRect(PixelRect{100, 0, 700, 1040}, 144), (PixelRect{100, 265, 700, 775}));  // narrow work area
  EXPECT_EQ(launchRect(PixelRect{-1001, 0, 0, 1000}, 96), (PixelRect{-781, 330, -221, 670}));  // remainder dropped

  // 120 DPI scales by 1.25 to 1600 by 1000, centred with margins of 480 and 200.
  EXPECT_EQ(centredRect(QSizeF(1280, 800), PixelRect{0, 0, 2560, 1400}, 120), (PixelRect{480, 200, 2080, 1200}));
  EXPECT_EQ(centredRect(QSizeF(100000, 800), work, 96).width(), 1920);
  EXPECT_EQ(roundHalfAway(2.5), 3);
  EXPECT_EQ(roundHalfAway(-2.5), -3);
}

}  // namespace
