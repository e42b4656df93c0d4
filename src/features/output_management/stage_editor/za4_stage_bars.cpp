/*
 * Paints, measures and places the bars by hand, without Qt layouts: children sit where relayout()
 * or resizeEvent() puts them, and painting code reads those positions back. The header, the
 * history buttons and the footer are fed from outside. setInputs() stores a struct in in_, and
 * later taps and paints read that stored copy. The canvas bar works the other way round: refresh()
 * pulls its values from the ProviderContainer, and its choosers write the user's choice back to
 * providers. Measuring goes through themeForLayout() and painting through theme(), so a changed
 * width has to be changed in both places.
 */
#include "features/output_management/stage_editor/za4_stage_bars.h"

#include "features/output_management/live/output_scene_providers.h"
#include "features/output_management/stage_editor/stage_editor_view_state.h"
#include "features/output_management/state/output_management_controller.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_popover_route.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_window_chrome.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace tivro {
namespace {

// These are unscaled design sizes; each use passes them through Za4Theme::px(). kTitleClear is
// kept free on both sides of the header title, not shared between the sides.
constexpr double kHeaderHeight = 52;
constexpr double kCanvasBarHeight = 40;
constexpr double kFooterHeight = 28;
constexpr double kTitleClear = 300;
constexpr double kPillHeight = 24;

QFont pillFont(const Za4Theme& t, bool mono) {
  // Monospaced digits keep their width as the value changes.
  return t.font(mono ? Za4Type::mono : Za4Type::label);
}

// Pressed is tested before hovered, so a pill that is both shows the pressed fill. The result is a
// pointer to a Za4Colors member, which t.color() resolves for the theme in use.
QColor pillFill(const Za4Theme& t, const Za4PressState& s) {
  return t.color(s.pressed ? &Za4Colors::fillP : s.hovered ? &Za4Colors::fillH : &Za4Colors::fill);
}

void paintPillBody(QPainter& p, const QRectF& r, const Za4Theme& t, const Za4PressState& s) {
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(r, t.px(6), t.px(6));
  p.fillPath(path, pillFill(t, s));
  // The pen is 2 wide and centred on its path, so insetting the ring by 1 keeps the whole stroke
  // inside the widget instead of having its outer half clipped.
  if (s.focusVisible) {
    p.setPen(QPen(t.color(&Za4Colors::focusRing), 2));
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), t.px(6), t.px(6));
  }
}

// Up-down chevron: the two halves of a chooser's mark.
void paintUpDown(QPainter& p, const QRectF& box, const QColor& color) {
  // Both glyph boxes reach 22% past the box, which keeps the pair centred on it. For a 12 high box
  // the upper one spans -2.64 to 5.76 and the lower one 6.24 to 14.64, leaving a gap of about half
  // a pixel between them.
  za4PaintGlyph(p, QRectF(box.left(), box.top() - box.height() * 0.22, box.width(), box.height() * 0.7),
                TivroIcons::chevronUp, color);
  za4PaintGlyph(p, QRectF(box.left(), box.top() + box.height() * 0.52, box.width(), box.height() * 0.7),
                TivroIcons::chevronDown, color);
}

// Gives the widget its size hint and centres it in the bar; x is taken as given. A widget whose
// hint changes later has to be placed again.
void centreY(QWidget* w, int x, int barHeight) {
  const QSize s = w->sizeHint();
  w->setGeometry(x, (barHeight - s.height()) / 2, s.width(), s.height());
}

}  // namespace

// ---- pills

Za4PopupPill::Za4PopupPill(QString text, std::optional<TivroGlyph> icon, bool monospace, QWidget* parent)
    : Za4Pressable(parent), text_(std::move(text)), icon_(icon), mono_(monospace) {
  setAccessibleName(text_);
  // A tap that does nothing still counts as a press callback, so the pill has one before its owner
  // installs the real action with setOnTap().
  setOnTap([] {});
}

// An unchanged text returns early, so frequent refreshes cost neither a layout pass nor a repaint.
// A new text changes the width hint, hence updateGeometry() as well as update().
void Za4PopupPill::setText(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  setAccessibleName(text_);
  updateGeometry();
  update();
}

