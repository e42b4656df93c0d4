#pragma once
// Gives a region of the main window a panel id: the region registers a focus callback under the
// id (so focus commands can move the keyboard focus into it) and reports gaining and losing the
// focus to the shortcut context. A pointer press anywhere in the region focuses it unless the
// focus is already inside (a text field keeps its own); Tab never stops on the region itself.
#include "platform/state/state.h"
#include "shared/services/focus/panel_focus.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace tivro {

class ShortcutPanelFocusRegion : public QWidget {
  Q_OBJECT
 public:
  ShortcutPanelFocusRegion(ProviderContainer& container, QString panelId, QWidget* child, QWidget* parent = nullptr);
  ~ShortcutPanelFocusRegion() override;

  const QString& panelId() const { return panelId_; }
  QWidget* child() const { return child_; }
  // Takes the keyboard focus, when the region is still shown.
  void requestFocus();
  bool hasFocusWithin() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void onFocusChanged(QWidget* old, QWidget* now);
  bool contains(const QWidget* widget) const;
  bool panelsAlive() const { return bool(panelsAlive_); }
  bool contextAlive() const { return bool(contextAlive_); }

  QString panelId_;
  QPointer<QWidget> child_;
  PanelFocusController* panels_;
  ControllerBase::Guard panelsAlive_;
  ShortcutContextController* context_;
  ControllerBase::Guard contextAlive_;
  int token_ = 0;
  bool focused_ = false;
};

// The shell with an optional overlay over it, filling it.
class OverlayHost : public QWidget {
  Q_OBJECT
 public:
  explicit OverlayHost(QWidget* child, QWidget* parent = nullptr);
  // Replaces the overlay; null removes it. The previous overlay is deleted, and the keys it held
  // go back to the widget that had them before it opened.
  void setOverlay(QWidget* overlay);
  QWidget* overlay() const { return overlay_; }
  QWidget* child() const { return child_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QPointer<QWidget> child_;
  QPointer<QWidget> overlay_;
  QPointer<QWidget> focusBefore_;
};

}  // namespace tivro
