#include "app/entry/shell_entry.h"

#include "app/boot/boot_screen.h"
#include "features/account/state/account_controller.h"
#include "features/backup/state/backup_engine.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/library_selector/library_selector.h"
#include "features/propresenter_import/ui/pp_import_host.h"
#include "features/shell/shell_scaffold.h"
#include "features/update_check/ui/update_prompt_presenter.h"
#include "features/update_check/update_check_controller.h"
#include "features/usage_checkin/usage_checkin_controller.h"
#include "platform/log/log.h"
#include "platform/log/logged_task.h"
#include "shared/database/app_database_provider.h"
#include "shared/database/library_damage.h"
#include "state/app_layout/app_layout_controller.h"
#include "state/boot/startup_providers.h"
#include "ui/za4/za4_ambient.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_theme.h"

#include <QDateTime>
#include <QTimer>

namespace tivro {
namespace {

using namespace Qt::StringLiterals;

QCoro::Task<> removeQuietly(std::function<QCoro::Task<>()> remove) {
  try {
    if (remove) co_await remove();
  } catch (...) {
    logError(u"shell.legacyAuthFallbackRemovalFailed", std::current_exception());
  }
}

void startQuietly(const std::function<void()>& start, QStringView what) {
  try {
    if (start) start();
  } catch (...) {
    logError(what, std::current_exception());
  }
}

QCoro::Task<> deleteLegacyAuthFallback(std::shared_ptr<TivroDatabase> db) {
  if (db) co_await db->deleteLegacyAuthSessionFallback();
}

}  // namespace

ShellEntryServices defaultShellEntryServices(Ref& ref) {
  ShellEntryServices services;
  std::shared_ptr<TivroDatabase> db = ref.read(appDatabaseProvider);
  services.removeLegacyAuthFallback = [db] { return deleteLegacyAuthFallback(db); };
  std::shared_ptr<LibrarySelector> selector = ref.read(librarySelectorProvider);
  // First of the services: a sign-in restored next must find the selector listening.
  services.startLibrarySelector = [selector] { selector->start(); };
  // The secret store may answer with a prompt of its own that takes every key and click until it
  // is dismissed, so the stored sign-in is read at start only for a library that is backed up
  // under an account; elsewhere it waits until an account screen first needs it. The library that
  // opens is the registry's, known without the secret.
  services.restoreAccount = [ref]() mutable {
    if (!ref.mounted()) return;
    auto decided = std::make_shared<bool>(false);
    ref.listen(
        libraryRegistryProvider,
        [ref, decided](const LibraryRegistryState& registry) mutable {
          if (*decided || registry.load.isLoading() || !ref.mounted()) return;
          *decided = true;
          const std::optional<LibraryRecord> active = registry.active();
          if (active && active->organizationId && !active->organizationId->isEmpty())
            runLogged(ref.read(accountControllerProvider.controller()).restore(), u"shell.accountRestoreFailed"_s);
        },
        {.fireImmediately = true});
  };
  // Both only read their state file and arm their timers: start never waits on the service.
  services.startUsageCheckin = [ref] {
    if (ref.mounted()) runLogged(ref.read(usageCheckinControllerProvider.controller()).start(), u"shell.usageCheckinFailed"_s);
  };
  services.startUpdateCheck = [ref] {
    if (ref.mounted()) runLogged(ref.read(updateCheckControllerProvider.controller()).start(), u"shell.updateCheckFailed"_s);
  };
  return services;
}

ShellEntry::ShellEntry(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("tivro-shell-entry"));
  startServices();
  zoom_ = container.read(appLayoutProvider).zoomLevel;
  zoomWatch_ = container.listen(appLayoutProvider.select(&AppLayoutState::zoomLevel), [this](const double& zoom) {
    zoom_ = zoom;
    applyZoom();
  });
  const AsyncValue<bool> migration = container.read(workspaceDataMigrationProvider);
  if (migration.isLoading()) {
    const std::optional<Za4Theme> theme = parent ? Za4Theme::find(parent) : std::nullopt;
    boot_ = new BootScreen(!theme || theme->appearance != Za4Appearance::light, this);
    boot_->setStep(BootStep::starting);
    boot_->setLibraryUpdating(true);
    boot_->setGeometry(rect());
    migrationWatch_ = container.listen(workspaceDataMigrationProvider, [this](const AsyncValue<bool>& state) {
      // Done or failed, the shell shows: a failed claim is already recorded.
      if (!state.isLoading()) showShell();
    });
  } else {
    showShell();
  }
}

