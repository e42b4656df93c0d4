#include "app/entry/tivro_app.h"

#include "app/entry/shell_entry.h"
#include "features/commands/ui/command_actions.h"
#include "platform/os/desktop_preferences.h"
#include "platform/state/provider_scope.h"
#include "state/settings/app_appearance.h"
#include "ui/za4/za4_views.h"

#include <QApplication>
#include <QPainter>
#include <QToolTip>

namespace tivro {

TivroAppChrome::TivroAppChrome(bool tooltipsShown, QWidget* page, QWidget* parent) : SingleChildHost(page, parent) {
  setObjectName(QStringLiteral("tivro-app-chrome"));
  qApp->installEventFilter(this);
  shown_ = !tooltipsShown;  // so the first call applies
  setTooltipsShown(tooltipsShown);
}

void TivroAppChrome::setTooltipsShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  Za4ToolTip::setShown(this, shown);
}

bool TivroAppChrome::eventFilter(QObject* watched, QEvent* event) {
  // Plain widgets' own tooltips: swallowed below the chrome while tooltips are off.
  if (!shown_ && event->type() == QEvent::ToolTip && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget == this || isAncestorOf(widget)) return true;
  }
  return false;
}

TivroApp::TivroApp(std::shared_ptr<ProviderContainer> container, QWidget* parent)
    : QWidget(parent), container_(std::move(container)) {
  setObjectName(QStringLiteral("tivro-app"));
  setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  ProviderScope::install(this, container_);
  applyAppearance(container_->read(effectiveAppearanceProvider));
  appearanceWatch_ = container_->listen(effectiveAppearanceProvider,
                                        [this](const AppearanceSettings& a) { applyAppearance(a); });

  // The desktop switched between light and dark while "System" is chosen: follow it.
  connect(&DesktopPreferences::instance(), &DesktopPreferences::changed, this, [this] {
    if (config_.themeMode == TivroThemeMode::system) applyTheme();
  });

  const bool tooltips = container_->read(generalSettingsProvider).showTooltips;
  entry_ = new ShellEntry(*container_, this);
  chrome_ = new TivroAppChrome(tooltips, new ShowKeysHost(*container_, entry_), this);
  tooltipWatch_ = container_->listen(generalSettingsProvider.select(&GeneralSettings::showTooltips),
                                     [this](const bool& shown) { chrome_->setTooltipsShown(shown); });
}

TivroApp::~TivroApp() {
  // The views go before the container they read.
  tooltipWatch_.close();
  appearanceWatch_.close();
  delete chrome_;
}

const TivroThemeData& TivroApp::activeTheme() const { return config_.resolve(desktopPrefersDarkAppearance()); }

void TivroApp::applyAppearance(const AppearanceSettings& appearance) {
  config_ = TivroThemeConfig::fromAppearance(appearance);
  applyTheme();
}

void TivroApp::applyTheme() {
  // At once: a theme change is not animated.
  za4ApplyTheme(this, activeTheme().toZa4ThemeData());
}

bool TivroApp::event(QEvent* e) {
  // The desktop switched between light and dark: follow it when the mode says so.
  if (e->type() == QEvent::ApplicationPaletteChange && config_.themeMode == TivroThemeMode::system) applyTheme();
  return QWidget::event(e);
}

void TivroApp::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (chrome_) chrome_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_tivro_app.cpp"
