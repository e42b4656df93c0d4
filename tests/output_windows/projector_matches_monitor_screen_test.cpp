// The projector shows what the operator's monitor, NDI and the remote show: on a virtual X
// server, each audience state of a table goes to the engine's own window over the second display,
// and its pixels are compared with the toolkit's own frame of the same scene, with the outputs
// panel's monitor of it, and with the frames NDI and the remote send. The outer tests start the
// server; the inner one runs in a child on it.
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

#include "features/output_management/live/output_scene_providers.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/output_management/ui/managed_output_scene_canvas.h"
#include "features/output_management/ui/offscreen/toolkit_managed_output_frame_renderer.h"
#include "features/output_management/widgets/managed_output_scene_canvas_widget.h"
#include "features/output_windows/ui/audience_scene_frame_renderer.h"
#include "features/slides/text/slide_design_space.h"
#include "features/slides/text/slide_text_layout.h"
#include "features/slides/ui/canvas/slide_canvas_services_provider.h"
#include "scene/drawn_transition.h"
#include "output_windows/native_host_on_screen.h"
#include "support/task_wait.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;

// The layers as a test sets them: any message position and style, any prop.
class SettableAudienceLayers final : public AudienceLayerController {
 public:
  using AudienceLayerController::setState;
};

struct Media {
  QTemporaryDir folder;
  QString picture;  // a framed two-colour picture
  QString logo;
  QString clip;  // one colour throughout, so that any of its frames compares

  Media() {
    picture = save(QStringLiteral("picture.png"), QSize(640, 400), QColor(230, 160, 20), QColor(20, 120, 200));
    logo = save(QStringLiteral("logo.png"), QSize(300, 300), QColor(250, 250, 250), QColor(200, 30, 60));
    clip = tivro_vovazovor_engine::test::makeClip(folder.path(), QStringLiteral("still"),
                                                   std::vector<QColor>(24, QColor(20, 150, 90)), QStringLiteral("12"));
  }
  QString save(const QString& name, QSize size, QColor outer, QColor inner) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(outer);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size).adjusted(size.width() / 5, size.height() / 5, -size.width() / 5,
                                                        -size.height() / 5),
                     inner);
    painter.end();
    const QString path = folder.filePath(name);
    image.save(path);
    return path;
  }
  MediaItemRecord item(const QString& path, const char* key) const {
    return {.id = 1, .mediaKey = QString::fromLatin1(key), .type = MediaItemType::image, .filePath = path,
            .displayName = QString::fromLatin1(key)};
  }
};

Slide wordsSlide(const char* id, quint32 background) {
  Slide slide = test::colourSlide(id, background);
  TextSlideElement words;
  words.id = QStringLiteral("%1-words").arg(QString::fromLatin1(id));
  words.rect = {0.1, 0.3, 0.8, 0.3};
  words.text = QStringLiteral("Amazing grace, how sweet the sound");
  words.fontSize = 72;
  words.colorValue = 0xFFFFFFFF;
  slide.elements.push_back(words);
  return slide;
}

struct ProjectorRig {
  Media media;
  std::shared_ptr<SettableAudienceLayers> layers = std::make_shared<SettableAudienceLayers>();
  // The frame renderer as the program binds it.
  test::NativeHostOnScreen host{true, false,
                                {audienceLayerProvider.overrideWith([this](Ref&) { return layers; }),
                                 audienceSceneFrameRendererOverride(), audienceSceneMonitorPainterOverride()}};
  std::unique_ptr<ToolkitManagedOutputFrameRenderer> toolkit =
      std::make_unique<ToolkitManagedOutputFrameRenderer>(host.container->read(slideCanvasServicesProvider));
  // The outputs panel's monitor of the audience, as the panel sets it up.
  std::unique_ptr<ManagedOutputSceneCanvasWidget> monitor = std::make_unique<ManagedOutputSceneCanvasWidget>(
      host.container->read(slideCanvasServicesProvider), nullptr, host.container->read(audienceMonitorPainterProvider));

  PresentationRuntimeController& runtime() { return host.container->read(presentationRuntimeProvider.controller()); }
  void setLayers(AudienceLayerState state) { layers->setState(std::move(state)); }

