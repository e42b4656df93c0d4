/*
 * Builds, lays out and paints the strips and floating cards around the slide editor's stage. The
 * toolbar, tool rail and status bar keep the last inputs they were given; state comes down through
 * setInputs, and a tap goes back up through the callbacks held in those inputs, so no strip edits
 * the slide itself. Children are placed by hand from their size hints, and several paint methods
 * draw titles, lines and notes at positions read from the children's geometry, so layout has to
 * run before painting. Asynchronous operations start through za4RunDetached, because a tap has
 * nothing to await them with.
 */
#include "features/slides/ui/editor/za4_slide_editor_bars.h"

#include "features/output_management/services/stage_output_scene.h"
#include "features/slides/ui/editor/za4_slide_editor_logic.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_overlay.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_preview_monitor.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_tally.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QGridLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QWheelEvent>
#include <QPainterPath>
#include <optional>

namespace tivro {
namespace {

// These sizes are unscaled: each one goes through the theme's px() before use, so compare them
// with pixel values only after that conversion.
constexpr double kToolbarHeight = 52;
constexpr double kRailWidth = 44;
constexpr double kStatusHeight = 28;
constexpr double kProgramWidth = 200;
constexpr double kProgramPadding = 8;
// Width kept free at both ends of the toolbar for its buttons. Taking the same amount from each
// side keeps the title centred on the bar rather than between the buttons.
constexpr double kTitleClear = 300;

Za4IconButton* iconButton(TivroGlyph glyph, const QString& tip, const char* key, QWidget* parent,
                          Za4ControlSize size = Za4ControlSize::medium) {
  auto* b = new Za4IconButton(glyph, tip, size, parent);
  b->setObjectName(QString::fromLatin1(key));
  return b;
}

// Gives the widget its size hint and centres it vertically; a hint 28 high in a bar of 52 lands at
// y = 12. Callers read w->width() afterwards to advance x, so the geometry must be set first.
void placeCentredY(QWidget* w, int x, int barHeight) {
  const QSize s = w->sizeHint();
  w->setGeometry(x, (barHeight - s.height()) / 2, s.width(), s.height());
}

}  // namespace

// Starts an operation without waiting for it; an empty one does nothing. QCoro tasks begin at once
// and run on after their Task object is dropped, so the first part of the operation runs inside
// this call.
void za4RunDetached(const std::function<QCoro::Task<>()>& op) {
  if (!op) return;
  // The function is a by-value parameter, not a capture, so the coroutine frame owns a copy. The
  // operation and what it captured therefore outlive both the lambda object and the caller's
  // inputs, which a later setInputs may replace while the task is suspended.
  [](std::function<QCoro::Task<>()> f) -> QCoro::Task<> {
    // Nobody awaits this task, so an exception has no caller to reach and ends here.
    try {
      co_await f();
    } catch (...) {
    }
  }(op);
}

// Shares the pill look with any floating widget. The painter's state is saved and restored, so the
// caller's pen and hints survive. drawPath also fills with the painter's current brush, so pass a
// painter without one or the surface colour gets covered.
void za4PaintFloatingPill(QPainter& p, const QRectF& rect, const Za4Theme& t) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath pill;
  // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it crisp and
  // inside the rect. A radius of half the height turns the ends into semicircles.
  pill.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), rect.height() / 2.0, rect.height() / 2.0);
  p.fillPath(pill, t.color(&Za4Colors::surface));
  p.setPen(t.color(&Za4Colors::sepS));
  p.drawPath(pill);
  p.restore();
}

// ---- toolbar

