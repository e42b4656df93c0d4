#include "tivro_vovazovor_engine/gl_hosts.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QtGui/qevent.h>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/os/display_id.h"
#include "platform/os/thread_priority.h"
#include "platform/os/window_handles.h"
#include "tivro_vovazovor_engine/gl_frame_painter.h"

namespace tivro_vovazovor_engine {

namespace {

struct GlProbe {
  bool available = false;
  QString reason;
  int maxTextureSize = 4096;
};

const GlProbe& probe() {
  static const GlProbe result = [] {
    GlProbe probe;
    QOpenGLContext context;
    // A software rasteriser starts its drawing threads with the first context and keeps them:
    // they draw the projector's frames below the UI thread.
    bool created = false;
    tivro::moveThreadsStartedDuringToBackground([&] { created = context.create(); });
    if (!created) {
      probe.reason = QStringLiteral("no OpenGL context can be created on platform ") + QGuiApplication::platformName();
      return probe;
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) {
      probe.reason = QStringLiteral("an OpenGL context cannot be made current");
      return probe;
    }
    GLint maxSide = 0;
    context.functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (maxSide > 0) probe.maxTextureSize = maxSide;
    context.doneCurrent();
    probe.available = true;
    return probe;
  }();
  return result;
}

QSurfaceFormat hostFormat() {
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setAlphaBufferSize(8);
  format.setSwapInterval(1);
  return format;
}

std::optional<DisplayInfo> displayOf(QScreen* screen) {
  if (!screen) return std::nullopt;
  return DisplayInfo{tivro::displayIdOf(*screen), screen->refreshRate(), screen->devicePixelRatio()};
}

// Calls `changed` whenever a display is added or removed, or one moves, changes size or scale,
// for as long as `context` lives.
void watchDisplays(QObject* context, const std::function<void()>& changed) {
  auto watchScreen = [context, changed](QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, context, changed);
    QObject::connect(screen, &QScreen::physicalDotsPerInchChanged, context, changed);
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, context, changed);
  };
  for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
  QObject::connect(qApp, &QGuiApplication::screenAdded, context, [watchScreen, changed](QScreen* screen) {
    watchScreen(screen);
    changed();
  });
  // Queued: while the signal runs, the screen that goes is still listed.
  QObject::connect(qApp, &QGuiApplication::screenRemoved, context, changed, Qt::QueuedConnection);
  QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, context, changed);
}

QSize toPixels(QSize logical, qreal ratio) {
  return QSize(int(std::lround(logical.width() * ratio)), int(std::lround(logical.height() * ratio)));
}

// One frame of the child host, with its context current.
class GlSurface final : public FrameSurface {
 public:
  GlSurface(GlFramePainter& painter, QSize sizePx, GLuint framebuffer, bool& lost)
      : painter_(painter), size_(sizePx), framebuffer_(framebuffer), lost_(lost) {}

  FramePainter* begin() override {
    if (!painter_.ensure()) return nullptr;
    painter_.beginFrame(size_, framebuffer_);
    return &painter_;
  }
  bool finish() override {
    painter_.endFrame();
    return !std::exchange(lost_, false);
  }

 private:
  GlFramePainter& painter_;
  QSize size_;
  GLuint framebuffer_;
  bool& lost_;
};

// What the child host keeps for its context: the painter and the state of lost and pending frames.
// The context outlives the host's own members (the toolkit base class destroys it), so the
// watch on its end is dropped before they go.
class HostDevice {
 public:
  ~HostDevice() { QObject::disconnect(contextGone_); }

