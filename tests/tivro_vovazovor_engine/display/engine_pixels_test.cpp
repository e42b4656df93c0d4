// The engine drawing with OpenGL on a real X display: pixels read back from the screen. Each
// test process has a virtual X server of its own, so only its own windows are there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include "platform/async/fake_time.h"
#include "platform/channel/binary_messenger.h"
#include "platform/os/window_handles.h"
#include "support/test_support.h"
#include "support/virtual_x_server.h"
#include "tivro_vovazovor_engine/display/screen_probes.h"
#include "tivro_vovazovor_engine/gl_hosts.h"
#include "tivro_vovazovor_engine/media_fixtures.h"
#include "tivro_vovazovor_engine/tivro_vovazovor_engine_plugin.h"

namespace tivro_vovazovor_engine {
namespace {

using namespace std::chrono_literals;
using tivro::EncodableList;
using tivro::EncodableMap;
using tivro::EncodableValue;
using tivro::MethodCall;
using tivro::MethodResult;
using namespace test;

constexpr const char* kNoGlChild = "TIVRO_ENGINE_NO_GL_CHILD";

struct EnginePixels : ::testing::Test {
  std::pair<std::unique_ptr<tivro::BinaryMessenger>, std::unique_ptr<tivro::BinaryMessenger>> messengers =
      tivro::BinaryMessenger::createPair();
  std::unique_ptr<TivroVovazovorEnginePlugin> engine =
      std::make_unique<TivroVovazovorEnginePlugin>(*messengers.second);
  ParentWindow parent{QColor(255, 0, 255)};
  QTemporaryDir dir;

  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb") << "these tests draw on a real X display";
    QString reason;
    ASSERT_TRUE(OpenGlAvailable(&reason)) << reason.toStdString();
  }
  void TearDown() override { engine.reset(); }

  // The engine again, with other options.
  void remake(EngineOptions options) {
    engine.reset();
    engine = std::make_unique<TivroVovazovorEnginePlugin>(*messengers.second, std::move(options));
  }

  MethodResult call(const char* method, EncodableValue arguments = EncodableMap{}) {
    return engine->HandleMethodCall(MethodCall{QString::fromLatin1(method), std::move(arguments)});
  }
  void showParent(QSize size) {
    parent.setGeometry(QRect(QPoint(0, 0), size));
    parent.show();
    ASSERT_TRUE(tivro::test::waitUntil([&] { return parent.isVisible() && parent.windowHandle()->isExposed(); }));
    const qint64 id = tivro::WindowHandleRegistry::instance().handleFor(&parent);
    ASSERT_TRUE(call("init", EncodableMap{{"windowId", std::int64_t(id)}}).isSuccess());
  }
  qint64 stat(const char* key) {
    return *call("getStats").value.asMap()->find(QStringView(QString::fromLatin1(key)))->asInteger();
  }
  // The screen under the parent window once `done` holds for it.
  QImage screenWhen(const std::function<bool(const QImage&)>& done) {
    QImage shot;
    tivro::test::waitUntil([&] {
      shot = parent.screen()->grabWindow(0, 0, 0, parent.width(), parent.height()).toImage();
      return done(shot);
    });
    return shot;
  }
  QString picture(const char* name, QSize size, const std::function<void(QPainter&)>& paint) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    const QString path = dir.filePath(QString::fromLatin1(name));
    image.save(path);
    return path;
  }
};

TEST_F(EnginePixels, LetterboxBarsKeepTheClearColourAndTheMarginBoxHoldsThePicture) {
  showParent({640, 480});
  const QString blue = picture("blue.png", {160, 90}, [](QPainter& p) { p.fillRect(0, 0, 160, 90, Qt::blue); });
  call("setScene", EncodableMap{{"scene", EncodableMap{{"background", EncodableMap{{"color", "#FF00FF00"},
                                                                                   {"imagePath", blue},
                                                                                   {"margin", 0.25},
                                                                                   {"fit", "stretch"}}}}}});
  // The canvas is 640 × 360 between bars of 60; the picture's box is its middle half.
  const std::vector<Probe> probes{{{320, 30}, kBlack}, {{320, 450}, kBlack}, {{20, 80}, kGreen},
                                  {{320, 240}, kBlue}, {{170, 240}, kBlue},  {{150, 240}, kGreen}};
  expectPixels(screenWhen(showing(probes)), probes);
}

