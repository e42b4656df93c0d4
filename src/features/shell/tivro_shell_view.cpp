/*
 * Builds the main window's body and keeps its geometry in step with the layout state, the
 * open-editor flag, the live flag and the shell's own size. TivroShellView::refresh reads those
 * sources afresh, derives the regions and rail widths, hands them to the rails, dividers, centre
 * and chrome, and ends in relayout, which stacks the bars around the body. A divider drag runs the
 * other way: it writes a width to the layout controller, and the changed state comes back through
 * refresh. The left and centre contents watch the layout themselves and replace their child widget
 * when the activity calls for another.
 */
#include "features/shell/tivro_shell_view.h"

#include "features/service_workflow/state/recent_presentations_controller.h"
#include "features/shell/shell_inputs.h"
#include "features/shell/shell_resize_divider.h"
#include "features/shell/shortcut_panel_focus_region.h"
#include "features/shell/tivro_center_workspace_shell.h"
#include "features/shell/tivro_right_control_panel.h"
#include "state/app_layout/app_layout_controller.h"
#include "ui/za4/motion/za4_reveal.h"
#include "ui/za4/za4_overlay.h"
#include "ui/za4/za4_tally.h"
#include "ui/za4/za4_window_chrome.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace tivro {
namespace {

// A rail's region with its resize handle over the inner edge.
class ShellRailStack : public QWidget {
 public:
  ShellRailStack(QWidget* region, ShellResizeDivider* divider, bool dividerAtRight, QWidget* parent)
      : QWidget(parent), region_(region), divider_(divider), atRight_(dividerAtRight) {
    region_->setParent(this);
    divider_->setParent(this);
    // The handle overlaps the region, which fills the whole rail, so it must lie above it to be
    // seen and to take the mouse.
    divider_->raise();
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    region_->setGeometry(rect());
    const int w = qRound(Za4Theme::of(this).px(ShellResizeDivider::handleWidth));
    // In a rail 300 wide, a handle of 8 starts at x 292 when it is at the right and at 0
    // otherwise.
    divider_->setGeometry(atRight_ ? width() - w : 0, 0, w, height());
  }

 private:
  QWidget* region_;
  ShellResizeDivider* divider_;
  bool atRight_;
};

enum class LeftKind { library, scripture, setup };

// Activities that share a sidebar give the same kind, which is how LeftRailContent knows it can
// keep the widget it has.
LeftKind leftKindFor(ActivityId activity) {
  switch (activity) {
    case ActivityId::scripture: return LeftKind::scripture;
    case ActivityId::settings:
    case ActivityId::account: return LeftKind::setup;
    default: return LeftKind::library;
  }
}

}  // namespace

// Editor chrome

EditorWindowChrome::EditorWindowChrome(QWidget* body, QWidget* parent) : QWidget(parent), body_(body) {
  body_->setParent(this);
  // editorOpen_ starts empty, and an empty optional is not equal to false, so this first call gets
  // past the early return and installs the chrome data.
  setEditorOpen(false, false);
}

void EditorWindowChrome::setEditorOpen(bool editorOpen, bool) {
  if (editorOpen_ == editorOpen) return;
  editorOpen_ = editorOpen;
  // The 80 px inset is for macOS's traffic lights; this program's caption buttons sit at the right.
  Za4WindowChromeData data{.leadingInset = 20};
  // A factory, not a widget: each call makes a new drag area without a parent, so whoever calls it
  // has to take ownership.
  if (editorOpen) data.dragArea = [] { return static_cast<QWidget*>(new Za4WindowDragArea); };
  Za4WindowChrome::install(this, data);
}

void EditorWindowChrome::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  body_->setGeometry(rect());
}

// Left rail content

LeftRailContent::LeftRailContent(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
  // Firing at once builds the first sidebar within the constructor, through the same path as later
  // switches.
  activityWatch_ = container.listen(appLayoutProvider.select(&AppLayoutState::selectedActivity),
                                    [this](const ActivityId& a) { show(a); }, {.fireImmediately = true});
}

