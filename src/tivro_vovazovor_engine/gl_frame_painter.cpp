/*
 * Draws the engine's shapes, pictures, glyph coverage and video frames with OpenGL, as one quad
 * stretched by uniforms through a small program per mode. ensure builds the programs once a
 * context is current, beginFrame sets the GL state the draws rely on, and endFrame drops the
 * textures no longer needed. The drawing calls mostly prepare a quad and a shape and end in draw,
 * which applies the innermost clip and picks the cheapest program that gives the same pixels.
 * Colours are premultiplied on the way to the target. All of it needs the same context current,
 * save release when told the context is gone.
 */
#include "tivro_vovazovor_engine/gl_frame_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#ifndef GL_BGRA
// OpenGL ES headers may lack this name; the value is the one the BGRA format has in desktop GL and
// in the ES extension.
#define GL_BGRA 0x80E1
#endif

namespace tivro_vovazovor_engine {

namespace {

// Stands for "no clip": far outside a real target, yet finite, so it passes finiteRect and the
// shader's arithmetic.
constexpr float kOpen = 1e9f;

// The rotation comes before the scale and move, while v_pos keeps the unturned point, so shape and
// clip distances are measured on unturned geometry. The last line flips y, because units run
// downwards and GL's clip space upwards: in a viewport 1080 high, y = 0 becomes 1 and y = 1080
// becomes -1.
const char* const kVertexShader = R"(
attribute vec2 a_unit;
uniform vec4 u_quad;
uniform vec2 u_viewport;
uniform vec3 u_xform;
uniform vec4 u_rot;
uniform vec4 u_dest;
uniform vec4 u_uv;
varying vec2 v_pos;
varying vec2 v_uv;
void main() {
  vec2 p = mix(u_quad.xy, u_quad.zw, a_unit);
  v_pos = p;
#if MODE >= 2 && MODE != 7 && MODE != 8
  v_uv = mix(u_uv.xy, u_uv.zw, (p - u_dest.xy) / (u_dest.zw - u_dest.xy));
#endif
  vec2 d = p - u_rot.zw;
  vec2 r = u_rot.zw + vec2(u_rot.x * d.x - u_rot.y * d.y, u_rot.y * d.x + u_rot.x * d.y);
  vec2 t = r * u_xform.x + u_xform.yz;
  gl_Position = vec4(t.x / u_viewport.x * 2.0 - 1.0, 1.0 - t.y / u_viewport.y * 2.0, 0.0, 1.0);
}
)";

// Modes: 0 fill, 1 stroke, 2 picture, 3 coverage, one program each (MODE is defined before both
// sources), so a software rasteriser runs only the mode's own code; 4 and 5 are a picture and a
// coverage that nothing clips or masks: a bare texture read, which Mesa's software rasteriser
// runs on its fast path for plain copies; 6 is such a picture faded (both ends of a cross-fade)
// and 7 a plain rectangle on whole pixels, which needs no distance at all; 8 sums the two
// pictures drawn aside (u_tex and u_tex2), each faded, scaled and moved by its u_part. Distances are in local units;
// u_px is one pixel in them, the width of every soft edge.
const char* const kFragmentShader = R"(
#ifdef GL_ES
precision highp float;
#endif
varying vec2 v_pos;
uniform vec4 u_color;
uniform vec4 u_shape;
uniform float u_radius;
uniform float u_ellipse;
uniform float u_stroke;
uniform vec4 u_dest;
uniform sampler2D u_tex;
uniform float u_opacity;
uniform vec4 u_clip;
uniform float u_clipSoft;
uniform float u_px;
uniform vec4 u_uvClamp;
varying vec2 v_uv;
uniform sampler2D u_tex2;
uniform vec2 u_viewport;
uniform vec4 u_partA;
uniform vec4 u_partB;

float shapeDistance(vec2 p) {
  vec2 c = (u_shape.xy + u_shape.zw) * 0.5;
  vec2 b = max((u_shape.zw - u_shape.xy) * 0.5, vec2(0.0001));
  if (u_ellipse > 0.5) return (length((p - c) / b) - 1.0) * min(b.x, b.y);
  vec2 q = abs(p - c) - (b - vec2(u_radius));
  if (u_radius <= 0.0) return max(q.x, q.y);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - u_radius;
}

float coverageOf(float d) { return clamp(0.5 - d / u_px, 0.0, 1.0); }

#if MODE == 8
// The picture's colour at this pixel of the target, none outside it. part: opacity, scale, move.
vec4 partOf(sampler2D picture, vec4 part) {
  vec2 at = (v_pos - u_viewport * 0.5 * (1.0 - part.y) - part.zw) / part.y / u_viewport;
  if (at.x < 0.0 || at.y < 0.0 || at.x > 1.0 || at.y > 1.0) return vec4(0.0);
  // A framebuffer's rows go upwards.
  return texture2D(picture, vec2(at.x, 1.0 - at.y)) * part.x;
}
void main() { gl_FragColor = partOf(u_tex, u_partA) + partOf(u_tex2, u_partB); }
#elif MODE == 4
void main() { gl_FragColor = texture2D(u_tex, v_uv); }
#elif MODE == 6
void main() { gl_FragColor = texture2D(u_tex, v_uv) * u_opacity; }
#elif MODE == 7
void main() { gl_FragColor = u_color; }
#elif MODE == 5
void main() { gl_FragColor = u_color * texture2D(u_tex, v_uv).a; }
#else
void main() {
  vec2 lo = v_pos - u_clip.xy;
  vec2 hi = u_clip.zw - v_pos;
  float inside = min(min(lo.x, lo.y), min(hi.x, hi.y));
  float clip = u_clipSoft > 0.5 ? clamp(inside / u_px + 0.5, 0.0, 1.0) : (inside >= 0.0 ? 1.0 : 0.0);
#if MODE == 0
  vec4 color = u_color * coverageOf(shapeDistance(v_pos));
#elif MODE == 1
  vec4 color = u_color * coverageOf(abs(shapeDistance(v_pos)) - u_stroke * 0.5);
#elif MODE == 2
  vec4 color = texture2D(u_tex, clamp(v_uv, u_uvClamp.xy, u_uvClamp.zw)) * u_opacity;
  if (u_radius > 0.0) color *= coverageOf(shapeDistance(v_pos));
#else
  vec4 color = u_color * texture2D(u_tex, v_uv).a;
#endif
  gl_FragColor = color * clip;
}
#endif
)";

