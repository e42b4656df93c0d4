/*
 * Fills the widget with the setup workspace and, one frame later, asks the app navigation to open
 * the settings at the account section.
 */
#include "features/shell/za4_account_redirect.h"

#include "features/shell/shell_views.h"
#include "state/app_layout/app_navigation_actions.h"
#include "platform/async/deferred.h"

namespace tivro {

Za4AccountRedirect::Za4AccountRedirect(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tivro-account-redirect"));
  const ShellViews views = container.read(shellViewsProvider);
  // Without a setup workspace builder an empty widget takes its place, so resizeEvent has a child
  // to lay out.
  content_ = views.setupWorkspace ? views.setupWorkspace(container, this) : new QWidget(this);
  // The container must outlive the wait for the frame.
  ProviderContainer* c = &container;
  // Nothing happens when the view is gone before its first frame.
  afterNextFrame(this, [c] { c->read(appNavigationProvider)->openSettings(SettingsSection::account); });
}

void Za4AccountRedirect::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  content_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_za4_account_redirect.cpp"
