/*
 * Builds the general settings page: startup switches, a rebuildable block for usage check-in and
 * update checks, and interface switches. Values flow one way from the providers into the rows,
 * while a flipped switch goes out through runSetupChange() to the matching controller. The general
 * settings rows are created once and then updated in place by a listener. The usage and update
 * rows depend on two other providers and are made anew by rebuildUpdates() whenever either one
 * changes, so no pointer to them is kept. The constructor must create the slot for that block
 * before the first rebuild.
 */
#include "features/settings/ui/za4_general_page.h"

#include "features/settings/ui/setup_outcome.h"
#include "features/settings/ui/setup_read_guard.h"
#include "features/settings/ui/setup_slot.h"
#include "features/update_check/service_address.h"
#include "features/update_check/update_check_controller.h"
#include "features/usage_checkin/usage_checkin_controller.h"
#include "platform/log/logged_task.h"
#include "shared/services/focus/external_url.h"
#include "state/settings/general_settings.h"
#include "state/settings/stored_read_problems.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"

#include <QHBoxLayout>

namespace tivro {
namespace {

const QString kUsageTitle = QStringLiteral("Send anonymous usage check-in");
const QString kUpdatesTitle = QStringLiteral("Check for updates");

// "Tivro 2.4 is available" with the Download button at the row's right end.
QWidget* updateRow(const QString& version, std::function<void()> download) {
  // The layout makes the text and the button children of holder, so the row is handed over as one
  // widget. Stretch 1 on the text takes the spare width and keeps the button at the right.
  auto* holder = new QWidget;
  auto* line = new QHBoxLayout(holder);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(12);
  auto* text = new Za4TextView(QStringLiteral("Tivro ") + version + QStringLiteral(" is available"), Za4Type::body,
                               &Za4Colors::text);
  auto* button = new Za4Button(QStringLiteral("Download"), Za4ButtonKind::prominent, Za4ControlSize::medium);
  // downloadButton() finds the button by this name, so the two strings must stay equal.
  button->setObjectName(QStringLiteral("za4-update-download"));
  button->setOnTap(std::move(download));
  line->addWidget(text, 1);
  line->addWidget(button);
  return new Za4FormRow(QStringLiteral("Update"), holder);
}

}  // namespace

Za4GeneralPage::Za4GeneralPage(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-general-page"));
  // The callbacks below keep this pointer, so the container has to outlive the page.
  ProviderContainer* c = &container;
  const GeneralSettings general = container.read(generalSettingsProvider);
  // Each switch hands its change to the settings controller, which publishes before it writes.
  using Setter = QCoro::Task<> (GeneralSettingsController::*)(bool);
  // Builds one switch bound to one setter of the settings controller. The inner callback copies
  // `setter` and the container pointer because it runs long after this helper and its arguments
  // are gone. The controller is looked up at each flip, not stored.
  auto makeToggle = [&](const QString& label, const QString& title, bool value, Setter setter,
                    std::optional<QString> caption) {
    auto* row = new Za4FormToggle(
        label, title, value,
        [this, c, setter](bool on) {
          runSetupChange(this, *c, (c->read(generalSettingsProvider.controller()).*setter)(on),
                         QStringLiteral("The setting could not be saved."));
        },
        std::move(caption));
    return row;
  };
  auto* restore = makeToggle(QStringLiteral("Workspace"), QStringLiteral("Restore workspace layout"),
                         general.restoreWorkspaceLayout, &GeneralSettingsController::setRestoreWorkspaceLayout,
                         QStringLiteral("Sidebar, panels and zoom come back as you left them."));
  auto* reopen = makeToggle(QString(), QStringLiteral("Reopen last activity"), general.reopenLastActivity,
                        &GeneralSettingsController::setReopenLastActivity,
                        QStringLiteral("Open on the page you used last instead of Show."));
  auto* maximized = makeToggle(QStringLiteral("Window"), QStringLiteral("Open the main window maximized"),
                           general.openWindowMaximized, &GeneralSettingsController::setOpenWindowMaximized,
                           std::nullopt);
  auto* startup = new Za4SettingsSection(QStringLiteral("Startup"), {restore, reopen, maximized});
  startup->setFooter(QStringLiteral("Takes effect the next time Tivro opens."));

  // Empty until rebuildUpdates() runs below; it goes into the page now so that later rebuilds keep
  // their place between the other two sections.
  updates_ = new SetupSlot;

  auto* tooltips = makeToggle(QStringLiteral("Hints"), QStringLiteral("Show tooltips"), general.showTooltips,
                          &GeneralSettingsController::setShowTooltips,
                          QStringLiteral("Name and shortcut when you rest on a control."));
  auto* interface = new Za4SettingsSection(QStringLiteral("Interface"), {tooltips});

  auto* guarded = new SetupReadGuard(container, {QString::fromLatin1(kGeneralSettingsKey)}, QStringLiteral("the general settings"), startup, {interface});
  page_ = new Za4SettingsPage({guarded, updates_, interface}, 720, this);
  rebuildUpdates();

  // Brings the four rows in line with the stored settings, also when the change came from
  // somewhere other than this page.
  watches_.push_back(container.listen(generalSettingsProvider, [restore, reopen, maximized, tooltips](const GeneralSettings& s) {
    restore->setValue(s.restoreWorkspaceLayout);
    reopen->setValue(s.reopenLastActivity);
    maximized->setValue(s.openWindowMaximized);
    tooltips->setValue(s.showTooltips);
  }));
  // The page's one card says its changes aren't saved: the usage and update switches below it are
  // held too, so nothing on the page reads as saving while the card stands.
  const auto hold = [this, c] {
    // Disabling the slot instead of its rows also covers rows built later, since Qt disables a
    // child placed under a disabled parent.
    updates_->setEnabled(!c->read(storedReadProblemsProvider).contains(QString::fromLatin1(kGeneralSettingsKey)));
  };
  // Sets the starting state directly, so a problem already present when the page opens counts
  // without waiting for a change.
  hold();
  watches_.push_back(container.listen(storedReadProblemsProvider, [hold](const auto&) { hold(); }));
  watches_.push_back(container.listen(updateCheckControllerProvider, [this](const UpdateCheckView&) { rebuildUpdates(); }));
  watches_.push_back(container.listen(usageCheckinControllerProvider, [this](const UsageCheckinView&) { rebuildUpdates(); }));
}

Za4GeneralPage::~Za4GeneralPage() = default;

// Reads both views afresh and replaces the whole section, so either listener can call it without
// passing its value. With `available` false there is one row, whatever `latest` holds; with it
// true there are two, and a `latest` of "2.5" adds the download row as a third.
void Za4GeneralPage::rebuildUpdates() {
  ProviderContainer* c = &container_;
  const UsageCheckinView usage = container_.read(usageCheckinControllerProvider);
  const UpdateCheckView update = container_.read(updateCheckControllerProvider);
  QList<QWidget*> rows;
  auto* usageRow = new Za4FormToggle(
      QStringLiteral("Usage"), kUsageTitle, usage.enabled,
      [this, c](bool on) {
        runSetupChange(this, *c, c->read(usageCheckinControllerProvider.controller()).setEnabled(on),
                       QStringLiteral("The usage check-in setting could not be saved."));
      },
      QStringLiteral("Once a day Tivro tells us its version and your system type, so we can count how many "
                     "churches use it. Nothing about you, your church or your library is sent. Turn this off and "
                     "Tivro will not send it."));
  rows << usageRow;
  if (update.available) {
    auto* updatesRow = new Za4FormToggle(
        QStringLiteral("Updates"), kUpdatesTitle, update.enabled,
        [this, c](bool on) {
          runSetupChange(this, *c, c->read(updateCheckControllerProvider.controller()).setEnabled(on),
                         QStringLiteral("The update check setting could not be saved."));
        },
        QStringLiteral("Tivro asks our server for the newest version a few times a day. It sends only its version "
                       "and your system type (Linux)."));
    rows << updatesRow;
    if (update.latest) {
      rows << updateRow(*update.latest, [c] {
        // The opener is read at the tap and may be empty, in which case the tap does nothing. The
        // callback holds only the container pointer, so it does not depend on the local `update`.
        const ExternalUrlOpener open = c->read(openExternalUrlProvider);
        if (open) runLogged(open(downloadPageSetting()), QStringLiteral("generalPage.downloadFailed"));
      });
    }
  }
  updates_->setContent(new Za4SettingsSection(QStringLiteral("Updates and usage"), rows));
}

// Searches all descendants, so it also reaches rows made by the last rebuild. Visibility is judged
// relative to the page: a row counts even while the page itself is not shown, but not when it or a
// parent inside the page is hidden. Null when nothing matches; the result should not be kept
// across a rebuild.
Za4FormToggle* Za4GeneralPage::toggle(const QString& title) const {
  for (Za4FormToggle* row : findChildren<Za4FormToggle*>())
    if (row->accessibleName() == title && row->isVisibleTo(this)) return row;
  return nullptr;
}

// Null when no newer version is offered, because the row then does not exist.
Za4Button* Za4GeneralPage::downloadButton() const {
  auto* button = findChild<Za4Button*>(QStringLiteral("za4-update-download"));
  return button && button->isVisibleTo(this) ? button : nullptr;
}

void Za4GeneralPage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // No layout manages the inner page, so it is fitted to the full area by hand on each resize.
  page_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_za4_general_page.cpp"