Za4SlideEditorToolbar::Za4SlideEditorToolbar(QWidget* parent)
    : Za4Widget(parent),
      undo_(iconButton(TivroIcons::history, QStringLiteral("Undo (Ctrl+Z)"), "za4-slide-undo", this)),
      redo_(iconButton(TivroIcons::retry, QStringLiteral("Redo (Ctrl+Shift+Z)"), "za4-slide-redo", this)),
      navigator_(iconButton(TivroIcons::slideshow, QStringLiteral("Show slide navigator"), "za4-slide-editor-slides", this)),
      guides_(iconButton(TivroIcons::grid, QStringLiteral("Show guides"), "za4-slide-guides", this)),
      words_(new Za4SegmentedControl({{false, QStringLiteral("Slides")}, {true, QStringLiteral("Words")}}, false, this)),
      designer_(new Za4CapsuleButton(QStringLiteral("Designer"), TivroIcons::magic, this)),
      preview_(new Za4CapsuleButton(QStringLiteral("Preview"), TivroIcons::eye, this)),
      done_(new Za4DoneButton(this)) {
  setObjectName(QStringLiteral("za4-slide-header"));
  words_->setObjectName(QStringLiteral("za4-slide-words-mode"));
  designer_->setObjectName(QStringLiteral("za4-slide-designer"));
  preview_->setObjectName(QStringLiteral("za4-slide-preview"));
  done_->setObjectName(QStringLiteral("za4-slide-editor-done"));
  words_->setSize(Za4ControlSize::small);
  // These handlers are set once and look the callback up in in_ at the moment of the tap, so they
  // follow every later setInputs and do nothing while the callback is absent.
  navigator_->setOnTap([this] { if (in_.onToggleNavigator) in_.onToggleNavigator(); });
  guides_->setOnTap([this] { if (in_.onToggleGuides) in_.onToggleGuides(); });
  designer_->setOnTap([this] { if (in_.actions.onToggleDesigner) in_.actions.onToggleDesigner(); });
  preview_->setOnTap([this] { if (in_.onTogglePreview) in_.onTogglePreview(); });
  done_->setOnTap([this] { if (in_.actions.onClose) in_.actions.onClose(); });
  words_->setOnChanged([this](const QVariant& v) { if (in_.onWordsModeChanged) in_.onWordsModeChanged(v.toBool()); });
}

// Stores the inputs before anything else, since the handlers and the painted title read in_. It
// ends with a relayout because showing or hiding the words switch and the two capsules changes
// which widgets need a place.
void Za4SlideEditorToolbar::setInputs(Za4SlideEditorToolbarInputs inputs) {
  in_ = std::move(inputs);
  // Undo and redo are wired again on each call: without an operation the button gets an empty
  // function instead of a handler that does nothing, which is how an absent operation reaches the
  // control.
  undo_->setOnTap(in_.actions.onUndo ? std::function<void()>([this] { if (in_.actions.onUndo) in_.actions.onUndo(); })
                                     : std::function<void()>());
  redo_->setOnTap(in_.actions.onRedo ? std::function<void()>([this] { if (in_.actions.onRedo) in_.actions.onRedo(); })
                                     : std::function<void()>());
  navigator_->setSelected(in_.navigatorVisible);
  navigator_->setLabel(in_.navigatorVisible ? QStringLiteral("Hide slide navigator") : QStringLiteral("Show slide navigator"));
  guides_->setSelected(in_.showGuides);
  // The mode switch appears only when the host supplies a callback for it; the mode itself is
  // still taken from the inputs.
  words_->setVisible(static_cast<bool>(in_.onWordsModeChanged));
  words_->setSelected(in_.wordsMode);
  designer_->setVisible(!in_.wordsMode);
  preview_->setVisible(!in_.wordsMode);
  designer_->setSelected(in_.designerOpen);
  preview_->setSelected(in_.previewMode);
  relayout();
  update();
}

QSize Za4SlideEditorToolbar::sizeHint() const { return QSize(960, qRound(themeForLayout().px(kToolbarHeight))); }

void Za4SlideEditorToolbar::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  relayout();
}

// Fills the bar from both ends: undo, redo, navigator, guides and the words switch from the left,
// Done and the capsules from the right. Neighbours in a group stand 4 apart; the extra 8 after a
// group makes 12 between groups.
void Za4SlideEditorToolbar::relayout() {
  const Za4Theme t = themeForLayout();
  const int h = height();
  const int gap = qRound(t.px(4));
  int x = qRound(t.px(20));
  for (QWidget* w : {static_cast<QWidget*>(undo_), static_cast<QWidget*>(redo_)}) {
    placeCentredY(w, x, h);
    x += w->width() + gap;
  }
  x += qRound(t.px(8));
  for (QWidget* w : {static_cast<QWidget*>(navigator_), static_cast<QWidget*>(guides_)}) {
    placeCentredY(w, x, h);
    x += w->width() + gap;
  }
  x += qRound(t.px(8));
  if (words_->isVisible()) placeCentredY(words_, x, h);
  int right = width() - qRound(t.px(12));
  const QSize doneSize = done_->sizeHint();
  right -= doneSize.width();
  done_->setGeometry(right, (h - doneSize.height()) / 2, doneSize.width(), doneSize.height());
  right -= qRound(t.px(12));
  // Runs from right to left, so Preview comes first and stands next to Done, with Designer to its
  // left. A hidden capsule is skipped and takes no room, which leaves Done alone here in words
  // mode.
  for (QWidget* w : {static_cast<QWidget*>(preview_), static_cast<QWidget*>(designer_)}) {
    if (!w->isVisible()) continue;
    const QSize s = w->sizeHint();
    right -= s.width();
    w->setGeometry(right, (h - s.height()) / 2, s.width(), s.height());
    right -= gap;
  }
}