RectF intersect(const RectF& a, const RectF& b) {
  RectF r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

RectF grown(const RectF& r, float by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

bool finiteRect(const RectF& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

bool contains(const RectF& outer, const RectF& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool wholePixel(float v) { return std::abs(v - std::round(v)) < 1.0f / 512; }

}  // namespace

// The programs are built in a local array and stored only when all have linked, so a compile or
// link failure leaves programs_ as it was.
bool GlFramePainter::ensure() {
  if (ready()) return true;
  QOpenGLContext* context = QOpenGLContext::currentContext();
  if (!context) return false;
  gl_ = context->functions();
  std::array<std::unique_ptr<QOpenGLShaderProgram>, kModes> programs;
  for (int mode = 0; mode < kModes; ++mode) {
    auto program = std::make_unique<QOpenGLShaderProgram>();
    const QByteArray define = "#define MODE " + QByteArray::number(mode) + "\n";
    const QByteArray fragment = define + kFragmentShader;
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, define + kVertexShader) ||
        !program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment)) {
      return false;
    }
    // A location takes effect at the next link, so it is bound first. All programs use 0, the one
    // attribute beginFrame enables.
    program->bindAttributeLocation("a_unit", 0);
    if (!program->link()) return false;
    programs[mode] = std::move(program);
  }
  // Corners in triangle strip order; the vertex shader uses them as weights between the quad's two
  // corners.
  static const GLfloat unit[] = {0, 0, 1, 0, 0, 1, 1, 1};
  gl_->glGenBuffers(1, &quadBuffer_);
  gl_->glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
  gl_->glBufferData(GL_ARRAY_BUFFER, sizeof(unit), unit, GL_STATIC_DRAW);
  programs_ = std::move(programs);
  return true;
}