TEST_F(EnginePixels, CropRoundedCornersAndStrokeInset) {
  showParent({640, 360});
  const QString halves = picture("halves.png", {200, 100}, [](QPainter& p) {
    p.fillRect(0, 0, 100, 100, Qt::red);
    p.fillRect(100, 0, 100, 100, Qt::blue);
  });
  // Enlarged ten times: smoothing at the crop's edge would blend in the red beside it.
  const QString small = picture("small-halves.png", {20, 10}, [](QPainter& p) {
    p.fillRect(0, 0, 10, 10, Qt::red);
    p.fillRect(10, 0, 10, 10, Qt::blue);
  });
  const QString red = picture("red.png", {100, 100}, [](QPainter& p) { p.fillRect(0, 0, 100, 100, Qt::red); });
  // An opaque photo at its own size on whole pixels is copied as it is, nothing around it touched.
  const QString photo = picture("green.jpg", {40, 40}, [](QPainter& p) { p.fillRect(0, 0, 40, 40, Qt::green); });
  // Canvas units are pixels here (1920 × 1080 shown at 640 × 360 would be a third): use a 640 canvas.
  const EncodableList layers{
      EncodableMap{{"type", "image"}, {"path", halves}, {"x", 40.0}, {"y", 40.0}, {"w", 100.0}, {"h", 100.0},
                   {"fit", "stretch"}, {"crop", EncodableMap{{"left", 0.5}}}},
      EncodableMap{{"type", "image"}, {"path", red}, {"x", 200.0}, {"y", 40.0}, {"w", 200.0}, {"h", 200.0},
                   {"cornerRadius", 100.0}},
      EncodableMap{{"type", "shape"}, {"x", 440.0}, {"y", 40.0}, {"w", 160.0}, {"h", 100.0}, {"fillColor", "#FFFFFFFF"},
                   {"strokeColor", "#FFFF0000"}, {"strokeWidth", 10.0}},
      EncodableMap{{"type", "image"}, {"path", photo}, {"x", 40.0}, {"y", 260.0}, {"w", 40.0}, {"h", 40.0}},
      EncodableMap{{"type", "image"}, {"path", small}, {"x", 140.0}, {"y", 260.0}, {"w", 100.0}, {"h", 80.0},
                   {"fit", "stretch"}, {"crop", EncodableMap{{"left", 0.5}}}},
  };
  call("setScene", EncodableMap{{"scene", EncodableMap{{"canvas", EncodableMap{{"width", 640.0}, {"height", 360.0}}},
                                                       {"layers", layers}}}});
  const std::vector<Probe> probes{
      {{45, 90}, kBlue},   {{135, 90}, kBlue},  {{35, 90}, kBlack},   // only the right half, cut to the box
      {{300, 140}, kRed},  {{205, 45}, kBlack}, {{395, 235}, kBlack},  // a circle: corners show the background
      {{442, 90}, kRed},   {{598, 90}, kRed},   {{437, 90}, kBlack},   // the outline ends on the box's edges
      {{452, 90}, kWhite}, {{520, 90}, kWhite},
      {{40, 260}, kGreen}, {{79, 299}, kGreen}, {{39, 259}, kBlack}, {{80, 300}, kBlack},
      {{140, 300}, kBlue}, {{141, 300}, kBlue}, {{239, 300}, kBlue}, {{139, 300}, kBlack},  // the crop's own edge
  };
  expectPixels(screenWhen(showing(probes)), probes);
}

