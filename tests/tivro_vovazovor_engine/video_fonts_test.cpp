// Background video frames (fake files on the fake host, and clips that ffmpeg encodes for the
// test) and the slide typeface's faces and font files.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>

#include "features/output_management/ui/output_text.h"
#include "features/slides/text/slide_font_families.h"
#include "features/slides/text/slide_text_layout.h"
#include "tivro_vovazovor_engine/engine_fixture.h"
#include "tivro_vovazovor_engine/font_resolution.h"
#include "tivro_vovazovor_engine/media_fixtures.h"
#include "tivro_vovazovor_engine/text_layers.h"
#include "tivro_vovazovor_engine/video_frames.h"
#include "ui/za4/za4_metrics.h"

namespace tivro_vovazovor_engine {
namespace {

using test::PaintOp;

// The average rate wins when it is set, then the base rate, then 30 per second. The interval is
// 1000 ms divided by the rate, cut to whole milliseconds and held between limits: 30000/1001 gives
// 33.4, so 33; 240 per second would give 4.2 but is held at 8; 1 per second would give 1000 but is
// held at 100.
TEST(VideoFrames, RatesAndTheirFrameIntervals) {
  struct Case {
    FrameRate average, base, chosen;
    int intervalMs;
  };
  const Case cases[] = {
      {{30, 1}, {60, 1}, {30, 1}, 33},
      {{30000, 1001}, {}, {30000, 1001}, 33},
      {{0, 1}, {25, 1}, {25, 1}, 40},  // no average: the base rate
      {{}, {}, {30, 1}, 33},           // no rate at all
      {{1, 1}, {}, {1, 1}, 100},       // slower than 10 per second is read every 100 ms
      {{240, 1}, {}, {240, 1}, 8},
  };
  for (const Case& c : cases) {
    const FrameRate chosen = ChooseFrameRate(c.average, c.base);
    EXPECT_EQ(chosen.num, c.chosen.num);
    EXPECT_EQ(chosen.den, c.chosen.den);
    EXPECT_EQ(FrameIntervalMs(chosen), c.intervalMs) << c.average.num << "/" << c.average.den;
  }
}

// Samples the middle of the frame, (32, 18) in a 64 by 36 clip, well away from edges where
// encoding could blur a colour.
QRgb centre(const VideoFrame& frame) { return frame.image.pixel(frame.image.width() / 2, frame.image.height() / 2); }

// Encoding and colour conversion shift the values a little, so each channel may be off by up to
// 24: a red of 231 still passes for 255. Pure red, green and blue differ by 255 in two channels
// and cannot be taken for one another. Alpha is not compared.
bool near(QRgb actual, QRgb expected) {
  return std::abs(qRed(actual) - qRed(expected)) <= 24 && std::abs(qGreen(actual) - qGreen(expected)) <= 24 &&
         std::abs(qBlue(actual) - qBlue(expected)) <= 24;
}

// Real files read through OpenVideoFile, with no engine or host: each test passes the time itself.
// `sources` is declared after `dir`, so it is destroyed first, before the temporary directory and
// its clips are removed.
struct VideoClips : ::testing::Test {
  QTemporaryDir dir;
  VideoFrameSources sources{OpenVideoFile};
};

TEST_F(VideoClips, AClipPlaysAtItsPaceAndLoopsToItsFirstFrameInOneCall) {
  const QString clip = test::makeClip(dir.path(), "rgb", {Qt::red, Qt::green, Qt::blue}, "30");
  ASSERT_FALSE(clip.isEmpty()) << "ffmpeg is needed";
  // At 33 ms a frame the serial is 1 + atMs / 33 in whole numbers: 65 ms is still frame 2, 66 ms
  // is frame 3. At 99 ms the three-frame clip is back at red, but the serial goes on to 4, so a
  // looped frame still counts as a new one.
  struct Step {
    qint64 atMs;
    quint64 serial;
    QRgb colour;
  };
  const Step steps[] = {{0, 1, qRgb(255, 0, 0)},  {10, 1, qRgb(255, 0, 0)},  {33, 2, qRgb(0, 255, 0)},
                        {65, 2, qRgb(0, 255, 0)}, {66, 3, qRgb(0, 0, 255)}, {99, 4, qRgb(255, 0, 0)}};
  // Zero means no frame seen yet. From the second step on, the id must equal the previous one,
  // also across the loop: starting over must not look like a different source.
  quint64 source = 0;
  for (const Step& step : steps) {
    // The steps are in milliseconds, while get() takes microseconds.
    const VideoFrame frame = sources.get(clip, step.atMs * 1000);
    ASSERT_FALSE(frame.isNull()) << step.atMs;
    EXPECT_EQ(frame.serial, step.serial) << step.atMs;
    EXPECT_TRUE(near(centre(frame), step.colour)) << step.atMs << ": " << QColor(centre(frame)).name().toStdString();
    EXPECT_EQ(frame.image.size(), QSize(64, 36));
    EXPECT_EQ(qAlpha(frame.image.pixel(0, 0)), 255);
    if (source) {
      EXPECT_EQ(frame.source, source);
    }
    source = frame.source;
  }
  EXPECT_EQ(sources.items(), 1);
}

TEST_F(VideoClips, EachRateIsPacedByItsInterval) {
  struct Case {
    const char* rate;
    qint64 intervalMs;
  };
  for (const Case& c : {Case{"30", 33}, Case{"30000/1001", 33}, Case{"1", 100}}) {
    // The rate also names the clip, and a slash there would read as a folder separator: 30000/1001
    // becomes 30000_1001.
    const QString name = QString::fromLatin1(c.rate).replace(u'/', u'_');
    const QString clip = test::makeClip(dir.path(), name, {Qt::red, Qt::blue, Qt::green}, QString::fromLatin1(c.rate));
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg is needed";
    // One second in microseconds, not zero, so the pace must be counted from a clip's first
    // request. For 33 ms, 1,032,000 still gives frame 1 and 1,033,000 gives frame 2.
    const qint64 start = 1'000'000;
    EXPECT_EQ(sources.get(clip, start).serial, 1u) << c.rate;
    EXPECT_EQ(sources.get(clip, start + (c.intervalMs - 1) * 1000).serial, 1u) << c.rate;
    EXPECT_EQ(sources.get(clip, start + c.intervalMs * 1000).serial, 2u) << c.rate;
  }
}

TEST_F(VideoClips, WhatCannotBeOpenedGivesNoFrameAndKeepsNoSource) {
  const QString notAVideo = dir.filePath("notes.mp4");
  QFile file(notAVideo);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a video at all");
  // Closing writes out the buffered text, so the reader below meets a file with contents, not an
  // empty one.
  file.close();
  // A missing file, a file of plain text, a folder, a network address, an ffmpeg protocol prefix
  // before a path and an empty path: each gives a null frame rather than an error.
  for (const QString& path : {dir.filePath("missing.mp4"), notAVideo, dir.path(), QStringLiteral("http://127.0.0.1:9/a.mp4"),
                              QStringLiteral("concat:") + notAVideo, QString()}) {
    EXPECT_TRUE(sources.get(path, 0).isNull()) << path.toStdString();
  }
  // A failed open must leave no entry behind, otherwise a file that appears later would be hidden
  // by it.
  EXPECT_EQ(sources.items(), 0);
}

TEST_F(EngineTest, TheBackgroundShowsTheVideoFrameAndElseTheImage) {
  initChild();
  videos["/clip.mp4"] = test::FakeVideo{{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}};
  // Both paths are set, so the picture is only the stand-by: while the video gives a frame, no
  // image may be drawn.
  const EncodableMap scene{{"background", EncodableMap{{"videoPath", "/clip.mp4"}, {"imagePath", "/bg.png"}}}};
  call("setScene", EncodableMap{{"scene", scene}});
  EXPECT_EQ(videoOpens["/clip.mp4"], 1);  // opened by the preload, its first frame decoded
  EXPECT_TRUE(engine->frameTimerActive());
  std::vector<quint64> serials;
  for (int i = 0; i < 8; ++i) {
    test::paintFrame(*host);
    ASSERT_EQ(host->lastFrame.of(PaintOp::Video).size(), 1u);
    EXPECT_TRUE(host->lastFrame.of(PaintOp::Image).empty());
    // The draws fall at 0, 17, 34, 51 ms and so on to 119. The serial moves on at 34, 68 and 102,
    // so each frame serves two draws.
    serials.push_back(host->lastFrame.of(PaintOp::Video)[0].serial);
    time->advance(17ms);
  }
  // A new frame every second draw at 60 Hz; after three frames it starts again from the first.
  EXPECT_EQ(serials, (std::vector<quint64>{1, 1, 2, 2, 3, 3, 4, 4}));
  // The second open comes from the loop: serial 4 is the first frame again, read from a newly
  // opened file.
  EXPECT_EQ(videoOpens["/clip.mp4"], 2);
  EXPECT_TRUE(engine->frameTimerActive());  // a moving picture keeps the frames coming

  // After the device is lost every video starts again from its beginning.
  host->loseNext = true;
  // This paint meets the lost device and drops the sources; the next one opens the clip anew. The
  // clock has not moved between them, so a serial of 1 can only come from a new source.
  test::paintFrame(*host);
  EXPECT_FALSE(engine->videoSources().contains("/clip.mp4"));
  test::paintFrame(*host);
  EXPECT_EQ(host->lastFrame.of(PaintOp::Video)[0].serial, 1u);

  // A file that cannot be opened shows the picture, and is tried again on every frame.
  call("setScene", EncodableMap{{"scene", EncodableMap{{"background", EncodableMap{{"videoPath", "/gone.mp4"},
                                                                                 {"imagePath", "/bg.png"}}}}}});
  // Counted after setScene, whose own preparation may already have tried the file, so that exactly
  // two more opens belong to the two paints.
  const int opens = videoOpens["/gone.mp4"];
  test::paintFrame(*host);
  test::paintFrame(*host);
  EXPECT_EQ(host->lastFrame.of(PaintOp::Image).size(), 1u);
  EXPECT_TRUE(host->lastFrame.of(PaintOp::Video).empty());
  EXPECT_EQ(videoOpens["/gone.mp4"], opens + 2);
  EXPECT_FALSE(engine->videoSources().contains("/gone.mp4"));
}

TEST_F(EngineTest, BothEndsOfATransitionShareOneVideoSource) {
  initChild();
  videos["/clip.mp4"] = test::FakeVideo{{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}};
  auto scene = [](const char* id) {
    return EncodableMap{{"sceneId", id}, {"background", EncodableMap{{"videoPath", "/clip.mp4"}}}};
  };
  call("setScene", EncodableMap{{"scene", scene("a")}});
  call("transitionTo", EncodableMap{{"nextScene", scene("b")}});
  // 34 ms is well inside the default 300 ms transition, so both scenes are still drawn, and it is
  // past the first frame. Sources are shared by path: both scenes must show frame 2, from a single
  // open.
  time->advance(34ms);
  test::paintFrame(*host);
  const std::vector<PaintOp> drawn = host->lastFrame.of(PaintOp::Video);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].serial, 2u);
  EXPECT_EQ(drawn[1].serial, 2u);
  EXPECT_EQ(engine->videoSources().items(), 1);
  EXPECT_EQ(videoOpens["/clip.mp4"], 1);
}

