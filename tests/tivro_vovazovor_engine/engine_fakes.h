/*
 * Stands in for the window, painter, frame surface and video reader the engine works through, and
 * writes down the calls they get. Hosts made by one fakeHostFactory share a single FakeHostState,
 * which the test keeps and can still read once the host is gone. paintFrame hands a fresh
 * FakeSurface to the client stored in that state; the surface's painter collects PaintOps, and
 * finish copies them to lastFrame. The factory is what sets the client, so a host must have been
 * made before paintFrame or resizeChild is called.
 */
#pragma once
// A host and painter that record what the engine asks of them, for tests without a display.
#include <QStringList>
#include <memory>
#include <vector>

#include "tivro_vovazovor_engine/engine_host.h"

namespace tivro_vovazovor_engine::test {

// One recorded call. The kinds share these fields, so their meaning depends on kind: Transform
// keeps scale, dx and dy in rect's left, top and right, and Rotate keeps degrees, cx and cy there.
// Fields a call has no value for stay at their defaults.
struct PaintOp {
  enum Kind {
    Clear, Transform, Rotate, PushClip, PopClip, Fill, Stroke, Image, Coverage, Video,
    BeginPicture, EndPicture, Pictures
  } kind;
  RectF rect{};
  Color color{};
  bool ellipse = false;
  float radius = 0;
  float width = 0;  // stroke width; picture opacity
  RectF mask{};
  QSize imageSize{};
  quint64 serial = 0;  // a video frame's
  int slot = 0;        // a picture drawn aside
  PictureBlend first{}, second{};
};

class RecordingPainter final : public FramePainter {
 public:
  QSizeF targetSize{1920, 1080};
  std::vector<PaintOp> ops;

  QSizeF size() const override { return targetSize; }
  void clear(const Color& color) override { ops.push_back({PaintOp::Clear, {}, color}); }
  void setTransform(float scale, float dx, float dy) override {
    ops.push_back({PaintOp::Transform, {scale, dx, dy, 0}});
  }
  void setRotation(float degrees, float cx, float cy) override {
    ops.push_back({PaintOp::Rotate, {degrees, cx, cy, 0}});
  }
  void pushClip(const RectF& rect, bool antialiased) override {
    // The antialiased flag travels in the ellipse field, so a test of a clip's edges reads
    // op.ellipse.
    ops.push_back({PaintOp::PushClip, rect, {}, antialiased});
  }
  void popClip() override { ops.push_back({PaintOp::PopClip}); }
  void fillShape(const RectF& rect, bool ellipse, float radius, const Color& color) override {
    ops.push_back({PaintOp::Fill, rect, color, ellipse, radius});
  }
  void strokeShape(const RectF& rect, bool ellipse, float radius, float width, const Color& color) override {
    ops.push_back({PaintOp::Stroke, rect, color, ellipse, radius, width});
  }
  void drawImage(const QImage& image, const RectF& dest, float opacity, const RectF& mask, float radius,
                 const RectF& source) override {
    // Opacity lands in width, and of the picture only its size is kept; source is not recorded.
    ops.push_back({PaintOp::Image, dest, {}, false, radius, opacity, mask, image.size()});
  }
  void drawCoverage(const QImage& coverage, float x, float y, const Color& color) override {
    // The call gives one corner, so the far edges come from the coverage's size: 30 × 10 at (5, 7)
    // is recorded as {5, 7, 35, 17}.
    ops.push_back({PaintOp::Coverage, {x, y, x + float(coverage.width()), y + float(coverage.height())}, color});
  }
  void drawVideoFrame(const VideoFrame& frame, const RectF& dest, float opacity) override {
    ops.push_back({PaintOp::Video, dest, {}, false, 0, opacity, {}, frame.image.size(), frame.serial});
  }
  void beginPicture(int slot) override { ops.push_back({.kind = PaintOp::BeginPicture, .slot = slot}); }
  void endPicture() override { ops.push_back({PaintOp::EndPicture}); }
  void drawPictures(const PictureBlend& first, const PictureBlend& second) override {
    ops.push_back({.kind = PaintOp::Pictures, .first = first, .second = second});
  }
  // Returns copies in call order. The order relative to other kinds is lost, so nesting such as
  // PushClip and PopClip has to be checked on ops itself.
  std::vector<PaintOp> of(PaintOp::Kind kind) const {
    std::vector<PaintOp> found;
    for (const PaintOp& op : ops) {
      if (op.kind == kind) found.push_back(op);
    }
    return found;
  }
};

// Everything one fake host window was asked, shared with the test.
struct FakeHostState {
  // Null until the factory makes a host. Not owned: it must still exist when a frame is painted or
  // the child is resized.
  HostClient* client = nullptr;
  bool standalone = false;
  bool alive = true;
  QSize size{1920, 1080};
  QRect standaloneRect;
  QString standaloneDisplayId;
  int placements = 0;
  int raises = 0;
  int redraws = 0;
  int promptRedraws = 0;  // of those, asked without delay
  int deviceReleases = 0;
  std::vector<bool> layeredChanges;
  std::optional<DisplayInfo> display = DisplayInfo{QStringLiteral("HDMI-1"), 60.0};
  bool deviceReady = true;  // false: begin gives no painter
  bool loseNext = false;    // the next finish reports a lost device
  int framesPresented = 0;
  int picturesPrepared = 0;
  int coveragesPrepared = 0;
  // Replaced as a whole by each finish, so it holds the operations of one frame, not a running
  // list.
  RecordingPainter lastFrame;
};

class FakeHost final : public EngineHost {
 public:
  explicit FakeHost(std::shared_ptr<FakeHostState> state) : state_(std::move(state)) {}
  ~FakeHost() override { state_->alive = false; }