// The sum mirrors the steps of paintEvent(): 8 at the left, 14 + 6 for an icon, the text, then 4 +
// 12 + 6 for gap, chevron and right margin. At scale 1 an icon and an 80 wide text give 8 + 20 +
// 80 + 22 = 130. Rounding the width up keeps the text from being elided at its own hint.
QSize Za4PopupPill::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const QFontMetricsF fm(pillFont(t, mono_));
  const double w = t.px(8) + (icon_ ? t.px(14 + 6) : 0) + fm.horizontalAdvance(text_) + t.px(4 + 12 + 6);
  return {qCeil(w), qRound(t.px(kPillHeight))};
}

// Leaves 20 for the text whatever its length, as painting elides it: at scale 1 the width is 50
// without an icon and 70 with one.
QSize Za4PopupPill::minimumSizeHint() const {
  const Za4Theme t = themeForLayout();
  return {qRound(t.px(8 + 20 + 22 + (icon_ ? 20 : 0))), qRound(t.px(kPillHeight))};
}

void Za4PopupPill::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  paintPillBody(p, QRectF(rect()), t, pressState());
  const QColor text = t.color(&Za4Colors::text);
  double x = t.px(8);
  if (icon_) {
    za4PaintGlyph(p, QRectF(x, (height() - t.px(14)) / 2, t.px(14), t.px(14)), *icon_, t.color(&Za4Colors::text2));
    x += t.px(20);
  }
  const double chevron = t.px(12);
  // What is left after the icon and the chevron. In the 130 wide example of sizeHint() it is 130 -
  // 28 - 22 = 80, exactly the text. The floor of 0 keeps a very narrow pill from asking for a
  // negative width.
  const double textW = std::max(0.0, width() - x - t.px(4) - chevron - t.px(6));
  const QFont f = pillFont(t, mono_);
  p.setFont(f);
  p.setPen(text);
  p.drawText(QRectF(x, 0, textW, height()), Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetricsF(f).elidedText(text_, Qt::ElideRight, textW));
  paintUpDown(p, QRectF(width() - t.px(6) - chevron, (height() - chevron) / 2, chevron, chevron),
              t.color(&Za4Colors::text2));
}

Za4FieldPill::Za4FieldPill(QString text, bool monospace, QWidget* parent)
    : Za4Pressable(parent), text_(std::move(text)), mono_(monospace) {
  setAccessibleName(text_);
}

void Za4FieldPill::setText(const QString& text) {
  text_ = text;
  setAccessibleName(text_);
  update();
}

// The pill owns the trailing widget: the previous one is deleted here, so callers must not keep
// using it. Passing the same pointer again is a no-op, which also protects it from being deleted
// while still in use. Null just removes the old one.
void Za4FieldPill::setTrailing(QWidget* trailing) {
  if (trailing_ == trailing) return;
  delete trailing_;
  trailing_ = trailing;
  if (trailing_) {
    trailing_->setParent(this);
    // Presses on the trailing text fall through to the pill, so the whole surface acts as one
    // button.
    trailing_->setAttribute(Qt::WA_TransparentForMouseEvents);
    trailing_->show();
  }
  placeTrailing();
}

// The pill has no Qt layout, so a visible child that calls updateGeometry() makes Qt post a
// LayoutRequest to the pill. This is how a change in the trailing widget's size gets here.
bool Za4FieldPill::event(QEvent* e) {
  // The trailing text grew or shrank (a countdown past zero gains its sign): it is placed at
  // its new width, and the pill asks for its own.
  if (e->type() == QEvent::LayoutRequest) {
    placeTrailing();
    updateGeometry();
    update();
  }
  return Za4Pressable::event(e);
}

QSize Za4FieldPill::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const QFontMetricsF fm(pillFont(t, mono_));
  // The trailing widget brings its own 6 wide gap to the text; without one neither is counted. The
  // remaining terms match those of the popup pill without an icon.
  const double trailing = trailing_ ? trailing_->sizeHint().width() + t.px(6) : 0;
  return {qCeil(t.px(8) + fm.horizontalAdvance(text_) + trailing + t.px(4 + 12 + 6)), qRound(t.px(kPillHeight))};
}

void Za4FieldPill::resizeEvent(QResizeEvent* e) {
  Za4Pressable::resizeEvent(e);
  placeTrailing();
}

