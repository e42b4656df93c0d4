#include "features/shell/shell_scaffold.h"

#include "features/backup/state/backup_engine.h"
#include "features/backup/state/restore_controller.h"
#include "features/production_tools/data/production_content_providers.h"
#include "features/scripture/state/scripture_translation_inventory.h"
#include "features/command_palette/ui/palette_overlay.h"
#include "features/remote_control/state/remote_control_host.h"
#include "features/shell/closing_card.h"
#include "features/shell/shortcut_panel_focus_region.h"
#include "features/slides/ui/editor/slide_editor_writes.h"
#include "features/shell/tivro_shell_view.h"
#include "platform/async/deferred.h"
#include "platform/async/timeout.h"
#include "platform/async/worker_stop.h"
#include "platform/log/log.h"
#include "shared/database/app_database_provider.h"
#include "state/app_layout/app_layout_controller.h"
#include "state/messages/shell_messages.h"
#include "ui/za4/za4_snack_bar.h"
#include "ui/za4/za4_window_chrome.h"

#include <QCoreApplication>
#include <QPainter>

namespace tivro {
namespace {

using namespace std::chrono_literals;

// The caption buttons and drag areas of the kit act through the main window's manager.
class ShellWindowService : public Za4WindowService {
 public:
  ShellWindowService(std::shared_ptr<MainWindowManager> manager, ProviderContainer& container, QObject* parent)
      : Za4WindowService(parent), manager_(std::move(manager)), container_(container) {}
  bool isMaximized(QWidget*) override { return container_.read(appLayoutProvider).windowMaximized; }
  void maximize(QWidget*) override { manager_->maximize(); }
  void restore(QWidget*) override { manager_->unmaximize(); }
  void minimize(QWidget*) override { manager_->minimize(); }
  void close(QWidget*) override { manager_->close(); }