void Za4SlideEditorToolbar::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.fillRect(rect(), t.color(&Za4Colors::panel));
  if (t.solidChrome) p.fillRect(QRectF(0, height() - 1, width(), 1), t.color(&Za4Colors::sep));
  const double clear = t.px(kTitleClear);
  // At scale 1 a bar 960 wide leaves 360 for the title, and one of 600 or less leaves nothing, so
  // the title is dropped rather than drawn over the buttons.
  const QRectF line(clear, 0, std::max(0.0, width() - 2 * clear), height());
  if (line.width() <= 0) return;
  const QFont font = t.font(Za4Type::bodyStrong);
  const QFontMetricsF fm(font);
  const double icon = t.px(14);
  const double gap = t.px(6);
  // The icon and its gap come out of the available width first: of 360, the text gets 340 before
  // it is elided. Icon and text are then centred as one block.
  const QString text = fm.elidedText(in_.title, Qt::ElideRight, std::max(0.0, line.width() - icon - gap));
  const double w = icon + gap + fm.horizontalAdvance(text);
  const double x0 = line.center().x() - w / 2;
  za4PaintGlyph(p, QRectF(x0, (height() - icon) / 2, icon, icon), TivroIcons::document, t.color(&Za4Colors::text2));
  p.setFont(font);
  p.setPen(t.color(&Za4Colors::text));
  p.drawText(QRectF(x0 + icon + gap, 0, w, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}

// ---- tool rail

Za4SlideEditorToolRail::Za4SlideEditorToolRail(QWidget* parent)
    : Za4Widget(parent),
      select_(iconButton(TivroIcons::goTo, QStringLiteral("Select (V)"), "za4-tool-select", this)),
      text_(iconButton(TivroIcons::textBox, QStringLiteral("Text (T)"), "za4-tool-text", this)),
      shape_(iconButton(TivroIcons::layout, QStringLiteral("Shape (R)"), "za4-tool-shape", this)),
      image_(iconButton(TivroIcons::image, QStringLiteral("Image (I)"), "za4-tool-image", this)),
      video_(iconButton(TivroIcons::video, QStringLiteral("Video (M)"), "za4-tool-video", this)),
      crop_(iconButton(TivroIcons::maximize, QStringLiteral("Crop (C)"), "za4-tool-crop", this)),
      hand_(iconButton(TivroIcons::dragHandle, QStringLiteral("Hand (H, or hold Space)"), "za4-tool-hand", this)),
      divider_(new QWidget(this)) {
  divider_->setObjectName(QStringLiteral("za4-tool-divider"));
  // Top-to-bottom order of the rail. Both fullHeight and place walk this list and treat divider_
  // as a special case, so a new tool has to be added here to be measured and placed.
  column_ = {select_, text_, shape_, image_, video_, crop_, divider_, hand_};
  // A scrolled rail says so where it cuts: the tools fade out under a chevron pointing on.
  cuts_ = new Za4PaintLayer(this, [this](QPainter& p, const QRectF& box) {
    const Za4Theme t = theme();
    const double fade = t.px(20), chevron = t.px(12);
    const QColor panel = t.color(&Za4Colors::panel);
    // The panel colour at zero alpha, so each band runs from solid panel at the rail's edge to
    // nothing over the tools.
    QColor clear = panel;
    clear.setAlpha(0);
    const auto edge = [&](bool top) {
      // One pixel narrower than the rail, so the fade does not cover the separator line painted
      // along the right edge.
      const QRectF band(box.left(), top ? box.top() : box.bottom() - fade, box.width() - 1, fade);
      QLinearGradient g(band.topLeft(), band.bottomLeft());
      g.setColorAt(0, top ? panel : clear);
      g.setColorAt(1, top ? clear : panel);
      p.fillRect(band, g);
      const QRectF mark(band.center().x() - chevron / 2, top ? band.top() : band.bottom() - chevron, chevron, chevron);
      za4PaintGlyph(p, mark, top ? TivroIcons::chevronUp : TivroIcons::chevronDown, t.color(&Za4Colors::text3));
    };
    if (cutAtTop()) edge(true);
    if (cutAtBottom()) edge(false);
  });
  cuts_->setObjectName(QStringLiteral("za4-tool-rail-cuts"));
  select_->setOnTap([this] { if (in_.onSelectTool) in_.onSelectTool(); });
  hand_->setOnTap([this] { if (in_.onToggleHand) in_.onToggleHand(); });
}

void Za4SlideEditorToolRail::setInputs(Za4SlideEditorToolRailInputs inputs) {
  in_ = std::move(inputs);
  // Select is shown as the current tool whenever neither crop nor hand is active; it has no flag
  // of its own.
  select_->setSelected(!in_.cropping && !in_.handActive);
  using Tap = std::function<void()>;
  const bool insert = in_.insertEnabled;
  // The insert tools need both insertEnabled and their operation, otherwise they get an empty tap.
  // The handlers call in_ without checking again, which holds because this method is what replaces
  // in_ and it rewires them in the same pass. Crop depends on its own callback alone, not on
  // insertEnabled.
  text_->setOnTap(insert && in_.actions.onAddText ? Tap([this] { in_.actions.onAddText(); }) : Tap());
  shape_->setOnTap(insert && in_.actions.onAddShape ? Tap([this] { in_.actions.onAddShape(); }) : Tap());
  image_->setOnTap(insert && in_.actions.onAddImage ? Tap([this] { za4RunDetached(in_.actions.onAddImage); }) : Tap());
  video_->setOnTap(insert && in_.actions.onAddVideo ? Tap([this] { za4RunDetached(in_.actions.onAddVideo); }) : Tap());
  crop_->setOnTap(in_.onToggleCrop ? Tap([this] { in_.onToggleCrop(); }) : Tap());
  crop_->setSelected(in_.cropping);
  hand_->setSelected(in_.handActive);
}

QSize Za4SlideEditorToolRail::sizeHint() const { return QSize(qRound(themeForLayout().px(kRailWidth)), 400); }

// Height at which the rail shows with its normal spacing. With seven tools 28 high at scale 1: 16
// for the two edges, 7 × 32 for tools and gaps, 9 for the divider, 249 in all. That counts a gap
// after the last tool too, so it is 4 more than the tools really take.
int Za4SlideEditorToolRail::fullHeight() const {
  const Za4Theme t = themeForLayout();
  int h = qRound(t.px(8)) * 2;
  for (QWidget* w : column_) h += w == divider_ ? qRound(t.px(9)) : w->sizeHint().height() + qRound(t.px(4));
  return h;
}

void Za4SlideEditorToolRail::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  place();
}