// Puts the trailing widget against the chevron area, 6 + 12 + 4 from the right edge, at its own
// size hint. paintEvent() takes the text's right limit from this position, so it must run whenever
// the pill or the trailing widget changes size.
void Za4FieldPill::placeTrailing() {
  if (!trailing_) return;
  const Za4Theme t = themeForLayout();
  const QSize s = trailing_->sizeHint();
  trailing_->setGeometry(qRound(width() - t.px(6 + 12 + 4) - s.width()), (height() - s.height()) / 2, s.width(),
                         s.height());
}

void Za4FieldPill::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  Za4PressState s = pressState();
  // Without a callback the pill is read-only, so hover, press and focus looks are dropped and it
  // is painted in its resting state.
  if (!hasOnTap()) s = {};
  paintPillBody(p, QRectF(rect()), t, s);
  const double chevron = t.px(12);
  // The text ends 6 before the trailing widget, or, when there is none, 4 before the chevron.
  const double right = trailing_ ? trailing_->x() - t.px(6) : width() - t.px(6) - chevron - t.px(4);
  const double textW = std::max(0.0, right - t.px(8));
  const QFont f = pillFont(t, mono_);
  p.setFont(f);
  p.setPen(t.color(&Za4Colors::text));
  p.drawText(QRectF(t.px(8), 0, textW, height()), Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetricsF(f).elidedText(text_, Qt::ElideRight, textW));
  paintUpDown(p, QRectF(width() - t.px(6) - chevron, (height() - chevron) / 2, chevron, chevron),
              t.color(&Za4Colors::text2));
}

// ---- history buttons

Za4StageHistoryButtons::Za4StageHistoryButtons(QWidget* parent)
    : Za4Widget(parent),
      history_(new Za4ToolbarGroup(this)),
      view_(new Za4ToolbarGroup(this)),
      undo_(new Za4IconButton(TivroIcons::history, QStringLiteral("Undo (Ctrl+Z)"), Za4ControlSize::large)),
      redo_(new Za4IconButton(TivroIcons::retry, QStringLiteral("Redo (Ctrl+Shift+Z)"), Za4ControlSize::large)),
      snap_(new Za4IconButton(TivroIcons::grid, QStringLiteral("Snap to grid"), Za4ControlSize::large)),
      guides_(new Za4IconButton(TivroIcons::layout, QStringLiteral("Show guides"), Za4ControlSize::large)) {
  undo_->setObjectName(QStringLiteral("za4-stage-undo"));
  redo_->setObjectName(QStringLiteral("za4-stage-redo"));
  snap_->setObjectName(QStringLiteral("za4-stage-snap"));
  guides_->setObjectName(QStringLiteral("za4-stage-guides"));
  history_->addWidget(undo_);
  history_->addWidget(redo_);
  view_->addWidget(snap_);
  view_->addWidget(guides_);
  // Snap and guides are wired once, as they can be tapped in either state. The lambdas look up in_
  // at press time and therefore use the callbacks from the latest setInputs(). Undo and redo get
  // their taps there, depending on the stack.
  snap_->setOnTap([this] { if (in_.toggleSnap) in_.toggleSnap(); });
  guides_->setOnTap([this] { if (in_.toggleGuides) in_.toggleGuides(); });
}

void Za4StageHistoryButtons::setInputs(Za4StageHistoryInputs inputs) {
  in_ = std::move(inputs);
  // The taps read the inputs when pressed, so they change only with the two stack states.
  using Tap = std::function<void()>;
  // An empty Tap takes the callback away, so hasOnTap() doubles as the record of the last stack
  // state. When canUndo goes from false to true the tap is installed once, and further calls with
  // true leave the button alone.
  if (undo_->hasOnTap() != in_.canUndo) undo_->setOnTap(in_.canUndo ? Tap([this] { if (in_.undo) in_.undo(); }) : Tap());
  if (redo_->hasOnTap() != in_.canRedo) redo_->setOnTap(in_.canRedo ? Tap([this] { if (in_.redo) in_.redo(); }) : Tap());
  snap_->setSelected(in_.snap);
  guides_->setSelected(in_.guides);
}