void LeftRailContent::show(ActivityId activity) {
  const int kind = static_cast<int>(leftKindFor(activity));
  // Going from settings to account stays here, since both give the setup kind. The second test
  // matters when the sidebar was deleted elsewhere: the QPointer is then null and the sidebar is
  // built again although the kind is the same.
  if (kind == kind_ && current_) return;
  kind_ = kind;
  const ShellViews views = container_.read(shellViewsProvider);
  // This reference points into the local copy above, so it must not be kept beyond this call.
  const ShellViewBuilder& build = kind == static_cast<int>(LeftKind::scripture) ? views.scriptureSidebar
                                  : kind == static_cast<int>(LeftKind::setup)   ? views.setupSidebar
                                                                                : views.leftSidebar;
  // Deleted once control is back in the event loop, so a handler of the old sidebar that caused
  // the switch can still finish.
  if (current_) current_->deleteLater();
  current_ = build ? build(container_, this) : new QWidget(this);
  current_->setGeometry(rect());
  // A child added to a parent that is already visible stays hidden until it is shown explicitly.
  current_->show();
}

void LeftRailContent::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (current_) current_->setGeometry(rect());
}

// Centre content

CenterWorkspaceContent::CenterWorkspaceContent(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  // Runs on layout changes of other kinds too, such as a new rail width. The early return in show
  // keeps those from rebuilding the workspace.
  layoutWatch_ = container.listen(appLayoutProvider, [this](const AppLayoutState& s) {
    show(s.selectedActivity);
    relayout();
  }, {.fireImmediately = true});
}

void CenterWorkspaceContent::show(ActivityId activity) {
  // Compared by activity, not by kind as in the left rail: going from settings to account replaces
  // the workspace while the sidebar stays.
  if (activity_ == activity && current_) return;
  activity_ = activity;
  // Hidden at once: a flow of the old workspace still waiting sees it has gone.
  if (current_) {
    current_->hide();
    current_->deleteLater();
  }
  const ShellViews views = container_.read(shellViewsProvider);
  // An unset builder gives a blank widget, so the code after the switch has something to show and
  // place.
  const auto built = [&](const ShellViewBuilder& build) { return build ? build(container_, this) : new QWidget(this); };
  switch (activity) {
    case ActivityId::tivro: current_ = new TivroCenterWorkspaceShell(container_, this); break;
    case ActivityId::scripture: current_ = built(views.scriptureWorkspace); break;
    case ActivityId::media: current_ = built(views.mediaWorkspace); break;
    case ActivityId::audio: current_ = built(views.audioLibrary); break;
    case ActivityId::settings: current_ = built(views.setupWorkspace); break;
    case ActivityId::account: current_ = built(views.accountRedirect); break;
  }
  current_->show();
  relayout();
}

// The bin exists only while it is wanted: it is built on the change to shown and given up on the
// change to hidden, so state held in the widget itself does not survive. With no builder set,
// mediaBin_ stays null and the workspace gets the full height.
void CenterWorkspaceContent::setShowMediaBin(bool show) {
  if (show == showMediaBin_) return;
  showMediaBin_ = show;
  if (show && !mediaBin_) {
    const ShellViews views = container_.read(shellViewsProvider);
    if (views.mediaBin) mediaBin_ = views.mediaBin(container_, this);
    if (mediaBin_) mediaBin_->installEventFilter(this);
  } else if (!show && mediaBin_) {
    mediaBin_->deleteLater();
    // Cleared now rather than when the deletion happens, so the relayout below gives the bin's
    // height back to the workspace at once.
    mediaBin_ = nullptr;
  }
  if (mediaBin_) mediaBin_->show();
  relayout();
}

void CenterWorkspaceContent::relayout() {
  // The bin tells its own height: it springs between its bar and its open height.
  const int binHeight = mediaBin_ ? std::clamp(mediaBin_->sizeHint().height(), 0, height()) : 0;
  // With a height of 600 and a bin of 200, the bin starts at y 400 and the workspace takes the 400
  // above it. A hint of 900 is cut to 600, which leaves the workspace no height, and the hint of
  // -1 that a plain widget gives counts as 0.
  if (mediaBin_) mediaBin_->setGeometry(0, height() - binHeight, width(), binHeight);
  if (current_) current_->setGeometry(0, 0, width(), height() - binHeight);
}

bool CenterWorkspaceContent::event(QEvent* e) {
  // A child's new size hint (the bin's height on each spring frame) is asked of its parent.
  if (e->type() == QEvent::LayoutRequest) relayout();
  return QWidget::event(e);
}

bool CenterWorkspaceContent::eventFilter(QObject* watched, QEvent* e) {
  // A widget's own layout sends this request to the widget itself when its contents change, so the
  // bin is filtered as well as handling the requests that reach this parent in event.
  if (watched == mediaBin_ && e->type() == QEvent::LayoutRequest) relayout();
  return QWidget::eventFilter(watched, e);
}