  // The toolkit's frame of the audience scene now, black without one.
  QImage toolkitFrame() {
    const std::optional<ManagedOutputScene> scene = host.container->read(audienceOutputSceneProvider);
    QImage black(1920, 1080, QImage::Format_RGB32);
    black.fill(Qt::black);
    if (!scene) return black;
    const std::optional<ManagedOutputFrame> frame = test::await(toolkit->renderSceneFrame(
        scene, {.format = ManagedOutputFrameFormat::bgra8888, .logicalSize = QSizeF(1920, 1080),
                .preferNativeVideoPaths = false}));
    if (!frame) return black;
    const QImage bgra(reinterpret_cast<const uchar*>(frame->bytes.constData()), int(frame->width), int(frame->height),
                      QImage::Format_ARGB32);
    return bgra.convertToFormat(QImage::Format_RGB32);
  }
  // The frame NDI (`preferNativeVideoPaths` off) or the remote (on, as PNG) sends of the audience
  // scene now, from the renderer the program binds; null without one.
  QImage sentFrame(bool preferNativeVideoPaths, ManagedOutputFrameFormat format) {
    const std::shared_ptr<ManagedOutputFrameRenderer> renderer = host.container->read(managedOutputFrameRendererProvider);
    const std::optional<ManagedOutputFrame> frame = test::await(renderer->renderSceneFrame(
        host.container->read(audienceOutputSceneProvider),
        {.format = format, .logicalSize = QSizeF(1920, 1080), .preferNativeVideoPaths = preferNativeVideoPaths}));
    if (!frame) return {};
    if (format == ManagedOutputFrameFormat::png) return QImage::fromData(frame->bytes).convertToFormat(QImage::Format_RGB32);
    return QImage(reinterpret_cast<const uchar*>(frame->bytes.constData()), int(frame->width), int(frame->height),
                  QImage::Format_ARGB32)
        .convertToFormat(QImage::Format_RGB32);
  }
  // The parts NDI's frame of the audience scene now is drawn from, from the renderer the program
  // binds.
  drawn::AudienceFrameParts sentParts() {
    const std::shared_ptr<ManagedOutputFrameRenderer> renderer = host.container->read(managedOutputFrameRendererProvider);
    std::optional<drawn::AudienceFrameParts> parts;
    test::waitUntil([&] {
      parts = test::await(renderer->renderSceneParts(
          host.container->read(audienceOutputSceneProvider),
          {.format = ManagedOutputFrameFormat::rgba8888, .logicalSize = QSizeF(1920, 1080), .preferNativeVideoPaths = false}));
      return parts.has_value();
    });
    return parts.value_or(drawn::AudienceFrameParts{});
  }
  // The parts the outputs panel's monitor draws the audience scene now from, at the projector's
  // size, once the pictures it names are decoded.
  drawn::AudienceFrameParts monitorParts() {
    bool arrived = false;
    AudienceSceneMonitorPainter painter([&arrived] { arrived = true; });
    const std::optional<ManagedOutputScene> scene = host.container->read(audienceOutputSceneProvider);
    if (!scene) return {};
    std::optional<drawn::AudienceFrameParts> parts = painter.parts(*scene, QSize(1920, 1080), 1.0);
    const bool namesPictures = scene->audience && scene->audience->slide &&
                               scene->audience->slide->background.imagePath.has_value();
    if (namesPictures) {
      test::waitUntil([&] { return arrived; });
      parts = painter.parts(*scene, QSize(1920, 1080), 1.0);
    }
    return parts.value_or(drawn::AudienceFrameParts{});
  }
  // The monitor's picture of the audience scene now, at `size`.
  QImage monitorFrame(QSize size) {
    monitor->setInputs({.scene = host.container->read(audienceOutputSceneProvider),
                        .role = ManagedOutputRole::audience,
                        .stillVideo = true});
    monitor->resize(size);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    monitor->render(&picture);
    return picture;
  }
};

// The projector's picture at the monitor's size.
QImage shrunk(const QImage& projector, QSize size) {
  return projector.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

constexpr QSize kMonitorSize{640, 360};

// Mean difference of two pictures of one size over the three colours, 0 (equal) to 1: of the
// whole picture, and of its worst 64 x 64 tile (a layer missing in one of them stands out there).
struct Difference {
  double mean = 1;
  double worstTile = 1;
};
Difference differenceOf(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return {};
  constexpr int kTile = 64;
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  const int columns = (x.width() + kTile - 1) / kTile, rows = (x.height() + kTile - 1) / kTile;
  std::vector<double> tiles(std::size_t(columns * rows), 0.0);
  std::vector<int> counts(tiles.size(), 0);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int i = 0; i < x.width(); ++i) {
      const int d = std::abs(qRed(p[i]) - qRed(q[i])) + std::abs(qGreen(p[i]) - qGreen(q[i])) +
                    std::abs(qBlue(p[i]) - qBlue(q[i]));
      sum += d;
      const std::size_t tile = std::size_t((row / kTile) * columns + i / kTile);
      tiles[tile] += d;
      ++counts[tile];
    }
  }
  double worst = 0;
  for (std::size_t t = 0; t < tiles.size(); ++t) worst = std::max(worst, tiles[t] / (counts[t] * 3 * 255.0));
  return {sum / (double(x.width()) * x.height() * 3 * 255), worst};
}