QSize Za4StageHistoryButtons::sizeHint() const {
  const QSize a = history_->sizeHint();
  const QSize b = view_->sizeHint();
  // The 8 between the groups must equal the offset used in resizeEvent(); otherwise the second
  // group is cut off or leaves a gap at the end.
  return {a.width() + qRound(themeForLayout().px(8)) + b.width(), std::max(a.height(), b.height())};
}

void Za4StageHistoryButtons::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  const QSize a = history_->sizeHint();
  const QSize b = view_->sizeHint();
  history_->setGeometry(0, (height() - a.height()) / 2, a.width(), a.height());
  view_->setGeometry(a.width() + qRound(themeForLayout().px(8)), (height() - b.height()) / 2, b.width(), b.height());
}

// ---- header

Za4StageHeader::Za4StageHeader(QWidget* parent)
    : Za4Widget(parent),
      history_(new Za4StageHistoryButtons(this)),
      group_(new Za4ToolbarGroup(this)),
      timers_(new Za4CapsuleButton(QStringLiteral("Timers"), TivroIcons::timer)),
      test_(new Za4CapsuleButton(QStringLiteral("Test on stage screen"), TivroIcons::tv)),
      done_(new Za4DoneButton(this)) {
  setObjectName(QStringLiteral("za4-stage-header"));
  timers_->setObjectName(QStringLiteral("za4-stage-timers"));
  test_->setObjectName(QStringLiteral("za4-stage-test"));
  done_->setObjectName(QStringLiteral("za4-stage-done"));
  group_->addWidget(timers_);
  group_->addWidget(test_);
  // Taken before any setInputs() call can replace the tooltip, so it can be put back once the
  // layout has no issues left.
  defaultDoneTip_ = done_->toolTip();
  timers_->setOnTap([this] { openTimers(); });
  test_->setOnTap([this] { if (in_.toggleTest) in_.toggleTest(); });
}

// Done has a tap only while the issue list is empty; otherwise the tap is removed and the tooltip
// is built from the issues. in_ must be stored first, since the history buttons, the tooltip and
// the painted title all read from it.
void Za4StageHeader::setInputs(Za4StageHeaderInputs inputs) {
  in_ = std::move(inputs);
  history_->setInputs(in_.history);
  test_->setSelected(in_.testOnStage);
  if (in_.issues.empty()) {
    done_->setOnTap([this] { if (in_.done) in_.done(); });
    done_->setToolTip(defaultDoneTip_);
  } else {
    done_->setOnTap({});
    done_->setTooltip(*stageDoneTooltip(in_.issues));
  }
  relayout();
  update();
}

QString Za4StageHeader::titleLine() const { return QStringLiteral("Stage layout \u00b7 ") + in_.layoutName; }

// An empty title yields an empty line, which paintEvent() takes as the sign to centre the layout
// name alone.
QString Za4StageHeader::subtitleLine() const {
  return in_.title.isEmpty() ? QString() : subtitle(in_.title, in_.liveLook);
}

QString Za4StageHeader::doneTooltip() const { return done_->toolTip(); }

QSize Za4StageHeader::sizeHint() const { return {960, qRound(themeForLayout().px(kHeaderHeight))}; }

void Za4StageHeader::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  relayout();
}

void Za4StageHeader::relayout() {
  const Za4Theme t = themeForLayout();
  const int h = height();
  const auto chrome = Za4WindowChrome::maybeOf(this);
  // The window chrome, when there is one, decides how far the left buttons start from the edge;
  // otherwise 20 is used.
  const int inset = qRound(t.px(chrome ? chrome->leadingInset : 20));
  centreY(history_, inset, h);
  // Places the right side from the edge inwards, so each step subtracts from the same cursor. At
  // scale 1, with a width of 960, a 60 wide Done and a 240 wide group, Done starts at 888 and the
  // group at 960 - 12 - 60 - 12 - 240 = 636.
  int right = width() - qRound(t.px(12));
  const QSize d = done_->sizeHint();
  right -= d.width();
  done_->setGeometry(right, (h - d.height()) / 2, d.width(), d.height());
  right -= qRound(t.px(12));
  const QSize g = group_->sizeHint();
  right -= g.width();
  group_->setGeometry(right, (h - g.height()) / 2, g.width(), g.height());
}