void CenterWorkspaceContent::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  relayout();
}

// Shell view

TivroShellView::TivroShellView(ProviderContainer& container, QWidget* parent) : Za4Widget(parent), container_(container) {
  setObjectName(ShellKeys::root);
  // Paints every pixel of its rectangle (see paintEvent): what lies beneath is not painted.
  setAttribute(Qt::WA_OpaquePaintEvent);
  const ShellViews views = container.read(shellViewsProvider);
  onAir_ = views.onAirStrip ? views.onAirStrip(container, this) : new QWidget(this);
  toolbar_ = views.toolbar ? views.toolbar(container, this) : new QWidget(this);
  statusBar_ = views.statusBar ? views.statusBar(container, this) : new QWidget(this);

  // Has no parent yet: EditorWindowChrome adopts it below, and the shell then owns it through the
  // chrome.
  row_ = new QWidget;
  row_->setObjectName(ShellKeys::body);
  auto* rowLayout = new QHBoxLayout(row_);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(0);
  // The divider callbacks keep this pointer, so the container has to outlive the shell.
  ProviderContainer* c = &container;
  // The rails start as the layout has them: a shell that opens with its rails shown draws them
  // in its first frame rather than sliding them in.
  const ShellRegions initial = shellRegionsFor(container.read(appLayoutProvider), container.read(shellEditorOpenProvider));

  leftContent_ = new LeftRailContent(container);
  leftRegion_ = new ShortcutPanelFocusRegion(container, kLeftSidebarPanelId, leftContent_);
  leftDivider_ = new ShellResizeDivider({.minWidth = kLeftRailMin,
                                         .onChanged = [c](double w) { c->read(appLayoutProvider.controller()).setSideBarWidth(w); },
                                         .dragLeftWidens = false,
                                         .lineAtRightEdge = true});
  leftDivider_->setObjectName(ShellKeys::leftDivider);
  // The rail gets its real width from refresh at the end of the constructor, once the parts that
  // refresh touches exist.
  leftRail_ = new Za4RailReveal(new ShellRailStack(leftRegion_, leftDivider_, true, nullptr), 0, initial.leftShown,
                               Qt::AlignRight);
  leftRail_->setObjectName(ShellKeys::leftRail);

  centerContent_ = new CenterWorkspaceContent(container);
  centerRegion_ = new ShortcutPanelFocusRegion(container, kCenterWorkspacePanelId, centerContent_);
  centerRegion_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  rightPanel_ = new TivroRightControlPanel(container);
  rightRegion_ = new ShortcutPanelFocusRegion(container, kRightInspectorPanelId, rightPanel_);
  // The mirror of the left rail: this handle sits on the rail's left edge, so a drag to the left
  // makes the rail wider.
  rightDivider_ = new ShellResizeDivider({.minWidth = kRightRailMin,
                                          .onChanged = [c](double w) { c->read(appLayoutProvider.controller()).setRightBarWidth(w); },
                                          .dragLeftWidens = true,
                                          .lineAtRightEdge = false});
  rightDivider_->setObjectName(ShellKeys::rightDivider);
  // Closed, the rail keeps its content built: the outputs it owns keep working in every activity.
  rightRail_ = new Za4RailReveal(new ShellRailStack(rightRegion_, rightDivider_, false, nullptr), 0, initial.rightShown,
                                Qt::AlignLeft);
  rightRail_->setObjectName(ShellKeys::rightRail);

  rowLayout->addWidget(leftRail_);
  // Only the centre has a stretch factor, so it takes up the width the rails leave and gives it
  // back as they open.
  rowLayout->addWidget(centerRegion_, 1);
  rowLayout->addWidget(rightRail_);
  chrome_ = new EditorWindowChrome(row_, this);

  // The layer stays in place and draws nothing while live_ is false. It reads the flag when it
  // paints, so refresh has to ask for a repaint after setting it.
  tally_ = new Za4PaintLayer(this, [this](QPainter& p, const QRectF& r) {
    if (!live_) return;
    const Za4Theme t = theme();
    const double w = t.px(t.tallyWidth);
    QPainterPath border;
    const double radius = t.px(8);
    // A pen paints half its width on each side of the path. With a width of 4 the path runs 2
    // inside the edge and the stroke covers 0 to 4; without the inset the outer half would be cut
    // off.
    border.addRoundedRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.color(&Za4Colors::liveFill), w));
    p.setBrush(Qt::NoBrush);
    p.drawPath(border);
  });
  tally_->setObjectName(QStringLiteral("tivro-shell-tally-border"));

  // Keeps the recent-presentations recorder alive while the shell is shown, in every activity.
  watches_.push_back(container.listen(recentPresentationIdsProvider, [](const QStringList&) {}));
  watches_.push_back(container.listen(appLayoutProvider, [this](const AppLayoutState&) { refresh(); }));
  watches_.push_back(container.listen(shellEditorOpenProvider, [this](const bool&) { refresh(); }));
  watches_.push_back(container.listen(shellLiveProvider, [this](const bool&) { refresh(); }));
  // The three watches above do not ask to fire at once, so this makes the first pass. It must stay
  // after the construction of the parts, because refresh uses them without null checks.
  refresh();
}

