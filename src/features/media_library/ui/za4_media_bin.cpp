/*
 * Builds a bottom-anchored panel whose header row and body are remade from shared provider state.
 * Clicks, tab changes and drags don't alter the widgets directly: they write to a provider, and
 * the listeners set up in the constructor call back into retarget, rebuildHeader, rebuildBody,
 * rebuildStrip or refreshTiles. The height runs through a spring that lays the content out again
 * as it moves, and the body is built or dropped when isOpen changes. Library changes are merged
 * into the existing tiles where possible, so a new listing doesn't remake the strip. Work that
 * outlasts a click runs in coroutines that own copies of what they need, because the bin or a tile
 * may be gone when they resume.
 */
#include "features/media_library/ui/za4_media_bin.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include "features/library_sidebar/model/library_sidebar_model.h"
#include "features/media_library/state/media_activity_actions.h"
#include "features/media_library/state/media_lengths.h"
#include "features/media_library/ui/za4_media_import_status.h"
#include "features/media_library/ui/za4_media_thumbnail.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "features/slides/state/slide_template_actions.h"
#include "features/template_bin/model/template_bin_state.h"
#include "features/template_bin/ui/template_strip.h"
#include "platform/log/log.h"
#include "features/media_library/state/media_store_problem.h"
#include "shared/database/library_damage_state.h"
#include "state/app_layout/app_layout_controller.h"
#include "ui/components/tivro_context_menu.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_dashed_border.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_metrics.h"
#include "ui/za4/za4_search_field.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_tiles.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

using namespace MediaBinMetrics;

constexpr TivroGlyph kImportGlyph = 0xE043;
constexpr TivroGlyph kMediaTabGlyph = 0xE004;
constexpr TivroGlyph kTemplatesTabGlyph = 0xE03F;
constexpr TivroGlyph kPlusGlyph = 0xE000;
constexpr TivroGlyph kChevronOpen = 0xE00F;
constexpr TivroGlyph kChevronClosed = 0xE018;

// Both conditions are needed: the chosen tab is kept when the template target goes away, so
// without the first test the bin would go on showing templates with no tabs to leave them by.
bool templatesShown(ProviderContainer& c) {
  return c.read(za4TemplateTargetProvider).has_value() && c.read(za4BinTabProvider) == Za4BinTab::templates;
}

double smallestOpen(bool templates) { return templates ? minOpenTemplates : minOpenMedia; }

// Resizing grabs the top edge with the up-down pointer.
class ResizeHandle : public QWidget {
 public:
  explicit ResizeHandle(Za4MediaBin* bin) : QWidget(bin), bin_(bin) {
    setObjectName(QStringLiteral("za4-media-bin-resize"));
    setCursor(Qt::SizeVerCursor);
  }

 protected:
  // Only the left button arms the drag. Positions are global because the handle sits on the edge
  // being dragged and moves with it, which would shift local coordinates under a still pointer.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    lastY_ = e->globalPosition().y();
    pressed_ = true;
  }
  // Sends the step since the last event, not the distance from the press, because dragBy adds each
  // step to the height as it stands. Purely sideways moves are dropped, so they neither write a
  // height nor start a drag.
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!pressed_) return;
    const double y = e->globalPosition().y();
    const double dy = y - lastY_;
    lastY_ = y;
    if (dy != 0) bin_->dragBy(dy);
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    pressed_ = false;
    bin_->endDrag();
  }

 private:
  Za4MediaBin* bin_;
  double lastY_ = 0;
  bool pressed_ = false;
};

// The dashed "Add media" tile at the end of the strip.
class AddMediaTile : public Za4Pressable {
 public:
  explicit AddMediaTile(QWidget* parent = nullptr) : Za4Pressable(parent) {
    setObjectName(QStringLiteral("za4-media-bin-add"));
    setAccessibleName(QStringLiteral("Add media"));
    setFixedSize(108, 82);
  }

 protected:
  // Scales about the centre by moving the origin there and back. Pressed, the 108 by 82 tile is
  // drawn at 0.98, about 106 by 80, while its widget and hit area keep their size.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!pressState().enabled) p.setOpacity(0.4);
    const Za4Theme t = theme();
    const double scale = pressState().pressed ? 0.98 : 1.0;
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    p.translate(-width() / 2.0, -height() / 2.0);
    // Inset by one pixel, since a pen is centred on its path and would otherwise be cut off at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (pressState().hovered) {
      p.setPen(Qt::NoPen);
      p.setBrush(t.color(&Za4Colors::fillH));
      p.drawRoundedRect(box, t.px(8), t.px(8));
    }
    QPen dashed(t.color(&Za4Colors::sepS), 1, Qt::DashLine);
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, t.px(8), t.px(8));
    za4PaintGlyph(p, QRectF(box.center().x() - 9, box.center().y() - 18, 18, 18), kPlusGlyph, t.color(&Za4Colors::text2));
    p.setPen(t.color(&Za4Colors::text2));
    p.setFont(t.font(Za4Type::label));
    p.drawText(QRectF(box.left(), box.center().y() + 4, box.width(), 16), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Add media"));
  }
  void pressStateChanged() override { update(); }
};