 private:
  std::shared_ptr<MainWindowManager> manager_;
  ProviderContainer& container_;
};

QCoro::Task<> runQuietly(ShellCloseStep step, QString what) {
  try {
    if (step) co_await step();
  } catch (...) {
    logError(what, std::current_exception());
  }
}

QCoro::Task<> closeOutputsAndFlushBackup(ShellCloseStep outputs, ShellCloseStep backup, ShellCloseStep editors) {
  // All start at once; the window waits for each, and the closing card names the first not yet
  // done. The editor's edits are stored before the database closes.
  QCoro::Task<> writingEdits = runQuietly(std::move(editors), QStringLiteral("shell.editorFlushFailed"));
  QCoro::Task<> closingOutputs = runQuietly(std::move(outputs), QStringLiteral("shell.closeOutputsFailed"));
  QCoro::Task<> flushing = runQuietly(std::move(backup), QStringLiteral("shell.backupFlushFailed"));
  ClosingCard::tell(QStringLiteral("Saving the slide editor's changes."));
  co_await writingEdits;
  ClosingCard::tell(QStringLiteral("Closing the outputs and NDI."));
  co_await closingOutputs;
  ClosingCard::tell(QStringLiteral("Finishing the cloud backup."));
  co_await flushing;
}

struct CloseSequence {
  ShellCloseStep closeOutputs;
  ShellCloseStep flushBackup;
  ShellCloseStep flushEditors;
  ShellCloseStep exitHook;
  std::shared_ptr<MainWindowManager> window;
  std::shared_ptr<TimerSource> timers;
};

QCoro::Task<> runCloseSequence(CloseSequence s) {
  try {
    QCoro::Task<> before = closeOutputsAndFlushBackup(std::move(s.closeOutputs), std::move(s.flushBackup),
                                                      std::move(s.flushEditors));
    co_await withTimeout(std::move(before), kCloseFlushLimit, *s.timers);
  } catch (const TimeoutError&) {
    logEvent(u"shell.closeFlushTimedOut");
  }
  // The window, with the closing card over it once the close takes a moment, stays until the
  // exit work is done, and then goes with the process; a close asked for meanwhile is the one
  // under way. It is not cut short: the work it waits for was stopped, and a process ended
  // mid-write loses the placement.
  co_await runQuietly(std::move(s.exitHook), QStringLiteral("shell.exitHookFailed"));
  std::exception_ptr preventCloseFailure;
  try {
    co_await s.window->setPreventClose(false);
  } catch (...) {
    preventCloseFailure = std::current_exception();
  }
  // Hidden first: the toolkit takes the close of the last window shown as a quit, whose exit code
  // would overrule the close's own (1 when it failed).
  s.window->hide();
  s.window->close();
  if (preventCloseFailure) logError(u"shell.preventCloseFailed", preventCloseFailure);
}

}  // namespace

ShellScaffold::ShellScaffold(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), manager_(container.read(mainWindowManagerProvider)) {
  setObjectName(QStringLiteral("tivro-shell-scaffold"));
  // Paints every pixel of its rectangle: the window and the layers beneath it are not painted
  // where it stands.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The host exists from now on and serves as its settings say.
  container.read(remoteControlHostProvider);
  if (manager_) {
    QPointer<ShellScaffold> self = this;
    listener_ = manager_->addListener([self](MainWindowEvent event) {
      if (self) self->onWindowEvent(event);
    });
    manager_->setPreventClose(true);
    Za4WindowService::install(this, new ShellWindowService(manager_, container, this));
  }
  QPointer<ShellScaffold> self = this;
  ProviderContainer* c = &container;
  deferCall(this, [self, c] {
    if (!self) return;
    c->read(backupEngineProvider.controller()).start();
    c->read(restoreControllerProvider)->start();
  });
  syncWindowState();
  // Translations a restore could only install later: the lists of translations read them again.
  translationsWatch_ = container.listen(restoredTranslationsArrivedProvider, [c](const int&) {
    c->invalidate(bibleVersionsProvider);
    c->invalidate(scriptureTranslationInventoryProvider);
  });

  shellView_ = new TivroShellView(container);
  overlayHost_ = new OverlayHost(shellView_, this);
  overlayWatch_ = container.listen(appLayoutProvider.select(&AppLayoutState::overlay),
                                   [this](const OverlayType& overlay) { showOverlay(overlay); },
                                   {.fireImmediately = true});
  messageBar_ = new Za4SnackBar(this);
  messageWatch_ = container.listen(
      shellMessageProvider,
      [this](const std::optional<ShellMessage>& message) {
        messageBar_->setMessage(message ? message->text : QString());
        placeMessageBar();
      },
      {.fireImmediately = true});
}

ShellScaffold::~ShellScaffold() {
  // Prevent-close stays as it is.
  if (manager_ && listener_) manager_->removeListener(listener_);
}

void ShellScaffold::showOverlay(OverlayType overlay) {
  const bool shown = overlayHost_->overlay() != nullptr;
  if ((overlay != OverlayType::none) == shown) return;
  overlayHost_->setOverlay(overlay != OverlayType::none ? new PaletteOverlay(container_) : nullptr);
}

QCoro::Task<> ShellScaffold::syncWindowState() {
  if (!manager_) co_return;
  QPointer<ShellScaffold> self = this;
  auto manager = manager_;
  ProviderContainer* container = &container_;
  try {
    const bool maximized = co_await manager->isMaximized();
    const bool fullScreen = co_await manager->isFullScreen();
    if (!self) co_return;
    auto& layout = container->read(appLayoutProvider.controller());
    layout.setWindowMaximized(maximized);
    layout.setWindowFullScreen(fullScreen);
  } catch (...) {
    logError(u"shell.windowStateFailed", std::current_exception());
  }
}

void ShellScaffold::onWindowEvent(MainWindowEvent event) {
  auto& layout = container_.read(appLayoutProvider.controller());
  switch (event) {
    case MainWindowEvent::maximize: layout.setWindowMaximized(true); break;
    case MainWindowEvent::unmaximize: layout.setWindowMaximized(false); break;
    case MainWindowEvent::enterFullScreen: layout.setWindowFullScreen(true); break;
    case MainWindowEvent::leaveFullScreen: layout.setWindowFullScreen(false); break;
    case MainWindowEvent::close: onWindowClose(); break;
    default: break;
  }
}

void ShellScaffold::onWindowClose() {
  if (closing_ || !manager_) return;
  closing_ = true;
  logEvent(u"shell.closing");
  ClosingCard::comeUp(this);
  // An import is stopped and rolled back now, at its next page or slide or inside its write:
  // the edits, the backup and the placement written on the way out do not wait behind it, and
  // it cannot reach its end meanwhile.
  WorkerStop::stopImports();
  try {
    if (const std::shared_ptr<TivroDatabase> db = container_.read(appDatabaseProvider)) db->stopRunningWork();
  } catch (...) {
    logError(u"shell.stopWorkFailed", std::current_exception());
  }
  CloseSequence sequence{.window = manager_, .timers = container_.read(timerSourceProvider)};
  try {
    sequence.closeOutputs = container_.read(shellOutputsCloseStepProvider);
  } catch (...) {
    logError(u"shell.closeOutputsFailed", std::current_exception());
  }
  try {
    BackupEngine* engine = &container_.read(backupEngineProvider.controller());
    sequence.flushBackup = [engine] { return engine->flushOnQuit(); };
  } catch (...) {
    logError(u"shell.backupFlushFailed", std::current_exception());
  }
  try {
    auto writes = container_.read(slideEditorWritesProvider);
    sequence.flushEditors = [writes] { return writes->drain(); };
  } catch (...) {
    logError(u"shell.editorFlushFailed", std::current_exception());
  }
  try {
    sequence.exitHook = container_.read(appExitHookProvider);
  } catch (...) {
    logError(u"shell.exitHookFailed", std::current_exception());
  }
  runCloseSequence(std::move(sequence));
}

void ShellScaffold::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), za4Color(kShellBackground));
  p.setPen(za4Color(kWindowBorderColor));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ShellScaffold::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  overlayHost_->setGeometry(rect().adjusted(1, 1, -1, -1));
  placeMessageBar();
}

void ShellScaffold::placeMessageBar() {
  messageBar_->placeIn(rect().adjusted(1, 1, -1, -1));
  messageBar_->raise();
}

}  // namespace tivro

#include "moc_shell_scaffold.cpp"