// A usual wheel notch reports 120, which scrolls 30 pixels; turning down gives a negative delta
// and raises scroll_. place() clamps the value, so the comparison comes after it: at either end,
// or when nothing needs scrolling, the event is ignored and can pass to the parent.
void Za4SlideEditorToolRail::wheelEvent(QWheelEvent* e) {
  const int before = scroll_;
  scroll_ -= e->angleDelta().y() / 4;
  place();
  if (scroll_ != before) e->accept();
  else e->ignore();
}

void Za4SlideEditorToolRail::place() {
  const Za4Theme t = themeForLayout();
  // A short rail (a low window, the bottom panel up) closes its gaps first, so every tool stays
  // in it; shorter still, it scrolls.
  int tools = 0;
  for (QWidget* w : column_) tools += w == divider_ ? 0 : w->sizeHint().height();
  const int gaps = int(column_.size()) - 1;
  const int room = height() - tools - qRound(t.px(9));
  const bool full = height() >= fullHeight();
  // Below full height the spare room is shared between edges and gaps, with 1 pixel as the least.
  // With seven tools 28 high at scale 1 and a rail of 230, room is 25, so edge is 25 / 9 = 2 and
  // gap is 21 / 7 = 3. At 200 room is -5 and both stop at 1.
  const int edge = full ? qRound(t.px(8)) : std::clamp(room / (gaps + 2), 1, qRound(t.px(8)));
  const int gap = full ? qRound(t.px(4)) : std::clamp((room - 2 * edge) / std::max(1, gaps), 1, qRound(t.px(4)));
  // One gap fewer than the list has, since the divider brings its own 9 pixels instead of a gap.
  // For the rail of 230 this gives 4 + 196 + 9 + 18 = 227, which fits; for 200 it gives 213, so
  // the rail can scroll by 13.
  const int needed = 2 * edge + tools + qRound(t.px(9)) + gap * (gaps - 1);
  maxScroll_ = std::max(0, needed - height());
  // Clamped on every layout, so a rail that grows again pulls its tools back and ends at 0 once
  // everything fits.
  scroll_ = std::clamp(scroll_, 0, maxScroll_);
  int y = edge - scroll_;
  for (QWidget* w : column_) {
    if (w == divider_) {
      // The divider is one pixel high in a slot of 9, with 4 above and 4 below. The widget only
      // marks the place; paintEvent draws the line from its geometry.
      divider_->setGeometry(qRound(t.px(12)), y + qRound(t.px(4)), width() - qRound(t.px(24)), 1);
      y += qRound(t.px(9));
      continue;
    }
    const QSize s = w->sizeHint();
    w->setGeometry((width() - s.width()) / 2, y, s.width(), s.height());
    y += s.height() + gap;
  }
  // The fade layer covers the whole rail and is raised above the tools. It needs its own update
  // because a scroll changes which ends are cut without changing its size.
  cuts_->setGeometry(rect());
  cuts_->raise();
  cuts_->update();
  update();
}