  void watch(QOpenGLContext* context) {
    QObject::disconnect(contextGone_);
    contextGone_ = QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, context, [this] {
      // The context goes (the widget moved to another window, or the device was reset).
      painter_.release(true);
      lost_ = true;
    });
  }
  // With the context current, before the host's members go.
  void destroy(bool contextAlive) {
    QObject::disconnect(contextGone_);
    painter_.release(contextAlive);
  }
  // Done at the start of the next frame, with the context current and no frame half drawn.
  void releaseLater() { releasePending_ = true; }
  // A request made while a frame is drawn (after a lost one) is served after it.
  template <typename Host>
  void requestRedraw(Host* host) {
    if (painting_) {
      QMetaObject::invokeMethod(host, [host] { host->update(); }, Qt::QueuedConnection);
    } else {
      host->update();
    }
  }
  // The toolkit holds an update a few milliseconds for more to come with it; the update request
  // posted here draws the frame on the next turn of the event loop instead. `window` is the
  // top-level window whose update request draws the host.
  template <typename Host>
  void requestRedrawNow(Host* host, QObject* window, bool exposed) {
    requestRedraw(host);
    if (!painting_ && exposed) QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest));
  }
  // Textures made ahead of the frames that draw them, once the host has its context (the first
  // frame makes them otherwise).
  template <typename Host>
  void prepare(Host* host, const std::vector<QImage>& pictures, const std::vector<QImage>& coverages) {
    if (!host->context() || releasePending_ || lost_) return;
    // Pictures shown before need no context switch, which can wait for the last frame's work.
    if (painter_.hasTextures(pictures, coverages)) return;
    // Inside a frame the context is current already and must stay so.
    if (painting_) return painter_.prepare(pictures, coverages);
    host->makeCurrent();
    painter_.prepare(pictures, coverages);
    host->doneCurrent();
  }
  void paint(HostClient* client, QSize sizePx, GLuint framebuffer) {
    if (std::exchange(releasePending_, false)) painter_.release(true);
    painting_ = true;
    GlSurface surface(painter_, sizePx, framebuffer, lost_);
    client->hostPaint(surface);
    painting_ = false;
  }

 private:
  GlFramePainter painter_;
  QMetaObject::Connection contextGone_;
  bool lost_ = false;
  bool releasePending_ = false;
  bool painting_ = false;
};

class HostWidget final : public QOpenGLWidget {
 public:
  HostWidget(QWidget* parent, HostClient* client) : QOpenGLWidget(parent), client_(client) {
    setObjectName(QStringLiteral("Tivro Vovazovor"));
    setFormat(hostFormat());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Lets a transparent clear show the window beneath (layered mode).
    setAttribute(Qt::WA_AlwaysStackOnTop);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
  }
  ~HostWidget() override {
    makeCurrent();
    device_.destroy(context() != nullptr);
    doneCurrent();
  }

  void releaseDevice() { device_.releaseLater(); }
  void requestRedraw() { device_.requestRedraw(this); }
  void requestRedrawNow() { device_.requestRedrawNow(this, window(), isVisible()); }
  void prepareTextures(const std::vector<QImage>& pictures, const std::vector<QImage>& coverages) {
    device_.prepare(this, pictures, coverages);
  }

 protected:
  void initializeGL() override { device_.watch(context()); }
  void paintGL() override {
    device_.paint(client_, toPixels(size(), devicePixelRatioF()), defaultFramebufferObject());
  }
  void resizeEvent(QResizeEvent* event) override {
    QOpenGLWidget::resizeEvent(event);
    client_->hostResized();
  }

 private:
  HostClient* client_;
  HostDevice device_;
};

class ChildHost final : public EngineHost {
 public:
  ChildHost(QWidget* parent, HostClient* client) : widget_(new HostWidget(parent, client)) {}
  ~ChildHost() override { delete widget_.data(); }

  bool alive() const override { return widget_ != nullptr; }
  qint64 handle() const override { return tivro::WindowHandleRegistry::instance().handleFor(widget_.data()); }
  bool standalone() const override { return false; }
  void coverParent() override {
    if (!widget_ || !widget_->parentWidget()) return;
    widget_->setGeometry(QRect(QPoint(0, 0), widget_->parentWidget()->size().expandedTo(QSize(1, 1))));
    widget_->show();
    widget_->raise();
  }
  void resizeChild(QSize sizePx) override {
    if (!widget_) return;
    const qreal ratio = widget_->devicePixelRatioF();
    widget_->setGeometry(0, 0, std::max(1, int(std::lround(sizePx.width() / ratio))),
                         std::max(1, int(std::lround(sizePx.height() / ratio))));
    widget_->update();
  }
  bool placeStandalone(const QRect&, const QString&) override { return true; }
  void raise() override {
    if (widget_) widget_->raise();
  }
  void setLayered(bool) override {}
  void requestRedraw() override {
    if (widget_) widget_->requestRedraw();
  }
  void requestRedrawNow() override {
    if (widget_) widget_->requestRedrawNow();
  }
  QSize sizePx() const override { return widget_ ? toPixels(widget_->size(), widget_->devicePixelRatioF()) : QSize(); }
  std::optional<DisplayInfo> display() const override {
    return widget_ ? displayOf(widget_->screen()) : std::nullopt;
  }
  void releaseDevice() override {
    if (widget_) widget_->releaseDevice();
  }
  int maxTextureSize() const override { return probe().maxTextureSize; }
  void prepareTextures(const std::vector<QImage>& pictures, const std::vector<QImage>& coverages) override {
    if (widget_) widget_->prepareTextures(pictures, coverages);
  }

