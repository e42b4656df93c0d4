/*
 * Draws the window's three caption buttons in a row and sends their clicks to the main window's
 * manager. The state flows back separately: a watch on the layout state's maximized flag switches
 * the middle button's icon and accessible name. A click therefore does not change the button
 * itself; the button follows the window's recorded state.
 */
#include "features/shell/tivro_window_controls.h"

#include "ui/za4/za4_route.h"

#include "state/app_layout/app_layout_controller.h"

namespace tivro {

TivroWindowButton::TivroWindowButton(TivroGlyph icon, quint32 hover, std::function<void()> onTap, QWidget* parent)
    : TivroButton({.variant = TivroButtonVariant::rectangle,
                   .icon = icon,
                   .onTap = std::move(onTap),
                   .width = 46,
                   .height = 44,
                   .radius = 0,
                   .background = Qt::transparent,
                   .hoverBackground = za4Color(hover),
                   .foreground = Qt::white,
                   .restingForegroundFromTheme = true},
                  parent) {}

TivroWindowControls::TivroWindowControls(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("tivro-window-controls"));
  setProperty(kZa4AboveRoutes, true);
  buttons_[0] = new TivroWindowButton(TivroIcons::minus, kWindowButtonHover, [this] {
    if (auto m = manager()) m->minimize();
  }, this);
  buttons_[1] = new TivroWindowButton(TivroIcons::maximize, kWindowButtonHover, [this] {
    auto m = manager();
    if (!m) return;
    // Read at the moment of the click, from the same flag that chooses the icon.
    if (container_.read(appLayoutProvider).windowMaximized) {
      m->unmaximize();
    } else {
      m->maximize();
    }
  }, this);
  buttons_[2] = new TivroWindowButton(TivroIcons::close, kCloseButtonHover, [this] {
    if (auto m = manager()) m->close();
  }, this);
  buttons_[0]->setAccessibleName(QStringLiteral("Minimise"));
  buttons_[2]->setAccessibleName(QStringLiteral("Close"));
  maximizedWatch_ = container_.listen(appLayoutProvider.select(&AppLayoutState::windowMaximized),
                                      [this](const bool& maximized) { showMaximized(maximized); });
  // The watch reports later changes, so the starting icon and name are set here.
  showMaximized(container_.read(appLayoutProvider).windowMaximized);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Looked up on each click instead of being stored. The result may be null, which callers must
// test, and the shared pointer keeps the manager alive during the call.
std::shared_ptr<MainWindowManager> TivroWindowControls::manager() const {
  return container_.read(mainWindowManagerProvider);
}

void TivroWindowControls::showMaximized(bool maximized) {
  buttons_[1]->setIcon(maximized ? TivroIcons::restore : TivroIcons::maximize);
  buttons_[1]->setAccessibleName(maximized ? QStringLiteral("Restore") : QStringLiteral("Maximise"));
}

// Three buttons side by side, measured by the first: hints of 46 by 44 give 138 by 44.
QSize TivroWindowControls::sizeHint() const {
  const QSize b = buttons_[0]->sizeHint();
  return {3 * b.width(), b.height()};
}

void TivroWindowControls::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const QSize b = buttons_[0]->sizeHint();
  for (int i = 0; i < 3; ++i) buttons_[i]->setGeometry(i * b.width(), 0, b.width(), height());
}

}  // namespace tivro

#include "moc_tivro_window_controls.cpp"