void Za4SlideEditorToolRail::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.fillRect(rect(), t.color(&Za4Colors::panel));
  p.fillRect(QRectF(width() - 1, 0, 1, height()), t.color(&Za4Colors::sep));
  p.fillRect(divider_->geometry(), t.color(&Za4Colors::sep));
}

// ---- preview banner

Za4SlideEditorPreviewBanner::Za4SlideEditorPreviewBanner(QWidget* parent)
    : Za4Widget(parent),
      title_(new Za4TextView({}, Za4Type::bodyStrong, &Za4Colors::text, this)),
      note_(new Za4TextView(QStringLiteral("Not applied yet"), Za4Type::callout, &Za4Colors::text2, this)),
      revert_(new Za4Button(QStringLiteral("Revert"), Za4ButtonKind::gray, Za4ControlSize::small, this)),
      apply_(new Za4Button(QStringLiteral("Apply"), Za4ButtonKind::prominent, Za4ControlSize::small, this)) {
  setObjectName(QStringLiteral("za4-designer-preview-banner"));
  revert_->setShortcut(QStringLiteral("Esc"));
}

// Unlike the bars, the banner keeps no inputs: both callbacks move straight into the buttons. It
// resizes itself to the new hint because its width follows the choice's name.
void Za4SlideEditorPreviewBanner::setInputs(const QString& choiceName, std::function<void()> onRevert,
                                            std::function<void()> onApply) {
  title_->setText(QStringLiteral("Previewing ") + choiceName);
  revert_->setOnTap(std::move(onRevert));
  apply_->setOnTap(std::move(onApply));
  updateGeometry();
  resize(sizeHint());
}

QSize Za4SlideEditorPreviewBanner::sizeHint() const {
  const Za4Theme t = themeForLayout();
  // The fixed parts are 16 to the icon, 16 for the icon, 8 to the title and 12 to the note, then
  // 24 on the right. resizeEvent uses those 24 as 8 at the edge and 6 between the buttons, which
  // leaves 10 between note and Revert. Change the two methods together.
  const int w = qRound(t.px(16 + 16 + 8 + 12 + 8 + 16)) + std::min(320, title_->sizeHint().width()) +
                note_->sizeHint().width() + revert_->sizeHint().width() + apply_->sizeHint().width();
  return QSize(w, qRound(t.px(44)));
}

