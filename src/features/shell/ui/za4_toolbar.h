#pragma once
// The bar across the top of the main window: the sidebar toggle, the workspace tabs, the search
// capsule, the stage tools (new presentation, message, timer), Go Live or the guarded End show,
// settings, the account and the window buttons. Behind the controls the bar moves the window.
#include "platform/state/state.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_widget.h"

#include <QRect>
#include <optional>
#include <utility>

namespace tivro {

class TivroWindowControls;
class ToolbarSearch;
class Za4Button;
class Za4HoldButton;
class Za4IconButton;
class Za4PageTabs;
struct AccountSession;

// Initials of the first two words of the name, else the email's first character; upper-cased.
QString accountInitials(const QString& displayName, const QString& email);
// (armed hint, idle hint) for the toolbar's inner width, none when too narrow.
std::optional<std::pair<QString, QString>> endShowHints(const std::optional<QString>& keyLabel, double width);

// A round button with the signed-in person's initials.
class ToolbarAccountButton : public Za4Pressable {
  Q_OBJECT
 public:
  explicit ToolbarAccountButton(QWidget* parent = nullptr);
  void setSession(const std::optional<AccountSession>& session);
  QString initials() const { return initials_; }
  QSize sizeHint() const override { return {32, 32}; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  bool signedIn_ = false;
  QString initials_;
};

// A tool with an optional coloured dot that opens a popover.
class ToolbarToolButton : public QWidget {
  Q_OBJECT
 public:
  ToolbarToolButton(const QString& id, TivroGlyph icon, const QString& label, QWidget* parent = nullptr);
  void setDotColor(std::optional<QColor> color);
  std::optional<QColor> dotColor() const { return dot_; }
  void setOnTap(std::function<void()> onTap);
  Za4IconButton* button() const { return button_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  Za4IconButton* button_;
  std::optional<QColor> dot_;
};

class Za4Toolbar : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4Toolbar(ProviderContainer& container, QWidget* parent = nullptr);
  ~Za4Toolbar() override;

  TivroWindowControls* windowControls() const { return controls_; }
  Za4PageTabs* pageTabs() const { return tabs_; }
  ToolbarSearch* search() const { return search_; }
  Za4Button* goLiveButton() const { return goLive_; }
  Za4HoldButton* endShowButton() const { return endShow_; }
  Za4IconButton* newPresentationTool() const { return create_; }
  ToolbarToolButton* messageTool() const { return message_; }
  ToolbarToolButton* timerTool() const { return timer_; }
  ToolbarAccountButton* accountButton() const { return account_; }
  // Where the message and timer popovers may open: left of the right bar (global coordinates).
  QRect popoverBounds() const;
  QSize sizeHint() const override;

  // Opens the popover of a tool; the message popover closes itself after show or hide.
  void openMessagePopover();
  void openTimerPopover();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // The bar's empty stretches that lie on a container of its controls (between the tabs and the
  // search) move the window too: what they let through goes to the drag area beneath.
  void mousePressEvent(QMouseEvent* e) override { toDragArea(e); }
  void mouseMoveEvent(QMouseEvent* e) override { toDragArea(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { toDragArea(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { toDragArea(e); }

 private:
  void rebuild();
  void toDragArea(QMouseEvent* e);

  ProviderContainer& container_;
  QWidget* drag_;
  bool passingToDragArea_ = false;
  Za4PageTabs* tabs_;
  ToolbarSearch* search_;
  Za4IconButton* create_ = nullptr;
  ToolbarToolButton* message_;
  ToolbarToolButton* timer_;
  Za4Button* goLive_;
  Za4HoldButton* endShow_;
  ToolbarAccountButton* account_;
  TivroWindowControls* controls_;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