// The largest difference of one colour between two pictures of one size over the pixels that lie
// inside a flat patch (their 3 x 3 neighbourhood one colour) in both: what edges and glyph
// outlines leave out, the layers' places, colours and words must match exactly there.
struct FlatDifference {
  int worst = 255;
  qint64 pixels = 0;
};
FlatDifference flatDifferenceOf(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return {};
  const auto flat = [](const QImage& image, int x, int y) {
    const QRgb centre = image.pixel(x, y);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (image.pixel(x + dx, y + dy) != centre) return false;
      }
    }
    return true;
  };
  FlatDifference difference{0, 0};
  for (int y = 1; y + 1 < a.height(); ++y) {
    for (int x = 1; x + 1 < a.width(); ++x) {
      if (!flat(a, x, y) || !flat(b, x, y)) continue;
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      difference.worst = std::max({difference.worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                   std::abs(qBlue(p) - qBlue(q))});
      ++difference.pixels;
    }
  }
  return difference;
}

struct AudienceCase {
  QString name;
  std::function<void(ProjectorRig&)> apply;
  // The monitor shows the scene's video as a still, drawn with the toolkit's views.
  bool monitorShowsStill = false;
};

std::vector<AudienceCase> audienceCases() {
  std::vector<AudienceCase> cases;
  const auto live = [](Slide slide) { return [slide](ProjectorRig& rig) { test::putLive(*rig.host.container, slide); }; };
  cases.push_back({QStringLiteral("slide-only"), [live](ProjectorRig& rig) {
                     rig.setLayers({});
                     live(wordsSlide("words", 0xFF1E40B0))(rig);
                   }});
  const std::pair<AudienceMessagePositionPreset, const char*> positions[] = {
      {AudienceMessagePositionPreset::topCenter, "top"},
      {AudienceMessagePositionPreset::center, "centre"},
      {AudienceMessagePositionPreset::bottomCenter, "bottom"}};
  const std::pair<AudienceMessageStylePreset, const char*> styles[] = {{AudienceMessageStylePreset::standard, "standard"},
                                                                     {AudienceMessageStylePreset::warning, "warning"},
                                                                     {AudienceMessageStylePreset::subtle, "subtle"}};
  for (const auto& [position, where] : positions) {
    for (const auto& [style, look] : styles) {
      cases.push_back({QStringLiteral("message-%1-%2").arg(where, look), [position, style](ProjectorRig& rig) {
                         rig.setLayers({.message = AudienceMessageLayerContent::fromText(
                                            QStringLiteral("Please silence your phones during the service"), position,
                                            style)});
                       }});
    }
  }
  cases.push_back({QStringLiteral("props-image"), [](ProjectorRig& rig) {
                     rig.setLayers(
                         {.props = AudiencePropsLayerContent::imageFromMediaItem(rig.media.item(rig.media.logo, "logo"))});
                   }});
  cases.push_back({QStringLiteral("props-text"), [](ProjectorRig& rig) {
                     rig.setLayers({.props = AudiencePropsLayerContent::textProp(
                                        QStringLiteral("Offering: scan the code at the door"),
                                        AudiencePropPositionPreset::bottomLeft)});
                   }});
  cases.push_back({QStringLiteral("logo-hold"), [](ProjectorRig& rig) {
                     rig.runtime().clearLive(PresentationOutputChannel::audience);
                     rig.setLayers({.media = AudienceMediaLayerContent::fromMediaItem(rig.media.item(rig.media.logo, "logo"))});
                   }});
  cases.push_back({QStringLiteral("picture-under-transparent-slide"), [live](ProjectorRig& rig) {
                     rig.setLayers(
                         {.media = AudienceMediaLayerContent::fromMediaItem(rig.media.item(rig.media.picture, "picture"))});
                     live(wordsSlide("over_picture", 0xFF000000))(rig);
                   }});
  // A picture of another shape than the frame, fitted whole: bars beside it.
  cases.push_back({QStringLiteral("picture-fitted-with-bars"), [live](ProjectorRig& rig) {
                     rig.setLayers({});
                     Slide fitted = wordsSlide("fitted", 0xFF000000);
                     fitted.background.imagePath = rig.media.picture;
                     fitted.background.imageFit = SlideBackgroundImageFit::fitToScreen;
                     live(fitted)(rig);
                   }});
  cases.push_back({QStringLiteral("media-picture-fitted-with-bars"), [](ProjectorRig& rig) {
                     rig.runtime().clearLive(PresentationOutputChannel::audience);
                     AudienceMediaLayerContent media =
                         AudienceMediaLayerContent::fromMediaItem(rig.media.item(rig.media.picture, "picture"));
                     media.fit = SlideBackgroundImageFit::fitToScreen;
                     rig.setLayers({.media = media});
                   }});
  cases.push_back({QStringLiteral("video-background"), [live](ProjectorRig& rig) {
                     rig.setLayers({});
                     Slide video = wordsSlide("video", 0xFF1E40B0);
                     video.background.videoPath = rig.media.clip;
                     live(video)(rig);
                   },
                   true});
  cases.push_back({QStringLiteral("rotated-shape-and-picture"), [live](ProjectorRig& rig) {
                     Slide slide = test::colourSlide("rotated", 0xFF203040);
                     ShapeSlideElement shape;
                     shape.id = QStringLiteral("shape");
                     shape.rect = {0.1, 0.2, 0.3, 0.3};
                     shape.rotation = 30 * std::numbers::pi / 180;
                     shape.fillColorValue = 0xFFE0C030;
                     shape.cornerRadius = 24;
                     ImageSlideElement picture;
                     picture.id = QStringLiteral("picture");
                     picture.rect = {0.55, 0.25, 0.3, 0.4};
                     picture.rotation = -20 * std::numbers::pi / 180;
                     picture.filePath = rig.media.picture;
                     slide.elements.push_back(shape);
                     slide.elements.push_back(picture);
                     live(slide)(rig);
                   }});
  cases.push_back({QStringLiteral("blackout"), [](ProjectorRig& rig) {
                     rig.runtime().blackOut(PresentationOutputChannel::audience,
                                            test::frameOf(test::colourSlide("black_1", test::kHostBlack)),
                                            QStringLiteral("black_1"));
                   }});
  cases.push_back({QStringLiteral("clear"), [](ProjectorRig& rig) {
                     rig.runtime().releaseBlack(PresentationOutputChannel::audience, {});
                     rig.runtime().clearLive(PresentationOutputChannel::audience);
                   }});
  return cases;
}