void Za4SlideEditorPreviewBanner::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  const Za4Theme t = themeForLayout();
  const int h = height();
  int x = qRound(t.px(16 + 16 + 8));
  // The same cap of 320 as in sizeHint; if they differed, a long name would push the note into the
  // buttons or leave a hole before them.
  const int titleW = std::min(320, title_->sizeHint().width());
  title_->setGeometry(x, 0, titleW, h);
  x += titleW + qRound(t.px(12));
  note_->setGeometry(x, 0, note_->sizeHint().width(), h);
  int right = width() - qRound(t.px(8));
  // Placed from the right edge inwards, so Apply is outermost and Revert sits to its left.
  for (Za4Button* b : {apply_, revert_}) {
    const QSize s = b->sizeHint();
    right -= s.width();
    b->setGeometry(right, (h - s.height()) / 2, s.width(), s.height());
    right -= qRound(t.px(6));
  }
}

void Za4SlideEditorPreviewBanner::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  za4PaintFloatingPill(p, rect(), t);
  za4PaintGlyph(p, QRectF(t.px(16), (height() - t.px(16)) / 2, t.px(16), t.px(16)), TivroIcons::magic,
                t.color(&Za4Colors::accentText));
}

// ---- program monitor

Za4SlideEditorProgram::Za4SlideEditorProgram(QWidget* parent)
    : Za4Widget(parent),
      stack_(new QWidget),
      picture_(new Za4PictureView({}, stack_)),
      standby_(new Za4MonitorMessage(stack_)) {
  // The picture and the standby message take stack_ as parent in the initialiser list. Members are
  // initialised in declaration order, so the header has to declare stack_ before those two.
  setObjectName(QStringLiteral("za4-slide-program"));
  // Both widgets share one grid cell and so fill the same area; setInputs shows one and hides the
  // other.
  auto* cell = new QGridLayout(stack_);
  cell->setContentsMargins(0, 0, 0, 0);
  cell->addWidget(picture_, 0, 0);
  cell->addWidget(standby_, 0, 0);
  standby_->setWord(QStringLiteral("STANDBY"));
  standby_->setOnDark(true);
  monitor_ = new Za4PreviewMonitor(QStringLiteral("Program"), stack_, this);
  monitor_->setObjectName(QStringLiteral("za4-slide-editor-program"));
  monitor_->setAspectRatio(16.0 / 9.0);
  // Starts in the standby state, so tally, chip and caption are consistent before the first real
  // inputs arrive.
  setInputs(std::nullopt, {}, false);
}

// Only the presence of liveSlide matters here: its content is not drawn, so the caller has to pass
// the rendered picture along with it. Without a slide the picture is hidden, whatever image was
// given.
void Za4SlideEditorProgram::setInputs(const std::optional<Slide>& liveSlide, const QImage& picture, bool previewing) {
  live_ = liveSlide.has_value();
  picture_->setVisible(live_);
  picture_->setImage(picture);
  standby_->setVisible(!live_);
  monitor_->setTally(live_ ? Za4Tally::live : Za4Tally::off);
  monitor_->setChip(live_ ? std::optional<Za4Tally>(Za4Tally::live) : std::nullopt);
  // Over STANDBY there is no picture to keep: "unchanged" would say something is live.
  caption_ = previewing && live_ ? QStringLiteral("Audience \u00b7 unchanged") : QStringLiteral("Audience");
  monitor_->setCaption(caption_);
}

QSize Za4SlideEditorProgram::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const int w = qRound(t.px(kProgramWidth));
  const int pad = qRound(t.px(kProgramPadding));
  // The monitor's height is asked for the width without padding, and resizeEvent takes the same
  // padding off again. At scale 1 the card is 216 wide and the monitor gets its 200.
  return QSize(w + 2 * pad, monitor_->heightForWidth(w) + 2 * pad);
}

void Za4SlideEditorProgram::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  const int pad = qRound(themeForLayout().px(kProgramPadding));
  monitor_->setGeometry(rect().adjusted(pad, pad, -pad, -pad));
}

// A card of its own: the monitor floats over a zoomed slide, whose colours would swallow its
// caption.
void Za4SlideEditorProgram::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  const double r = t.px(10);
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  p.fillPath(card, t.color(&Za4Colors::surface));
  p.setPen(t.color(&Za4Colors::sepS));
  p.drawPath(card);
}

// ---- status bar