// Call it after ensure has succeeded: gl_ and the programs are used unchecked. The whole state is
// set again each frame, since other users of the context may have changed it.
void GlFramePainter::beginFrame(QSize sizePx, GLuint framebuffer) {
  // At least one pixel each way, as the shaders divide by the viewport.
  size_ = sizePx.expandedTo(QSize(1, 1));
  target_ = framebuffer;
  gl_->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl_->glViewport(0, 0, size_.width(), size_.height());
  gl_->glDisable(GL_DEPTH_TEST);
  gl_->glDisable(GL_SCISSOR_TEST);
  gl_->glDisable(GL_STENCIL_TEST);
  gl_->glDisable(GL_CULL_FACE);
  gl_->glEnable(GL_BLEND);
  // Source colours are already multiplied by their alpha, so they are added as they are:
  // half-opaque white, 0.5 in all four channels, over opaque black gives 0.5 grey with alpha 1.
  gl_->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_->glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
  gl_->glEnableVertexAttribArray(0);
  // The pointer refers to the buffer bound at this moment, so quadBuffer_ must be bound before it.
  gl_->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  for (const auto& program : programs_) {
    program->bind();
    program->setUniformValue("u_viewport", float(size_.width()), float(size_.height()));
    program->setUniformValue("u_tex", 0);
    program->setUniformValue("u_tex2", 1);
  }
  // The loop has bound other programs behind draw's back. bound_ must name the program really in
  // use or be null, because uniforms are written to the program in use.
  bound_ = nullptr;
  gl_->glActiveTexture(GL_TEXTURE0);
  clips_.clear();
  setTransform(1, 0, 0);
  setRotation(0, 0, 0);
}

