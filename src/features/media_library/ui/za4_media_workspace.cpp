/*
 * Builds the media screen: a filterable grid of cards, a bar for the current selection and a
 * details panel with a preview. State flows one way: setParams() stores the parameters, derive()
 * works out the selection from them once, and the refresh methods bring the widgets in line.
 * Operator actions go back out through the callbacks in the parameters, so the widgets keep no
 * selection of their own. arrange() is separate and depends on size alone. Sending is
 * asynchronous: a menu is awaited in a coroutine, which checks that its widget still exists before
 * it reports the choice.
 */
#include "features/media_library/ui/za4_media_workspace.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

#include "features/media/models/media_duration.h"
#include "features/media_library/ui/za4_media_preview.h"
#include "features/media_library/ui/za4_media_thumbnail.h"
#include "features/show_workspace/models/workspace_tile.h"
#include "ui/components/tivro_context_menu.h"
#include "ui/za4/motion/za4_reveal.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_search_field.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_tiles.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

constexpr TivroGlyph kMwImportGlyph = TivroIcons::importFiles;
constexpr TivroGlyph kMwSendGlyph = 0xE060;
constexpr TivroGlyph kMwPropsGlyph = TivroIcons::propsLayer;
constexpr TivroGlyph kMwBackgroundGlyph = TivroIcons::backgroundLayer;
constexpr TivroGlyph kMwDeleteGlyph = 0xE041;
constexpr TivroGlyph kMwClearGlyph = 0xE021;
constexpr TivroGlyph kMwPreviousGlyph = 0xE011;
constexpr TivroGlyph kMwNextGlyph = 0xE015;
constexpr TivroGlyph kMwErrorGlyph = 0xE006;
constexpr TivroGlyph kMwNoMatchGlyph = 0xE091;
constexpr TivroGlyph kMwRetryGlyph = 0xE08A;
constexpr TivroGlyph kMwImageGlyph = 0xE057;

// This order is the order of the chips on screen. The constructor makes the chips from it and
// refreshChips() walks the same list, so a section added here gets both.
const MediaActivitySection kMwSections[] = {MediaActivitySection::all, MediaActivitySection::images,
                                            MediaActivitySection::videos, MediaActivitySection::recent};

// These names go into object names and into the key of the body page, not into text the operator
// reads.
QString mediaSectionName(MediaActivitySection section) {
  switch (section) {
    case MediaActivitySection::all: return QStringLiteral("all");
    case MediaActivitySection::images: return QStringLiteral("images");
    case MediaActivitySection::videos: return QStringLiteral("videos");
    case MediaActivitySection::recent: return QStringLiteral("recent");
  }
  return {};
}

int sectionCount(const MediaActivitySectionCounts& counts, MediaActivitySection section) {
  switch (section) {
    case MediaActivitySection::all: return counts.total;
    case MediaActivitySection::images: return counts.images;
    case MediaActivitySection::videos: return counts.videos;
    case MediaActivitySection::recent: return counts.recent;
  }
  return 0;
}

// A hairline between the grid column and the details panel.
class MediaWorkspaceDivider final : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), theme().color(&Za4Colors::sep));
  }
};

// One section filter: icon, label and, once known, the count.
class MediaSectionChip final : public Za4Pressable {
 public:
  // The object name is built from the section, so a chip can be found by name whatever its label
  // says. The fixed policy keeps the chip at its size hint.
  MediaSectionChip(MediaActivitySection section, QWidget* parent) : Za4Pressable(parent), section_(section) {
    setObjectName(QStringLiteral("za4-media-chip-") + mediaSectionName(section));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  // Selection changes the label's weight and a count adds text, so the size hint may change and
  // the layout is told as well as the painter. With a count of 12, the accessible name of the
  // first chip becomes "All, 12 items".
  void set(bool selected, std::optional<int> count, std::function<void()> onTap) {
    selected_ = selected;
    count_ = count;
    const QString label = chipLabel();
    setAccessibleName(count ? label + QStringLiteral(", ") + QString::number(*count) + QStringLiteral(" items") : label);
    setOnTap(std::move(onTap));
    updateGeometry();
    update();
  }
  bool isSelectedChip() const { return selected_; }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    const QFontMetricsF label(t.font(selected_ ? Za4Type::labelStrong : Za4Type::label));
    // These widths must match the steps paintEvent() takes along x, or the text is cut off. At a
    // scale of 1 they come to 40 plus the label, and a count adds 6 plus its own width.
    double width = t.px(10) + t.px(14) + t.px(6) + label.horizontalAdvance(chipLabel()) + t.px(10);
    if (count_) width += t.px(6) + QFontMetricsF(t.font(countStyle())).horizontalAdvance(za4CountLabel(*count_));
    return {za4Ceil(width), za4Ceil(t.px(26))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Za4Theme t = theme();
    const Za4PressState s = pressState();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Selected wins over pressed, and pressed over hovered, so a selected chip keeps its tint
    // under the pointer.
    QColor fill = Qt::transparent;
    if (selected_) fill = t.color(&Za4Colors::accentTint);
    else if (s.pressed) fill = t.color(&Za4Colors::fillP);
    else if (s.hovered) fill = t.color(&Za4Colors::fillH);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // A radius of half the height makes the ends full semicircles at any zoom.
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const QColor ink = t.color(selected_ ? &Za4Colors::accentText : &Za4Colors::text2);
    double x = t.px(10);
    const double icon = t.px(14);
    za4PaintGlyph(p, QRectF(x, (height() - icon) / 2, icon, icon), mediaSectionIcon(section_), ink);
    x += icon + t.px(6);
    p.setPen(ink);
    p.setFont(t.font(selected_ ? Za4Type::labelStrong : Za4Type::label));
    const QString label = chipLabel();
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    // Without a count nothing follows the label, and sizeHint() has reserved no room for one.
    if (!count_) return;
    x += QFontMetricsF(p.font()).horizontalAdvance(label) + t.px(6);
    p.setFont(t.font(countStyle()));
    p.setPen(t.color(selected_ ? &Za4Colors::accentText : &Za4Colors::text3));
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, za4CountLabel(*count_));
  }