// The hairline after the toggle, painted in the theme of wherever the header ends up.
class HeaderDivider : public Za4Widget {
 public:
  HeaderDivider() { setFixedSize(1, 16); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), theme().color(&Za4Colors::sep)); }
};

// Counts are missing until the sections have been read. The label then stands alone rather than
// showing a zero.
QString chipLabel(const QString& label, std::optional<int> count) {
  return count ? label + u' ' + za4CountLabel(*count) : label;
}

}  // namespace

// Downward movement is positive and shrinks the bin. The step starts from the height in view, not
// from a smaller saved one: saved 100, smallest 150 and dy -10 give 160. The result may fall below
// the smallest height (150 with dy 10 gives 140), but the next step starts from 150 again, so the
// bin answers at once when the pointer turns back up.
double mediaBinDraggedHeight(double savedHeight, bool showsTemplates, double dy) {
  return std::max(savedHeight, smallestOpen(showsTemplates)) - dy;
}

// Leaves 88 px of the room free while the field can stay between 64 and 160, then lets it shrink
// below 64 to fit. Room 300 gives 160, room 200 gives 112, room 50 gives 42, and room 8 or less
// gives 0.
double mediaBinSearchWidth(double room) {
  return std::min(std::clamp(room - 88, 64.0, 160.0), std::max(room - 8, 0.0));
}

// The callback of height_ lays out the content and asks the parent layout for the new size hint.
// relayoutContent uses content_, handle_, headerRow_ and bodySlot_, so all of them are made before
// the height is first set.
Za4MediaBin::Za4MediaBin(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      height_(this, Za4Motion::springMotion({.mass = 1, .stiffness = 380, .damping = 33.1391}), [this] {
        relayoutContent();
        updateGeometry();
      }) {
  setObjectName(QStringLiteral("za4-media-bin"));
  startMediaLengths(container);  // videos and audio without a length get it from their files
  content_ = new Za4Widget(this);
  auto* column = new QVBoxLayout(content_);
  // The one pixel at the top keeps the header off the hairline that paintEvent draws there.
  column->setContentsMargins(0, 1, 0, 0);
  column->setSpacing(0);
  header_ = new Za4Widget;
  header_->setObjectName(QStringLiteral("za4-media-bin-header"));
  header_->setFixedHeight(int(headerHeight));
  headerRow_ = new QHBoxLayout(header_);
  headerRow_->setContentsMargins(8, 3, 10, 3);
  headerRow_->setSpacing(6);
  column->addWidget(header_);
  bodySlot_ = new QWidget;
  auto* slot = new QVBoxLayout(bodySlot_);
  slot->setContentsMargins(0, 0, 0, 0);
  slot->setSpacing(0);
  column->addWidget(bodySlot_, 1);
  // A child of the bin itself, outside the column layout, so it lies over the top of the header
  // and takes no space from it.
  handle_ = new ResizeHandle(this);

  const auto header = [this](const auto&) { rebuildHeader(); };
  // The height comes first because the smallest open height depends on which body is shown. If
  // retarget has already rebuilt the body, the last call finds nothing to do.
  const auto body = [this](const auto&) {
    retarget();
    rebuildHeader();
    rebuildBody();
  };
  subs_.push_back(container_.listen(appLayoutProvider.select(&AppLayoutState::isMediaBinVisible), body));
  subs_.push_back(container_.listen(appLayoutProvider.select(&AppLayoutState::mediaBinHeight), [this](double) { retarget(); }));
  // Followed only for whether there is a target, which is what decides if the tabs exist. Going
  // from one target to another needs no new header or body.
  subs_.push_back(container_.listen(za4TemplateTargetProvider.select([](const std::optional<Za4TemplateTarget>& t) {
    return t.has_value();
  }), body));
  subs_.push_back(container_.listen(za4BinTabProvider, body));
  subs_.push_back(container_.listen(slideTemplateIdsProvider, header));
  subs_.push_back(container_.listen(mediaActivitySectionCountsProvider, header));
  subs_.push_back(container_.listen(mediaActivitySectionProvider, header));
  subs_.push_back(container_.listen(za4UpNextProvider, header));
  const auto strip = [this](const auto&) { rebuildStrip(); };
  subs_.push_back(container_.listen(mediaActivityItemsProvider, strip));
  // One problem touches two places: the header's import control and the strip's add tile both lose
  // their action and explain why in a tooltip.
  subs_.push_back(container_.listen(mediaStoreProblemProvider, [header, strip](const auto& problem) {
    header(problem);
    strip(problem);
  }));
  // Selection, slide target and live item change only how a tile looks and reads, so these
  // listeners update tiles in place and leave the row alone.
  const auto tiles = [this](const auto&) { refreshTiles(); };
  subs_.push_back(container_.listen(selectedMediaKeysProvider, tiles));
  subs_.push_back(container_.listen(mediaSlideTargetProvider.select([](const std::optional<MediaSlideTarget>& t) {
    return t.has_value();
  }), tiles));
  subs_.push_back(container_.listen(shownLiveMediaKeyProvider, tiles));
  // Jumps so that a new bin appears at its proper height instead of growing into it.
  height_.jumpTo(targetHeight());
  rebuildHeader();
  rebuildBody();
}

Za4MediaBin::~Za4MediaBin() = default;

Za4SegmentedControl* Za4MediaBin::tabs() const { return tabs_; }
Za4TemplateStrip* Za4MediaBin::templateStrip() const { return templateStrip_; }
Za4MediaImportStatus* Za4MediaBin::importStatus() const { return status_; }

bool Za4MediaBin::showsTemplates() const { return templatesShown(container_); }

// The minimum is applied on reading and isn't written back. With a saved 120 and a template
// minimum of 150, say, the bin is 150 high on templates and can return to 120 on media if that tab
// allows it.
double Za4MediaBin::openHeight() const {
  return std::max(container_.read(appLayoutProvider).mediaBinHeight, smallestOpen(showsTemplates()));
}

double Za4MediaBin::targetHeight() const {
  return container_.read(appLayoutProvider).isMediaBinVisible ? openHeight() : closedHeight;
}

// True from the moment the layout asks for the bin, and still true while a closing bin is above
// the threshold. The body therefore exists for the whole opening and stays in view during the
// closing slide.
bool Za4MediaBin::isOpen() const {
  return container_.read(appLayoutProvider).isMediaBinVisible || height_.value() > openThreshold;
}

// During a drag the edge must stay under the pointer, so the height jumps; otherwise it springs.
// The layout pass is also needed when the height itself doesn't move, since the handle and the
// laid-out height depend on the layout state too.
void Za4MediaBin::retarget() {
  if (dragging_) {
    height_.jumpTo(targetHeight());
  } else {
    height_.animateTo(targetHeight());
  }
  relayoutContent();
  updateGeometry();
}

// The flag is set before the write, because the write comes back through the height listener into
// retarget, which chooses between jumping and springing by it.
void Za4MediaBin::dragBy(double dy) {
  dragging_ = true;
  const double next = mediaBinDraggedHeight(container_.read(appLayoutProvider).mediaBinHeight, showsTemplates(), dy);
  container_.read(appLayoutProvider.controller()).setMediaBinHeight(next);
}

void Za4MediaBin::endDrag() { dragging_ = false; }

// Width 0 leaves the width to the surrounding layout. The height follows the animation, zoomed and
// rounded: 36.4 at a scale of 1.25 is 45.5, so 46. The floor at zero covers a spring that swings
// past its target.
QSize Za4MediaBin::sizeHint() const {
  const double scale = themeForLayout().scale;
  return {0, std::max(0, int(std::lround(height_.value() * scale)))};
}

// The header's fit is worked out from its width alone. Comparing widths avoids remaking it on each
// height step of an animation or drag.
void Za4MediaBin::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  relayoutContent();
  if (headerWidth_ != width()) rebuildHeader();
}