Za4SlideEditorStatusBar::Za4SlideEditorStatusBar(QWidget* parent)
    : Za4Widget(parent),
      zoomOut_(iconButton(TivroIcons::minus, QStringLiteral("Zoom out (Ctrl+\u2212)"), "za4-slide-zoom-out", this,
                          Za4ControlSize::mini)),
      zoomIn_(iconButton(TivroIcons::plus, QStringLiteral("Zoom in (Ctrl++)"), "za4-slide-zoom-in", this,
                         Za4ControlSize::mini)),
      liveChip_(new Za4TallyChip(Za4Tally::live, this)) {
  setObjectName(QStringLiteral("za4-slide-footer"));
  zoomOut_->setOnTap([this] { if (in_.onZoomOut) in_.onZoomOut(); });
  zoomIn_->setOnTap([this] { if (in_.onZoomIn) in_.onZoomIn(); });
}

// A new save text moves the live chip although the bar keeps its size, so Qt would send no resize
// event of its own.
void Za4SlideEditorStatusBar::setInputs(Za4SlideEditorStatusInputs inputs) {
  in_ = std::move(inputs);
  liveChip_->setVisible(in_.live);
  QWidget::resize(size());
  // Called directly, with null for the event, to place the children again.
  resizeEvent(nullptr);
  update();
}

// The bar's wording as a list, in the left-to-right order in which paintEvent draws it, but
// without eliding. paintEvent composes its texts separately, so a change to the wording or the
// conditions has to be made in both.
QStringList Za4SlideEditorStatusBar::texts() const {
  QStringList out{za4ZoomLabel(in_.zoom), za4SlideCountText(in_.position, in_.count)};
  if (!in_.slide.name.trimmed().isEmpty()) out << in_.slide.name.trimmed();
  out << za4DesignSizeText(in_.slide.aspectRatio);
  if (in_.designerIdeas) out << za4DesignerIdeasText(*in_.designerIdeas);
  if (in_.live) out << QStringLiteral("This slide is on Audience. Edits go out when you press Done");
  out << za4SaveStateText(in_.isSaving, in_.isDirty);
  return out;
}

QSize Za4SlideEditorStatusBar::sizeHint() const { return QSize(960, qRound(themeForLayout().px(kStatusHeight))); }

void Za4SlideEditorStatusBar::resizeEvent(QResizeEvent* e) {
  // Null when setInputs calls this for layout alone; the base class is then skipped, as there is
  // no event to hand it.
  if (e) Za4Widget::resizeEvent(e);
  const Za4Theme t = themeForLayout();
  const int h = height();
  const QFontMetricsF fm(t.font(Za4Type::label));
  int x = qRound(t.px(8));
  placeCentredY(zoomOut_, x, h);
  // Reserves the width of "200%" between the zoom buttons whatever the current label is, so the
  // plus button stays still under the pointer as the zoom changes.
  x += zoomOut_->width() + qRound(t.px(4) + fm.horizontalAdvance(QStringLiteral("200%")) + t.px(4));
  placeCentredY(zoomIn_, x, h);
  if (in_.live) {
    const QString save = za4SaveStateText(in_.isSaving, in_.isDirty);
    // The 42 covers what paintEvent puts around the save text: margin, check mark, separator and
    // spacing. With a bar of 960, save text 40, note 300 and chip 40 at scale 1, the chip starts
    // at 530 and the note at 575. It may run to 876 in the saved state, so its 300 just fit.
    const int saveW = qRound(fm.horizontalAdvance(save) + t.px(16 + 12 + 14));
    const QString note = QStringLiteral("This slide is on Audience. Edits go out when you press Done");
    const QSize chip = liveChip_->sizeHint();
    const int cx = width() - saveW - qRound(fm.horizontalAdvance(note) + t.px(8)) - chip.width();
    // In a narrow bar the chip stops at the left edge instead of leaving it, and paintEvent elides
    // the note to whatever room remains.
    liveChip_->setGeometry(std::max(0, cx), (h - chip.height()) / 2, chip.width(), chip.height());
  }
}

