/*
 * Serves as a simple output window driven by method calls from the main window.
 * runInterimOutputWindow puts the view into the host and installs a handler; each configure call
 * then reaches applyConfigure, which places the top-level window, stores the body text and feeds
 * the slide canvas. A slide in the payload shows the canvas over the view, and without one the
 * view paints the text itself. The handler holds the view weakly, so calls that arrive after the
 * view is gone still get an answer.
 */
#include "features/output_windows/ui/interim_output_window.h"

#include "features/output_windows/services/output_window_messages.h"
#include "platform/engine/engine_instance.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace tivro {
namespace {

QCoro::Task<MethodResult> answerMainWindow(QPointer<InterimOutputWindowView> view, ManagedOutputRole role,
                                           MethodCall call) {
  if (call.method == kVovazovorReadyMethod) co_return MethodResult::success(outputWindowReadyReply(role));
  if (call.method == kVovazovorConfigureMethod) {
    const EncodableMap* payload = call.arguments.asMap();
    if (!payload) co_return MethodResult::failure(QStringLiteral("invalid_args"), QStringLiteral("A map is needed."));
    if (view) view->applyConfigure(*payload);
    co_return MethodResult::success();
  }
  if (call.method == kVovazovorCloseMethod) {
    // After the answer has gone out.
    if (QWidget* window = view ? view->window() : nullptr) {
      // The window is also the context of the queued call, so Qt drops the call if the window is
      // destroyed first.
      QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
    }
    co_return MethodResult::success();
  }
  co_return MethodResult::notImplemented();
}

// A missing key and a value that is not text both give an empty string.
QString textOf(const EncodableMap& payload, QStringView key) {
  const EncodableValue* value = payload.find(key);
  const QString* text = value ? value->asString() : nullptr;
  return text ? *text : QString();
}

}  // namespace

InterimOutputWindowView::InterimOutputWindowView(ManagedOutputRole role, QWidget* parent)
    : QWidget(parent), role_(role) {
  setObjectName(QStringLiteral("output-picture"));
  canvas_ = new SlideCanvasWidget(SlideCanvasServices::createDefault(), this);
  canvas_->hide();
}

void InterimOutputWindowView::applyConfigure(const EncodableMap& payload) {
  ++configureCount_;
  const auto number = [&](QStringView key) {
    const EncodableValue* value = payload.find(key);
    return value ? value->asNumber() : std::nullopt;
  };
  const EncodableValue* apply = payload.find(u"applyDisplay");
  const auto x = number(u"x"), y = number(u"y"), width = number(u"width"), height = number(u"height");
  // All the conditions must hold, or the window stays where it is and only the content changes. A
  // width or height of 0, as sent without a display, counts as no placement.
  if (apply && apply->asBool() == true && x && y && width && height && *width > 0 && *height > 0) {
    QWidget* top = window();
    // Flags only change before the first show: changing them later re-creates the window.
    if (!top->isVisible()) {
      top->setAttribute(Qt::WA_ShowWithoutActivating);
      top->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint);
    }
    // Rounded rather than truncated, so 1919.6 becomes 1920 and can equal a screen's whole-number
    // geometry below.
    const QRect bounds(int(std::lround(*x)), int(std::lround(*y)), int(std::lround(*width)), int(std::lround(*height)));
    // Screens of separate X screens all start at 0, 0: the one of exactly these bounds is meant.
    for (QScreen* screen : QGuiApplication::screens()) {
      if (screen->geometry() == bounds && top->screen() != screen) top->setScreen(screen);
    }
    // The bounds are set before show(), so the window first appears in its place.
    top->setGeometry(bounds);
    top->show();
  }
  body_ = textOf(payload, u"body");
  const EncodableValue* slide = payload.find(u"slide");
  if (slide && slide->isMap()) {
    canvas_->setInputs({.slide = Slide::fromJson(slide->toJson()), .mode = SlideCanvasMode::preview});
    canvas_->show();
  } else {
    canvas_->hide();
  }
  // The canvas draws only the slide; the body text is painted by this view and needs its own
  // repaint.
  update();
}

// The canvas is in no layout, so it follows the view's size by hand.
void InterimOutputWindowView::resizeEvent(QResizeEvent*) { canvas_->setGeometry(rect()); }

void InterimOutputWindowView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (canvas_->isVisible() || body_.trimmed().isEmpty()) return;
  QFont font = painter.font();
  // One fourteenth of the height, but at least 12: a height of 1080 gives 77 pixels, one of 100
  // gives 12.
  font.setPixelSize(std::max(12, height() / 14));
  painter.setFont(font);
  painter.setPen(Qt::white);
  // Leaves a twelfth of the width free on each side, 160 pixels at a width of 1920.
  painter.drawText(rect().adjusted(width() / 12, 0, -width() / 12, 0), Qt::AlignCenter | Qt::TextWordWrap, body_);
}

// The host must not have a layout yet, as Qt would not install a second one. The host owns the
// returned view.
InterimOutputWindowView* runInterimOutputWindow(EngineInstance& engine, QWidget* host, ManagedOutputRole role) {
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* view = new InterimOutputWindowView(role, host);
  layout->addWidget(view);
  QPointer<InterimOutputWindowView> watched = view;
  engine.windowController().setMethodHandler(
      [watched, role](MethodCall call) { return answerMainWindow(watched, role, std::move(call)); });
  return view;
}

}  // namespace tivro
