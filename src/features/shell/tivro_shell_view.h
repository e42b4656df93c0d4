#pragma once
// The main window under the scaffold: the on-air strip, the toolbar, a body of the left rail,
// the centre workspace and the right rail, and the status bar. Which regions show and how wide
// the rails are follows the layout state, the open editors and the shell's width; the rails are
// resized by their handles, each region is a panel focus region, and the whole window is framed
// in the live tally colour while something is live.
#include "features/shell/shell_layout.h"
#include "features/shell/shell_views.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

#include <QPointer>

class QHBoxLayout;

namespace tivro {

class ShellResizeDivider;
class ShortcutPanelFocusRegion;
class TivroRightControlPanel;
class Za4PaintLayer;
class Za4RailReveal;

// Publishes the window chrome to the views below: the leading inset, and while an editor is
// open the drag area its header uses as the caption.
class EditorWindowChrome : public QWidget {
  Q_OBJECT
 public:
  explicit EditorWindowChrome(QWidget* body, QWidget* parent = nullptr);
  void setEditorOpen(bool editorOpen, bool fullScreen);
  bool editorOpen() const { return editorOpen_.value_or(false); }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* body_;
  std::optional<bool> editorOpen_;
};

// The left rail's content for the activity: the scripture sidebar, the setup sidebar, or the
// library sidebar (show, media and audio share one).
class LeftRailContent : public QWidget {
  Q_OBJECT
 public:
  explicit LeftRailContent(ProviderContainer& container, QWidget* parent = nullptr);
  QWidget* current() const { return current_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void show(ActivityId activity);
  ProviderContainer& container_;
  QPointer<QWidget> current_;
  int kind_ = -1;
  ProviderSubscription activityWatch_;
};

// The centre's content for the activity, with the media bin under it in the show activity.
class CenterWorkspaceContent : public QWidget {
  Q_OBJECT
 public:
  explicit CenterWorkspaceContent(ProviderContainer& container, QWidget* parent = nullptr);
  QWidget* current() const { return current_; }
  QWidget* mediaBin() const { return mediaBin_; }
  void setShowMediaBin(bool show);

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void show(ActivityId activity);
  void relayout();
  ProviderContainer& container_;
  QPointer<QWidget> current_;
  QPointer<QWidget> mediaBin_;
  std::optional<ActivityId> activity_;
  bool showMediaBin_ = false;
  ProviderSubscription layoutWatch_;
};

class TivroShellView : public Za4Widget {
  Q_OBJECT
 public:
  explicit TivroShellView(ProviderContainer& container, QWidget* parent = nullptr);

  const ShellRegions& regions() const { return regions_; }
  const ResolvedRailWidths& railWidths() const { return widths_; }
  bool live() const { return live_; }
  // The shell's width in logical pixels before the zoom.
  double shellWidth() const;

  QWidget* onAirStrip() const { return onAir_; }
  QWidget* toolbar() const { return toolbar_; }
  QWidget* statusBar() const { return statusBar_; }
  Za4RailReveal* leftRail() const { return leftRail_; }
  Za4RailReveal* rightRail() const { return rightRail_; }
  ShellResizeDivider* leftDivider() const { return leftDivider_; }
  ShellResizeDivider* rightDivider() const { return rightDivider_; }
  ShortcutPanelFocusRegion* leftRegion() const { return leftRegion_; }
  ShortcutPanelFocusRegion* centerRegion() const { return centerRegion_; }
  ShortcutPanelFocusRegion* rightRegion() const { return rightRegion_; }
  TivroRightControlPanel* rightControlPanel() const { return rightPanel_; }
  CenterWorkspaceContent* centerContent() const { return centerContent_; }
  LeftRailContent* leftContent() const { return leftContent_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void ambientChanged() override;
  bool event(QEvent* e) override;

 private:
  void refresh();
  void relayout();
  QWidget* railStack(QWidget* region, ShellResizeDivider* divider, bool dividerAtRight);

  ProviderContainer& container_;
  ShellRegions regions_;
  ResolvedRailWidths widths_;
  bool live_ = false;
  QWidget* onAir_ = nullptr;
  QWidget* toolbar_ = nullptr;
  QWidget* statusBar_ = nullptr;
  EditorWindowChrome* chrome_ = nullptr;
  QWidget* row_ = nullptr;
  Za4RailReveal* leftRail_ = nullptr;
  Za4RailReveal* rightRail_ = nullptr;
  ShellResizeDivider* leftDivider_ = nullptr;
  ShellResizeDivider* rightDivider_ = nullptr;
  ShortcutPanelFocusRegion* leftRegion_ = nullptr;
  ShortcutPanelFocusRegion* centerRegion_ = nullptr;
  ShortcutPanelFocusRegion* rightRegion_ = nullptr;
  LeftRailContent* leftContent_ = nullptr;
  CenterWorkspaceContent* centerContent_ = nullptr;
  TivroRightControlPanel* rightPanel_ = nullptr;
  Za4PaintLayer* tally_ = nullptr;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