void GlFramePainter::endFrame() {
  gl_->glDisableVertexAttribArray(0);
  gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
  if (bound_) bound_->release();
  bound_ = nullptr;
  // The cache holds a share of each picture. When the image is detached, that share is the last
  // one, so no caller can draw the picture again and its texture can go.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.image.isDetached()) {
      gl_->glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  // A video nobody drew in this frame is no longer on screen.
  for (auto it = videoTextures_.begin(); it != videoTextures_.end();) {
    // Reading the mark also resets it, so a video must be drawn again in the next frame to keep
    // its texture.
    if (!std::exchange(it->second.drawn, false)) {
      gl_->glDeleteTextures(1, &it->second.id);
      it = videoTextures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlFramePainter::prepare(const std::vector<QImage>& pictures, const std::vector<QImage>& coverages) {
  if (!ensure()) return;
  for (const QImage& picture : pictures) texture(picture, false);
  for (const QImage& coverage : coverages) texture(coverage, true);
}

// Looks up the key that texture() stores under. A picture above the device's size limit gets no
// entry, so it keeps the answer false; empty lists give true.
bool GlFramePainter::hasTextures(const std::vector<QImage>& pictures, const std::vector<QImage>& coverages) const {
  const auto made = [this](const QImage& image) { return textures_.contains(image.cacheKey()); };
  return std::all_of(pictures.begin(), pictures.end(), made) && std::all_of(coverages.begin(), coverages.end(), made);
}

// With the context gone its object names are gone too, so they are only forgotten; deleting them
// could hit objects of another context that is current.
void GlFramePainter::release(bool contextAlive) {
  if (contextAlive && gl_) {
    for (auto& [key, texture] : textures_) gl_->glDeleteTextures(1, &texture.id);
    for (auto& [key, texture] : videoTextures_) gl_->glDeleteTextures(1, &texture.id);
    if (quadBuffer_) gl_->glDeleteBuffers(1, &quadBuffer_);
    for (Aside& aside : asides_) {
      if (aside.framebuffer) gl_->glDeleteFramebuffers(1, &aside.framebuffer);
      if (aside.texture) gl_->glDeleteTextures(1, &aside.texture);
    }
  }
  // Also resets the sizes, which makes beginPicture create its textures anew.
  asides_ = {};
  textures_.clear();
  videoTextures_.clear();
  quadBuffer_ = 0;
  for (auto& program : programs_) {
    if (!contextAlive && program) program->removeAllShaders();
    program.reset();
  }
  bound_ = nullptr;
  gl_ = nullptr;
}

// Premultiplied like the rest of the target: red at alpha 0.5 is stored as 0.5, 0, 0, 0.5. Clips
// do not limit it, as they are not scissor rectangles.
void GlFramePainter::clear(const Color& color) {
  gl_->glClearColor(color.r * color.a, color.g * color.a, color.b * color.a, color.a);
  gl_->glClear(GL_COLOR_BUFFER_BIT);
}

// A zero, negative or non-finite scale becomes 1, since its inverse is the pixel width of all soft
// edges. At scale 2, u_px is 0.5: one pixel spans half a unit. Uniforms belong to a program, so
// the values go into each of them.
void GlFramePainter::setTransform(float scale, float dx, float dy) {
  scale_ = scale > 0 && std::isfinite(scale) ? scale : 1;
  dx_ = std::isfinite(dx) ? dx : 0;
  dy_ = std::isfinite(dy) ? dy : 0;
  for (const auto& program : programs_) {
    program->bind();
    program->setUniformValue("u_xform", scale_, dx_, dy_);
    program->setUniformValue("u_px", 1.0f / scale_);
  }
  bound_ = nullptr;
}

// Full turns count as unturned, so 360 or 720 degrees keep the whole-pixel shortcuts. With y
// running downwards a positive angle turns clockwise: 90 degrees takes a point right of the centre
// to below it.
void GlFramePainter::setRotation(float degrees, float cx, float cy) {
  const bool turned = std::isfinite(degrees) && std::fmod(degrees, 360.0f) != 0;
  const float radians = turned ? degrees * (std::numbers::pi_v<float> / 180.0f) : 0.0f;
  rotated_ = turned;
  for (const auto& program : programs_) {
    program->bind();
    program->setUniformValue("u_rot", std::cos(radians), std::sin(radians), std::isfinite(cx) ? cx : 0.0f,
                             std::isfinite(cy) ? cy : 0.0f);
  }
  bound_ = nullptr;
}

// Stores the overlap with the clip around it, so the last entry alone decides what is visible.
// Only the innermost clip's softness is kept with it.
void GlFramePainter::pushClip(const RectF& rect, bool antialiased) {
  const RectF outer = clips_.empty() ? RectF{-kOpen, -kOpen, kOpen, kOpen} : clips_.back().rect;
  clips_.push_back({intersect(outer, rect), antialiased});
}

void GlFramePainter::popClip() {
  // A pop without a matching push does nothing.
  if (!clips_.empty()) clips_.pop_back();
}

void GlFramePainter::fillShape(const RectF& rect, bool ellipse, float radius, const Color& color) {
  // Written as a negation so that a NaN alpha is turned away as well.
  if (!(color.a > 0)) return;
  const bool plain = !ellipse && !(radius > 0);
  // A clear does not blend, so only full opacity may take this way.
  if (plain && color.a >= 1 && fillByClear(rect, color)) return;
  // A plain rectangle on whole pixels has no soft edge to draw beyond itself.
  const RectF quad = plain && wholePixelsInTarget(rect) ? rect : grown(rect, 1.0f / scale_);
  // Coverage is a half on the edge itself and reaches zero half a pixel outside, so the quad must
  // reach beyond the shape or the soft edge would be cut off.
  draw(Fill, quad, rect, ellipse, radius, 0, color, 1, {});
}

// Gives the rectangle in target pixels, not in local units, or nothing when an edge falls between
// pixels. With scale 2 and dx 10, 5..20 becomes 20..50; a left edge of 5.25 would land on 20.5 and
// fail.
std::optional<RectF> GlFramePainter::wholePixelsInTarget(const RectF& rect) const {
  // A turned edge never lies on whole pixels.
  if (rotated_) return std::nullopt;
  const RectF target{rect.left * scale_ + dx_, rect.top * scale_ + dy_, rect.right * scale_ + dx_,
                     rect.bottom * scale_ + dy_};
  if (!finiteRect(target) || !wholePixel(target.left) || !wholePixel(target.top) || !wholePixel(target.right) ||
      !wholePixel(target.bottom)) {
    return std::nullopt;
  }
  return RectF{std::round(target.left), std::round(target.top), std::round(target.right), std::round(target.bottom)};
}

// True means the rectangle is dealt with, also when none of it lies on the target; false sends the
// caller to the shader.
bool GlFramePainter::fillByClear(const RectF& rect, const Color& color) {
  // An opaque rectangle on whole pixels needs no shading: its pixels are set as a clear sets them.
  RectF area = rect;
  if (!clips_.empty()) {
    const Clip& clip = clips_.back();
    // A soft clip that cuts the rectangle fades its edge, which a clear cannot do. A hard clip
    // merely shrinks the area, which must then still end on whole pixels.
    if (clip.antialiased && !contains(clip.rect, rect)) return false;
    area = intersect(area, clip.rect);
  }
  const std::optional<RectF> pixels = wholePixelsInTarget(area);
  if (!pixels) return false;
  const RectF onTarget = intersect(*pixels, {0, 0, float(size_.width()), float(size_.height())});
  if (!(onTarget.width() > 0) || !(onTarget.height() > 0)) return true;
  gl_->glEnable(GL_SCISSOR_TEST);
  // Scissor rows count from the bottom: on a target 1080 high, a rectangle whose bottom is at 200
  // starts at row 880.
  gl_->glScissor(int(onTarget.left), size_.height() - int(onTarget.bottom), int(onTarget.width()),
                 int(onTarget.height()));
  gl_->glClearColor(color.r, color.g, color.b, 1);
  gl_->glClear(GL_COLOR_BUFFER_BIT);
  // Must be off again, or later draws and clears would be cut to this rectangle.
  gl_->glDisable(GL_SCISSOR_TEST);
  return true;
}

void GlFramePainter::strokeShape(const RectF& rect, bool ellipse, float radius, float width, const Color& color) {
  if (!(color.a > 0)) return;
  // The line reaches half its width beyond the edge, and one pixel more holds its softness: a
  // width of 4 at scale 1 grows the quad by 3.
  draw(Stroke, grown(rect, width / 2 + 1.0f / scale_), rect, ellipse, radius, width, color, 1, {});
}

void GlFramePainter::drawImage(const QImage& image, const RectF& dest, float opacity, const RectF& mask, float radius,
                               const RectF& source) {
  if (image.isNull() || !(dest.width() > 0) || !(dest.height() > 0)) return;
  const GLuint id = texture(image, false);
  // A picture too large for the device has no texture and is left out.
  if (!id) return;
  drawPicture(id, image.size(), image.hasAlphaChannel(), true, dest, opacity, mask, radius, source);
}

void GlFramePainter::drawVideoFrame(const VideoFrame& frame, const RectF& dest, float opacity) {
  if (frame.isNull() || !(dest.width() > 0) || !(dest.height() > 0)) return;
  const GLuint id = videoTexture(frame);
  if (!id) return;
  // The frame counts as opaque, whatever its image format. It has no mipmaps: only level 0 is
  // uploaded, and a mipmap filter would make the texture incomplete.
  drawPicture(id, frame.image.size(), false, false, dest, opacity, {}, 0);
}

void GlFramePainter::drawPicture(GLuint id, QSize imageSize, bool hasAlpha, bool mipmapped, const RectF& dest,
                                 float opacity, const RectF& mask, float radius, const RectF& source) {
  gl_->glBindTexture(GL_TEXTURE_2D, id);
  const float w = float(imageSize.width()), h = float(imageSize.height());
  const bool part = source.width() > 0 && source.height() > 0;
  const RectF texels = part ? source : RectF{0, 0, w, h};
  // Mipmaps only where the picture is shrunk; elsewhere one level is sampled, and a picture
  // shown at its own size on whole pixels is copied texel for pixel.
  const bool shrunk = dest.width() * scale_ < texels.width() || dest.height() * scale_ < texels.height();
  const std::optional<RectF> pixels = wholePixelsInTarget(dest);
  const bool ownSize = pixels && pixels->width() == texels.width() && pixels->height() == texels.height();
  const GLint magnify = ownSize ? GL_NEAREST : GL_LINEAR;
  // Filters belong to the texture, not to the draw, and the same picture may be shown at several
  // sizes, so they are set before each use.
  gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, shrunk && mipmapped ? GL_LINEAR_MIPMAP_LINEAR : magnify);
  gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
  RectF edge = mask;
  if (rotated_ && !(radius > 0)) {
    // A turned picture's edges are softened like a shape's: seen through its own box.
    edge = clips_.empty() ? dest : intersect(dest, clips_.back().rect);
    // Just above zero, enough to switch on the shader's shape mask while the corners stay square
    // to the eye.
    radius = 1.0f / 1024;
  }
  // The extra pixel for the mask's soft edge is held within dest, so no texels are sampled beyond
  // the picture.
  const RectF quad = radius > 0 ? intersect(dest, grown(edge, 1.0f / scale_)) : dest;
  // Allows draw to switch blending off, so nothing that lets the background through may pass: no
  // mask, no fading, no alpha channel.
  const bool opaque = !(radius > 0) && opacity >= 1 && !hasAlpha;
  if (!part) {
    draw(Picture, quad, edge, false, radius, 0, {0, 0, 0, 0}, opacity, dest, opaque);
    return;
  }
  // Part of a picture: sampling stops half a texel inside its edges, so filtering never takes in
  // the texels beside it.
  const RectF uv{texels.left / w, texels.top / h, texels.right / w, texels.bottom / h};
  // For texels 10..20 of a picture 100 wide, u runs from 0.1 to 0.2 and sampling from 0.105 to
  // 0.195. A source narrower than one texel collapses to its middle, so the lower bound never
  // passes the upper.
  const float halfU = std::min(0.5f / w, (uv.right - uv.left) / 2), halfV = std::min(0.5f / h, (uv.bottom - uv.top) / 2);
  draw(Picture, quad, edge, false, radius, 0, {0, 0, 0, 0}, opacity, dest, opaque, uv,
       RectF{uv.left + halfU, uv.top + halfV, uv.right - halfU, uv.bottom - halfV});
}

void GlFramePainter::drawCoverage(const QImage& coverage, float x, float y, const Color& color) {
  if (coverage.isNull()) return;
  const GLuint id = texture(coverage, true);
  if (!id) return;
  gl_->glBindTexture(GL_TEXTURE_2D, id);
  // Takes its size from the picture, one unit a texel, so at scale 1 and a whole position the
  // glyphs are copied unfiltered in effect.
  const RectF dest{x, y, x + float(coverage.width()), y + float(coverage.height())};
  draw(Coverage, dest, {}, false, 0, 0, color, 1, dest);
}

void GlFramePainter::beginPicture(int slot) {
  Aside& aside = asides_[std::size_t(std::clamp(slot, 0, 1))];
  // Storage is made only for a new target size; otherwise the slot's texture and framebuffer serve
  // again.
  if (aside.size != size_) {
    if (!aside.texture) gl_->glGenTextures(1, &aside.texture);
    gl_->glBindTexture(GL_TEXTURE_2D, aside.texture);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A new texture's default filter wants mipmaps, and this one has a single level.
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size_.width(), size_.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      nullptr);
    if (!aside.framebuffer) gl_->glGenFramebuffers(1, &aside.framebuffer);
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, aside.framebuffer);
    gl_->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, aside.texture, 0);
    aside.size = size_;
  }
  gl_->glBindFramebuffer(GL_FRAMEBUFFER, aside.framebuffer);
  gl_->glViewport(0, 0, size_.width(), size_.height());
  gl_->glClearColor(0, 0, 0, 0);
  gl_->glClear(GL_COLOR_BUFFER_BIT);
  // There is one place to save the target's clips, so pictures do not nest: end one before
  // beginning the next. The transform is not saved, and a change made meanwhile stays in force
  // after endPicture.
  targetClips_ = std::exchange(clips_, {});
}