TEST(ProjectorOnXvfb, EveryAudienceStateLooksAsTheToolkitFrameOfIt) {
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside the virtual screen test";
  ProjectorRig rig;
  ASSERT_FALSE(rig.media.clip.isEmpty()) << "ffmpeg made no clip";
  test::putLive(*rig.host.container, wordsSlide("first", 0xFF1E40B0));
  ASSERT_TRUE(rig.host.openAudience());
  ASSERT_TRUE(rig.host.coordinator->isNativeHostActive()) << "the engine's own window is the projector";

  for (const AudienceCase& audience : audienceCases()) {
    audience.apply(rig);
    // All settle: the engine once its transition has played, the toolkit and the monitor once
    // their pictures are decoded. The pictures must then agree twice in a row. NDI's frame and the
    // monitor's, the projector's scene drawn, agree more closely still.
    test::waitUntil([] { return false; }, 800ms);
    Difference difference, onMonitor, onNdi;
    QImage projector, toolkit, monitor, ndi;
    int agreeing = 0;
    const auto agree = [](const Difference& d) { return d.mean < 0.01 && d.worstTile < 0.1; };
    const auto agreeClosely = [](const Difference& d) { return d.mean < 0.001 && d.worstTile < 0.005; };
    test::waitUntil([&] {
      projector = rig.host.shot();
      toolkit = rig.toolkitFrame();
      monitor = rig.monitorFrame(kMonitorSize);
      ndi = rig.sentFrame(false, ManagedOutputFrameFormat::bgra8888);
      if (ndi.isNull()) ndi = rig.toolkitFrame();  // no scene: black, as NDI sends then
      difference = differenceOf(projector, toolkit);
      onMonitor = differenceOf(shrunk(projector, kMonitorSize), monitor);
      onNdi = differenceOf(projector, ndi);
      const bool monitorAgrees = audience.monitorShowsStill ? agree(onMonitor) : agreeClosely(onMonitor);
      agreeing = agree(difference) && monitorAgrees && agreeClosely(onNdi) ? agreeing + 1 : 0;
      return agreeing >= 2;
    });
    EXPECT_LT(difference.mean, 0.01) << audience.name.toStdString();
    EXPECT_LT(difference.worstTile, 0.1) << audience.name.toStdString() << ": a part looks different";
    EXPECT_LT(onNdi.mean, 0.001) << audience.name.toStdString() << " over NDI";
    EXPECT_LT(onNdi.worstTile, 0.005) << audience.name.toStdString() << ": a part looks different over NDI";
    EXPECT_LE(flatDifferenceOf(projector, ndi).worst, 2) << audience.name.toStdString() << " over NDI";
    EXPECT_LT(onMonitor.mean, audience.monitorShowsStill ? 0.01 : 0.001)
        << audience.name.toStdString() << " on the monitor";
    EXPECT_LT(onMonitor.worstTile, audience.monitorShowsStill ? 0.1 : 0.005)
        << audience.name.toStdString() << ": a part looks different on the monitor";
    std::printf("%-34s mean difference %.3f %%, worst tile %.2f %%; monitor %.4f %%, %.3f %%; NDI %.4f %%, %.3f %%\n",
                qPrintable(audience.name), difference.mean * 100, difference.worstTile * 100, onMonitor.mean * 100,
                onMonitor.worstTile * 100, onNdi.mean * 100, onNdi.worstTile * 100);
    if (!test::screenshotFolder().isEmpty()) {
      projector.save(test::screenshotFolder() + QStringLiteral("/%1-projector.png").arg(audience.name));
      toolkit.save(test::screenshotFolder() + QStringLiteral("/%1-toolkit.png").arg(audience.name));
      monitor.save(test::screenshotFolder() + QStringLiteral("/%1-monitor.png").arg(audience.name));
      ndi.save(test::screenshotFolder() + QStringLiteral("/%1-ndi.png").arg(audience.name));
    }
  }
}