// Opening towards 200, the content is already 200 high in the first frame and is uncovered as the
// bin grows. If the spring swings to 206, the content follows to 206 so that no gap shows below
// it.
void Za4MediaBin::relayoutContent() {
  const double scale = themeForLayout().scale;
  const double h = height_.value();
  const bool open = isOpen();
  // Laid out at a fixed height and clipped by the bin, so it slides rather than squeezes.
  const double laidOut = open ? std::max(openHeight(), h) : closedHeight;
  content_->setGeometry(0, 0, width(), int(std::lround(laidOut * scale)));
  // Tied to the layout flag and not to isOpen, so a bin that is sliding shut can't be grabbed.
  handle_->setVisible(container_.read(appLayoutProvider).isMediaBinVisible);
  handle_->setGeometry(0, 0, width(), int(std::lround(handleHeight * scale)));
  handle_->raise();
  // rebuildBody records the state it built for in builtOpen_. This branch therefore runs when the
  // open state crosses over, not on each animation step.
  if (open != builtOpen_) {
    rebuildHeader();
    rebuildBody();
  }
}

void Za4MediaBin::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Za4Theme t = theme();
  p.fillRect(rect(), t.color(&Za4Colors::panel));
  p.fillRect(QRect(0, 0, width(), 1), t.color(&Za4Colors::sep));
}

// The lambda takes the actions as a parameter because a coroutine keeps its parameters but not the
// captures of a temporary lambda. The shared pointer keeps the actions alive until the import
// ends, even if the bin is gone. Nothing awaits the task, so a failure has to be caught and logged
// inside it.
void Za4MediaBin::import() {
  const std::shared_ptr<MediaActivityActions> actions = container_.read(mediaActivityActionsProvider);
  [](std::shared_ptr<MediaActivityActions> a) -> QCoro::Task<> {
    try {
      co_await a->importMedia();
    } catch (...) {
      logError(u"media.importFailed", std::current_exception());
    }
  }(actions);
}

