/*
 * Watches the update decision and the live state, and puts a modal dialog over the shell when both
 * allow it. A change of either provider, the widget being shown and a closing dialog all go
 * through schedule() to consider(), which rereads the current values. present() opens the dialog
 * and records it in showing_ and route_; dialogClosed() clears both and schedules again, which is
 * how one prompt gives way to the next. liveSeen_ is never reset, so one live moment shapes the
 * rest of the run.
 */
#include "features/update_check/ui/update_prompt_presenter.h"

#include <QApplication>
#include <QShowEvent>

#include "features/output_management/live/output_scene_providers.h"
#include "features/update_check/service_address.h"
#include "features/update_check/ui/update_dialog.h"
#include "platform/async/deferred.h"
#include "platform/log/logged_task.h"
#include "platform/os/main_window_manager.h"
#include "shared/services/focus/external_url.h"
#include "ui/za4/za4_dialog.h"

namespace tivro {

bool audienceIsLive(Ref& ref) { return ref.watch(audienceOutputSceneProvider).has_value(); }

std::function<void()> defaultUpdateQuitApp(Ref& ref) {
  const std::shared_ptr<MainWindowManager> manager = ref.watch(mainWindowManagerProvider);
  return [manager] {
    if (manager) {
      manager->close();
    } else {
      QApplication::closeAllWindows();
    }
  };
}

UpdatePromptPresenter::UpdatePromptPresenter(ProviderContainer& container, QWidget* child, QWidget* parent)
    : SingleChildHost(child, parent), container_(container) {
  viewWatch_ = container_.listen(updateCheckControllerProvider, [this](const UpdateCheckView&) { schedule(); });
  liveWatch_ = container_.listen(updateLiveProvider, [this](const bool& live) {
    if (live) liveSeen_ = true;
    schedule();
  });
  // The current value is read as well, so an output that is already live counts without waiting
  // for a change.
  if (container_.read(updateLiveProvider)) liveSeen_ = true;
  schedule();
}

UpdatePromptPresenter::~UpdatePromptPresenter() {
  // Both callbacks hold this, so they are closed before the members they use go away.
  viewWatch_.close();
  liveWatch_.close();
}

void UpdatePromptPresenter::showEvent(QShowEvent* e) {
  SingleChildHost::showEvent(e);
  // A decision published while the shell was still hidden is looked at once it shows.
  if (!e->spontaneous()) schedule();
}

void UpdatePromptPresenter::schedule() {
  afterNextFrame(this, [this] { consider(); });
}

void UpdatePromptPresenter::consider() {
  if (!isVisible()) return;
  // Nothing opens while live. When the output clears, the listener schedules another look, so the
  // prompt is delayed and not lost.
  if (container_.read(updateLiveProvider)) {
    liveSeen_ = true;
    return;
  }
  UpdatePrompt prompt = container_.read(updateCheckControllerProvider).prompt;
  if (prompt.kind == UpdatePromptKind::none) return;
  // A run that has been live is never locked: the lock waits for the next start.
  if (prompt.kind == UpdatePromptKind::blocking && liveSeen_) {
    // Zero days selects the wording about the next start and the "requiredFinal" key below: a
    // blocking 2.0.0 is then recorded as "requiredFinal:2.0.0".
    prompt = {UpdatePromptKind::required, prompt.version, 0};
  }
  const bool blocking = prompt.kind == UpdatePromptKind::blocking;
  // With a dialog open, the one change acted on is a move to blocking; other new prompts wait
  // until dialogClosed() schedules again.
  if (!showing_) {
    if (!blocking) {
      // The last warning before the lock is a prompt of its own: an earlier required prompt of
      // the same version, shown at start, must not hide it.
      const QString kind = prompt.kind == UpdatePromptKind::required && prompt.daysLeft == 0
                               ? QStringLiteral("requiredFinal")
                               : updatePromptKindName(prompt.kind);
      const QString key = kind + u':' + prompt.version.value_or(QString());
      if (shown_.contains(key)) return;
      shown_.insert(key);
    }
    present(prompt);
    return;
  }
  // Closing the open prompt brings the blocking one up when the close is considered.
  if (showing_->kind != UpdatePromptKind::blocking && blocking && route_) route_->pop();
}

void UpdatePromptPresenter::present(const UpdatePrompt& prompt) {
  showing_ = prompt;
  const bool blocking = prompt.kind == UpdatePromptKind::blocking;
  // The callbacks are built before the route exists, so they share this slot, which is filled once
  // the dialog is open. The QPointer inside reads null after the route is destroyed.
  auto route = std::make_shared<QPointer<Za4Route>>();
  const QPointer<UpdatePromptPresenter> self(this);
  UpdateDialogActions actions;
  // The snooze is started first, and the dialog closes without waiting for its write.
  actions.later = [self, prompt, route] {
    if (self) {
      runLogged(self->container_.read(updateCheckControllerProvider.controller()).snooze(prompt),
                QStringLiteral("updatePrompt.snoozeFailed"));
    }
    if (*route) (*route)->pop();
  };
  actions.quit = [self] {
    const std::function<void()> quit = self ? self->container_.read(updateQuitAppProvider) : nullptr;
    if (quit) quit();
  };
  actions.download = [self, blocking, route] {
    const ExternalUrlOpener open = self ? self->container_.read(openExternalUrlProvider) : nullptr;
    if (open) runLogged(open(downloadPageSetting()), QStringLiteral("updatePrompt.openFailed"));
    // A blocking dialog stays up after the download page is asked for, which keeps Quit within
    // reach.
    if (!blocking && *route) (*route)->pop();
  };
  Za4Route* opened = za4OpenDialog(this, buildUpdateDialog(prompt, std::move(actions)),
                                   {.barrierDismissible = !blocking});
  // With no dialog there will be no closing signal, so showing_ is cleared here; otherwise
  // consider() would take a prompt to be open.
  if (!opened) {
    showing_.reset();
    return;
  }
  // The blocking prompt cannot be dismissed at all, only answered.
  if (blocking) opened->setWillPop([] { return false; });
  *route = opened;
  route_ = opened;
  connect(opened, &Za4Route::popped, this, [this, opened] { dialogClosed(opened); });
  connect(opened, &QObject::destroyed, this, [this, opened] { dialogClosed(opened); });
}

void UpdatePromptPresenter::dialogClosed(Za4Route* route) {
  // popped and destroyed can both arrive for one route: the first clears showing_, and the second
  // stops at the next test. A late signal from an older route is turned away here while a newer
  // one is open. If destroyed comes alone, route_ is already null and the call passes.
  if (route != route_.data() && route_) return;
  if (!showing_) return;
  showing_.reset();
  route_ = nullptr;
  schedule();
}

const Provider<bool> updateLiveProvider([](Ref& ref) { return audienceIsLive(ref); }, {.name = "updateLive"});

const Provider<std::function<void()>> updateQuitAppProvider(
    [](Ref& ref) { return defaultUpdateQuitApp(ref); }, {.name = "updateQuitApp"});

}  // namespace tivro

#include "moc_update_prompt_presenter.cpp"