void GlFramePainter::endPicture() {
  gl_->glBindFramebuffer(GL_FRAMEBUFFER, target_);
  gl_->glViewport(0, 0, size_.width(), size_.height());
  clips_ = std::exchange(targetClips_, {});
}

void GlFramePainter::drawPictures(const PictureBlend& first, const PictureBlend& second) {
  const auto part = [](const PictureBlend& blend) {
    // The shader divides by the scale, so zero, negative and non-finite values become 1.
    const float scale = blend.scale > 0 && std::isfinite(blend.scale) ? blend.scale : 1;
    return std::array<float, 4>{std::clamp(blend.opacity, 0.0f, 1.0f), scale,
                                std::isfinite(blend.offsetX) ? blend.offsetX : 0,
                                std::isfinite(blend.offsetY) ? blend.offsetY : 0};
  };
  const float savedScale = scale_, savedDx = dx_, savedDy = dy_;
  // The quad below is given in target pixels, so the caller's scale and move must not apply.
  setTransform(1, 0, 0);
  QOpenGLShaderProgram* program = programs_[Pictures].get();
  program->bind();
  bound_ = program;
  const auto a = part(first), b = part(second);
  program->setUniformValue("u_partA", a[0], a[1], a[2], a[3]);
  program->setUniformValue("u_partB", b[0], b[1], b[2], b[3]);
  program->setUniformValue("u_quad", 0.0f, 0.0f, float(size_.width()), float(size_.height()));
  gl_->glActiveTexture(GL_TEXTURE1);
  gl_->glBindTexture(GL_TEXTURE_2D, asides_[1].texture);
  // Back to unit 0, where the rest of the painter binds its textures.
  gl_->glActiveTexture(GL_TEXTURE0);
  gl_->glBindTexture(GL_TEXTURE_2D, asides_[0].texture);
  gl_->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // Also forgets the bound program, so the next draw binds its own.
  setTransform(savedScale, savedDx, savedDy);
}