// NDI's and the remote's frames of a lyric slide with a props card and a message come from the
// audience scene the projector draws: wherever both pictures are flat they are within 2/255 of
// the projector's pixels, and on the edges between they differ by hardly a trace.
TEST(ProjectorOnXvfb, NdiAndRemoteFramesMatchTheProjectorPixelForPixel) {
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside the virtual screen test";
  ProjectorRig rig;
  test::putLive(*rig.host.container, wordsSlide("words", 0xFF1E40B0));
  ASSERT_TRUE(rig.host.openAudience());
  rig.setLayers({.props = AudiencePropsLayerContent::textProp(QStringLiteral("Offering: scan the code at the door"),
                                                              AudiencePropPositionPreset::topRight),
                 .message = AudienceMessageLayerContent::fromText(QStringLiteral("Please silence your phones"),
                                                                  AudienceMessagePositionPreset::bottomCenter,
                                                                  AudienceMessageStylePreset::warning)});
  const struct {
    const char* name;
    bool preferNativeVideoPaths;
    ManagedOutputFrameFormat format;
  } senders[] = {{"ndi", false, ManagedOutputFrameFormat::bgra8888}, {"remote", true, ManagedOutputFrameFormat::png}};
  for (const auto& sender : senders) {
    QImage projector, sent;
    FlatDifference flat;
    Difference difference;
    test::waitUntil([&] {
      projector = rig.host.shot();
      sent = rig.sentFrame(sender.preferNativeVideoPaths, sender.format);
      flat = flatDifferenceOf(projector, sent);
      difference = differenceOf(projector, sent);
      return flat.worst <= 2 && flat.pixels > 1500000 && difference.worstTile < 0.003;
    });
    ASSERT_EQ(sent.size(), QSize(1920, 1080)) << sender.name;
    EXPECT_LE(flat.worst, 2) << sender.name;
    EXPECT_GT(flat.pixels, 1500000) << sender.name << ": the pictures are flat in too few places to compare";
    // Glyph and card edges too: the toolkit's own frame of the output scene is ten times as far off.
    EXPECT_LT(difference.mean, 0.0001) << sender.name;
    EXPECT_LT(difference.worstTile, 0.003) << sender.name << ": a part looks different";
    std::printf("%s frame: flat pixels %lld within %d, mean difference %.3f %%, worst tile %.2f %%\n", sender.name,
                qint64(flat.pixels), flat.worst, difference.mean * 100, difference.worstTile * 100);
    if (!test::screenshotFolder().isEmpty()) {
      projector.save(test::screenshotFolder() + QStringLiteral("/sent-%1-projector.png").arg(sender.name));
      sent.save(test::screenshotFolder() + QStringLiteral("/sent-%1-frame.png").arg(sender.name));
    }
  }
}