 private:
  QPointer<HostWidget> widget_;
};

// A frame's drawing as a list of calls: recorded on the UI thread, replayed on the presenting
// thread. The list holds its pictures (copies of a QImage share its pixels).
class RecordedFrame final : public FramePainter {
 public:
  explicit RecordedFrame(QSize sizePx) : size_(sizePx.expandedTo(QSize(1, 1))) {}
  QSize sizePx() const { return size_; }
  void replay(FramePainter& painter) const {
    for (const auto& call : calls_) call(painter);
  }

  QSizeF size() const override { return QSizeF(size_); }
  void clear(const Color& color) override {
    add([=](FramePainter& p) { p.clear(color); });
  }
  void setTransform(float scale, float dx, float dy) override {
    add([=](FramePainter& p) { p.setTransform(scale, dx, dy); });
  }
  void setRotation(float degrees, float cx, float cy) override {
    add([=](FramePainter& p) { p.setRotation(degrees, cx, cy); });
  }
  void pushClip(const RectF& rect, bool antialiased) override {
    add([=](FramePainter& p) { p.pushClip(rect, antialiased); });
  }
  void popClip() override {
    add([](FramePainter& p) { p.popClip(); });
  }
  void fillShape(const RectF& rect, bool ellipse, float radius, const Color& color) override {
    add([=](FramePainter& p) { p.fillShape(rect, ellipse, radius, color); });
  }
  void strokeShape(const RectF& rect, bool ellipse, float radius, float width, const Color& color) override {
    add([=](FramePainter& p) { p.strokeShape(rect, ellipse, radius, width, color); });
  }
  void drawImage(const QImage& image, const RectF& dest, float opacity, const RectF& mask, float radius,
                 const RectF& source) override {
    add([=](FramePainter& p) { p.drawImage(image, dest, opacity, mask, radius, source); });
  }
  void drawCoverage(const QImage& coverage, float x, float y, const Color& color) override {
    add([=](FramePainter& p) { p.drawCoverage(coverage, x, y, color); });
  }
  void drawVideoFrame(const VideoFrame& frame, const RectF& dest, float opacity) override {
    add([=](FramePainter& p) { p.drawVideoFrame(frame, dest, opacity); });
  }
  void beginPicture(int slot) override {
    add([=](FramePainter& p) { p.beginPicture(slot); });
  }
  void endPicture() override {
    add([](FramePainter& p) { p.endPicture(); });
  }
  void drawPictures(const PictureBlend& first, const PictureBlend& second) override {
    add([=](FramePainter& p) { p.drawPictures(first, second); });
  }

 private:
  template <typename Call>
  void add(Call&& call) {
    calls_.emplace_back(std::forward<Call>(call));
  }

  QSize size_;
  std::vector<std::function<void(FramePainter&)>> calls_;
};

// Draws a window's recorded frames and swaps its buffers on a thread of its own, with a context
// that lives there, so that neither the device's work (a software rasteriser draws the whole
// frame in the swap) nor the wait for the display holds the UI thread; textures of pictures are
// made there too. A frame not yet begun is replaced by a newer one. Where the platform cannot
// draw from another thread, the same work is done at once on the UI thread.
class WindowPresenter {
 public:
  // `presented` is called on the UI thread with the number of each frame whose buffers were
  // swapped and the steady clock's time in nanoseconds when the swap returned.
  WindowPresenter(QWindow* window, std::function<void(quint64, qint64)> presented)
      : window_(window), presented_(std::move(presented)) {}
  ~WindowPresenter() { stop(); }

  // Makes the context for the window's screen and starts the thread, once: false while there is
  // no context.
  bool ready() {
    if (context_) return true;
    if (stopped_ || !window_->handle()) return false;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(window_->requestedFormat());
    context->setScreen(window_->screen());
    bool created = false;
    tivro::moveThreadsStartedDuringToBackground([&] { created = context->create(); });
    if (!created) return false;
    offscreen_ = std::make_unique<QOffscreenSurface>(window_->screen());
    offscreen_->setFormat(context->format());
    offscreen_->create();
    context_ = std::move(context);
    threaded_ = QOpenGLContext::supportsThreadedOpenGL();
    if (threaded_) {
      thread_.reset(QThread::create([this] { run(); }));
      thread_->setObjectName(QStringLiteral("engine-present"));
      context_->moveToThread(thread_.get());
      thread_->start();
    }
    return true;
  }

