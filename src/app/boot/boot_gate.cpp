/*
 * Waits for the boot result in a coroutine, then either puts the failure's text on the boot screen
 * or builds the application beneath it and hands over. Control passes from start through run and
 * handOver to showApp, which reveals the application. The widget can be destroyed while a
 * coroutine is suspended, so they watch it through a QPointer and test that before touching
 * members again. Both layers get their geometry from layoutLayers, which depends on revealed_.
 */
#include "app/boot/boot_gate.h"

#include "platform/async/deferred.h"
#include "platform/async/errors.h"
#include "platform/log/log.h"

#include <QResizeEvent>

namespace tivro {
namespace {

void logLaunchFailure(const std::exception_ptr& failure) {
  qCWarning(lcDiagnostics).noquote() << QStringLiteral("Tivro launch failed: ") + exceptionText(failure);
}

}  // namespace

BootGate::ShowApp BootGate::showAppAction() {
  QPointer<BootGate> self = this;
  return [self]() -> QCoro::Task<> {
    if (self) co_await self->showApp();
  };
}

BootGate::BootGate(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  boot_ = new BootScreen(options_.dark, this);
  boot_->setObjectName(QStringLiteral("boot-gate-boot"));
  boot_->setOnQuit(options_.onQuit);
  if (options_.progress) {
    boot_->setStep(options_.progress->step());
    connect(options_.progress, &BootProgress::changed, boot_, &BootScreen::setStep);
  }
  if (options_.libraryUpdating) {
    boot_->setLibraryUpdating(options_.libraryUpdating->value());
    connect(options_.libraryUpdating, &LibraryUpdating::changed, boot_, &BootScreen::setLibraryUpdating);
  }
  layoutLayers();
}

void BootGate::start(QCoro::Task<BootResult> bootResult) { run(std::move(bootResult)); }

QCoro::Task<> BootGate::run(QCoro::Task<BootResult> bootResult) {
  QPointer<BootGate> self = this;
  std::optional<BootResult> result;
  std::exception_ptr failure;
  try {
    result = co_await std::move(bootResult);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logLaunchFailure(failure);
    if (self) boot_->setError(exceptionText(failure));
    co_return;
  }
  if (!self) co_return;
  // Kept in the member before handOver, which dereferences result_ for both the builder and the
  // hand-over action.
  result_ = std::move(result);
  co_await handOver();
}

QCoro::Task<> BootGate::handOver() {
  QPointer<BootGate> self = this;
  appLayer_ = options_.appBuilder ? options_.appBuilder(*result_, this) : new QWidget(this);
  appLayer_->setObjectName(QStringLiteral("boot-gate-app"));
  appLayer_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  layoutLayers();
  appLayer_->show();
  // A child created later stacks above its siblings, so the boot screen has to be raised to keep
  // covering the application.
  boot_->raise();
  co_await nextFrame(this);
  if (!self) co_return;
  if (options_.onHandOver) {
    try {
      co_await options_.onHandOver(*result_, showAppAction());
    } catch (...) {
      // A failed hand-over is only logged; the reveal below still runs.
      logError(u"launch.handOverFailed", std::current_exception());
    }
  }
  if (self) co_await showApp();
}

QCoro::Task<> BootGate::showApp() {
  QPointer<BootGate> self = this;
  // The hand-over action and handOver itself may both call this; the flag lets only the first call
  // reveal.
  if (!revealed_) {
    revealed_ = true;
    if (appLayer_) appLayer_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    boot_->hide();
    layoutLayers();
  }
  co_await nextFrame(this);
  (void)self;
}

void BootGate::resizeEvent(QResizeEvent*) { layoutLayers(); }

void BootGate::layoutLayers() {
  boot_->setGeometry(rect());
  if (appLayer_) appLayer_->setGeometry(revealed_ ? rect() : QRect(QPoint(0, 0), options_.hiddenAppSize));
}

}  // namespace tivro

#include "moc_boot_gate.cpp"