GLuint GlFramePainter::texture(const QImage& image, bool coverage) {
  // The key changes when an image's pixels are modified, so a changed picture gets a new texture
  // and an unchanged one is uploaded once.
  if (auto found = textures_.find(image.cacheKey()); found != textures_.end()) return found->second.id;
  GLint maxSide = 0;
  gl_->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  if (image.width() > maxSide || image.height() > maxSide) return 0;
  GLuint id = 0;
  gl_->glGenTextures(1, &id);
  gl_->glBindTexture(GL_TEXTURE_2D, id);
  gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // QImage rows are padded to 4 bytes.
  gl_->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (coverage) {
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // One byte a pixel, stored as alpha, the channel the coverage programs read.
    gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, image.width(), image.height(), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                      image.constBits());
  } else {
    // Premultiplied ARGB words are B, G, R, A bytes in memory on this byte order.
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                      image.constBits());
    gl_->glGenerateMipmap(GL_TEXTURE_2D);
  }
  // Keeping the image shares its pixels rather than copying them, and lets endFrame see when
  // nobody else holds it.
  textures_[image.cacheKey()] = {image, id};
  return id;
}

GLuint GlFramePainter::videoTexture(const VideoFrame& frame) {
  const QImage& image = frame.image;
  VideoTexture& texture = videoTextures_[frame.source];
  // Set before the early returns, so a video whose frame has not changed also survives endFrame.
  texture.drawn = true;
  // A repaint between two frames of the video uploads nothing.
  if (texture.id && texture.serial == frame.serial) return texture.id;
  gl_->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (texture.id && texture.size == image.size()) {
    // The next frame of the same video goes into the same texture: no new storage per frame.
    gl_->glBindTexture(GL_TEXTURE_2D, texture.id);
    gl_->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width(), image.height(), GL_BGRA, GL_UNSIGNED_BYTE,
                         image.constBits());
    texture.serial = frame.serial;
    return texture.id;
  }
  GLint maxSide = 0;
  gl_->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  if (image.width() > maxSide || image.height() > maxSide) return 0;
  if (!texture.id) gl_->glGenTextures(1, &texture.id);
  gl_->glBindTexture(GL_TEXTURE_2D, texture.id);
  gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A new size gets new storage under the same name. No filters are set here; drawPicture sets
  // them before sampling.
  gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                    image.constBits());
  texture.size = image.size();
  texture.serial = frame.serial;
  return texture.id;
}