  bool alive() const override { return state_->alive; }
  qint64 handle() const override { return 4242; }
  bool standalone() const override { return state_->standalone; }
  void coverParent() override { ++state_->placements; }
  void resizeChild(QSize sizePx) override {
    // The size is stored before the client is told, so a client that asks sizePx() from
    // hostResized() gets the new one. placeStandalone stores its size without that call.
    state_->size = sizePx;
    state_->client->hostResized();
  }
  bool placeStandalone(const QRect& rectPx, const QString& displayId) override {
    ++state_->placements;
    state_->standaloneRect = rectPx;
    state_->standaloneDisplayId = displayId;
    state_->size = rectPx.size();
    return true;
  }
  void raise() override { ++state_->raises; }
  void setLayered(bool layered) override { state_->layeredChanges.push_back(layered); }
  void requestRedraw() override { ++state_->redraws; }
  void requestRedrawNow() override {
    ++state_->redraws;
    ++state_->promptRedraws;
  }
  // A dead host answers with a default QSize, which is invalid (-1 × -1) rather than 0 × 0.
  QSize sizePx() const override { return state_->alive ? state_->size : QSize(); }
  std::optional<DisplayInfo> display() const override { return state_->display; }
  void releaseDevice() override { ++state_->deviceReleases; }
  int maxTextureSize() const override { return 4096; }
  void prepareTextures(const std::vector<QImage>& pictures, const std::vector<QImage>& coverages) override {
    // Running totals over the calls: two pictures and then three make five, even if some are the
    // same picture.
    state_->picturesPrepared += int(pictures.size());
    state_->coveragesPrepared += int(coverages.size());
  }

 private:
  std::shared_ptr<FakeHostState> state_;
};

// Lives for one frame. Its painter takes the target size at construction, so a resize while
// painting shows only in the next surface. The pointer from begin() belongs to the surface and
// ends with it.
class FakeSurface final : public FrameSurface {
 public:
  explicit FakeSurface(FakeHostState& state) : state_(state) {
    painter_.targetSize = QSizeF(state.size);
  }
  FramePainter* begin() override { return state_.deviceReady ? &painter_ : nullptr; }
  bool finish() override {
    // Copied before the loss check, so the operations of a lost frame can still be inspected
    // although framesPresented does not count it. The exchange clears loseNext, so one request
    // loses one frame.
    state_.lastFrame = painter_;
    if (std::exchange(state_.loseNext, false)) return false;
    ++state_.framesPresented;
    return true;
  }

 private:
  FakeHostState& state_;
  RecordingPainter painter_;
};

// A video file as the fake opener finds it: frames of one colour each.
struct FakeVideo {
  std::vector<QRgb> frames;
  FrameRate rate{30, 1};
  QSize size{64, 36};
};

class FakeVideoReader final : public VideoReader {
 public:
  explicit FakeVideoReader(FakeVideo video) : video_(std::move(video)) {}
  QSize size() const override { return video_.size; }
  FrameRate rate() const override { return video_.rate; }
  bool readFrame(QImage& frame) override {
    if (next_ >= video_.frames.size()) return false;
    // The caller's image is reused when its size already fits and replaced otherwise. With two
    // colours, two calls return true and the third returns false, leaving frame untouched.
    if (frame.size() != video_.size) frame = QImage(video_.size, QImage::Format_RGB32);
    frame.fill(video_.frames[next_++]);
    return true;
  }

 private:
  FakeVideo video_;
  size_t next_ = 0;
};

// Draws one frame on the fake host, as a paint event would.
inline void paintFrame(FakeHostState& state) {
  FakeSurface surface(state);
  state.client->hostPaint(surface);
}

// A factory whose hosts share `state`; `fail` refuses to make any.
inline HostFactory fakeHostFactory(std::shared_ptr<FakeHostState> state, bool fail = false) {
  return [state, fail](const HostRequest& request, QString& error) -> std::unique_ptr<EngineHost> {
    if (fail) {
      error = QStringLiteral("no OpenGL here");
      return nullptr;
    }
    // The new host takes over the shared state, but counters and lastFrame carry on from an
    // earlier host. A refused request returns above and changes nothing here.
    state->client = request.client;
    state->standalone = request.standalone;
    state->alive = true;
    return std::make_unique<FakeHost>(state);
  };
}

}  // namespace tivro_vovazovor_engine::test