// Undoes the zoom: 1500 pixels at a scale of 1.25 are 1200 here.
double TivroShellView::shellWidth() const { return width() / themeForLayout().scale; }

// Takes no hint of what changed and reads everything again, so a state change, a resize and a
// theme change all end in the same result.
void TivroShellView::refresh() {
  const AppLayoutState state = container_.read(appLayoutProvider);
  regions_ = shellRegionsFor(state, container_.read(shellEditorOpenProvider));
  live_ = container_.read(shellLiveProvider);
  widths_ = resolveRailWidths(state, regions_.leftShown, regions_.rightShown, shellWidth());
  const double scale = themeForLayout().scale;
  // Rail widths are resolved without the zoom and scaled only for the rail widget: at 1.25 a width
  // of 240 becomes 300. The divider below gets the plain 240, the same unit as the width resolved
  // from the layout state.
  leftRail_->setWidth(widths_.left * scale);
  leftRail_->setOpen(regions_.leftShown);
  leftDivider_->setRange(widths_.left, kLeftRailMin, widths_.leftMax);
  rightRail_->setWidth(widths_.right * scale);
  rightRail_->setOpen(regions_.rightShown);
  rightDivider_->setRange(widths_.right, kRightRailMin, widths_.rightMax);
  centerContent_->setShowMediaBin(regions_.showMediaBin);
  chrome_->setEditorOpen(regions_.editorOpen, state.windowFullScreen);
  toolbar_->setVisible(!regions_.editorOpen);
  statusBar_->setVisible(!regions_.editorOpen);
  // Has to follow the visibility changes above, since relayout leaves no room for a hidden bar.
  relayout();
  tally_->update();
}

void TivroShellView::relayout() {
  int y = 0;
  const int w = width();
  const auto place = [&](QWidget* part) {
    // Asks whether the part would show if the shell did, so the layout is already right before the
    // window first appears.
    if (!part->isVisibleTo(this)) return;
    const int h = part->sizeHint().height();
    part->setGeometry(0, y, w, h);
    y += h;
  };
  place(onAir_);
  place(toolbar_);
  const int bottom = statusBar_->isVisibleTo(this) ? statusBar_->sizeHint().height() : 0;
  // With a height of 800, a strip of 30, a toolbar of 50 and a status bar of 24, the body starts
  // at y 80 and is 696 high. The lower bound of 0 covers a window shorter than its bars.
  chrome_->setGeometry(0, y, w, std::max(0, height() - y - bottom));
  if (bottom > 0) statusBar_->setGeometry(0, height() - bottom, w, bottom);
  tally_->setGeometry(rect());
  // Kept on top of its siblings, or the body and the bars would cover the frame.
  tally_->raise();
}

void TivroShellView::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // A full refresh, not just relayout, because the rail widths depend on the shell's width.
  refresh();
}

void TivroShellView::ambientChanged() {
  Za4Widget::ambientChanged();
  refresh();
}

// Only relayout is needed here: the height of a bar has no part in the rail widths.
bool TivroShellView::event(QEvent* e) {
  // A bar that shows, hides or changes its height asks for a new layout.
  if (e->type() == QEvent::LayoutRequest) relayout();
  return Za4Widget::event(e);
}

void TivroShellView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Set, not blended: nothing beneath was painted.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(rect(), theme().color(&Za4Colors::canvas));
}

}  // namespace tivro

#include "moc_tivro_shell_view.cpp"