  // The frame's number.
  quint64 present(std::unique_ptr<RecordedFrame> frame) {
    std::unique_lock lock(mutex_);
    pending_ = std::move(frame);
    pendingNumber_ = ++recorded_;
    const quint64 number = recorded_;
    wakeOrDrain(lock);
    return number;
  }
  void prepare(const std::vector<QImage>& pictures, const std::vector<QImage>& coverages) {
    if (!context_ || (pictures.empty() && coverages.empty())) return;
    std::unique_lock lock(mutex_);
    prepares_.push_back({pictures, coverages});
    wakeOrDrain(lock);
  }
  // The device objects go before the next frame is drawn.
  void releaseDevice() {
    std::unique_lock lock(mutex_);
    releasePending_ = true;
    if (context_) wakeOrDrain(lock);
  }
  // The context could not be made current since the last call.
  bool takeLost() { return lost_.exchange(false); }
  // The window's surface goes: waits for the frame being drawn to finish and for the context to
  // let go of the surface; none is drawn into the window until its surface is made again.
  void surfaceGone() {
    std::unique_lock lock(mutex_);
    surfaceGone_ = true;
    if (threaded_) {
      lock.unlock();
      wake_.notify_all();
      lock.lock();
    }
    idle_.wait(lock, [this] { return !busy_ && !boundToWindow_; });
  }
  void surfaceBack() {
    std::unique_lock lock(mutex_);
    surfaceGone_ = false;
  }
  // Waits for the thread; the device objects go with the context current, then the context.
  void stop() {
    if (std::exchange(stopped_, true) || !context_) return;
    if (thread_) {
      {
        std::lock_guard lock(mutex_);
        stopping_ = true;
      }
      wake_.notify_all();
      thread_->wait();
      thread_.reset();
    } else {
      releaseAll();
    }
    context_.reset();
    offscreen_.reset();
  }

 private:
  struct Preparation {
    std::vector<QImage> pictures;
    std::vector<QImage> coverages;
  };

  bool hasWork() const {
    return releasePending_ || (pending_ && !surfaceGone_) || !prepares_.empty() || (surfaceGone_ && boundToWindow_);
  }

