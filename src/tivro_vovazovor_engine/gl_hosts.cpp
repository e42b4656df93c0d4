#include "tivro_vovazovor_engine/gl_hosts.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QOpenGLWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "features/output_management/services/display_enumerator.h"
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
    if (!context.create()) {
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

// One frame of either host, with its context current.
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

// What both hosts keep for their context: the painter and the state of lost and pending frames.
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

class HostWindow final : public QOpenGLWindow {
 public:
  explicit HostWindow(HostClient* client) : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate), client_(client) {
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
  ~HostWindow() override {
    if (context()) makeCurrent();
    device_.destroy(context() != nullptr);
    if (context()) doneCurrent();
  }

  void releaseDevice() { device_.releaseLater(); }
  void requestRedraw() { device_.requestRedraw(this); }
  void requestRedrawNow() { device_.requestRedrawNow(this, this, isExposed()); }
  void prepareTextures(const std::vector<QImage>& pictures, const std::vector<QImage>& coverages) {
    device_.prepare(this, pictures, coverages);
  }

 protected:
  void initializeGL() override { device_.watch(context()); }
  void paintGL() override {
    device_.paint(client_, toPixels(size(), devicePixelRatio()), defaultFramebufferObject());
  }
  void resizeEvent(QResizeEvent* event) override {
    QOpenGLWindow::resizeEvent(event);
    client_->hostResized();
  }

 private:
  HostClient* client_;
  HostDevice device_;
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
    window_->raise();
    return true;
  }
  void raise() override {
    if (window_) window_->raise();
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