void Za4StageHeader::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.fillRect(rect(), t.color(&Za4Colors::panel));
  if (t.solidChrome) p.fillRect(QRectF(0, height() - 1, width(), 1), t.color(&Za4Colors::sep));
  // Clearing the same width on both sides keeps the title centred in the bar even though the
  // button groups differ in width. At scale 1 a 960 wide header leaves 360 for the title, and at
  // 600 or less no title is drawn.
  const double clear = t.px(kTitleClear);
  const QRectF line(clear, 0, std::max(0.0, width() - 2 * clear), height());
  if (line.width() <= 0) return;
  const QFont titleFont = t.font(Za4Type::bodyStrong);
  const QFont subFont = t.font(Za4Type::label);
  const QString sub = subtitleLine();
  const double titleH = QFontMetricsF(titleFont).height();
  const double subH = sub.isEmpty() ? 0 : QFontMetricsF(subFont).height();
  // Centres both lines as one block: a height of 52 with lines of 18 and 14 starts at y = 10. With
  // no subtitle subH is 0 and the title sits in the middle.
  double y = (height() - titleH - subH) / 2;
  p.setFont(titleFont);
  p.setPen(t.color(&Za4Colors::text));
  p.drawText(QRectF(line.left(), y, line.width(), titleH), Qt::AlignCenter,
             QFontMetricsF(titleFont).elidedText(titleLine(), Qt::ElideRight, line.width()));
  if (!sub.isEmpty()) {
    y += titleH;
    p.setFont(subFont);
    p.setPen(t.color(&Za4Colors::text3));
    p.drawText(QRectF(line.left(), y, line.width(), subH), Qt::AlignCenter,
               QFontMetricsF(subFont).elidedText(sub, Qt::ElideRight, line.width()));
  }
}

void Za4StageHeader::openTimers() {
  if (!in_.timersPopover) return;
  QPointer<QWidget> anchor(timers_);
  // The anchor and the builder are parameters, not captures, because a coroutine's parameters are
  // copied into its frame, while captures would live in the temporary lambda, gone once this
  // statement ends. The copied builder also stays the same if setInputs() runs while the popover
  // is open. The returned task is dropped; a QCoro coroutine starts at once and goes on without
  // it.
  [](QPointer<QWidget> anchor, std::function<QWidget*()> builder) -> QCoro::Task<> {
    if (!anchor || !anchor->isVisible()) co_return;
    const QRect at = za4GlobalRect(anchor);
    QWidget* context = anchor;
    co_await showZa4Popover<bool>(at, std::move(builder), context, QStringLiteral("Timers"));
  }(anchor, in_.timersPopover);
}

// ---- canvas bar

