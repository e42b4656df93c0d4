#include "features/shell/shortcut_panel_focus_region.h"

#include "platform/async/deferred.h"

#include <QApplication>
#include <QMouseEvent>

namespace tivro {

ShortcutPanelFocusRegion::ShortcutPanelFocusRegion(ProviderContainer& container, QString panelId, QWidget* child,
                                                   QWidget* parent)
    : QWidget(parent), panelId_(std::move(panelId)), child_(child) {
  setObjectName(QStringLiteral("panel-focus-") + panelId_);
  // Tab skips the region's own node; focus reaches it by a press or a focus command.
  setFocusPolicy(Qt::NoFocus);
  panels_ = &container.read(panelFocusControllerProvider.controller());
  panelsAlive_ = panels_->guard();
  context_ = &container.read(shortcutContextControllerProvider.controller());
  contextAlive_ = context_->guard();
  if (child_) {
    child_->setParent(this);
    child_->show();
  }
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &ShortcutPanelFocusRegion::onFocusChanged);
  QPointer<ShortcutPanelFocusRegion> self = this;
  afterNextFrame(this, [self] {
    if (!self || !self->panelsAlive()) return;
    self->token_ = self->panels_->registerPanel(self->panelId_, [self] {
      if (self) self->requestFocus();
    });
  });
}

ShortcutPanelFocusRegion::~ShortcutPanelFocusRegion() {
  // The child is deleted after this body and gives up the focus as it goes; that is no focus
  // change of this region's any more.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  // After the removal, so that a region built in its place in the same frame keeps its entry.
  auto* panels = panels_;
  auto panelsAlive = panelsAlive_;
  auto* context = context_;
  auto contextAlive = contextAlive_;
  const QString id = panelId_;
  const int token = token_;
  deferCall(qApp, [=] {
    if (panelsAlive && token) panels->unregisterPanel(id, token);
    if (contextAlive) context->clearPanel(id);
  });
}

void ShortcutPanelFocusRegion::requestFocus() {
  if (isVisible()) setFocus(Qt::OtherFocusReason);
}

bool ShortcutPanelFocusRegion::contains(const QWidget* widget) const {
  return widget && (widget == this || isAncestorOf(widget));
}

bool ShortcutPanelFocusRegion::hasFocusWithin() const { return contains(QApplication::focusWidget()); }

bool ShortcutPanelFocusRegion::eventFilter(QObject* watched, QEvent* event) {
  // Sees the press and lets it through to whatever is under the pointer.
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    auto* target = static_cast<QWidget*>(watched);
    if (contains(target) && !hasFocusWithin()) requestFocus();
  }
  return false;
}

void ShortcutPanelFocusRegion::onFocusChanged(QWidget*, QWidget* now) {
  const bool focused = contains(now);
  if (focused == focused_) return;
  focused_ = focused;
  if (focused) {
    if (contextAlive()) context_->focusPanel(panelId_);
  } else if (contextAlive()) {
    context_->clearPanel(panelId_);
  }
}

void ShortcutPanelFocusRegion::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (child_) child_->setGeometry(rect());
}

// OverlayHost

OverlayHost::OverlayHost(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  if (child_) {
    child_->setParent(this);
    child_->show();
  }
}

void OverlayHost::setOverlay(QWidget* overlay) {
  if (overlay == overlay_) return;
  if (overlay_) {
    const QWidget* focus = QApplication::focusWidget();
    const bool heldKeys = focus && (focus == overlay_ || overlay_->isAncestorOf(focus));
    overlay_->deleteLater();
    overlay_->hide();
    // Hiding hands the focus to the next widget in the chain, not to the one it came from.
    if (heldKeys && focusBefore_ && focusBefore_->isVisible()) focusBefore_->setFocus(Qt::PopupFocusReason);
  }
  overlay_ = overlay;
  if (overlay_) {
    focusBefore_ = QApplication::focusWidget();
    overlay_->setParent(this);
    overlay_->setGeometry(rect());
    overlay_->show();
    overlay_->raise();
  }
}

void OverlayHost::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (child_) child_->setGeometry(rect());
  if (overlay_) overlay_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_shortcut_panel_focus_region.cpp"