 private:
  QString chipLabel() const {
    return section_ == MediaActivitySection::all ? QStringLiteral("All") : mediaSectionLabel(section_);
  }
  // Measuring and painting share this style. Tabular figures give the digits one width, so a chip
  // moves less when its count changes.
  static Za4TextStyle countStyle() {
    Za4TextStyle style = Za4Type::label;
    style.tabularFigures = true;
    return style;
  }
  MediaActivitySection section_;
  bool selected_ = false;
  std::optional<int> count_;
};

Za4Button* makeMediaImportButton(const QString& label, Za4ButtonKind kind, QWidget* parent) {
  auto* button = new Za4Button(label, kind, Za4ControlSize::medium, parent);
  button->setIcon(kMwImportGlyph);
  return button;
}

// "Select a slide…" or the target's name; the send control's menu position.
QPoint globalPointOf(QWidget* widget, bool below) {
  // The details panel opens its menu from the button's lower left corner. The selection bar lies
  // at the bottom of its column and uses the upper left one.
  return widget->mapToGlobal(below ? widget->rect().bottomLeft() : widget->rect().topLeft());
}

}  // namespace

// The menu has the same entries in the same order each time, and what does not apply is disabled
// rather than left out. The props layer needs an image and the background needs a target: for a
// video with no target slide, just the media layer can be chosen.
std::vector<TivroContextMenuEntry<Za4MediaSend>> za4MediaSendMenuEntries(const std::optional<QString>& targetName,
                                                                         bool isImage) {
  std::vector<TivroContextMenuEntry<Za4MediaSend>> entries;
  entries.push_back(TivroContextMenuAction<Za4MediaSend>{
      .value = Za4MediaSend::mediaLayer, .label = QStringLiteral("Media layer"), .icon = kMwSendGlyph});
  entries.push_back(TivroContextMenuAction<Za4MediaSend>{.value = Za4MediaSend::propsLayer,
                                                         .label = QStringLiteral("Props layer"),
                                                         .icon = kMwPropsGlyph,
                                                         .enabled = isImage});
  entries.push_back(TivroContextMenuDivider{});
  entries.push_back(TivroContextMenuAction<Za4MediaSend>{
      .value = Za4MediaSend::background,
      .label = targetName ? QStringLiteral("Set as background of “") + *targetName + QStringLiteral("”")
                          : QStringLiteral("Set as slide background"),
      .icon = kMwBackgroundGlyph,
      .enabled = targetName.has_value()});
  return entries;
}

// The arguments are taken by value because the coroutine is suspended while the menu is open and
// may outlast the caller's variables. The result is empty when nothing was chosen.
QCoro::Task<std::optional<Za4MediaSend>> showZa4MediaSendMenu(QWidget* context, std::optional<QString> targetName,
                                                              bool isImage, QPoint globalPosition) {
  std::vector<TivroContextMenuEntry<Za4MediaSend>> entries = za4MediaSendMenuEntries(targetName, isImage);
  QCoro::Task<std::optional<Za4MediaSend>> opening =
      showTivroContextMenu<Za4MediaSend>(context, globalPosition, std::move(entries));
  std::optional<Za4MediaSend> chosen = co_await std::move(opening);
  co_return chosen;
}

// Details

Za4MediaDetails::Za4MediaDetails(MediaPreviewControllerFactory players, QWidget* parent)
    : Za4Widget(parent), players_(std::move(players)) {
  // The first rebuild() runs on default parameters, which hold no item, so the panel starts with
  // its empty state.
  setObjectName(QStringLiteral("za4-media-details"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

// The panel is made anew for each set of parameters instead of being updated piece by piece, so no
// handler or label of the previous item can linger. The preview is the one part carried over.
void Za4MediaDetails::setParams(Za4MediaDetailsParams params) {
  params_ = std::move(params);
  rebuild();
}

// These three read the widgets of the latest rebuild and give an empty string when that rebuild
// did not make one, such as the counter for a single selected item.
QString Za4MediaDetails::counterText() const { return counter_ ? counter_->text() : QString(); }
QString Za4MediaDetails::kindLine() const { return kind_ ? kind_->text() : QString(); }
QString Za4MediaDetails::targetLine() const { return target_ ? target_->text() : QString(); }

void Za4MediaDetails::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), theme().color(&Za4Colors::panel));
}