Za4StageCanvasBar::Za4StageCanvasBar(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      screen_(new Za4PopupPill(QString(), TivroIcons::stage, false, this)),
      phase_(new Za4SegmentedControl({{static_cast<int>(StageTimerPhase::running), QStringLiteral("Running")},
                                      {static_cast<int>(StageTimerPhase::underMinute), QStringLiteral("Under 1 minute")},
                                      {static_cast<int>(StageTimerPhase::overTime), QStringLiteral("Over time")}},
                                     static_cast<int>(StageTimerPhase::running), this)),
      zoom_(new Za4PopupPill(QString(), std::nullopt, true, this)) {
  setObjectName(QStringLiteral("za4-stage-canvas-bar"));
  screen_->setObjectName(QStringLiteral("za4-stage-screen-pill"));
  zoom_->setObjectName(QStringLiteral("za4-stage-zoom-pill"));
  phase_->setObjectName(QStringLiteral("za4-stage-timer-state"));
  phase_->setSize(Za4ControlSize::small);
  // The handlers capture the container and guarded pill pointers instead of this, so a chooser
  // still waiting on its menu does not depend on the bar. The container is held by reference and
  // has to outlive the bar and any chooser in progress.
  ProviderContainer* c = &container_;
  QPointer<QWidget> screen(screen_), zoom(zoom_);
  screen_->setOnTap([screen, c] { chooseScreen(screen, c); });
  zoom_->setOnTap([zoom, c] { chooseZoom(zoom, c); });
  phase_->setOnChanged([c](const QVariant& v) {
    c->read(stagePreviewPhaseProvider.controller()).setState(static_cast<StageTimerPhase>(v.toInt()));
  });
  refresh();
}

// The bar subscribes to no provider, so after construction its pills and the timer state follow
// provider changes only when this is called. It ends in relayout() because new texts change the
// widths of the pills.
void Za4StageCanvasBar::refresh() {
  const OutputManagementState outputs = container_.read(outputManagementProvider);
  screen_->setText(stageScreenLabel(outputs.assignedStageDisplay()));
  const ManagedOutputScene live = container_.read(stageOutputSceneProvider);
  const auto preview = container_.read(stagePreviewPhaseProvider);
  // A phase picked for the preview wins; without one the control shows the phase derived from the
  // live timer label.
  phase_->setSelected(static_cast<int>(preview.value_or(stageTimerPhase(live.timerLabel))));
  zoom_->setText(stageZoomLabel(container_.read(stageZoomProvider), container_.read(stageFitScaleProvider)));
  relayout();
}

QCoro::Task<> Za4StageCanvasBar::chooseScreen(QPointer<QWidget> pill, ProviderContainer* container) {
  if (!pill) co_return;
  const OutputManagementState outputs = container->read(outputManagementProvider);
  const auto assigned = outputs.assignedStageDisplay();
  // An empty value stands for "Not assigned".
  std::vector<TivroContextMenuEntry<QString>> entries;
  for (const OutputDisplayInfo& d : outputs.discoveredDisplays) {
    entries.push_back(TivroContextMenuAction<QString>{
        .value = d.displayId, .label = stageDisplayMenuLabel(d), .checked = assigned && assigned->displayId == d.displayId});
  }
  // The divider is added only when displays come before it, so an empty list shows "Not assigned"
  // alone.
  if (!entries.empty()) entries.push_back(TivroContextMenuDivider{});
  entries.push_back(
      TivroContextMenuAction<QString>{.value = QString(), .label = QStringLiteral("Not assigned"), .checked = !assigned});
  const QPoint at = pill->mapToGlobal(QPoint(0, pill->height()));
  const std::optional<QString> chosen = co_await showZa4Menu<QString>(pill.data(), at, std::move(entries));
  // Two kinds of "nothing" meet here: no value means the menu was closed without a choice and
  // changes nothing, while an empty string is the "Not assigned" entry and clears the assignment
  // below.
  if (!chosen) co_return;
  auto& controller = container->read(outputManagementProvider.controller());
  controller.assignStageDisplay(chosen->isEmpty() ? std::nullopt : std::optional<QString>(*chosen));
}

QCoro::Task<> Za4StageCanvasBar::chooseZoom(QPointer<QWidget> pill, ProviderContainer* container) {
  if (!pill) co_return;
  std::vector<TivroContextMenuEntry<double>> entries{
      TivroContextMenuAction<double>{.value = 0, .label = QStringLiteral("Fit")},
      TivroContextMenuAction<double>{.value = 0.5, .label = QStringLiteral("50%")},
      TivroContextMenuAction<double>{.value = 0.75, .label = QStringLiteral("75%")},
      TivroContextMenuAction<double>{.value = 1, .label = QStringLiteral("100%")}};
  const QPoint at = pill->mapToGlobal(QPoint(0, pill->height()));
  // Made before the await: GCC 12 destroys a braced temporary inside an awaited expression twice.
  QCoro::Task<std::optional<double>> choosing = showZa4Menu<double>(pill.data(), at, std::move(entries), Za4MenuOptions{.width = 160});
  const std::optional<double> chosen = co_await std::move(choosing);
  if (!chosen) co_return;
  // The menu uses 0 for "Fit", but the provider stores fit as no value. Comparing a double with ==
  // is fine here, since the chosen value is one of the literals listed above and no arithmetic
  // touches it.
  container->read(stageZoomProvider.controller())
      .setState(*chosen == 0 ? std::nullopt : std::optional<double>(*chosen));
}

QSize Za4StageCanvasBar::sizeHint() const { return {600, qRound(themeForLayout().px(kCanvasBarHeight))}; }

void Za4StageCanvasBar::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  relayout();
}