TEST_F(EnginePixels, TextIsAlignedInItsBoxAndCutAtItsEdges) {
  showParent({640, 360});
  auto textLayer = [](const char* align, double y) {
    return EncodableMap{{"type", "text"}, {"text", "IIII"}, {"x", 100.0}, {"y", y}, {"w", 440.0}, {"h", 60.0},
                        {"fontSize", 48.0}, {"fontWeight", std::int32_t(900)}, {"align", align},
                        {"valign", "middle"}, {"color", "#FFFFFFFF"}};
  };
  EncodableMap tall = textLayer("center", 260);
  tall.set(EncodableValue("text"), "IIII IIII IIII IIII IIII IIII IIII IIII IIII IIII IIII IIII");
  tall.set(EncodableValue("h"), 40.0);
  tall.set(EncodableValue("valign"), "top");
  call("setScene", EncodableMap{{"scene", EncodableMap{{"canvas", EncodableMap{{"width", 640.0}, {"height", 360.0}}},
                                                       {"layers", EncodableList{textLayer("left", 40),
                                                                                textLayer("right", 140), tall}}}}});
  auto inkIn = [](const QImage& shot, QRect area) {
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) ink += qGray(shot.pixel(x, y)) > 128;
    }
    return ink;
  };
  const QImage shot = screenWhen([&](const QImage& s) { return inkIn(s, {100, 40, 440, 60}) > 0; });
  EXPECT_GT(inkIn(shot, {100, 40, 150, 60}), 100);   // left: ink at the box's left
  EXPECT_EQ(inkIn(shot, {390, 40, 150, 60}), 0);
  EXPECT_GT(inkIn(shot, {390, 140, 150, 60}), 100);  // right: at its right
  EXPECT_EQ(inkIn(shot, {100, 140, 150, 60}), 0);
  EXPECT_GT(inkIn(shot, {100, 260, 440, 40}), 100);  // the wrapped text fills its box
  EXPECT_EQ(inkIn(shot, {0, 302, 640, 58}), 0);      // and is cut at its bottom edge
}