TEST(FontResolution, FamilyWordsAndWeightsNameTheFaces) {
  struct Case {
    const char* family;
    int weight;
    const char* face;
  };
  // Letter case is ignored. Weights 400 and 700 both give the bare name, so the name alone does
  // not tell regular from bold. In-between weights depend on the family: 850 gives the bare name,
  // while 650 in caps gives Medium. An unknown family passes through unchanged, and an empty one
  // becomes Inter.
  const Case cases[] = {
      {"VUV OZOR", 500, "VUV Ozor Medium"},
      {"Vuv Ozor Condensed Caps", 900, "VUV Ozor Bold Cn CAPS"},
      {"vuv ozor caps", 650, "VUV Ozor Medium CAPS"},
      {"vuv ozor caps", 600, "VUV Ozor SemiBold CAPS"},
      {"vuv ozor caps", 700, "VUV Ozor Bold CAPS"},
      {"vuv ozor", 0, "VUV Ozor Thin"},
      {"vuv ozor", -5, "VUV Ozor Thin"},
      {"vuv ozor", 150, "VUV Ozor ExtraLight"},
      {"vuv ozor", 300, "VUV Ozor Light"},
      {"vuv ozor", 400, "VUV Ozor"},
      {"vuv ozor", 700, "VUV Ozor"},
      {"vuv ozor", 800, "VUV Ozor ExtraBold"},
      {"vuv ozor", 850, "VUV Ozor"},
      {"vuv ozor", 900, "VUV Ozor Black"},
      {"vuv ozor", 1000, "VUV Ozor Black"},
      {"vuv ozor condensed", 600, "VUV Ozor SemiBold Cn"},
      {"vuv ozor condensed", 400, "VUV Ozor Cn"},
      {"vuv ozor wide outline", 100, "VUV Ozor ExtraBold Wd Outline"},
      {"vuv ozor mono digits", 500, "VUV Ozor MonoDigits"},
      {"vuv ozor ", 500, "vuv ozor "},  // nothing is trimmed
      {"Arial", 500, "Arial"},
      {"", 500, "Inter"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveFontFamily(QString::fromUtf8(c.family), c.weight), QString::fromUtf8(c.face))
        << c.family << " " << c.weight;
  }
  // This check is looser than the table: the name with a trailing space still counts as the
  // typeface, although it resolves to itself.
  EXPECT_TRUE(IsAssetFontFamily("vuv ozor "));
  EXPECT_FALSE(IsAssetFontFamily("vuv ozo"));
  EXPECT_FALSE(IsAssetFontFamily("Inter"));
}