// Places the zoom pill from the right, then the screen pill and the timer control from the left,
// keeping room for the three labels that paintEvent() draws between them. The label texts and the
// label font must therefore stay the same in both methods.
void Za4StageCanvasBar::relayout() {
  const Za4Theme t = themeForLayout();
  const int h = height();
  const QFontMetricsF fm(t.font(Za4Type::label));
  const int pad = qRound(t.px(12));
  const int zoomW = zoom_->sizeHint().width();
  const int gridW = qCeil(fm.horizontalAdvance(QStringLiteral("Grid 16 px")));
  const int right = width() - pad - zoomW;
  zoom_->setGeometry(right, (h - zoom_->sizeHint().height()) / 2, zoomW, zoom_->sizeHint().height());
  const int screenLabel = qCeil(fm.horizontalAdvance(QStringLiteral("Screen"))) + qRound(t.px(8));
  const int timerLabel = qCeil(fm.horizontalAdvance(QStringLiteral("Timer state"))) + qRound(t.px(8));
  // The screen pill takes three parts of the free width, the timer group four.
  const int free = std::max(0, right - pad - gridW - pad - pad - screenLabel - timerLabel - pad);
  // Neither control grows past its own hint, and width the screen pill leaves unused goes to the
  // timer control. With free = 584 the pill may take 584 * 3 / 7 = 250; if it wants only 180, the
  // timer control can have up to 404.
  const int screenW = std::min(screen_->sizeHint().width(), free * 3 / 7);
  const int phaseW = std::min(phase_->sizeHint().width(), free - screenW);
  int x = pad + screenLabel;
  screen_->setGeometry(x, (h - screen_->sizeHint().height()) / 2, screenW, screen_->sizeHint().height());
  x += screenW + pad + timerLabel;
  phase_->setGeometry(x, (h - phase_->sizeHint().height()) / 2, std::max(0, phaseW), phase_->sizeHint().height());
  update();
}