// Two lyric slides with the same words; only a square in a corner differs, and the background
// when it is given.
Slide lyricSlide(const char* id, quint32 square, quint32 background = 0xFF1E40B0) {
  Slide slide = wordsSlide(id, background);
  ShapeSlideElement mark;
  mark.id = QStringLiteral("%1-mark").arg(QString::fromLatin1(id));
  mark.rect = {0.8, 0.75, 0.1, 0.15};
  mark.fillColorValue = square;
  slide.elements.push_back(mark);
  return slide;
}

bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2;
}

// What lies around the slides while they change.
enum class Around { nothing, message, props, pictureBackground };

struct TransitionCase {
  const char* name;
  PresentationTransitionType type;
  quint32 toBackground;  // the outgoing slide's is 0xFF1E40B0
  Around around = Around::nothing;
};

// Each transition seen at about a quarter, half and three quarters of the way, alone and under a
// message or a props card, or bringing in a slide with a picture behind it: the monitor's and
// NDI's frames of the same moment (their slides layers moved or mixed as far by the one transition
// painter, the layers above standing) look as the projector's. A cross-fade also keeps every pixel
// both slides share as it was.
TEST(ProjectorOnXvfb, EachTransitionLooksOnTheMonitorAndOverNdiAsOnTheProjector) {
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside the virtual screen test";
  constexpr QRgb kFrom = qRgb(230, 40, 40), kTo = qRgb(40, 200, 40);
  constexpr QRgb kFromBackground = qRgb(0x1E, 0x40, 0xB0);
  const TransitionCase cases[] = {
      {"fade", PresentationTransitionType::fade, 0xFF1E40B0},
      {"slide-left", PresentationTransitionType::slideLeft, 0xFF702070},
      {"slide-right", PresentationTransitionType::slideRight, 0xFF702070},
      {"dissolve-message", PresentationTransitionType::dissolve, 0xFF1E40B0, Around::message},
      {"slide-left-message", PresentationTransitionType::slideLeft, 0xFF702070, Around::message},
      {"slide-right-message", PresentationTransitionType::slideRight, 0xFF702070, Around::message},
      {"fade-props", PresentationTransitionType::fade, 0xFF1E40B0, Around::props},
      {"slide-right-props", PresentationTransitionType::slideRight, 0xFF702070, Around::props},
      {"slide-left-picture", PresentationTransitionType::slideLeft, 0xFF702070, Around::pictureBackground},
  };
  ProjectorRig rig;
  const QPoint mark(int(0.85 * 1920), int(0.825 * 1080));
  bool opened = false;
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool fade = transitionStyleOf(c.type) == drawn::TransitionStyle::CrossFade;
    const Slide from = lyricSlide("from", 0xFF000000 | kFrom);
    Slide to = lyricSlide("to", 0xFF000000 | kTo, c.toBackground);
    AudienceLayerState around;
    if (c.around == Around::message) {
      around.message = AudienceMessageLayerContent::fromText(QStringLiteral("Please silence your phones"),
                                                             AudienceMessagePositionPreset::bottomCenter,
                                                             AudienceMessageStylePreset::warning);
    } else if (c.around == Around::props) {
      around.props = AudiencePropsLayerContent::textProp(QStringLiteral("Offering: scan the code at the door"),
                                                         AudiencePropPositionPreset::bottomLeft);
    } else if (c.around == Around::pictureBackground) {
      to.background.imagePath = rig.media.picture;
    }
    rig.setLayers(around);
    test::putLive(*rig.host.container, from);
    if (!opened) {
      ASSERT_TRUE(rig.host.openAudience());
      opened = true;
    }
    const auto settled = [&](QRgb colour) {
      QImage shot;
      test::waitUntil([&] {
        shot = rig.host.shot();
        return test::colourShare(shot.copy(QRect(mark - QPoint(20, 20), QSize(40, 40))), colour) > 0.9;
      });
      return shot;
    };
    // The still pictures of both ends in their parts, and which pixels they share.
    const QImage fromShot = settled(kFrom);
    const drawn::AudienceFrameParts fromMonitor = rig.monitorParts(), fromNdi = rig.sentParts();
    test::putLive(*rig.host.container, to);
    const QImage toShot = settled(kTo);
    const drawn::AudienceFrameParts toMonitor = rig.monitorParts(), toNdi = rig.sentParts();
    std::vector<QPoint> shared;
    for (int y = 0; y < 1080; y += 3) {
      for (int x = 0; x < 1920; x += 3) {
        if (fromShot.pixel(x, y) == toShot.pixel(x, y)) shared.emplace_back(x, y);
      }
    }
    if (fade) {
      ASSERT_GT(shared.size(), std::size_t(200000));
    }
    // The still ends drawn whole are the projector's.
    for (const auto& [end, shot] : {std::pair(&toMonitor, &toShot), std::pair(&toNdi, &toShot)}) {
      EXPECT_LT(differenceOf(*shot, drawn::ComposedFrame(*end)).worstTile, 0.005);
    }

    // How far it has come: a fade's square falls from one end's red to the other's; a push moves
    // the edge between the two backgrounds along a row above the words.
    const drawn::TransitionStyle style = transitionStyleOf(c.type);
    const auto progressOf = [&](const QImage& shot) {
      if (fade) return double(qRed(kFrom) - qRed(shot.pixel(mark))) / double(qRed(kFrom) - qRed(kTo));
      int outgoing = 0;
      for (int x = 0; x < 1920; ++x) outgoing += near(shot.pixel(x, 40), kFromBackground) ? 1 : 0;
      return 1 - outgoing / 1920.0;
    };
    const double targets[] = {0.25, 0.5, 0.75};
    std::optional<double> seen[3];
    // A slow machine may pass a mark between two shots: it is played again until each is seen.
    for (int round = 0; round < 6 && !(seen[0] && seen[1] && seen[2]); ++round) {
      test::putLive(*rig.host.container, from);
      settled(kFrom);
      auto& runtime = rig.runtime();
      runtime.stagePreview(test::frameOf(to), to.id);
      runtime.goLive({.transition = {.type = c.type, .durationMs = 2000}});
      test::waitUntil([&] {
        const QImage shot = rig.host.shot();
        const double p = progressOf(shot);
        for (int i = 0; i < 3; ++i) {
          if (seen[i] || std::abs(p - targets[i]) > 0.08) continue;
          seen[i] = p;
          if (fade) {
            int worst = 0;
            for (const QPoint& at : shared) {
              const QRgb a = shot.pixel(at), b = fromShot.pixel(at);
              worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
            }
            EXPECT_LE(worst, 2) << "a shared pixel moved by " << worst << " at " << p;
          }
          const auto frameOf = [&](const drawn::AudienceFrameParts& start, const drawn::AudienceFrameParts& end) {
            QImage frame(1920, 1080, QImage::Format_RGB32);
            QPainter painter(&frame);
            drawn::PaintAudienceFrame(painter, QRectF(0, 0, 1920, 1080), end, start.slide, style, p);
            painter.end();
            return frame;
          };
          const QImage monitor = frameOf(fromMonitor, toMonitor), ndi = frameOf(fromNdi, toNdi);
          const Difference onMonitor = differenceOf(shot, monitor), onNdi = differenceOf(shot, ndi);
          EXPECT_LT(onMonitor.mean, 0.001) << "monitor at " << p;
          EXPECT_LT(onMonitor.worstTile, 0.005) << "monitor at " << p;
          EXPECT_LT(onNdi.mean, 0.001) << "NDI at " << p;
          EXPECT_LT(onNdi.worstTile, 0.005) << "NDI at " << p;
          // The remote's picture, fetched once per change and kept, is the end the projector settles on.
          if (i == 1) {
            EXPECT_LT(differenceOf(toShot, rig.sentFrame(true, ManagedOutputFrameFormat::png)).worstTile, 0.005)
                << "remote at " << p;
          }
          std::printf("%s at %.2f: monitor mean difference %.3f %%, worst tile %.2f %%; NDI %.3f %%, %.2f %%\n", c.name,
                      p, onMonitor.mean * 100, onMonitor.worstTile * 100, onNdi.mean * 100, onNdi.worstTile * 100);
          if (!test::screenshotFolder().isEmpty()) {
            const QString stem = test::screenshotFolder() + QStringLiteral("/%1-%2").arg(QLatin1String(c.name)).arg(i);
            shot.save(stem + QStringLiteral("-projector.png"));
            monitor.save(stem + QStringLiteral("-monitor.png"));
            ndi.save(stem + QStringLiteral("-ndi.png"));
          }
        }
        return p > 0.97;
      });
    }
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(seen[i].has_value()) << "no frame near " << targets[i];
  }
}