void Za4MediaDetails::rebuild() {
  // The preview outlives rebuilds so that a playing video keeps playing.
  if (preview_) preview_->setParent(this);
  // The old content is deleted later, not at once, because a rebuild can be set off by the tap
  // handler of a button inside it. It is hidden straight away so that it does not show beside the
  // new content.
  if (content_) {
    layout_->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
    content_ = nullptr;
  }
  // These point into the content just dropped. They are cleared before the early return below, so
  // the accessors cannot reach widgets of an item no longer shown.
  counter_ = kind_ = target_ = nullptr;
  previous_ = next_ = delete_ = nullptr;
  send_ = offAir_ = nullptr;
  shownProperties_.clear();
  if (!params_.item) {
    // With no item there is nothing to play, so here the preview does go, and its player with it.
    // The next item gets a new one.
    if (preview_) {
      preview_->deleteLater();
      preview_ = nullptr;
    }
    auto* empty = new Za4EmptyState(Za4EmptyState::Variant::hero, kMwImageGlyph, QStringLiteral("Nothing selected"),
                                    QStringLiteral("Select an image or video to see its details and send it to the audience."),
                                    this);
    content_ = empty;
    // Its dashed frame keeps the grid column's 20 px from the panel's edges, so it never runs
    // along the window's edge.
    layout_->setContentsMargins(20, 20, 20, 20);
    layout_->addWidget(content_);
    return;
  }
  // The empty state may have left its wider margins on this layout.
  layout_->setContentsMargins(0, 0, 0, 0);
  const MediaItemRecord& item = *params_.item;
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // The column follows the width of the viewport and just its height scrolls, so long names wrap
  // instead of running out sideways.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* column = new QWidget(scroll);
  column->setObjectName(QStringLiteral("za4-media-details-column"));
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(16, 14, 16, 16);
  v->setSpacing(10);

  auto* heading = new QHBoxLayout;
  heading->setSpacing(4);
  auto* title = new Za4TextView(QStringLiteral("Details"), Za4Type::subheading, &Za4Colors::text, column);
  title->setAccessibleDescription(QStringLiteral("heading"));
  heading->addWidget(title);
  heading->addStretch(1);
  // The counter and the two arrows appear when more than one item is selected. The index counts
  // from 0, so index 1 of 3 reads "2 of 3 selected".
  if (params_.selectionCount > 1) {
    counter_ = new Za4TextView(za4CountLabel(params_.selectionIndex + 1) + QStringLiteral(" of ") +
                                   za4CountLabel(params_.selectionCount) + QStringLiteral(" selected"),
                               Za4Type::label, &Za4Colors::text2, column);
    heading->addWidget(counter_);
    previous_ = new Za4IconButton(kMwPreviousGlyph, QStringLiteral("Previous selected item"), Za4ControlSize::small, column);
    previous_->setObjectName(QStringLiteral("za4-media-details-previous"));
    // At the ends of the selection refreshDetails() leaves this callback or the next one empty,
    // and the button then has nothing to call.
    previous_->setOnTap(params_.onPrevious);
    next_ = new Za4IconButton(kMwNextGlyph, QStringLiteral("Next selected item"), Za4ControlSize::small, column);
    next_->setObjectName(QStringLiteral("za4-media-details-next"));
    next_->setOnTap(params_.onNext);
    heading->addWidget(previous_);
    heading->addWidget(next_);
  }
  delete_ = new Za4IconButton(kMwDeleteGlyph, QStringLiteral("Delete ") + item.displayName, Za4ControlSize::small, column);
  delete_->setObjectName(QStringLiteral("za4-media-details-delete"));
  // While busy the button stays in its place but gets no handler. The send button below follows
  // the same rule.
  if (!params_.busy) delete_->setOnTap(params_.onDelete);
  heading->addWidget(delete_);
  v->addLayout(heading);

  // An existing preview is handed the new item, so one that is playing is not restarted by being
  // built again. It was moved out of the old content at the top of this method and now enters the
  // new column; show() is needed because reparenting hides it.
  if (!preview_) preview_ = new Za4MediaPreview(item, players_, column);
  else preview_->setItem(item);
  preview_->setParent(column);
  v->addWidget(preview_);
  preview_->show();

  auto* name = new Za4TextView(item.displayName, Za4Type::bodyStrong, &Za4Colors::text, column);
  name->setWrap(true);
  v->addWidget(name);
  QString kind = za4MediaKind(item);
  if (params_.isLive) kind += QStringLiteral(" · live on the Media layer");
  kind_ = new Za4TextView(kind, Za4Type::callout, params_.isLive ? &Za4Colors::live : &Za4Colors::text2, column);
  v->addWidget(kind_);

  auto* table = new QGridLayout;
  table->setHorizontalSpacing(8);
  table->setVerticalSpacing(4);
  table->setColumnMinimumWidth(0, 96);
  table->setColumnStretch(1, 1);
  shownProperties_ = za4MediaProperties(item);
  int row = 0;
  for (const Za4MediaProperty& property : shownProperties_) {
    auto* label = new Za4TextView(property.label, Za4Type::callout, &Za4Colors::text3, column);
    label->setFixedWidth(96);
    auto* value = new Za4TextView(property.value, property.monospace ? Za4Type::mono : Za4Type::callout, &Za4Colors::text,
                                  column);
    // The ignored width keeps a long value, such as a path, from setting the least width of the
    // panel.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    table->addWidget(label, row, 0);
    table->addWidget(value, row, 1);
    ++row;
  }
  v->addLayout(table);

  // The line names the slide that a background would go to, or tells the operator how to get one.
  // It rests on the same optional name that enables the background entry of the send menu.
  target_ = params_.backgroundTargetName
                ? new Za4TextView(QStringLiteral("Background target: ") + *params_.backgroundTargetName, Za4Type::callout,
                                  &Za4Colors::text2, column)
                : new Za4TextView(QStringLiteral("Select a slide in Show to use media as its background."), Za4Type::callout,
                                  &Za4Colors::text3, column);
  target_->setWrap(true);
  v->addWidget(target_);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  send_ = new Za4Button(QStringLiteral("Send to layer"), Za4ButtonKind::prominent, Za4ControlSize::medium, column);
  send_->setIcon(kMwSendGlyph);
  send_->setObjectName(QStringLiteral("za4-media-details-send"));
  if (!params_.busy) {
    send_->setOnTap([this] {
      if (!params_.item || !send_) return;
      // The menu stays open across the event loop, and the panel may be destroyed meanwhile. The
      // guarded pointer turns null in that case.
      QPointer<Za4MediaDetails> self(this);
      // The lambda captures nothing and receives everything as parameters. Parameters are copied
      // into the coroutine, whereas captures would die with the temporary lambda at the end of
      // this statement, while the menu is still open.
      [](QPointer<Za4MediaDetails> details, QPoint at, std::optional<QString> target, bool isImage) -> QCoro::Task<> {
        QCoro::Task<std::optional<Za4MediaSend>> opening = showZa4MediaSendMenu(details, target, isImage, at);
        const std::optional<Za4MediaSend> chosen = co_await std::move(opening);
        // All three are checked after the wait: the menu may have been dismissed, the panel may
        // have gone, and its parameters may no longer carry a callback.
        if (!chosen || !details || !details->params_.onSend) co_return;
        details->params_.onSend(*chosen);
      }(self, globalPointOf(send_, true), params_.backgroundTargetName, params_.item->type == MediaItemType::image);
    });
  }
  actions->addWidget(send_);
  if (params_.isLive) {
    offAir_ = new Za4Button(QStringLiteral("Take off air"), Za4ButtonKind::destructiveQuiet, Za4ControlSize::medium, column);
    offAir_->setIcon(kMwClearGlyph);
    offAir_->setObjectName(QStringLiteral("za4-media-details-off-air"));
    // This handler is set even while busy, so live media can be taken off the air during other
    // work.
    offAir_->setOnTap(params_.onTakeOffAir);
    actions->addWidget(offAir_);
  }
  actions->addStretch(1);
  v->addLayout(actions);
  v->addWidget(new Za4TextView(QStringLiteral("Goes straight to the audience."), Za4Type::label, &Za4Colors::text3, column));
  v->addStretch(1);

  scroll->setWidget(column);
  za4StyleScrollArea(scroll, themeForLayout());
  content_ = scroll;
  layout_->addWidget(content_);
}