  void wakeOrDrain(std::unique_lock<std::mutex>& lock) {
    if (threaded_) {
      lock.unlock();
      wake_.notify_all();
      return;
    }
    while (hasWork()) step(lock);
  }

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || hasWork(); });
      if (stopping_) break;
      step(lock);
    }
    lock.unlock();
    releaseAll();
    lock.lock();
    boundToWindow_ = false;
    idle_.notify_all();
    lock.unlock();
    context_->moveToThread(qApp->thread());
  }

  void releaseAll() {
    if (context_->makeCurrent(offscreen_.get())) {
      painter_.release(true);
      context_->doneCurrent();
    } else {
      painter_.release(false);
    }
  }

  // One piece of work, the lock released meanwhile: the device objects let go, else the newest
  // frame, else one picture's textures, so that a frame waits for one upload at most.
  void step(std::unique_lock<std::mutex>& lock) {
    const bool release = std::exchange(releasePending_, false);
    std::unique_ptr<RecordedFrame> frame = surfaceGone_ ? nullptr : std::move(pending_);
    const quint64 number = pendingNumber_;
    std::optional<Preparation> preparation;
    if (!frame && !prepares_.empty()) {
      preparation = std::move(prepares_.front());
      prepares_.pop_front();
    }
    // The presenting thread stays bound to the window between frames: a software driver lets go
    // of the window's buffers whenever its context leaves it, and making them again (a shared
    // memory image of the whole window, attached by the display server) cost every frame more
    // than drawing it. Pictures are uploaded there too; the offscreen surface serves while the
    // window has none.
    const bool onWindow = threaded_ && !surfaceGone_;
    QSurface* surface = frame || onWindow ? static_cast<QSurface*>(window_) : offscreen_.get();
    const bool unbind = !onWindow && boundToWindow_;
    busy_ = true;
    lock.unlock();
    bool swapped = false;
    qint64 swappedAtNs = 0;
    const bool bound = QOpenGLContext::currentContext() == context_.get() && context_->surface() == surface;
    if (unbind) context_->doneCurrent();
    if (!frame && !preparation && !release) {
      // Only letting go of the window.
    } else if (!bound && !context_->makeCurrent(surface)) {
      // The device is gone: its objects are only forgotten, and the engine told.
      painter_.release(false);
      lost_ = true;
    } else {
      if (release) painter_.release(true);
      if (frame && draw(*frame)) {
        context_->swapBuffers(window_);
        swapped = true;
        swappedAtNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
      } else if (preparation) {
        painter_.prepare(preparation->pictures, preparation->coverages);
      }
      if (!onWindow) context_->doneCurrent();
    }
    // The frame's pictures are let go here, not under the lock.
    frame.reset();
    preparation.reset();
    if (swapped) {
      QMetaObject::invokeMethod(
          window_, [presented = presented_, number, swappedAtNs] { presented(number, swappedAtNs); },
          Qt::QueuedConnection);
    }
    lock.lock();
    boundToWindow_ = onWindow && QOpenGLContext::currentContext() == context_.get();
    busy_ = false;
    idle_.notify_all();
  }

  bool draw(const RecordedFrame& frame) {
    if (!painter_.ensure()) {
      lost_ = true;
      return false;
    }
    painter_.beginFrame(frame.sizePx(), context_->defaultFramebufferObject());
    frame.replay(painter_);
    painter_.endFrame();
    return true;
  }

  QWindow* window_;
  std::function<void(quint64, qint64)> presented_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOffscreenSurface> offscreen_;
  std::unique_ptr<QThread> thread_;
  bool threaded_ = false;
  bool stopped_ = false;
  GlFramePainter painter_;  // used where the context is current only

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::unique_ptr<RecordedFrame> pending_;
  quint64 pendingNumber_ = 0;
  quint64 recorded_ = 0;
  std::deque<Preparation> prepares_;
  bool releasePending_ = false;
  bool stopping_ = false;
  bool busy_ = false;
  bool surfaceGone_ = false;
  bool boundToWindow_ = false;  // the context is current on the window, on the presenting thread
  std::atomic<bool> lost_{false};
};

// One frame of the engine's own window: recorded, then handed to its presenter.
class PresentedSurface final : public FrameSurface {
 public:
  PresentedSurface(WindowPresenter& presenter, QSize sizePx) : presenter_(presenter), size_(sizePx) {}

  FramePainter* begin() override {
    frame_ = std::make_unique<RecordedFrame>(size_);
    return frame_.get();
  }
  bool finish() override {
    if (frame_) number_ = presenter_.present(std::move(frame_));
    return !presenter_.takeLost();
  }
  quint64 number() const { return number_; }

 private:
  WindowPresenter& presenter_;
  QSize size_;
  std::unique_ptr<RecordedFrame> frame_;
  quint64 number_ = 0;
};

class HostWindow final : public QWindow {
 public:
  explicit HostWindow(HostClient* client)
      : client_(client),
        presenter_(this, [this](quint64 number, qint64 atNs) {
          setProperty(kFramePresentedAtProperty, atNs);
          setProperty(kFramesPresentedProperty, number);
        }) {
    setSurfaceType(QSurface::OpenGLSurface);
    setTitle(QStringLiteral("Tivro Vovazovor"));
    setFormat(hostFormat());
    setFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
             Qt::WindowTransparentForInput);
    // On the next turn, outside this window's own events: the engine may place it again, or
    // replace it, in answer.
    auto changed = [this] {
      QMetaObject::invokeMethod(
          qApp, [self = QPointer<HostWindow>(this)] { if (self) self->client_->hostDisplayChanged(); },
          Qt::QueuedConnection);
    };
    connect(this, &QWindow::screenChanged, this, changed);
    watchDisplays(this, changed);
  }
  // The presenter's thread and context go before the window.
  ~HostWindow() override { presenter_.stop(); }

  void releaseDevice() { presenter_.releaseDevice(); }
  void requestRedraw() {
    redrawWanted_ = true;
    requestUpdate();
  }
  void requestRedrawNow() {
    requestRedraw();
    if (!painting_ && isExposed()) QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
  }
  void prepareTextures(const std::vector<QImage>& pictures, const std::vector<QImage>& coverages) {
    presenter_.prepare(pictures, coverages);
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) {
      // The toolkit's own request still comes after the one posted for the same frame: a frame
      // already drawn is not drawn again.
      if (redrawWanted_) paint();
      return true;
    }
    if (event->type() == QEvent::PlatformSurface) {
      const auto type = static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType();
      if (type == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) presenter_.surfaceGone();
      if (type == QPlatformSurfaceEvent::SurfaceCreated) presenter_.surfaceBack();
    }
    return QWindow::event(event);
  }
  void exposeEvent(QExposeEvent*) override { paint(); }
  void resizeEvent(QResizeEvent*) override { client_->hostResized(); }

 private:
  void paint() {
    if (painting_ || !isExposed() || !presenter_.ready()) return;
    painting_ = true;
    redrawWanted_ = false;  // a request made while this frame is drawn asks for the next
    PresentedSurface surface(presenter_, toPixels(size(), devicePixelRatio()));
    client_->hostPaint(surface);
    painting_ = false;
    if (surface.number()) setProperty(kFramesRecordedProperty, surface.number());
  }

  HostClient* client_;
  WindowPresenter presenter_;
  bool painting_ = false;
  bool redrawWanted_ = false;
};