// The displays the table runs on; the inner test takes whichever display is not the primary one.
// Lyrics auto-fitted at the edge of their box (one with 1.5 px to spare, one shrunk well below
// full size): the projector shows every line the fit made, all inside the box.
TEST(ProjectorOnXvfb, FittedLyricsShowEveryLineInsideTheirBox) {
  if (!test::insideVirtualScreen()) GTEST_SKIP() << "runs inside the virtual screen test";
  ProjectorRig rig;
  test::putLive(*rig.host.container, test::colourSlide("start", 0xFF000000));
  ASSERT_TRUE(rig.host.openAudience());
  const struct {
    const char* name;
    const char* text;
    double spare;  // design pixels beside the text's full-size height
  } lyrics[] = {
      {"grace-spare", "Amazing grace! How sweet the sound\nThat saved a wretch like me!\nI once was lost, but now am "
                      "found;\nWas blind, but now I see.", 1.5},
      {"stanza-shrunk", "Praise him all creatures here below today\nPraise him above ye heavenly host tonight\nSing "
                        "to the Lord a new song of joy\nLet every heart prepare him room now", -120},
  };
  QImage before;  // the projector's picture of the slide before
  for (const auto& lyric : lyrics) {
    SCOPED_TRACE(lyric.name);
    Slide slide = test::colourSlide(lyric.name, 0xFF000000);
    TextSlideElement words;
    words.id = QStringLiteral("words");
    words.text = QString::fromUtf8(lyric.text);
    words.fontSize = 104;
    words.colorValue = 0xFFFFFFFF;
    words.rect = {0.12, 0, 0.76, 0.5};
    const QSizeF design = slideDesignSize(slide);
    const double full = layOutTextElement(words, elementDesignBox(words.rect, slide), 1).size().height();
    words.rect.h = (full + 2 * textElementPadding(words, 1) + lyric.spare) / design.height();
    words.rect.y = (1 - words.rect.h) / 2;
    slide.elements.push_back(words);
    const double k = resolveTextElementRenderScaleInDesignSpace(words, SlideCanvasMode::preview, slide);
    const int lines = layOutTextElement(words, elementDesignBox(words.rect, slide), k).lineCount();
    test::putLive(*rig.host.container, slide);

    // The ink of the text, once the projector's picture of this slide holds still.
    QImage shot, previous;
    QRect ink;
    const auto inkOf = [](const QImage& image) {
      QRect found;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (qGray(image.pixel(x, y)) > 96) found |= QRect(x, y, 1, 1);
        }
      }
      return found;
    };
    EXPECT_TRUE(test::waitUntil([&] {
      previous = shot;
      shot = rig.host.shot().convertToFormat(QImage::Format_RGB32);
      return !previous.isNull() && shot == previous && shot != before && !(ink = inkOf(shot)).isNull();
    }, 15s)) << "the projector showed no still text";
    before = shot;
    rig.host.shot(QStringLiteral("fit-edge-%1.png").arg(QString::fromLatin1(lyric.name)));
    const double sx = shot.width() / design.width(), sy = shot.height() / design.height();
    const QRectF box(words.rect.x * shot.width(), words.rect.y * shot.height(), words.rect.w * shot.width(),
                     words.rect.h * shot.height());
    const double lineBox = words.lineHeight * words.fontSize * k * sy;
    EXPECT_GE(ink.top(), box.top()) << "the first line is cut";
    EXPECT_LE(ink.bottom() + 1, box.bottom()) << "the last line is cut";
    EXPECT_GE(ink.left(), box.left() - sx);
    EXPECT_LE(ink.right() + 1, box.right() + sx);
    EXPECT_GT(ink.height(), (lines - 1) * lineBox) << lines << " lines fitted";
    EXPECT_LT(ink.height(), lines * lineBox + 0.06 * words.fontSize * k * sy) << lines << " lines fitted";
  }
}

struct DisplayLayout {
  const char* name;
  test::ScreenLayout layout;
  const char* glIntegration = nullptr;  // Qt's xcb GL integration, where the default one fails there
};

TEST(ProjectorOnScreen, EveryDisplayLayout) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  const DisplayLayout layouts[] = {
      {"split", test::twoMonitors("+extension")},
      // Through EGL: Mesa's software GLX crashes when a window of the second X screen is destroyed.
      {"screens",
       {{"-screen", "0", "1920x1080x24", "-screen", "1", "1920x1080x24", "+extension", "GLX", "+extension", "RANDR",
         "-noreset"},
        {}},
       "xcb_egl"},
  };
  for (const DisplayLayout& display : layouts) {
    SCOPED_TRACE(display.name);
    if (display.glIntegration) qputenv("QT_XCB_GL_INTEGRATION", display.glIntegration);
    test::runOnVirtualScreen(display.layout, QStringLiteral("ProjectorOnXvfb.*"),
                             QStringLiteral("projector-%1").arg(QString::fromLatin1(display.name)), 4);
    if (display.glIntegration) qunsetenv("QT_XCB_GL_INTEGRATION");
  }
}

}  // namespace
}  // namespace tivro