// Remakes the whole row for the current width and state. The old widgets go through deleteLater
// because this can run from the callback of one of them, such as a tapped chip or tab; the layout
// items belong to the caller after takeAt and are deleted at once. tabs_ is cleared first so that
// tabs() doesn't return a control that is on its way out.
void Za4MediaBin::rebuildHeader() {
  headerWidth_ = width();
  tabs_.clear();
  while (QLayoutItem* item = headerRow_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  const bool open = isOpen();
  const bool target = container_.read(za4TemplateTargetProvider).has_value();
  const bool templates = showsTemplates();
  ProviderContainer* c = &container_;

  auto* toggle = new Za4Button(QStringLiteral("Media bin"), Za4ButtonKind::plain, Za4ControlSize::small);
  toggle->setObjectName(QStringLiteral("za4-media-bin-toggle"));
  toggle->setIcon(open ? kChevronOpen : kChevronClosed);
  toggle->setAccessibleName(QStringLiteral("Media bin"));
  toggle->setAccessibleDescription(open ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
  toggle->setOnTap([c] { c->read(appLayoutProvider.controller()).toggleMediaBin(); });
  headerRow_->addWidget(toggle);

  const AsyncValue<MediaActivitySectionCounts> countsValue = container_.read(mediaActivitySectionCountsProvider);
  // A pointer rather than an optional copy: GCC 12 sees the copy as maybe uninitialised.
  const MediaActivitySectionCounts* counts = countsValue.value();
  const qint64 templateCount = container_.read(slideTemplateIdsProvider).size();

  // Closed, the header is only the toggle, the summary and what is up next. Without counts the
  // summary is empty but is still added, since its stretch is what pushes the other texts to the
  // right.
  if (!open) {
    summary_.clear();
    if (counts) {
      summary_ = QStringLiteral("Images ") + za4CountLabel(counts->images) + QStringLiteral(" · Videos ") +
                 za4CountLabel(counts->videos) + QStringLiteral(" · Templates ") + za4CountLabel(templateCount);
    }
    auto* summary = new Za4TextView(summary_, Za4Type::label, &Za4Colors::text2);
    summary->setObjectName(QStringLiteral("za4-media-bin-summary"));
    headerRow_->addWidget(summary, 1);
    if (const std::optional<QString> upNext = container_.read(za4UpNextProvider)) {
      headerRow_->addWidget(new Za4TextView(QStringLiteral("Up next"), Za4Type::labelStrong, &Za4Colors::text3));
      auto* text = new Za4TextView(*upNext, Za4Type::label, &Za4Colors::text2);
      text->setObjectName(QStringLiteral("za4-media-bin-up-next"));
      // Capped at 40% of the bin, 400 px of 1000, so a long name can't crowd out the summary.
      text->setMaximumWidth(int(width() * 0.4));
      headerRow_->addWidget(text);
    }
    return;
  }

  auto* divider = new HeaderDivider;
  headerRow_->addWidget(divider);

  // Adds up the width already spoken for, using size hints because the new widgets haven't been
  // laid out yet. In a bin 800 wide with a toggle of 100 and no tabs, 123 is used and 677 is left
  // as room.
  int used = 16 + toggle->sizeHint().width() + 7;
  if (target) {
    auto* tabs = new Za4SegmentedControl(
        {Za4Segment{.value = int(Za4BinTab::media),
                    .label = QStringLiteral("Media"),
                    .icon = kMediaTabGlyph,
                    .count = counts ? std::optional<qint64>(counts->total) : std::nullopt,
                    .reserveCount = true},
         Za4Segment{.value = int(Za4BinTab::templates), .label = QStringLiteral("Templates"), .icon = kTemplatesTabGlyph,
                    .count = templateCount}},
        int(templates ? Za4BinTab::templates : Za4BinTab::media));
    tabs->setObjectName(QStringLiteral("za4-bin-tabs"));
    tabs_ = tabs;
    tabs->setSize(Za4ControlSize::medium);
    // The segment values are Za4BinTab numbers, so the cast reverses the one made above. The write
    // leads to the body listener, which replaces this very control; its delayed deletion lets the
    // callback finish.
    tabs->setOnChanged([c](const QVariant& v) { c->read(za4BinTabProvider.controller()).setState(Za4BinTab(v.toInt())); });
    headerRow_->addWidget(tabs);
    used += tabs->sizeHint().width() + 6;
  }
  const double room = std::max(0, width() - used);
  if (templates) {
    headerRow_->addStretch(1);
    // Keeps 60 px for the compact actions or 140 for the full ones, and gives the field the rest
    // up to 160. Room 200 is compact with a field of 140; room 300 is full with a field of 160.
    const bool compact = room < 300;
    const double fieldWidth = std::clamp(room - (compact ? 60 : 140), 0.0, 160.0);
    headerRow_->addWidget(new Za4TemplateBinActions(container_, fieldWidth, compact));
    return;
  }

  // Chips and search field fill the room left of the import control.
  const bool wide = width() >= 480;
  // Drawn off while nothing can be written into the library or its media list can't be read.
  const ProblemWords held = container_.read(mediaStoreProblemProvider);
  // Left empty while there is a problem: a control without an action is disabled, and the tooltip
  // set below tells why.
  std::function<void()> onImport;
  if (held.isEmpty()) onImport = [this] { import(); };
  QWidget* importControl = nullptr;
  if (wide) {
    auto* button = new Za4Button(QStringLiteral("Import"), Za4ButtonKind::gray, Za4ControlSize::mini);
    button->setIcon(kImportGlyph);
    button->setOnTap(onImport);
    importControl = button;
  } else {
    auto* button = new Za4IconButton(kImportGlyph, QStringLiteral("Import"), Za4ControlSize::mini);
    button->setOnTap(onImport);
    importControl = button;
  }
  importControl->setObjectName(QStringLiteral("za4-media-bin-import"));
  if (!held.isEmpty()) importControl->setToolTip(held.text());

  // The scroll area lets the row become narrower than its chips would ask for. Both bars are off
  // because they would cover a row this low.
  auto* chipsScroll = new QScrollArea;
  chipsScroll->setFrameShape(QFrame::NoFrame);
  chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipsScroll->viewport()->setAutoFillBackground(false);
  chipsScroll->setWidgetResizable(true);
  auto* chips = new Za4Widget;
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(4);
  const MediaActivitySection current = container_.read(mediaActivitySectionProvider);
  struct Chip {
    MediaActivitySection section;
    const char* key;
    QString label;
    std::optional<int> count;
  };
  const Chip list[] = {
      {MediaActivitySection::all, "all", QStringLiteral("All"), counts ? std::optional(counts->total) : std::nullopt},
      {MediaActivitySection::images, "images", QStringLiteral("Images"), counts ? std::optional(counts->images) : std::nullopt},
      {MediaActivitySection::videos, "videos", QStringLiteral("Videos"), counts ? std::optional(counts->videos) : std::nullopt},
      {MediaActivitySection::recent, "recent", QStringLiteral("Recent"), counts ? std::optional(counts->recent) : std::nullopt},
  };
  for (const Chip& chip : list) {
    auto* button = new Za4Button(chipLabel(chip.label, chip.count), Za4ButtonKind::plain, Za4ControlSize::mini);
    button->setObjectName(QStringLiteral("za4-bin-chip-") + QLatin1String(chip.key));
    button->setSelected(chip.section == current);
    // In a narrow bin the chips give way, cut with an ellipsis, rather than run out of it.
    button->setExpand(true);
    button->setMinimumWidth(24);
    button->setToolTip(chipLabel(chip.label, chip.count));
    button->setAccessibleName(chip.count ? chip.label + QStringLiteral(", ") + za4CountLabel(*chip.count) : chip.label);
    // Copied out because the chip list is local to this call, while the callback lives as long as
    // the button.
    const MediaActivitySection section = chip.section;
    button->setOnTap([c, section] { c->read(mediaActivitySectionProvider.controller()).setState(section); });
    chipRow->addWidget(button);
  }
  chipRow->addStretch(1);
  chipsScroll->setWidget(chips);
  headerRow_->addWidget(chipsScroll, 1);
  // As tall as its chips at the zoom in force (known once they are in the bin).
  int chipHeight = 24;
  // The area doesn't take its height from its chips, so the tallest one sets it, with 24 as the
  // floor: a hint of 30 gives 30, a hint of 20 leaves 24.
  for (QWidget* chip : chips->findChildren<Za4Button*>()) chipHeight = std::max(chipHeight, chip->sizeHint().height());
  chipsScroll->setFixedHeight(chipHeight);

  // Measured in the bin, at the zoom in force.
  importControl->setParent(header_);
  // The 12 stands for two of the row's 6 px gaps, on either side of the field.
  const double fieldRoom = room - importControl->sizeHint().width() - 12;
  const double chipsWidth = chips->sizeHint().width();
  // The chips come first: the field gives way rather than cut them.
  const double fieldWidth = std::min(mediaBinSearchWidth(fieldRoom - chipsWidth), fieldRoom - chipsWidth - 6);
  if (fieldWidth >= 32) {
    // Starts with the stored query, so a filter survives each remaking of the header. The bin
    // doesn't listen to the query itself.
    auto* field = new Za4SearchField(QStringLiteral("Filter media"), container_.read(mediaSearchQueryProvider));
    field->setObjectName(QStringLiteral("za4-media-bin-search"));
    field->setFixedWidth(int(fieldWidth));
    field->setOnChanged([c](const QString& text) { c->read(mediaSearchQueryProvider.controller()).setState(text); });
    headerRow_->addWidget(field);
  }
  headerRow_->addWidget(importControl);
}

// Does nothing when the same kind of body is already in place, so relayoutContent and the
// listeners can both call it for one change without building twice.
void Za4MediaBin::rebuildBody() {
  const bool open = isOpen();
  const bool templates = showsTemplates();
  if (builtOpen_ == open && builtTemplates_ == templates && body_) return;
  builtOpen_ = open;
  builtTemplates_ = templates;
  if (body_) body_->deleteLater();
  body_ = nullptr;
  // The old body lives until the event loop deletes it, so these pointers wouldn't be null yet.
  // Clearing them now keeps rebuildStrip and refreshTiles from working on a body that has been
  // given up.
  templateStrip_.clear();
  status_.clear();
  stripScroll_.clear();
  stripRow_.clear();
  tiles_.clear();
  if (!open) return;
  if (templates) {
    templateStrip_ = new Za4TemplateStrip(container_);
    body_ = templateStrip_.data();
  } else {
    auto* media = new Za4Widget;
    auto* column = new QHBoxLayout(media);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(8);
    // Beside the strip: the bin is too low to stack the card above the tiles.
    status_ = new Za4MediaImportStatus(container_);
    status_->setFixedWidth(300);
    column->addWidget(status_, 0, Qt::AlignTop);
    stripScroll_ = new QScrollArea;
    stripScroll_->setObjectName(QStringLiteral("za4-media-bin-strip"));
    stripScroll_->setFrameShape(QFrame::NoFrame);
    stripScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripScroll_->setWidgetResizable(true);
    stripScroll_->viewport()->setAutoFillBackground(false);
    column->addWidget(stripScroll_, 1);
    body_ = media;
  }
  bodySlot_->layout()->addWidget(body_);
  // The item listener reports changes only, so a new strip has to be filled here from the current
  // reading.
  if (!templates) rebuildStrip();
}

// Returns at once when the bin is closed or shows templates, as there is no strip then. Otherwise
// it either merges the new listing into the row or builds a new row for the error, loading, empty
// or data state.
void Za4MediaBin::rebuildStrip() {
  if (!stripScroll_) return;
  const AsyncValue<QList<MediaItemRecord>> items = container_.read(mediaActivityItemsProvider);
  // stripState_ outlives the body it described. This check makes sure it is trusted only when the
  // present scroll area really holds the row it speaks of.
  const bool shown = stripRow_ && stripScroll_->widget() == stripRow_;
  // Every change to the library reads the listing again: what the strip shows stays until the
  // new reading is in, rather than going through "Loading media…" and making every tile anew.
  if (items.isLoading() && shown && stripState_ != u"loading") return;
  // Merging works only from one filled list to another, because the other states have a different
  // row. A listing that has become empty falls through and gets a new row.
  if (const QList<MediaItemRecord>* list = items.value(); list && !list->isEmpty() && shown && stripState_ == u"data") {
    updateTiles(*list);
    return;
  }
  // Cleared before the row is replaced, since setWidget below deletes the old row together with
  // the tiles this list points to.
  tiles_.clear();
  auto* row = new Za4Widget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  auto* add = new AddMediaTile;
  // Drawn off while nothing can be written into the library or its media list can't be read.
  const ProblemWords held = container_.read(mediaStoreProblemProvider);
  const std::optional<LibraryWriteBlock> block = container_.read(libraryDamageProvider);
  if (!held.isEmpty())
    add->setToolTip(held.text());
  else
    add->setOnTap([this] { import(); });
  // Tested before loading, so a failed reading is told even if another is under way. The add tile
  // stays beside the message.
  if (const AsyncError* error = items.error()) {
    stripState_ = QStringLiteral("error");
    auto* told = new Za4TextView(mediaReadProblem(error->exception).text(), Za4Type::callout, &Za4Colors::text2);
    told->setObjectName(QStringLiteral("za4-media-bin-unreadable"));
    told->setWrap(true);
    line->addWidget(add, 0, Qt::AlignTop);
    line->addWidget(told, 1, Qt::AlignTop);
  } else if (items.isLoading()) {
    stripState_ = QStringLiteral("loading");
    line->addWidget(new Za4TextView(QStringLiteral("Loading media…"), Za4Type::callout, &Za4Colors::text2), 0, Qt::AlignTop);
    // Not shown while loading and not yet in a layout, so it has no parent that would delete it.
    delete add;
  } else {
    const QList<MediaItemRecord> list = items.valueOr({});
    if (list.isEmpty()) {
      stripState_ = QStringLiteral("empty");
      line->addWidget(add, 0, Qt::AlignTop);
      line->addWidget(new Za4TextView(QStringLiteral("No media imported yet"), Za4Type::callout, &Za4Colors::text2), 0,
                      Qt::AlignVCenter);
    } else {
      stripState_ = QStringLiteral("data");
      for (const MediaItemRecord& item : list) {
        Za4MediaTile* tile = makeTile(item);
        line->addWidget(tile, 0, Qt::AlignTop);
        tiles_ << tile;
      }
      line->addWidget(add, 0, Qt::AlignTop);
    }
    // Shown for an empty strip as well as a filled one. The reason stands in the row itself, where
    // the add tile offers only a tooltip.
    if (block) {
      auto* why = new Za4ErrorLine(block->reason, 14);
      why->setObjectName(QStringLiteral("za4-media-bin-cannot-change"));
      why->setFixedWidth(400);
      line->addWidget(why, 0, Qt::AlignVCenter);
    }
  }
  line->addStretch(1);
  stripScroll_->setWidget(row);
  stripRow_ = row;
  refreshTiles();
}

// Needs a row that starts with exactly the tiles of tiles_, followed by the add tile, and media
// keys that are unique in the list, because kept holds one tile for each key. From A B C to B D A,
// B and A are reused, D is made and C is removed.
void Za4MediaBin::updateTiles(const QList<MediaItemRecord>& items) {
  auto* line = static_cast<QHBoxLayout*>(stripRow_->layout());
  QHash<QString, Za4MediaTile*> kept;
  kept.reserve(tiles_.size());
  for (Za4MediaTile* tile : std::as_const(tiles_)) kept.insert(tile->property("mediaKey").toString(), tile);
  QList<Za4MediaTile*> next;
  next.reserve(items.size());
  QList<Za4MediaTile*> touched;
  QList<Za4MediaTile*> gone;
  for (const MediaItemRecord& item : items) {
    // Taking the tile out of the map means that whatever is left after the loop belongs to items
    // no longer listed.
    Za4MediaTile* tile = kept.take(item.mediaKey);
    auto* thumbnail = tile ? tile->findChild<Za4MediaThumbnail*>() : nullptr;
    if (tile && (!thumbnail || thumbnail->item().filePath != item.filePath)) {
      // The thumbnail follows its file's download and backup state: another file, another tile.
      gone << tile;
      tile = nullptr;
    } else if (tile && thumbnail->item() != item) {
      // Same file, other details: the tile keeps its place and its thumbnail widget, and only its
      // texts change. It is marked as touched because its spoken label and tooltip contain the
      // name too.
      thumbnail->setItem(item);
      tile->setTitle(item.displayName);
      tile->setDuration(formatMediaDuration(item.durationMs));
      touched << tile;
    }
    if (!tile) {
      tile = makeTile(item);
      touched << tile;
    }
    next << tile;
  }
  for (Za4MediaTile* tile : std::as_const(kept)) gone << tile;
  for (Za4MediaTile* tile : std::as_const(gone)) {
    line->removeWidget(tile);
    // Hidden at once, because a widget taken out of its layout would stay painted at its old place
    // until it is deleted.
    tile->hide();
    tile->deleteLater();
  }
  // Only the tiles out of place move; the add tile and the stretch stay after them.
  for (qsizetype i = 0; i < next.size(); ++i) {
    // After each step, positions 0 to i hold the right tiles. For A B becoming B D A: B moves to
    // the front, D goes in at 1, and A is then already at 2. The add tile behind the tiles
    // guarantees an item at i, and removing a new tile that isn't in the row yet has no effect.
    if (line->itemAt(int(i))->widget() == next[i]) continue;
    line->removeWidget(next[i]);
    line->insertWidget(int(i), next[i], 0, Qt::AlignTop);
  }
  tiles_ = next;
  refreshTiles(touched);
}

// The key is stored as a property because updateTiles matches tiles to items by it. The callbacks
// look up the item and the state of the library when they run, so a tile needn't be remade when
// either changes.
Za4MediaTile* Za4MediaBin::makeTile(const MediaItemRecord& item) {
  auto* thumbnail = new Za4MediaThumbnail(container_, item, 200);
  auto* tile = new Za4MediaTile(thumbnail, item.displayName, {});
  tile->setObjectName(item.mediaKey);
  tile->setProperty("mediaKey", item.mediaKey);
  tile->setDuration(formatMediaDuration(item.durationMs));
  // The thumbnail holds the item as last read, so a kept tile acts on the item as it is now.
  const QPointer<Za4MediaThumbnail> shown(thumbnail);
  tile->setOnTap([this, shown] {
    if (!shown) return;
    // The tap callback brings no event, so the modifiers are read from the application at that
    // moment.
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    selectTile(shown->item(), mods & (Qt::ControlModifier | Qt::MetaModifier));
  });
  tile->setOnDoubleTap([this, shown] {
    // A double-click sets the background only with a slide to receive it and a library that can be
    // changed; otherwise it does nothing beyond what single taps do.
    if (!shown || !container_.read(mediaSlideTargetProvider) || container_.read(libraryDamageProvider)) return;
    runTileAction(shown->item(), MediaBinTileAction::background);
  });
  tile->setOnContextMenu([this, shown](const QPoint& global) {
    if (shown) showMenu(shown->item(), global);
  });
  return tile;
}

// Reads the shared state once for the whole batch and puts the selection in a set, so each tile
// costs one lookup however many are selected.
void Za4MediaBin::refreshTiles(const QList<Za4MediaTile*>& tiles) {
  const QStringList selectedKeys = container_.read(selectedMediaKeysProvider);
  const QSet<QString> selected(selectedKeys.begin(), selectedKeys.end());
  const bool target = container_.read(mediaSlideTargetProvider).has_value();
  const std::optional<QString> live = container_.read(shownLiveMediaKeyProvider);
  for (Za4MediaTile* tile : tiles) {
    const auto* thumbnail = tile->findChild<Za4MediaThumbnail*>();
    if (!thumbnail) continue;
    const MediaItemRecord& item = thumbnail->item();
    // With nothing live the optional is empty and equals no key.
    const bool isLive = live == item.mediaKey;
    tile->setSelected(selected.contains(item.mediaKey));
    tile->setTally(isLive ? std::optional(Za4Tally::live) : std::nullopt);
    // The parts are joined with commas: a live image named Sunrise without a duration reads
    // "Sunrise, image, live on the media layer".
    QStringList label{item.displayName, item.type == MediaItemType::video ? QStringLiteral("video") : QStringLiteral("image")};
    if (const auto duration = formatMediaDuration(item.durationMs)) label << *duration;
    if (isLive) label << QStringLiteral("live on the media layer");
    tile->setSemanticLabel(label.join(QStringLiteral(", ")));
    tile->setTooltip(target ? item.displayName + QStringLiteral(" · double-click to use as the slide background") : item.displayName);
  }
}

// A plain click replaces the selection and an additive one extends it: from a and b, clicking c
// gives c alone or a, b, c. A key already in the list isn't added twice. The single selected key
// becomes the item clicked last in both cases.
void Za4MediaBin::selectTile(const MediaItemRecord& item, bool additive) {
  QStringList keys = additive ? container_.read(selectedMediaKeysProvider) : QStringList();
  if (!keys.contains(item.mediaKey)) keys << item.mediaKey;
  container_.read(selectedMediaKeysProvider.controller()).setState(keys);
  container_.read(selectedMediaKeyProvider.controller()).setState(item.mediaKey);
}

// The order here is the order in the menu, and an empty result means that showMenu opens none.
std::vector<MediaBinTileAction> Za4MediaBin::tileActionsFor() const {
  std::vector<MediaBinTileAction> actions;
  if (container_.read(mediaSlideTargetProvider)) actions.push_back(MediaBinTileAction::background);
  if (container_.read(mediaDeckSlideCountProvider) > 0) actions.push_back(MediaBinTileAction::allSlides);
  return actions;
}

void Za4MediaBin::showMenu(const MediaItemRecord& item, const QPoint& globalPos) {
  // Each choice changes the presentation's slides, which a library that can't be changed refuses.
  if (container_.read(libraryDamageProvider)) return;
  const std::vector<MediaBinTileAction> actions = tileActionsFor();
  if (actions.empty()) return;
  std::vector<TivroContextMenuEntry<MediaBinTileAction>> entries;
  const bool scripture = container_.read(mediaTargetsScriptureTemplateProvider);
  for (MediaBinTileAction action : actions) {
    const QString label = action == MediaBinTileAction::allSlides ? QStringLiteral("Apply to all slides")
                          : scripture                            ? QStringLiteral("Use as scripture background")
                                                                 : QStringLiteral("Use as slide background");
    entries.push_back(TivroContextMenuAction<MediaBinTileAction>{.value = action, .label = label});
  }
  QPointer<Za4MediaBin> self(this);
  // The record is copied because the caller's reference points into a thumbnail that may be
  // deleted while the menu is open. The bin may go as well, so its pointer is checked again after
  // the wait.
  [](QPointer<Za4MediaBin> bin, MediaItemRecord record, QPoint at,
     std::vector<TivroContextMenuEntry<MediaBinTileAction>> menu) -> QCoro::Task<> {
    QCoro::Task<std::optional<MediaBinTileAction>> opening = showTivroContextMenu<MediaBinTileAction>(bin, at, menu);
    const std::optional<MediaBinTileAction> chosen = co_await std::move(opening);
    if (chosen && bin) bin->runTileAction(record, *chosen);
  }(self, item, globalPos, std::move(entries));
}

// Setting one background starts at once; changing the whole deck asks first, as it replaces the
// background on every slide.
void Za4MediaBin::runTileAction(const MediaItemRecord& item, MediaBinTileAction action) {
  const std::shared_ptr<MediaActivityActions> actions = container_.read(mediaActivityActionsProvider);
  if (action == MediaBinTileAction::background) {
    [](std::shared_ptr<MediaActivityActions> a, MediaItemRecord record) -> QCoro::Task<> {
      try {
        co_await a->setAsBackground(record);
      } catch (...) {
        logError(u"media.backgroundFailed", std::current_exception());
      }
    }(actions, item);
    return;
  }
  // The count only words the question, such as "Apply to all 12 slides?"; the action itself is
  // given just the item.
  const int n = container_.read(mediaDeckSlideCountProvider);
  const QString title = QStringLiteral("Apply to all ") + (n == 1 ? QStringLiteral("1 slide") : QString::number(n) + QStringLiteral(" slides")) +
                        QStringLiteral("?");
  const QString message = item.displayName +
                          QStringLiteral(" replaces the background on every slide of this presentation. A slide already on "
                                         "screen changes when you show the next one.");
  QPointer<Za4MediaBin> self(this);
  [](QPointer<Za4MediaBin> bin, std::shared_ptr<MediaActivityActions> a, MediaItemRecord record, QString t,
     QString m) -> QCoro::Task<> {
    QCoro::Task<bool> asking = showZa4Confirm(bin, t, m, QStringLiteral("Apply"));
    const bool confirmed = co_await std::move(asking);
    // If the bin has gone while the question was open, nothing is applied, even after a yes. Past
    // this point the shared actions and the copied record are enough to finish without it.
    if (!confirmed || !bin) co_return;
    try {
      co_await a->applyBackgroundToAllSlides(record);
    } catch (...) {
      logError(u"media.backgroundFailed", std::current_exception());
    }
  }(self, actions, item, title, message);
}

QWidget* makeMediaBin(ProviderContainer& container, QWidget* parent) { return new Za4MediaBin(container, parent); }

}  // namespace tivro

#include "moc_za4_media_bin.cpp"