void Za4SlideEditorStatusBar::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.fillRect(rect(), t.color(&Za4Colors::panel));
  p.fillRect(QRectF(0, 0, width(), 1), t.color(&Za4Colors::sep));
  const QFont font = t.font(Za4Type::label);
  const QFontMetricsF fm(font);
  p.setFont(font);
  const double h = height();
  // No width: the text as it is (eliding against a huge width overflows Qt's fixed-point
  // metrics and cuts short texts).
  auto text = [&](double x, const QString& s, Za4Token color, std::optional<double> maxW = std::nullopt) {
    // Returns the x just after the drawn text, so the calls below chain from left to right with
    // their own spacing. The extra pixel in the rect keeps rounding from clipping the last glyph.
    const QString shown = maxW ? fm.elidedText(s, Qt::ElideRight, *maxW) : s;
    p.setPen(t.color(color));
    p.drawText(QRectF(x, 0, fm.horizontalAdvance(shown) + 1, h), Qt::AlignVCenter | Qt::AlignLeft, shown);
    return x + fm.horizontalAdvance(shown);
  };
  const double zl = zoomOut_->geometry().right() + t.px(4);
  Za4TextStyle figures = Za4Type::label;
  // Figures of equal width keep the zoom label steady as its digits change. The plain label font
  // is set again right after, because the text helper measures with that font's metrics.
  figures.tabularFigures = true;
  p.setFont(t.font(figures));
  p.setPen(t.color(&Za4Colors::text2));
  p.drawText(QRectF(zl, 0, zoomIn_->x() - zl, h), Qt::AlignCenter, za4ZoomLabel(in_.zoom));
  p.setFont(font);
  double x = zoomIn_->geometry().right() + t.px(12);
  x = text(x, za4SlideCountText(in_.position, in_.count), &Za4Colors::text2) + t.px(12);
  const QString name = in_.slide.name.trimmed();
  if (!name.isEmpty()) {
    // The dot takes the colour of the slide's group, or a neutral one without a group. It is 6
    // wide and the name starts 10 further on, which leaves 4 between them.
    const QColor dot = in_.slide.group ? QColor::fromRgba(static_cast<QRgb>(slideGroupColor(*in_.slide.group)))
                                       : t.color(&Za4Colors::text3);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(QPointF(x + t.px(3), h / 2), t.px(3), t.px(3));
    x = text(x + t.px(10), name, &Za4Colors::text, t.px(220)) + t.px(12);
  }
  x = text(x, za4DesignSizeText(in_.slide.aspectRatio), &Za4Colors::text3) + t.px(12);
  if (in_.designerIdeas) text(x, za4DesignerIdeasText(*in_.designerIdeas), &Za4Colors::accentText);
  // Save state at the right, after a separator.
  const QString save = za4SaveStateText(in_.isSaving, in_.isDirty);
  const bool saved = !in_.isSaving && !in_.isDirty;
  double right = width() - t.px(12) - fm.horizontalAdvance(save);
  if (saved) {
    QFont strong = t.font(Za4Type::label, Za4Type::label.size, 500);
    p.setFont(strong);
    p.setPen(t.color(&Za4Colors::ok));
    // The saved text is drawn at weight 500 but measured with the regular label font, so the rect
    // is 4 wider to take the difference.
    p.drawText(QRectF(right, 0, fm.horizontalAdvance(save) + 4, h), Qt::AlignVCenter | Qt::AlignLeft, save);
    za4PaintGlyph(p, QRectF(right - t.px(15), (h - t.px(12)) / 2, t.px(12), t.px(12)), TivroIcons::check,
                  t.color(&Za4Colors::ok));
    // Moves right past the check mark, since the separator and the note's limit are both counted
    // from it. With a bar of 960 and a save text of 40, right goes from 908 to 892, the separator
    // stands at 880 and the note ends by 876.
    right -= t.px(16);
    p.setFont(font);
  } else {
    text(right, save, &Za4Colors::text2);
  }
  p.fillRect(QRectF(right - t.px(12), h / 2 - t.px(7), 1, t.px(14)), t.color(&Za4Colors::sep));
  if (in_.live) {
    const QString note = QStringLiteral("This slide is on Audience. Edits go out when you press Done");
    // Reads the chip's place from the last layout, which sized the gap for this same sentence; the
    // copy measured in resizeEvent has to stay identical to the one drawn here.
    const double nx = liveChip_->geometry().right() + t.px(6);
    text(nx, note, &Za4Colors::live, std::max(0.0, right - t.px(16) - nx));
  }
}

}  // namespace tivro

#include "moc_za4_slide_editor_bars.cpp"