// Workspace

struct Za4MediaWorkspace::Derived {
  // The list holds the loaded items and is empty before loading. The selection keeps the order of
  // that list, not the order of clicking, and the primary index counts within the selection, with
  // -1 for no primary item.
  QList<MediaItemRecord> list;
  QList<MediaItemRecord> selected;
  std::optional<MediaItemRecord> primary;
  int primaryIndex = -1;
};

// Keys that are selected but not in the list drop out, for instance when a filter hides them, and
// a primary key counts only if it is also selected. With A, B, C, D listed, B and D selected and D
// primary, the selection is B, D and the primary index is 1.
Za4MediaWorkspace::Derived Za4MediaWorkspace::derive() const {
  Derived d;
  if (const QList<MediaItemRecord>* value = params_.items.value()) d.list = *value;
  for (const MediaItemRecord& item : d.list) {
    if (!params_.selectedKeys.contains(item.mediaKey)) continue;
    if (params_.primaryKey == item.mediaKey) {
      d.primary = item;
      // The index is the size before the item is appended, which is the place it is about to take.
      d.primaryIndex = static_cast<int>(d.selected.size());
    }
    d.selected << item;
  }
  return d;
}

// The widgets that last are made once here. Handlers set here read params_ when they fire, so
// later parameters reach them without wiring them again; what depends on the parameters at wiring
// time is left to the refresh methods.
Za4MediaWorkspace::Za4MediaWorkspace(Za4MediaWorkspaceParts parts, QWidget* parent)
    : Za4Widget(parent), parts_(std::move(parts)) {
  setObjectName(QStringLiteral("za4-media-workspace"));
  // A plain box layout is used because arrange() changes its direction, and the filter bar's
  // layout is made the same way for the same reason.
  split_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  split_->setContentsMargins(0, 0, 0, 0);
  split_->setSpacing(0);

  column_ = new QWidget(this);
  auto* column = new QVBoxLayout(column_);
  column->setContentsMargins(20, 16, 20, 12);
  column->setSpacing(10);

  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(new Za4TextView(QStringLiteral("Media"), Za4Type::title, &Za4Colors::text, column_));
  subtitle_ = new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text2, column_);
  subtitle_->setObjectName(QStringLiteral("za4-media-subtitle"));
  // With its width ignored, a long subtitle cannot force the column to be wider than the window
  // allows.
  subtitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  titles->addWidget(subtitle_);
  header->addLayout(titles, 1);
  import_ = makeMediaImportButton(QStringLiteral("Import…"), Za4ButtonKind::gray, column_);
  import_->setObjectName(QStringLiteral("za4-media-import"));
  header->addWidget(import_, 0, Qt::AlignTop);
  column->addLayout(header);
  cannotChange_ = new Za4ErrorLine({}, 14, column_);
  cannotChange_->setObjectName(QStringLiteral("za4-media-cannot-change"));
  cannotChange_->hide();
  column->addWidget(cannotChange_);

  filterBar_ = new QWidget(column_);
  filterBar_->setObjectName(QStringLiteral("za4-media-filter-bar"));
  filterLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, filterBar_);
  filterLayout_->setContentsMargins(0, 0, 0, 0);
  filterLayout_->setSpacing(8);
  chipScroll_ = new QScrollArea(filterBar_);
  chipScroll_->setFrameShape(QFrame::NoFrame);
  // Both scroll bars are off, so the strip stays one row high and chips that do not fit are
  // scrolled out of view instead of widening the column.
  chipScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll_->setWidgetResizable(true);
  auto* chipRow = new QWidget(chipScroll_);
  chipRow->setAutoFillBackground(false);
  auto* chips = new QHBoxLayout(chipRow);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(4);
  for (MediaActivitySection section : kMwSections) {
    auto* chip = new MediaSectionChip(section, chipRow);
    chips->addWidget(chip);
    chips_[section] = chip;
  }
  chips->addStretch(1);
  chipScroll_->setWidget(chipRow);
  chipScroll_->viewport()->setAutoFillBackground(false);
  chipScroll_->setFixedHeight(28);
  search_ = new Za4SearchField(QStringLiteral("Search media"), QString(), filterBar_);
  search_->setObjectName(QStringLiteral("za4-media-search"));
  search_->setFixedWidth(200);
  search_->setOnChanged([this](const QString& text) {
    if (params_.onSearchChanged) params_.onSearchChanged(text);
  });
  filterLayout_->addWidget(chipScroll_, 1);
  filterLayout_->addWidget(search_, 0);
  column->addWidget(filterBar_);

  // The builder is optional and may also return null; in both cases the column has no import
  // status row.
  if (parts_.importStatusBuilder) {
    if (QWidget* status = parts_.importStatusBuilder(column_)) column->addWidget(status);
  }
  // The grid stands beside the switcher rather than in it: a scroll view under the switcher's
  // fading effect does not paint its page.
  auto* bodyBox = new QWidget(column_);
  bodyBox->setObjectName(QStringLiteral("za4-media-body"));
  // One page is the switcher for the empty and loading states, and refreshBody() adds the grid as
  // a second page when there is something to list.
  bodyStack_ = new QStackedLayout(bodyBox);
  switcher_ = new Za4Switcher(bodyBox);
  bodyStack_->addWidget(switcher_);
  column->addWidget(bodyBox, 1);

  bar_ = new Za4Widget(column_);
  bar_->setObjectName(QStringLiteral("za4-media-selection-bar"));
  auto* barRow = new QHBoxLayout(bar_);
  barRow->setContentsMargins(0, 6, 0, 0);
  barRow->setSpacing(8);
  auto* clear = new Za4IconButton(kMwClearGlyph, QStringLiteral("Clear selection"), Za4ControlSize::small, bar_);
  clear->setObjectName(QStringLiteral("za4-media-bar-clear"));
  clear->setOnTap([this] {
    if (params_.onClearSelection) params_.onClearSelection();
  });
  barRow->addWidget(clear);
  barCount_ = new Za4TextView(QString(), Za4Type::bodyStrong, &Za4Colors::text, bar_);
  barRow->addWidget(barCount_);
  barSend_ = new Za4Button(QStringLiteral("Send to layer"), Za4ButtonKind::gray, Za4ControlSize::small, bar_);
  barSend_->setIcon(kMwSendGlyph);
  // Send and delete each exist twice, with text and as an icon. arrange() shows one of each pair
  // by width, and both share an object name, so a search by name has to take visibility into
  // account.
  barSendIcon_ = new Za4IconButton(kMwSendGlyph, QStringLiteral("Send to layer"), Za4ControlSize::small, bar_);
  for (QWidget* send : {static_cast<QWidget*>(barSend_), static_cast<QWidget*>(barSendIcon_)}) {
    send->setObjectName(QStringLiteral("za4-media-bar-send"));
    barRow->addWidget(send);
  }
  barNames_ = new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text2, bar_);
  barNames_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  barRow->addWidget(barNames_, 1);
  barDelete_ = new Za4Button(QStringLiteral("Delete"), Za4ButtonKind::destructive, Za4ControlSize::small, bar_);
  barDelete_->setIcon(kMwDeleteGlyph);
  barDeleteIcon_ = new Za4IconButton(kMwDeleteGlyph, QStringLiteral("Delete"), Za4ControlSize::small, bar_);
  for (QWidget* remove : {static_cast<QWidget*>(barDelete_), static_cast<QWidget*>(barDeleteIcon_)}) {
    remove->setObjectName(QStringLiteral("za4-media-bar-delete"));
    barRow->addWidget(remove);
  }
  // The bar sits in a wrapper that refreshBar() opens when something is selected and closes when
  // nothing is.
  barReveal_ = new Za4Expand(bar_, false, true, column_);
  column->addWidget(barReveal_);

  divider_ = new MediaWorkspaceDivider(this);
  details_ = new Za4MediaDetails(parts_.previewPlayers, this);
  split_->addWidget(column_, 1);
  split_->addWidget(divider_);
  split_->addWidget(details_);
  // Both calls touch nearly every widget made above, so they come last. The empty parameters put
  // the screen into its loading or empty state until real ones arrive.
  arrange();
  setParams({});
}

