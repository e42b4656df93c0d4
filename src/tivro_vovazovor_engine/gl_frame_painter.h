#pragma once
// The one renderer of both hosts: every primitive is a quad drawn by a shader program, with
// shapes and rounded masks as distance fields (antialiased to one pixel) and pictures as
// premultiplied textures. Made, used and released with the host's context current.
#include <QImage>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "tivro_vovazovor_engine/engine_host.h"

namespace tivro_vovazovor_engine {

class GlFramePainter final : public FramePainter {
 public:
  GlFramePainter() = default;
  ~GlFramePainter() override = default;

  // Makes the program and buffers for the current context. False when they cannot be made.
  bool ensure();
  bool ready() const { return programs_[0] != nullptr; }
  void beginFrame(QSize sizePx, GLuint framebuffer);
  // Lets go of the textures of pictures that nobody but the painter holds any more.
  void endFrame();
  // Deletes every GL object; with `contextAlive` false they are only forgotten.
  void release(bool contextAlive);

  QSizeF size() const override { return QSizeF(size_); }
  void clear(const Color& color) override;
  void setTransform(float scale, float dx, float dy) override;
  void setRotation(float degrees, float cx, float cy) override;
  void pushClip(const RectF& rect, bool antialiased) override;
  void popClip() override;
  void fillShape(const RectF& rect, bool ellipse, float radius, const Color& color) override;
  void strokeShape(const RectF& rect, bool ellipse, float radius, float width, const Color& color) override;
  void drawImage(const QImage& image, const RectF& dest, float opacity, const RectF& mask, float radius,
                 const RectF& source) override;
  void drawCoverage(const QImage& coverage, float x, float y, const Color& color) override;
  void drawVideoFrame(const VideoFrame& frame, const RectF& dest, float opacity) override;
  void beginPicture(int slot) override;
  void endPicture() override;
  void drawPictures(const PictureBlend& first, const PictureBlend& second) override;
  // Uploads what the next frames will draw, with the context current, outside a frame.
  void prepare(const std::vector<QImage>& pictures, const std::vector<QImage>& coverages);
  // Every one of them has its texture already.
  bool hasTextures(const std::vector<QImage>& pictures, const std::vector<QImage>& coverages) const;

 private:
  struct Clip {
    RectF rect;
    bool antialiased = false;
  };
  struct Texture {
    QImage image;  // keeps the picture's key alive while the texture exists
    GLuint id = 0;
  };
  struct VideoTexture {
    GLuint id = 0;
    QSize size;
    quint64 serial = 0;
    bool drawn = false;  // in the frame now being drawn
  };
  enum Mode {
    Fill = 0,
    Stroke = 1,
    Picture = 2,
    Coverage = 3,
    BarePicture = 4,
    BareCoverage = 5,
    FadedBarePicture = 6,
    BareFill = 7,
    Pictures = 8
  };
  // A picture drawn aside: a framebuffer and its colour texture, of the target's size.
  struct Aside {
    GLuint framebuffer = 0;
    GLuint texture = 0;
    QSize size;
  };

  GLuint texture(const QImage& image, bool coverage);
  GLuint videoTexture(const VideoFrame& frame);
  void drawPicture(GLuint id, QSize imageSize, bool hasAlpha, bool mipmapped, const RectF& dest, float opacity,
                   const RectF& mask, float radius, const RectF& source = {});
  // `opaque`: every pixel the quad covers whole comes out opaque (an opaque picture, no mask).
  // `uv` is the texture's part that `dest` spans, and textures are read only inside `uvClamp`.
  void draw(Mode mode, const RectF& quad, const RectF& shape, bool ellipse, float radius, float stroke,
            const Color& color, float opacity, const RectF& dest, bool opaque = false, const RectF& uv = {0, 0, 1, 1},
            const RectF& uvClamp = {-kOpenUv, -kOpenUv, kOpenUv, kOpenUv});
  bool fillByClear(const RectF& rect, const Color& color);
  // The rectangle in target pixels if its edges fall on whole pixels there.
  std::optional<RectF> wholePixelsInTarget(const RectF& rect) const;

  QOpenGLFunctions* gl_ = nullptr;
  static constexpr int kModes = 9;
  static constexpr float kOpenUv = 1e9f;
  std::array<std::unique_ptr<QOpenGLShaderProgram>, kModes> programs_;
  QOpenGLShaderProgram* bound_ = nullptr;
  GLuint quadBuffer_ = 0;
  QSize size_;
  GLuint target_ = 0;  // the frame's own framebuffer
  std::array<Aside, 2> asides_;
  std::vector<Clip> targetClips_;  // the target's, while a picture is drawn aside
  float scale_ = 1, dx_ = 0, dy_ = 0;
  bool rotated_ = false;
  std::vector<Clip> clips_;
  std::unordered_map<qint64, Texture> textures_;
  std::unordered_map<quint64, VideoTexture> videoTextures_;  // by source
};

}  // namespace tivro_vovazovor_engine
