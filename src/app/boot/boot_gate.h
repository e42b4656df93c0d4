#pragma once
// The main window's root view during start-up: the boot screen while the boot steps run, the
// error card when one fails, and, once they succeed, the application built hidden at a fixed
// size under the boot screen until the hand-over reveals it.
#include "app/boot/boot_progress.h"
#include "app/boot/boot_screen.h"
#include "app/boot/bootstrap.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

class BootGate : public QWidget {
  Q_OBJECT
 public:
  using AppBuilder = std::function<QWidget*(const BootResult& result, QWidget* parent)>;
  using ShowApp = std::function<QCoro::Task<>()>;
  using HandOver = std::function<QCoro::Task<>(BootResult result, ShowApp showApp)>;

  struct Options {
    AppBuilder appBuilder;
    BootProgress* progress = nullptr;
    LibraryUpdating* libraryUpdating = nullptr;
    std::function<void()> onQuit;
    HandOver onHandOver;
    QSize hiddenAppSize{1280, 800};
    bool dark = true;
  };

  explicit BootGate(Options options, QWidget* parent = nullptr);

  // Waits for the boot result, then shows the error or hands over.
  void start(QCoro::Task<BootResult> bootResult);

  bool appMounted() const { return appLayer_ != nullptr; }
  bool appRevealed() const { return revealed_; }
  BootScreen* bootScreen() const { return boot_; }
  QWidget* appLayer() const { return appLayer_; }
  const std::optional<BootResult>& result() const { return result_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<> run(QCoro::Task<BootResult> bootResult);
  QCoro::Task<> handOver();
  QCoro::Task<> showApp();
  ShowApp showAppAction();
  void layoutLayers();

  Options options_;
  BootScreen* boot_ = nullptr;
  QPointer<QWidget> appLayer_;
  std::optional<BootResult> result_;
  bool revealed_ = false;
};

}  // namespace tivro