TEST(FontResolution, FontFilesAreFoundAtAnyDepthSortedAndAddedOnce) {
  QTemporaryDir dir;
  const QDir root(dir.path());
  for (const char* file : {"A.TTF", "readme.txt", "sub/B.otf", "sub/deeper/C.ttc", "sub/deeper/D.woff"}) {
    const QString path = root.filePath(QString::fromLatin1(file));
    // QFile does not create folders, so each file's parent folder is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  }
  QStringList files;
  CollectFontFiles(dir.path(), files);
  // Sorted here so that the comparison does not depend on the order in which folders are walked.
  // The upper-case .TTF is accepted; .txt and .woff are left out.
  files.sort();
  EXPECT_EQ(files, (QStringList{root.filePath("A.TTF"), root.filePath("sub/B.otf"), root.filePath("sub/deeper/C.ttc")}));
  // Grouped by typeface, then by root in the order given. The %20 belongs to the folder's name as
  // it stands and must not be turned into a space.
  EXPECT_EQ(AssetFontFolders({"/opt/tivro/data/assets/fonts", "/build/assets/fonts"}),
            (QStringList{"/opt/tivro/data/assets/fonts/VOV%20Sans", "/build/assets/fonts/VOV%20Sans",
                         "/opt/tivro/data/assets/fonts/VUV Ozor", "/build/assets/fonts/VUV Ozor"}));
  // Empty files are not fonts, but each is tried once only, also when two folders name it.
  EXPECT_EQ(LoadAssetFonts({dir.path(), dir.path(), root.filePath("missing")}), 0);
}

TEST(FontResolution, RenamedFacesAreDrawnAndMissingFacesFallBackToInter) {
  QTemporaryDir dir;
  const QString folder = QDir(dir.path()).filePath("VUV Ozor");
  ASSERT_TRUE(test::makeRenamedFont(folder + "/Medium/VuvOzor-Medium.ttf", "VUV Ozor Medium"))
      << "python3-fonttools is needed";
  EXPECT_EQ(LoadAssetFonts({folder}), 1);
  EXPECT_EQ(LoadAssetFonts({folder}), 0);  // once per process

  SceneLayer layer;
  layer.fontFamily = "vuv ozor";
  layer.fontWeight = 500;
  layer.text = "Amazing grace";
  const TextFormat medium = MakeTextFormat(layer, 48);
  // QFontInfo reports the face Qt really matched, while QFont::family() would only repeat the name
  // that was asked for.
  EXPECT_EQ(QFontInfo(medium.font).family(), "VUV Ozor Medium");
  layer.fontWeight = 600;  // "VUV Ozor SemiBold" was not installed
  const TextFormat semiBold = MakeTextFormat(layer, 48);
  EXPECT_EQ(QFontInfo(semiBold.font).family(), "Inter");

  // The renamed face draws exactly as the font it was made from.
  SceneLayer original = layer;
  original.fontFamily = "DejaVu Sans";
  // The copy was taken after the weight became 600. It is set back to 500 so that only the family
  // differs from `medium`.
  original.fontWeight = 500;
  const TextFormat dejaVu = MakeTextFormat(original, 48);
  // Without this font Qt would quietly substitute another, and the comparison below would prove
  // nothing.
  ASSERT_EQ(QFontInfo(dejaVu.font).family(), "DejaVu Sans");
  auto coverage = [&](const TextFormat& format) {
    return RenderTextCoverage(format, layer.text, TextAlign::Leading, TextVAlign::Near, false, 600, 80);
  };
  EXPECT_EQ(coverage(medium), coverage(dejaVu));
  // Shows that the coverage does depend on the face, so the equality above is not just two blank
  // pictures.
  EXPECT_NE(coverage(semiBold), coverage(dejaVu));
}

// Where the typeface's own files are not installed, every built-in slide family is drawn with
// one installed face that the slide canvas (editor, previews, outputs) and the engine agree on.
TEST(FontResolution, EveryBuiltInSlideFamilyDrawsOneInstalledFaceOnCanvasAndEngine) {
  // Done before any font below is resolved, so canvas and engine are compared under the same
  // substitutions.
  tivro::installSlideFontSubstitutions();
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : tivro::builtInSlideFontFamilies()) {
    for (const int weight : {400, 500, 700}) {
      // A face another test installed is the engine's own case.
      if (QFontDatabase::hasFamily(ResolveFontFamily(family, weight))) continue;
      tivro::SlideTextStyle style;
      style.fontFamily = family;
      style.fontWeight = weight;
      style.fontSize = 48;
      const QString canvas = QFontInfo(tivro::slideTextFont(style)).family();
      EXPECT_TRUE(installed.contains(canvas)) << family.toStdString() << " draws " << canvas.toStdString();
      SceneLayer layer;
      layer.fontFamily = family;
      layer.fontWeight = weight;
      EXPECT_EQ(QFontInfo(MakeTextFormat(layer, 48).font).family(), canvas) << family.toStdString() << " " << weight;
    }
  }
  // The outputs' own words (stage display, cards, fallbacks) use the program's sans-serif face.
  QFont ui;
  ui.setFamilies(tivro::za4UiFamilies());
  // Resolved faces are compared, not names, because which family in the list is found depends on
  // the fonts installed.
  EXPECT_EQ(QFontInfo(tivro::OutputTextStyle{}.font()).family(), QFontInfo(ui).family());
}

}  // namespace
}  // namespace tivro_vovazovor_engine