// Local units come in, and the quad is cut to the clip before the choice of program, since only
// the visible part matters to the shortcuts. Pixels must come out the same whichever program is
// chosen.
void GlFramePainter::draw(Mode mode, const RectF& quadIn, const RectF& shape, bool ellipse, float radius, float stroke,
                          const Color& color, float opacity, const RectF& dest, bool opaque, const RectF& uv,
                          const RectF& uvClamp) {
  RectF quad = quadIn;
  RectF clip{-kOpen, -kOpen, kOpen, kOpen};
  bool soft = false;
  if (!clips_.empty()) {
    clip = clips_.back().rect;
    soft = clips_.back().antialiased;
    // A hard clip cuts the geometry itself; a soft one needs a pixel more, where the shader lets
    // the edge fade.
    quad = intersect(quad, soft ? grown(clip, 1.0f / scale_) : clip);
  }
  if (!finiteRect(quad) || !(quad.width() > 0) || !(quad.height() > 0)) return;
  // Whole pixels inside the clip: every pixel the quad covers is covered whole.
  const bool whole = (!soft || contains(clip, quad)) && wholePixelsInTarget(quad);
  // Sampling limits are in force when a part of a picture is drawn. The bare programs do not apply
  // them, so such a draw keeps the full one.
  const bool clamped =
      uvClamp.left > -kOpenUv || uvClamp.top > -kOpenUv || uvClamp.right < kOpenUv || uvClamp.bottom < kOpenUv;
  if (whole && mode == Picture && !(radius > 0) && !clamped) mode = opacity >= 1 ? BarePicture : FadedBarePicture;
  // The quad must lie inside the shape: one grown for a soft edge would otherwise have its extra
  // pixel painted solid.
  if (whole && mode == Fill && !ellipse && !(radius > 0) && contains(shape, quad)) mode = BareFill;
  if (whole && mode == Coverage) mode = BareCoverage;
  QOpenGLShaderProgram* program = programs_[mode].get();
  if (bound_ != program) {
    program->bind();
    bound_ = program;
  }
  // All values are set for all modes; a name the chosen program does not use has no location, and
  // GL ignores the write.
  program->setUniformValue("u_quad", quad.left, quad.top, quad.right, quad.bottom);
  program->setUniformValue("u_color", color.r * color.a, color.g * color.a, color.b * color.a, color.a);
  program->setUniformValue("u_shape", shape.left, shape.top, shape.right, shape.bottom);
  program->setUniformValue("u_radius", radius);
  program->setUniformValue("u_ellipse", ellipse ? 1.0f : 0.0f);
  program->setUniformValue("u_stroke", stroke);
  program->setUniformValue("u_dest", dest.left, dest.top, dest.right, dest.bottom);
  program->setUniformValue("u_uv", uv.left, uv.top, uv.right, uv.bottom);
  program->setUniformValue("u_uvClamp", uvClamp.left, uvClamp.top, uvClamp.right, uvClamp.bottom);
  program->setUniformValue("u_opacity", opacity);
  program->setUniformValue("u_clip", clip.left, clip.top, clip.right, clip.bottom);
  program->setUniformValue("u_clipSoft", soft ? 1.0f : 0.0f);
  // Opaque pixels that fill whole pixels inside the clip replace what is beneath: blending them
  // would only cost a read of every pixel.
  const bool replace = opaque && whole;
  if (replace) gl_->glDisable(GL_BLEND);
  gl_->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // The other draws count on blending being on.
  if (replace) gl_->glEnable(GL_BLEND);
}

}  // namespace tivro_vovazovor_engine