Za4MediaWorkspace::~Za4MediaWorkspace() = default;

void Za4MediaWorkspace::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), theme().color(&Za4Colors::canvas));
}

void Za4MediaWorkspace::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  arrange();
}

// Runs on each resize and at the end of construction. Each branch sets both the least and the
// greatest sizes, because it has to undo what the other branch left behind.
void Za4MediaWorkspace::arrange() {
  // The chip strip is as tall as its chips at the zoom in force, which grow with it.
  if (QWidget* row = chipScroll_->widget()) chipScroll_->setFixedHeight(std::max(28, row->sizeHint().height()));
  const int w = width();
  detailsBeside_ = w >= kSideDetailsWidth;
  split_->setDirection(detailsBeside_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  if (detailsBeside_) {
    details_->setMinimumSize(360, 0);
    details_->setMaximumSize(360, QWIDGETSIZE_MAX);
    // A fixed size also sets the minimum, which would make the divider demand an enormous height.
    // The next line takes that part back, so just the width stays fixed.
    divider_->setFixedSize(1, QWIDGETSIZE_MAX);
    divider_->setMinimumHeight(0);
  } else {
    // Below the grid the panel has a fixed height of 260 and takes the full width.
    details_->setMinimumSize(0, 260);
    details_->setMaximumSize(QWIDGETSIZE_MAX, 260);
    divider_->setMinimumSize(0, 1);
    divider_->setMaximumSize(QWIDGETSIZE_MAX, 1);
  }
  // The grid column's own width, less its margins, decides the filter bar and the selection bar.
  const int columnWidth = (detailsBeside_ ? w - 361 : w) - 40;
  // The 361 is the panel plus its divider, and the 40 is the column's left and right margins. A
  // window of 1200 with the panel beside the grid leaves 799; with the panel below it leaves 1160.
  filtersInOneRow_ = columnWidth >= kFilterRowWidth;
  filterLayout_->setDirection(filtersInOneRow_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  // In one row the field needs no alignment. Stacked, its fixed width of 200 is less than the
  // row's, so it is held at the left edge under the chips.
  filterLayout_->setAlignment(search_, filtersInOneRow_ ? Qt::Alignment() : Qt::AlignLeft);
  const bool wideBar = columnWidth >= kWideSelectionBarWidth;
  barSend_->setVisible(wideBar);
  barDelete_->setVisible(wideBar);
  barSendIcon_->setVisible(!wideBar);
  barDeleteIcon_->setVisible(!wideBar);
}

// The parameters are stored before anything else, since derive(), the refresh methods and the
// handlers all read params_. The derived selection is passed along, so the grid, the bar and the
// details agree on it.
void Za4MediaWorkspace::setParams(Za4MediaWorkspaceParams params) {
  params_ = std::move(params);
  const Derived d = derive();
  refreshHeader();
  refreshChips();
  refreshBody(d);
  refreshBar(d);
  refreshDetails(d);
}

QString Za4MediaWorkspace::subtitle() const { return subtitle_->text(); }

void Za4MediaWorkspace::refreshHeader() {
  // There is no list before loading has finished, and then the subtitle is given no count rather
  // than a count of zero.
  const QList<MediaItemRecord>* list = params_.items.value();
  subtitle_->setText(za4MediaSubtitle(list ? std::optional<qint64>(list->size()) : std::nullopt, params_.searchQuery,
                                      params_.section));
  import_->setLabel(params_.importing ? QStringLiteral("Importing…") : QStringLiteral("Import…"));
  import_->setOnTap(params_.onImport);
  cannotChange_->setMessage(params_.cannotChange);
  cannotChange_->setVisible(!params_.cannotChange.isEmpty());
  // The operator's typing goes out through the search callback and comes back in the parameters.
  // Writing equal text again is skipped, so it cannot disturb the field during typing.
  if (search_->text() != params_.searchQuery) search_->setText(params_.searchQuery);
}

void Za4MediaWorkspace::refreshChips() {
  for (MediaActivitySection section : kMwSections) {
    auto* chip = static_cast<MediaSectionChip*>(chips_[section]);
    std::optional<int> count;
    // Without counts a chip shows its label alone instead of a misleading zero.
    if (params_.counts) count = sectionCount(*params_.counts, section);
    chip->set(section == params_.section, count, [this, section] {
      if (params_.onSectionChanged) params_.onSectionChanged(section);
    });
  }
}

QWidget* Za4MediaWorkspace::chip(MediaActivitySection section) const {
  const auto it = chips_.find(section);
  return it == chips_.end() ? nullptr : it->second;
}

// For callers that need the page on screen: the grid in the data state, otherwise whatever the
// switcher holds.
QWidget* Za4MediaWorkspace::body() const {
  return bodyState_ == QLatin1String("data") ? static_cast<QWidget*>(gridView_.data()) : switcher_->current();
}

// The returned widget has no parent yet; refreshBody() passes it to the switcher. A state not
// matched by name falls through to the last one, an empty library.
QWidget* Za4MediaWorkspace::makeEmptyState(const QString& state) {
  const QString trimmed = params_.searchQuery.trimmed();
  if (state == QLatin1String("error")) {
    auto* empty = new Za4EmptyState(Za4EmptyState::Variant::hero, kMwErrorGlyph, QStringLiteral("Media could not be loaded"),
                                    QStringLiteral("Try again, or check the media folder in Setup."));
    auto* retry = new Za4Button(QStringLiteral("Try again"), Za4ButtonKind::gray, Za4ControlSize::medium, empty);
    retry->setIcon(kMwRetryGlyph);
    retry->setObjectName(QStringLiteral("za4-media-retry"));
    retry->setOnTap([this] {
      if (params_.onRetry) params_.onRetry();
    });
    empty->setActions(QList<QWidget*>{retry});
    return empty;
  }
  if (state == QLatin1String("loading")) {
    auto* text = new Za4TextView(QStringLiteral("Loading media…"), Za4Type::callout, &Za4Colors::text2);
    text->setAlignment(Qt::AlignCenter);
    return text;
  }
  if (state == QLatin1String("no-match")) {
    return new Za4EmptyState(Za4EmptyState::Variant::hero, kMwNoMatchGlyph,
                             QStringLiteral("No media matches “") + trimmed + QStringLiteral("”"),
                             QStringLiteral("Try another name, or clear the search."));
  }
  // The button takes the import callback as it is now, not through params_ at the tap. That is why
  // the page key in refreshBody() records whether import is offered.
  const auto importAction = [this](QWidget* parent, const QString& label, Za4ButtonKind kind) {
    auto* button = makeMediaImportButton(label, kind, parent);
    button->setObjectName(QStringLiteral("za4-media-empty-import"));
    button->setOnTap(params_.onImport);
    return button;
  };
  if (state == QLatin1String("empty-filter")) {
    auto* empty = new Za4EmptyState(Za4EmptyState::Variant::hero, mediaSectionIcon(params_.section),
                                    QStringLiteral("No ") + mediaSectionLabel(params_.section).toLower() +
                                        QStringLiteral(" yet"),
                                    QStringLiteral("Import some, or look through all your media."));
    auto* all = new Za4Button(QStringLiteral("Show all media"), Za4ButtonKind::gray, Za4ControlSize::medium, empty);
    all->setObjectName(QStringLiteral("za4-media-show-all"));
    all->setOnTap([this] {
      if (params_.onSectionChanged) params_.onSectionChanged(MediaActivitySection::all);
    });
    // The section has nothing but the library does, so the way back to all media comes before the
    // import.
    empty->setActions(QList<QWidget*>{all, importAction(empty, QStringLiteral("Import…"), Za4ButtonKind::gray)});
    empty->setAxis(Qt::Horizontal);
    return empty;
  }
  auto* empty = new Za4EmptyState(
      Za4EmptyState::Variant::hero, kMwImageGlyph, QStringLiteral("No media yet"),
      QStringLiteral("Import images and videos to use them as slide backgrounds or on the audience layers."));
  empty->setActions(QList<QWidget*>{importAction(empty, QStringLiteral("Import media…"), Za4ButtonKind::prominent)});
  return empty;
}

// The order of the tests decides. An error wins even when an older list is still there, and an
// empty list is put down to the search before it is put down to the section. Blanks alone do not
// count as a search: with an empty list and a total of 5, they lead to the empty filter page.
void Za4MediaWorkspace::refreshBody(const Derived& d) {
  const QString trimmed = params_.searchQuery.trimmed();
  QString state;
  if (params_.items.hasError()) state = QStringLiteral("error");
  else if (!params_.items.value()) state = QStringLiteral("loading");
  else if (d.list.isEmpty() && !trimmed.isEmpty()) state = QStringLiteral("no-match");
  else if (d.list.isEmpty() && params_.counts && params_.counts->total > 0) state = QStringLiteral("empty-filter");
  else if (!d.list.isEmpty()) state = QStringLiteral("data");
  else state = QStringLiteral("empty");
  // What an empty state shows depends on the words it quotes and whether import is offered.
  const QString key = state == QLatin1String("data")
                          ? state
                          : state + u'|' + trimmed + u'|' + mediaSectionName(params_.section) + u'|' +
                                (params_.onImport ? u'1' : u'0') + (params_.importing ? u'1' : u'0');
  const double minWidth = workspaceMinTileWidth(params_.thumbnailZoom);
  // The least tile width is given to the grid when it is made, so a new zoom that changes it needs
  // a new grid.
  const bool newGrid = state == QLatin1String("data") && (!gridView_ || minWidth != gridMinWidth_);
  // An equal key keeps the page, so an unrelated update does not rebuild it. A search for "sun"
  // among images, with import offered and not running, gives "no-match|sun|images|10". The data
  // key holds no details, so changes to the list go to the existing grid.
  if (key != bodyKey_ || newGrid) {
    bodyState_ = state;
    bodyKey_ = key;
    // The cards go with their grid; refreshCards() makes new ones for the next grid instead of
    // moving the old ones over.
    cards_.clear();
    grid_ = nullptr;
    if (gridView_) {
      bodyStack_->removeWidget(gridView_);
      // Deletion is put off because this can run inside the tap handler of a card in that grid.
      gridView_->deleteLater();
      gridView_ = nullptr;
    }
    if (state == QLatin1String("data")) {
      gridMinWidth_ = minWidth;
      grid_ = new Za4TileGrid(minWidth);
      gridView_ = new Za4ScrollIndicatorView(grid_, QMargins(0, 0, 0, 8));
      gridView_->setObjectName(QStringLiteral("za4-media-grid"));
      bodyStack_->addWidget(gridView_);
      bodyStack_->setCurrentWidget(gridView_);
    } else {
      switcher_->setChild(makeEmptyState(state));
      bodyStack_->setCurrentWidget(switcher_);
    }
  }
  // This runs even when the grid was kept, since titles, selection and the live mark may have
  // changed without a change of key.
  if (state == QLatin1String("data")) refreshCards(d);
}

// Works like a merge: it walks the new list, takes over a card where the key is known, makes one
// where it is not, and disposes of the rest at the end. The keys are expected to be unique within
// the list, as the map holds one card for each.
void Za4MediaWorkspace::refreshCards(const Derived& d) {
  // Cards are kept per media key, so their decoded thumbnails survive every refresh.
  std::map<QString, QPointer<Za4MediaCard>> kept;
  QList<QWidget*> tiles;
  for (const MediaItemRecord& item : d.list) {
    QPointer<Za4MediaCard> card;
    if (const auto it = cards_.find(item.mediaKey); it != cards_.end() && it->second) card = it->second;
    QWidget* thumbnail = nullptr;
    if (!card) {
      // Without a builder a blank widget stands in for the picture, so the card itself can still
      // be made.
      thumbnail = parts_.thumbnailBuilder ? parts_.thumbnailBuilder(item, nullptr) : new QWidget;
      card = new Za4MediaCard(thumbnail, item.displayName, za4MediaMeta(item), {});
      card->setObjectName(QStringLiteral("za4-media-card-") + item.mediaKey);
    } else {
      card->setTitle(item.displayName);
      card->setDetail(za4MediaMeta(item));
      // A kept card shows the item as it is now: a video's still arrives after its row.
      auto* picture = qobject_cast<Za4MediaThumbnail*>(card->picture());
      // The cast gives null for a picture of another kind, which is then left alone. Equal items
      // are skipped so that an unchanged thumbnail is not refreshed on every update.
      if (picture && picture->item() != item) picture->setItem(item);
    }
    const std::optional<QString> duration = formatMediaDuration(item.durationMs);
    const bool live = params_.liveMediaKey == item.mediaKey;
    card->setDuration(duration);
    // This is set in both cases, so the mark also leaves a kept card whose item is no longer live.
    card->setTally(live ? std::optional<Za4Tally>(Za4Tally::live) : std::nullopt);
    card->setSelected(params_.selectedKeys.contains(item.mediaKey));
    QStringList label{item.displayName, item.type == MediaItemType::video ? QStringLiteral("video") : QStringLiteral("image")};
    if (duration) label << *duration;
    if (live) label << QStringLiteral("live on the Media layer");
    card->setSemanticLabel(label.join(QStringLiteral(", ")));
    card->setTooltip(params_.onSetAsBackground ? item.displayName + QStringLiteral(" · double-click to use as the slide background")
                                               : item.displayName);
    // The handler holds a copy of the item and is replaced on each refresh, so a tap reports the
    // record as last listed.
    card->setOnTap([this, item] {
      // The tap callback carries no key state, so the modifiers are asked for at the moment of the
      // tap. Either Ctrl or Meta counts.
      const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
      if (params_.onSelect) params_.onSelect(item, held & (Qt::ControlModifier | Qt::MetaModifier));
    });
    if (params_.onSetAsBackground) {
      card->setOnDoubleTap([this, item] {
        if (params_.onSetAsBackground) params_.onSetAsBackground(item);
      });
    } else {
      // A kept card may still have the handler of an earlier refresh, so it has to be cleared
      // explicitly.
      card->setOnDoubleTap({});
    }
    kept[item.mediaKey] = card;
    tiles << card.data();
  }
  // This compares the old map with the new one, so it must come before the old one is replaced.
  // Cards are deleted later because a tap on one of them may have caused this refresh.
  for (auto& [key, card] : cards_) {
    if (card && !kept.contains(key)) card->deleteLater();
  }
  cards_ = std::move(kept);
  if (grid_) grid_->setTiles(tiles);
}

Za4MediaCard* Za4MediaWorkspace::card(const QString& mediaKey) const {
  const auto it = cards_.find(mediaKey);
  return it == cards_.end() ? nullptr : it->second.data();
}

QList<Za4MediaCard*> Za4MediaWorkspace::cards() const {
  QList<Za4MediaCard*> list;
  if (!grid_) return list;
  // The cast holds because refreshCards() puts nothing but media cards into the grid. The result
  // follows the order on screen, unlike the map, which is sorted by key.
  for (QWidget* tile : grid_->tiles()) list << static_cast<Za4MediaCard*>(tile);
  return list;
}

void Za4MediaWorkspace::refreshBar(const Derived& d) {
  barReveal_->setExpanded(!d.selected.isEmpty());
  barCount_->setText(za4CountLabel(d.selected.size()) + QStringLiteral(" selected"));
  barNames_->setText(za4SelectionNames(d.selected));
  // The bar sends one item at a time, so with two or more selected, or while busy, both send
  // buttons get an empty handler. Delete is held back by busy alone and works for any number.
  const bool canSend = !params_.busy && d.selected.size() == 1;
  const auto send = [this] { openBarSend(); };
  barSend_->setOnTap(canSend ? std::function<void()>(send) : std::function<void()>());
  barSendIcon_->setOnTap(canSend ? std::function<void()>(send) : std::function<void()>());
  const std::function<void()> remove = params_.busy ? std::function<void()>() : params_.onDelete;
  barDelete_->setOnTap(remove);
  barDeleteIcon_->setOnTap(remove);
}

QWidget* Za4MediaWorkspace::barSendControl() const {
  // Visibility is asked relative to the bar. A plain isVisible() would be false for both buttons
  // while the bar is folded away or the window is not shown.
  return barSend_->isVisibleTo(bar_) ? static_cast<QWidget*>(barSend_) : barSendIcon_;
}
QWidget* Za4MediaWorkspace::barDeleteControl() const {
  return barDelete_->isVisibleTo(bar_) ? static_cast<QWidget*>(barDelete_) : barDeleteIcon_;
}
QString Za4MediaWorkspace::barCountText() const { return barCount_->text(); }
QString Za4MediaWorkspace::barNamesText() const { return barNames_->text(); }

void Za4MediaWorkspace::openBarSend() {
  // The selection is worked out again at the tap, because it may differ from the one the bar was
  // last refreshed with.
  const Derived d = derive();
  if (d.selected.isEmpty()) return;
  // The primary item is preferred, and the first selected one stands in when no primary is set.
  const MediaItemRecord item = d.primary.value_or(d.selected.first());
  QPointer<Za4MediaWorkspace> self(this);
  // The item is copied into the coroutine, so the choice applies to the item the menu was opened
  // for even if the selection changes in the meantime. The workspace is held by a guarded pointer
  // and checked again after the wait.
  [](QPointer<Za4MediaWorkspace> workspace, MediaItemRecord target, QPoint at,
     std::optional<QString> targetName) -> QCoro::Task<> {
    QCoro::Task<std::optional<Za4MediaSend>> opening =
        showZa4MediaSendMenu(workspace, targetName, target.type == MediaItemType::image, at);
    const std::optional<Za4MediaSend> chosen = co_await std::move(opening);
    if (!chosen || !workspace || !workspace->params_.onSend) co_return;
    workspace->params_.onSend(target, *chosen);
  }(self, item, globalPointOf(barSendControl(), false), params_.backgroundTargetName);
}

// Turns the shared selection into the panel's parameters. With A, B, C selected and B primary, the
// panel gets index 1, previous leads to A and next to C; on A there is no previous, on C no next.
void Za4MediaWorkspace::refreshDetails(const Derived& d) {
  Za4MediaDetailsParams p;
  p.item = d.primary;
  p.selectionCount = static_cast<int>(d.selected.size());
  // Without a primary item the index is -1, which is raised to 0 so that the panel receives a
  // valid position.
  p.selectionIndex = d.primaryIndex < 0 ? 0 : d.primaryIndex;
  if (d.primaryIndex >= 1) {
    const QString key = d.selected[d.primaryIndex - 1].mediaKey;
    // The neighbour's key is fixed now, while the callback itself is looked up in params_ at the
    // tap. The captured pointer stays valid because the panel is a child of this workspace.
    p.onPrevious = [this, key] {
      if (params_.onFocusItem) params_.onFocusItem(key);
    };
  }
  if (d.primaryIndex >= 0 && d.primaryIndex < d.selected.size() - 1) {
    const QString key = d.selected[d.primaryIndex + 1].mediaKey;
    p.onNext = [this, key] {
      if (params_.onFocusItem) params_.onFocusItem(key);
    };
  }
  // The primary item is tested first, so the comparison cannot read an empty optional.
  p.isLive = d.primary && params_.liveMediaKey == d.primary->mediaKey;
  p.backgroundTargetName = params_.backgroundTargetName;
  p.busy = params_.busy;
  if (d.primary) {
    const MediaItemRecord item = *d.primary;
    // The panel reports just the kind of send; the item is added here from a copy, so the outer
    // callback receives both.
    p.onSend = [this, item](Za4MediaSend choice) {
      if (params_.onSend) params_.onSend(item, choice);
    };
  }
  p.onDelete = params_.onDelete;
  p.onTakeOffAir = params_.onTakeOffAir;
  // This hands the parameters over and makes the panel rebuild, so it comes after they are
  // complete.
  details_->setParams(std::move(p));
}

}  // namespace tivro

#include "moc_za4_media_workspace.cpp"