class StandaloneHost final : public EngineHost {
 public:
  explicit StandaloneHost(HostClient* client) : window_(new HostWindow(client)) {}
  ~StandaloneHost() override { delete window_.data(); }

  bool alive() const override { return window_ != nullptr; }
  qint64 handle() const override { return tivro::WindowHandleRegistry::instance().handleFor(window_.data()); }
  bool standalone() const override { return true; }
  void coverParent() override {}
  void resizeChild(QSize) override {}
  bool placeStandalone(const QRect& rectPx, const QString& displayId) override {
    if (!window_) return true;
    QScreen* screen = displayId.isEmpty() ? nullptr : tivro::screenWithDisplayId(displayId);
    QRect logical;
    if (screen) {
      placedOn_ = displayId;
      logical = screen->geometry();
    } else if (!displayId.isEmpty() && placedOn_ == displayId) {
      // Its display went: the audience must not land on another one meanwhile.
      window_->hide();
      return true;
    } else {
      // No display known by that id: the rectangle decides.
      screen = tivro::screenForPhysicalRect(QRectF(rectPx), window_->screen());
      logical = tivro::logicalRectOn(screen, QRectF(rectPx));
    }
    if (screen && window_->screen() != screen) {
      // A window made on one X screen cannot move to another.
      if (window_->handle() && !window_->screen()->virtualSiblings().contains(screen)) return false;
      window_->setScreen(screen);
    }
    logical.setSize(logical.size().expandedTo(QSize(1, 1)));
    if (window_->geometry() != logical) window_->setGeometry(logical);
    if (!window_->isVisible()) window_->show();
    raise();
    return true;
  }
  // Only while it is kept above others: beside the controls, on their display, the window
  // manager and the operator decide which of the two is in front.
  void raise() override {
    if (window_ && window_->flags().testFlag(Qt::WindowStaysOnTopHint)) window_->raise();
  }
  void setLayered(bool) override {}
  void requestRedraw() override {
    if (window_) window_->requestRedraw();
  }
  void requestRedrawNow() override {
    if (window_) window_->requestRedrawNow();
  }
  QSize sizePx() const override { return window_ ? toPixels(window_->size(), window_->devicePixelRatio()) : QSize(); }
  std::optional<DisplayInfo> display() const override {
    return window_ ? displayOf(window_->screen()) : std::nullopt;
  }
  void releaseDevice() override {
    if (window_) window_->releaseDevice();
  }
  int maxTextureSize() const override { return probe().maxTextureSize; }
  void prepareTextures(const std::vector<QImage>& pictures, const std::vector<QImage>& coverages) override {
    if (window_) window_->prepareTextures(pictures, coverages);
  }

 private:
  QPointer<HostWindow> window_;
  QString placedOn_;  // the display it was last placed on by its id
};

}  // namespace

bool OpenGlAvailable(QString* reason) {
  const GlProbe& result = probe();
  if (reason) *reason = result.reason;
  return result.available;
}

HostFactory OpenGlHostFactory() {
  return [](const HostRequest& request, QString& error) -> std::unique_ptr<EngineHost> {
    if (!OpenGlAvailable(&error)) return nullptr;
    if (request.standalone) return std::make_unique<StandaloneHost>(request.client);
    if (!request.parent) {
      error = QStringLiteral("no parent window");
      return nullptr;
    }
    return std::make_unique<ChildHost>(request.parent, request.client);
  };
}

}  // namespace tivro_vovazovor_engine