// Letter spacing is in canvas units and scales with the text: on a half-size target, 60 units
// between four letters spread their ink by three gaps of 30 pixels.
TEST_F(EnginePixels, LetterSpacingSpreadsTheLettersByTheScaledSpacing) {
  showParent({640, 360});
  auto textLayer = [](double y, double spacing) {
    return EncodableMap{{"type", "text"}, {"text", "IIII"}, {"x", 40.0}, {"y", y}, {"w", 1200.0}, {"h", 140.0},
                        {"fontSize", 96.0}, {"fontWeight", std::int32_t(900)}, {"letterSpacing", spacing},
                        {"color", "#FFFFFFFF"}};
  };
  const double spacings[] = {0, 60, -10};
  EncodableList layers;
  for (int i = 0; i < 3; ++i) layers.push_back(textLayer(40 + 220 * i, spacings[i]));
  call("setScene", EncodableMap{{"scene", EncodableMap{{"canvas", EncodableMap{{"width", 1280.0}, {"height", 720.0}}},
                                                       {"layers", layers}}}});
  // The first and last inked columns in a band of rows.
  auto inkColumns = [](const QImage& shot, int top, int height) {
    int first = -1, last = -1;
    for (int x = 0; x < shot.width(); ++x) {
      for (int y = top; y < top + height; ++y) {
        if (qGray(shot.pixel(x, y)) > 128) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    }
    return std::pair{first, last};
  };
  const QImage shot = screenWhen([&](const QImage& s) { return inkColumns(s, 240, 70).first >= 0; });
  const auto [plainLeft, plainRight] = inkColumns(shot, 20, 70);
  const auto [wideLeft, wideRight] = inkColumns(shot, 130, 70);
  const auto [tightLeft, tightRight] = inkColumns(shot, 240, 70);
  ASSERT_GE(plainLeft, 0);
  EXPECT_NEAR(wideLeft, plainLeft, 1);  // the first letter stays where it was
  EXPECT_NEAR((wideRight - wideLeft) - (plainRight - plainLeft), 90, 2);
  EXPECT_NEAR((plainRight - plainLeft) - (tightRight - tightLeft), 15, 2);
}

TEST_F(EnginePixels, ALayeredChildShowsItsParentWhereTheSceneDrawsNothing) {
  showParent({640, 360});
  const EncodableMap square{{"type", "shape"}, {"x", 220.0}, {"y", 80.0}, {"w", 200.0}, {"h", 200.0},
                            {"fillColor", "#FFFFFFFF"}};
  call("setScene", EncodableMap{{"scene", EncodableMap{{"canvas", EncodableMap{{"width", 640.0}, {"height", 360.0}}},
                                                       {"externalNativeBackgroundVideo", true},
                                                       {"background", EncodableMap{{"color", "#FFFF0000"}}},
                                                       {"layers", EncodableList{square}}}}});
  const std::vector<Probe> layered{{{20, 20}, kMagenta}, {{320, 180}, kWhite}};
  expectPixels(screenWhen(showing(layered)), layered);
  // Without the flag the engine covers its parent again.
  call("setScene", EncodableMap{{"scene", EncodableMap{{"canvas", EncodableMap{{"width", 640.0}, {"height", 360.0}}},
                                                       {"layers", EncodableList{square}}}}});
  const std::vector<Probe> opaque{{{20, 20}, kBlack}, {{320, 180}, kWhite}};
  expectPixels(screenWhen(showing(opaque)), opaque);
}

TEST_F(EnginePixels, ALostContextDrawsTheSameFrameAgainFromFreshTextures) {
  showParent({640, 360});
  const QString red = picture("red.png", {64, 64}, [](QPainter& p) { p.fillRect(0, 0, 64, 64, Qt::red); });
  call("setScene", EncodableMap{{"scene", EncodableMap{{"background", EncodableMap{{"imagePath", red}}}}}});
  const std::vector<Probe> probes{{{320, 180}, kRed}};
  expectPixels(screenWhen(showing(probes)), probes);
  const qint64 misses = stat("imageCacheMisses");
  ASSERT_TRUE(tivro::test::waitUntil([&] { return stat("imageCacheItems") == 1; }));
  engine->simulateDeviceLoss();
  call("setDebug", EncodableMap{});  // asks for a frame, which finds the device lost
  ASSERT_TRUE(tivro::test::waitUntil([&] { return stat("imageCacheMisses") > misses; }));
  expectPixels(screenWhen(showing(probes)), probes);
  EXPECT_EQ(stat("imageCacheItems"), 1);
}

// A fade mixes the two finished pictures: what both scenes show keeps its value all the way
// through, and only where they differ does the picture move from one to the other.
TEST_F(EnginePixels, AFadeMixesBothPicturesSoWhatTheyShareKeepsItsValue) {
  auto time = std::make_shared<tivro::FakeClock>();
  remake({.clock = time, .timers = time});
  showParent({640, 360});
  // Both: a blue background and a white bar; the first has a red square, the second a green one.
  const auto scene = [](const char* id, const char* square) {
    return EncodableMap{{"sceneId", id},
                        {"canvas", EncodableMap{{"width", 640.0}, {"height", 360.0}}},
                        {"background", EncodableMap{{"color", "#FF2040B0"}}},
                        {"layers", EncodableList{EncodableMap{{"type", "shape"}, {"color", "#FFFFFFFF"}, {"x", 40.0},
                                                              {"y", 40.0}, {"w", 560.0}, {"h", 60.0}},
                                                 EncodableMap{{"type", "shape"}, {"color", square}, {"x", 200.0},
                                                              {"y", 200.0}, {"w", 100.0}, {"h", 100.0}}}}};
  };
  const QRgb blue = qRgb(0x20, 0x40, 0xB0);
  for (const char* style : {"crossfade", "zoom"}) {
    SCOPED_TRACE(style);
    call("setScene", EncodableMap{{"scene", scene("a", "#FFFF0000")}});
    ASSERT_TRUE(near(screenWhen(showing({{{250, 250}, kRed}})).pixel(250, 250), kRed));
    call("transitionTo", EncodableMap{{"nextScene", scene("b", "#FF00FF00")}, {"type", style},
                                      {"durationMs", std::int32_t(1000)}});
    for (int quarter = 1; quarter <= 3; ++quarter) {
      time->advance(250ms);
      engine->host()->requestRedraw();
      const double p = quarter / 4.0;
      const QRgb mixed = qRgb(int(std::lround(255 * (1 - p))), int(std::lround(255 * p)), 0);
      // Inside the edges: a zoom's incoming picture starts smaller than the target.
      std::vector<Probe> probes{{{40, 180}, blue}, {{320, 70}, kWhite}, {{320, 330}, blue}};
      // A zoom moves the squares; their middle stays in both.
      probes.push_back({{250, 250}, mixed});
      const QImage shot = screenWhen(showing(probes));
      for (const Probe& shared : std::vector<Probe>(probes.begin(), probes.end() - 1)) {
        EXPECT_TRUE(near(shot.pixel(shared.at), shared.expected, 2))
            << "at " << quarter << "/4, " << shared.at.x() << "," << shared.at.y() << ": "
            << rgb(shot.pixel(shared.at)) << " instead of " << rgb(shared.expected);
      }
      EXPECT_TRUE(near(shot.pixel(250, 250), mixed)) << rgb(shot.pixel(250, 250)) << " at " << quarter << "/4";
    }
    time->advance(300ms);
    engine->host()->requestRedraw();
    ASSERT_TRUE(near(screenWhen(showing({{{250, 250}, kGreen}})).pixel(250, 250), kGreen));
  }
}

TEST_F(EnginePixels, ABackgroundVideoIsDrawnAndAVideoThatCannotBeOpenedShowsTheImage) {
  showParent({640, 360});
  const QString clip = test::makeClip(dir.path(), "green", {Qt::green, Qt::green, Qt::green}, "30");
  ASSERT_FALSE(clip.isEmpty()) << "ffmpeg is needed";
  const QString blue = picture("blue.png", {16, 9}, [](QPainter& p) { p.fillRect(0, 0, 16, 9, Qt::blue); });
  call("setScene", EncodableMap{{"scene", EncodableMap{{"background", EncodableMap{{"videoPath", clip},
                                                                                   {"imagePath", blue}}}}}});
  const std::vector<Probe> video{{{320, 180}, kGreen}, {{5, 5}, kGreen}, {{634, 354}, kGreen}};
  expectPixels(screenWhen(showing(video)), video);
  EXPECT_TRUE(engine->frameTimerActive());
  for (const QString& path : {dir.filePath("missing.mp4"), QStringLiteral("http://127.0.0.1:9/clip.mp4"),
                              QStringLiteral("file://") + clip}) {
    call("setScene", EncodableMap{{"scene", EncodableMap{{"background", EncodableMap{{"videoPath", path},
                                                                                     {"imagePath", blue}}}}}});
    const std::vector<Probe> image{{{320, 180}, kBlue}};
    expectPixels(screenWhen(showing(image)), image);
  }
}

TEST_F(EnginePixels, SlideTypefaceWordsDrawTheFacesFromTheFontFolder) {
  const QString fonts = dir.filePath("fonts");
  ASSERT_TRUE(test::makeRenamedFont(fonts + "/VUV Ozor/Medium/VuvOzor-Medium.ttf", "VUV Ozor Medium"))
      << "python3-fonttools is needed";
  remake({.fontFolders = QStringList{fonts + "/VUV Ozor"}});
  showParent({640, 360});
  auto text = [](const char* family, double y) {
    return EncodableMap{{"type", "text"}, {"text", "Grace Wg"}, {"x", 20.0}, {"y", y}, {"w", 600.0}, {"h", 80.0},
                        {"fontFamily", family}, {"fontSize", 56.0}, {"fontWeight", std::int32_t(500)},
                        {"color", "#FFFFFFFF"}};
  };
  call("setScene", EncodableMap{{"scene", EncodableMap{{"canvas", EncodableMap{{"width", 640.0}, {"height", 360.0}}},
                                                       {"layers", EncodableList{text("VUV Ozor", 20),
                                                                                text("DejaVu Sans", 120),
                                                                                text("Inter", 220)}}}}});
  auto band = [](const QImage& shot, int top) { return shot.copy(20, top, 600, 80); };
  const QImage shot = screenWhen([&](const QImage& s) { return band(s, 20) != band(s, 300); });
  EXPECT_EQ(band(shot, 20), band(shot, 120));  // the renamed face is the font it was made from
  EXPECT_NE(band(shot, 20), band(shot, 220));
}

// Clicks at the host's place reach what lies beneath, through the X server.
bool clickAt(QPoint global) {
  const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  if (xdotool.isEmpty()) return false;
  return QProcess::execute(xdotool, {QStringLiteral("mousemove"), QString::number(global.x()),
                                     QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")}) == 0;
}

TEST_F(EnginePixels, ClicksGoThroughBothHosts) {
  showParent({640, 360});
  call("setScene", EncodableMap{{"scene", EncodableMap{}}});
  ASSERT_TRUE(near(screenWhen(showing({{{10, 10}, kBlack}})).pixel(10, 10), kBlack));
  ASSERT_TRUE(clickAt(parent.mapToGlobal(QPoint(320, 180)))) << "xdotool is needed";
  EXPECT_TRUE(tivro::test::waitUntil([&] { return parent.clicks == 1; })) << "the child host took the click";

  call("shutdown");
  ASSERT_TRUE(call("initStandalone", EncodableMap{{"x", std::int32_t(0)}, {"y", std::int32_t(0)},
                                                  {"widthPx", std::int32_t(640)}, {"heightPx", std::int32_t(360)}})
                  .isSuccess());
  call("setScene", EncodableMap{{"scene", EncodableMap{{"background", EncodableMap{{"color", "#FF0000FF"}}}}}});
  const std::vector<Probe> covered{{{320, 180}, kBlue}};
  expectPixels(screenWhen(showing(covered)), covered);  // the standalone window lies over the parent
  ASSERT_TRUE(clickAt(QPoint(320, 180)));
  EXPECT_TRUE(tivro::test::waitUntil([&] { return parent.clicks == 2; })) << "the standalone host took the click";
}

// The names the system gives this process's threads.
QStringList threadNames() {
  QStringList names;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
    if (comm.open(QIODevice::ReadOnly)) names << QString::fromUtf8(comm.readAll()).trimmed();
  }
  return names;
}

TEST_F(EnginePixels, TheStandaloneWindowPresentsOnAThreadOfItsOwnAndGoesWithFramesInFlight) {
  const auto standalone = [&] {
    return call("initStandalone", EncodableMap{{"x", std::int32_t(0)}, {"y", std::int32_t(0)},
                                               {"widthPx", std::int32_t(640)}, {"heightPx", std::int32_t(360)}})
        .isSuccess();
  };
  const auto background = [&](EncodableMap background) {
    call("setScene", EncodableMap{{"scene", EncodableMap{{"background", std::move(background)}}}});
  };
  const auto screenShows = [](QRgb colour) {
    return tivro::test::waitUntil([&] {
      return near(QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 640, 360).toImage().pixel(320, 180), colour);
    });
  };
  const QString presenter = QStringLiteral("engine-present");
  ASSERT_TRUE(standalone());
  background({{"color", "#FF0000FF"}});
  ASSERT_TRUE(screenShows(kBlue));
  QWindow* window = tivro::WindowHandleRegistry::instance().window(engine->host()->handle());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(tivro::test::waitUntil([&] { return window->property(kFramesPresentedProperty).toULongLong() > 0; }));
  EXPECT_TRUE(threadNames().contains(presenter)) << "the frames are presented by the UI thread";

  // A large picture's texture still being made, and its frame still to be drawn, when the
  // window goes; again on the next window.
  for (int round = 0; round < 3; ++round) {
    const QString large = picture(qPrintable(QStringLiteral("large%1.png").arg(round)), {3000, 2000},
                                  [](QPainter& p) { p.fillRect(0, 0, 3000, 2000, Qt::green); });
    background({{"imagePath", large}});
    ASSERT_TRUE(tivro::test::waitUntil([&] { return stat("imageCacheItems") == 1; }));
    call("shutdown");
    // Its system thread ends just after the wait for it.
    EXPECT_TRUE(tivro::test::waitUntil([&] { return !threadNames().contains(presenter); }, 1s))
        << "the presenting thread outlived its window";
    ASSERT_TRUE(standalone());
  }
  background({{"color", "#FFFF0000"}});
  EXPECT_TRUE(screenShows(kRed));
}

// The presenting thread keeps the window's buffers between frames; when the window's surface
// goes and is made again, the frames after go to the new one.
TEST_F(EnginePixels, TheStandaloneWindowDrawsIntoItsSurfaceMadeAgain) {
  ASSERT_TRUE(call("initStandalone", EncodableMap{{"x", std::int32_t(0)}, {"y", std::int32_t(0)},
                                                  {"widthPx", std::int32_t(640)}, {"heightPx", std::int32_t(360)}})
                  .isSuccess());
  const auto show = [&](const char* colour) {
    call("setScene", EncodableMap{{"scene", EncodableMap{{"background", EncodableMap{{"color", colour}}}}}});
  };
  const auto screenShows = [](QRgb colour) {
    return tivro::test::waitUntil([&] {
      return near(QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 640, 360).toImage().pixel(320, 180), colour);
    });
  };
  QWindow* window = tivro::WindowHandleRegistry::instance().window(engine->host()->handle());
  ASSERT_NE(window, nullptr);
  show("#FF0000FF");
  ASSERT_TRUE(screenShows(kBlue));
  for (const auto& [colour, expected] : {std::pair{"#FFFF0000", kRed}, std::pair{"#FF00FF00", kGreen}}) {
    window->destroy();
    show(colour);  // asked for while the window has no surface
    window->show();
    EXPECT_TRUE(screenShows(expected)) << colour;
  }
  show("#FF0000FF");
  EXPECT_TRUE(screenShows(kBlue)) << "a frame after the first on the new surface";
}