void Za4StageCanvasBar::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.fillRect(rect(), t.color(&Za4Colors::panel));
  p.fillRect(QRectF(0, height() - 1, width(), 1), t.color(&Za4Colors::sep));
  const QFont f = t.font(Za4Type::label);
  p.setFont(f);
  p.setPen(t.color(&Za4Colors::text2));
  const int pad = qRound(t.px(12));
  // The labels are positioned from the children's current geometry, so relayout() must have run
  // before for them to line up.
  p.drawText(QRectF(pad, 0, screen_->x() - pad, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Screen"));
  const QFontMetricsF fm(f);
  const double tl = fm.horizontalAdvance(QStringLiteral("Timer state"));
  // The extra 1 in the width absorbs fractions, so the last letter is not clipped. The grid label
  // below does the same.
  p.drawText(QRectF(phase_->x() - tl - t.px(8), 0, tl + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
             QStringLiteral("Timer state"));
  p.setPen(t.color(&Za4Colors::text3));
  const double gw = fm.horizontalAdvance(QStringLiteral("Grid 16 px"));
  p.drawText(QRectF(zoom_->x() - pad - gw, 0, gw + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
             QStringLiteral("Grid 16 px"));
}

// ---- footer

Za4StageFooter::Za4StageFooter(QWidget* parent) : Za4Widget(parent) {
  setObjectName(QStringLiteral("za4-stage-footer"));
}

void Za4StageFooter::setInputs(Za4StageFooterInputs inputs) {
  in_ = std::move(inputs);
  update();
}

// paintEvent() picks these entries by position, so their order is fixed: screen, layout, the issue
// text if there is one, status, zoom, saved state. That makes five entries, or six with issues; an
// entry added here has to be matched there.
QStringList Za4StageFooter::texts() const {
  QStringList out{in_.screenLabel, in_.layoutName + QStringLiteral(" \u00b7 ") + stageObjectCountText(in_.objects)};
  if (in_.issues > 0) {
    QString issues = stageIssueCountText(in_.issues);
    // This tests the width of the whole window, not of the footer, so the longer sentence appears
    // only in windows at least 1280 wide.
    if (window()->width() >= 1280) issues += QStringLiteral(" \u00b7 Done unavailable");
    out << issues;
  }
  out << in_.status << in_.zoom << (in_.hasChanges ? QStringLiteral("Not saved yet") : QStringLiteral("Saved"));
  return out;
}

QSize Za4StageFooter::sizeHint() const { return {600, qRound(themeForLayout().px(kFooterHeight))}; }

void Za4StageFooter::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), t.color(&Za4Colors::panel));
  p.fillRect(QRectF(0, 0, width(), 1), t.color(&Za4Colors::sep));
  const QStringList parts = texts();
  const QFont f = t.font(Za4Type::label);
  const QFontMetricsF fm(f);
  const double h = height();
  const double icon = t.px(12);
  double x = t.px(12);
  // Draws one text at the cursor x, elided to maxW, and moves the cursor by the width actually
  // shown. A short text therefore does not reserve its full maximum, and what follows moves up to
  // it.
  const auto text = [&](const QString& s, double maxW, const QColor& c, const QFont& font) {
    const QFontMetricsF m(font);
    const QString shown = m.elidedText(s, Qt::ElideRight, maxW);
    p.setFont(font);
    p.setPen(c);
    p.drawText(QRectF(x, 0, maxW, h), Qt::AlignVCenter | Qt::AlignLeft, shown);
    x += m.horizontalAdvance(shown);
  };
  const QColor text2 = t.color(&Za4Colors::text2);
  za4PaintGlyph(p, QRectF(x, (h - icon) / 2, icon, icon), TivroIcons::stage, text2);
  x += icon + t.px(6);
  text(parts[0], t.px(240), text2, f);
  x += t.px(16);
  text(parts[1], t.px(200), text2, f);
  // Index of the first entry after the fixed two. Drawing the issue text advances it, so it then
  // points at the status: status, zoom and saved state are 2, 3 and 4 without issues and 3, 4 and
  // 5 with them.
  int next = 2;
  if (in_.issues > 0) {
    x += t.px(16);
    const QColor warning = t.color(&Za4Colors::warning);
    za4PaintGlyph(p, QRectF(x, (h - icon) / 2, icon, icon), TivroIcons::warning, warning);
    x += icon + t.px(4);
    text(parts[next++], t.px(220), warning, t.font(Za4Type::labelStrong));
  }
  // From the right: saved state, zoom, divider, then the status sentence in what is left.
  const QString saved = parts[next + 2];
  const QColor savedColor = in_.hasChanges ? text2 : t.color(&Za4Colors::ok);
  double right = width() - t.px(12);
  const double savedW = fm.horizontalAdvance(saved);
  right -= savedW;
  p.setFont(f);
  p.setPen(savedColor);
  p.drawText(QRectF(right, 0, savedW + 1, h), Qt::AlignVCenter | Qt::AlignLeft, saved);
  // The check mark goes to the left of "Saved" and takes its room from the cursor; with unsaved
  // changes it is skipped and the zoom moves right.
  if (!in_.hasChanges) {
    right -= icon + t.px(4);
    za4PaintGlyph(p, QRectF(right, (h - icon) / 2, icon, icon), TivroIcons::check, savedColor);
  }
  right -= t.px(12);
  const QFont mono = t.font(Za4Type::mono, 11, 400);
  const double zoomW = QFontMetricsF(mono).horizontalAdvance(parts[next + 1]);
  right -= zoomW;
  p.setFont(mono);
  p.setPen(text2);
  p.drawText(QRectF(right, 0, zoomW + 1, h), Qt::AlignVCenter | Qt::AlignLeft, parts[next + 1]);
  right -= t.px(10);
  p.fillRect(QRectF(right, h * 0.3, 1, h * 0.4), t.color(&Za4Colors::sep));
  right -= t.px(10);
  // The status gets the space between the two cursors, less a gap of 16: at scale 1, x = 300 and
  // right = 500 leave 184. It is drawn last because only now are both ends known. When the two
  // sides meet, the width becomes 0 instead of negative.
  const double statusW = std::max(0.0, right - x - t.px(16));
  p.setFont(f);
  p.setPen(text2);
  p.drawText(QRectF(right - statusW, 0, statusW, h), Qt::AlignVCenter | Qt::AlignRight,
             fm.elidedText(parts[next], Qt::ElideRight, statusW));
}

}  // namespace tivro

#include "moc_za4_stage_bars.cpp"