void ShellEntry::startServices() {
  auto& started = container_.read(shellEntryStartedProvider.controller());
  if (started.state()) return;
  started.setState(true);
  const ShellEntryServices services = container_.read(shellEntryServicesProvider);
  startQuietly(services.startLibrarySelector, u"shell.librarySelectorFailed");
  startQuietly(services.restoreAccount, u"shell.accountRestoreFailed");
  removeQuietly(services.removeLegacyAuthFallback);
  startQuietly(services.startUsageCheckin, u"shell.usageCheckinFailed");
  startQuietly(services.startUpdateCheck, u"shell.updateCheckFailed");
}

namespace {
// Says once when the shell is first painted, for start-up figures.
class FirstPaintLog : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      logEvent(u"startup.shellPainted", {{"epochMs", QDateTime::currentMSecsSinceEpoch()}});
      deleteLater();
    }
    return false;
  }
};
void logShellPainted(QWidget* shell) { shell->installEventFilter(new FirstPaintLog(shell)); }
}  // namespace

void ShellEntry::showShell() {
  if (scaffold_) return;
  migrationWatch_.close();
  if (boot_) {
    boot_->deleteLater();
    boot_->hide();
    boot_ = nullptr;
  }
  logEvent(u"startup.shellBuilding", {{"epochMs", QDateTime::currentMSecsSinceEpoch()}});
  zoomBox_ = new QWidget(this);
  zoomBox_->setObjectName(QStringLiteral("tivro-shell-zoom"));
  // Themed before anything is built in it: every view is made once in its final palette, type
  // and scale, rather than made plain and then told of the theme one widget at a time.
  applyZoom();
  scaffold_ = new ShellScaffold(container_, zoomBox_);
  logShellPainted(scaffold_);
  auto* host = new UpdatePromptPresenter(container_, new PpImportHost(container_, scaffold_, zoomBox_), zoomBox_);
  host->setObjectName(QStringLiteral("tivro-shell-hosts"));
  zoomBox_->setGeometry(rect());
  host->setGeometry(zoomBox_->rect());
  zoomBox_->show();
  tellWhatStartUpFound();
}

void ShellEntry::tellWhatStartUpFound() {
  // On a later turn, once the shell is on screen to hold the notice.
  QPointer<ShellEntry> self = this;
  for (const BootNotice& notice : container_.read(bootNoticeProvider)) {
    QTimer::singleShot(0, this, [self, notice] {
      if (self) za4OpenNotice(self, notice.title, notice.text);
    });
  }
  const std::shared_ptr<TivroDatabase> db = container_.read(appDatabaseProvider);
  if (!db) return;
  const auto tell = [self](const SqlDamage& damage) {
    if (self) za4OpenNotice(self, QStringLiteral("Your library is damaged"), libraryDamageText(damage));
  };
  if (db->damage()) {
    QTimer::singleShot(0, this, [tell, damage = *db->damage()] { tell(damage); });
  } else {
    db->onDamage(tell);
  }
}

void ShellEntry::applyZoom() {
  if (!zoomBox_) return;
  // Every kit control scales its metrics and type by the theme's scale, so the shell lays out
  // as if the window were `zoom` times smaller and draws that much larger.
  const std::optional<Za4Theme> above = Za4Theme::find(this);
  const Za4Theme base = above.value_or(Za4Theme::forAppearance(Za4Appearance::dark));
  // The shell is kit views throughout: plain widgets inside it (list viewports, scroll areas)
  // take the kit's palette of the appearance, not the window's fixed dark base.
  za4ApplyTheme(zoomBox_, base.withScale(zoom_));
}

bool ShellEntry::event(QEvent* e) {
  // The appearance above changed: carry it into the zoomed box.
  if (e->type() == Za4Ambient::changeEventType() && zoomBox_) {
    const std::optional<Za4Theme> above = Za4Theme::find(this);
    const std::optional<Za4Theme> inside = Za4Theme::find(zoomBox_);
    if (above && inside && !(above->withScale(zoom_) == *inside)) applyZoom();
  }
  return QWidget::event(e);
}

void ShellEntry::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (boot_) boot_->setGeometry(rect());
  if (zoomBox_) {
    zoomBox_->setGeometry(rect());
    for (QWidget* child : zoomBox_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      child->setGeometry(zoomBox_->rect());
    }
  }
}

const Provider<ShellEntryServices> shellEntryServicesProvider(
    [](Ref& ref) { return defaultShellEntryServices(ref); }, {.name = "shellEntryServices"});

const StateProvider<bool> shellEntryStartedProvider([](Ref&) { return false; }, {.name = "shellEntryStarted"});

}  // namespace tivro

#include "moc_shell_entry.cpp"