TEST(EngineWithoutOpenGl, InitAnswersWindowError) {
  if (qEnvironmentVariable(kNoGlChild) == u"1") {
    ASSERT_FALSE(OpenGlAvailable());
    auto messengers = tivro::BinaryMessenger::createPair();
    TivroVovazovorEnginePlugin engine(*messengers.second);
    QWidget parent;
    const qint64 id = tivro::WindowHandleRegistry::instance().handleFor(&parent);
    EXPECT_EQ(engine.HandleMethodCall({QStringLiteral("init"), EncodableMap{{"windowId", std::int64_t(id)}}}),
              MethodResult::failure("window_error", "Failed to create native projector host."));
    return;
  }
  // Again in a process whose platform has no OpenGL at all.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("QT_QPA_OFFSCREEN_NO_GLX"), QStringLiteral("1"));
  environment.insert(QString::fromLatin1(kNoGlChild), QStringLiteral("1"));
  const tivro::test::ChildRun run = tivro::test::runThisBinary(environment, QStringLiteral("EngineWithoutOpenGl.*"));
  tivro::test::expectPassed(run);
  const QByteArray& log = run.log;
  EXPECT_TRUE(log.contains("engine.hostFailed")) << "the reason is logged: " << log.toStdString();
}

}  // namespace
}  // namespace tivro_vovazovor_engine
