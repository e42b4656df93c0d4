/*
 * Builds the left panel of the stage editor and the banner for text size problems, all drawn by
 * hand on Za4 widgets. Za4StageObjects::setInputs is the way in: it refreshes the layout list from
 * the provider, hands settings and selection to the library and object rows, adds or drops object
 * rows, and then places everything in one scrolled column. Rows keep no settings of their own
 * beyond what they were last given; a click goes out through callbacks to the settings controller
 * or to the shared StageSelect function. Controller calls that take time run as coroutines, and
 * those that touch the layout list again after waiting hold it by QPointer.
 */
#include "features/output_management/stage_editor/za4_stage_objects.h"

#include "features/output_management/stage_editor/stage_edit_canvas.h"
#include "features/output_management/stage_editor/stage_editor_window_screen.h"
#include "features/output_management/stage_editor/za4_stage_fields.h"
#include "features/output_management/state/stage_display_settings_controller.h"
#include "platform/async/deferred.h"
#include "platform/log/logged_task.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_theme.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tivro {
namespace {

constexpr double kRowHeight = 28;
constexpr double kObjectRowHeight = 32;

// For callers that cannot await, such as tap handlers. The task is moved in because it has a
// single owner, and everything started this way shares one log name.
void runDetached(QCoro::Task<> task) { runLogged(std::move(task), QStringLiteral("stage_editor_action")); }

// Selection wins over hover, so a selected row looks the same with the pointer on it. With
// neither, nothing is painted and the painter's state is left as it was.
void paintRowBackground(QPainter& p, const QRectF& r, const Za4Theme& t, bool selected, bool hovered, double radius) {
  if (!selected && !hovered) return;
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  p.fillPath(path, t.color(selected ? &Za4Colors::accentTint : &Za4Colors::s2));
}

Za4IconButton* makeAddButton(const QString& tooltip, const QString& key, QWidget* parent) {
  auto* b = new Za4IconButton(TivroIcons::plus, tooltip, Za4ControlSize::mini, parent);
  b->setObjectName(key);
  b->setFilled(true);
  return b;
}

QFont mediumFont(const Za4Theme& t) { return t.font(Za4Type::body, 13, 500); }

}  // namespace

// The assigned layout can be neither shown again nor deleted, so those two entries are disabled
// for it. The entries stay in the list either way, which keeps the menu the same height and order
// for every layout.
std::vector<StageLayoutMenuEntry> stageLayoutMenu(bool assigned) {
  return {{LayoutAction::show, QStringLiteral("Show on Stage 1"), !assigned},
          {LayoutAction::rename, QStringLiteral("Rename"), true},
          {LayoutAction::duplicate, QStringLiteral("Duplicate"), true},
          {LayoutAction::remove, QStringLiteral("Delete"), !assigned}};
}

// ---- layout rows

Za4StageLayoutRow::Za4StageLayoutRow(QWidget* parent) : Za4Widget(parent) {}

// The tooltip is worked out last because it depends on all three values: the selected font is
// heavier and so wider, and the assigned tag also needs room for an icon.
void Za4StageLayoutRow::setInputs(const StageDisplaySettings& layout, bool selected, bool assigned) {
  name_ = layout.displayName();
  selected_ = selected;
  assigned_ = assigned;
  setAccessibleName(name_);
  updateNameTip();
  update();
}

// Returns where the right-hand block begins, measured from the left. For a 220 px row at scale 1
// with a 42 px tag, an unassigned layout gives 220 - 8 - 42 = 170. An assigned one takes off 18
// more for a 14 px icon and its 4 px gap, giving 152, and paintEvent draws the icon exactly there.
double Za4StageLayoutRow::nameRight(const Za4Theme& t) const {
  const QFontMetricsF sm(t.font(Za4Type::label));
  const QString tag = assigned_ ? QStringLiteral("Stage 1") : QStringLiteral("Not assigned");
  double right = width() - t.px(8) - sm.horizontalAdvance(tag);
  if (assigned_) right -= t.px(4 + 14);
  return right;
}

QFont Za4StageLayoutRow::nameFont(const Za4Theme& t) const {
  return selected_ ? t.font(Za4Type::body, 13, 600) : mediumFont(t);
}

void Za4StageLayoutRow::updateNameTip() {
  // A name cut short is read in full from the tooltip.
  const Za4Theme t = themeForLayout();
  // Must stay the same sum as in paintEvent: 8 px free before the right-hand block, and 32 px at
  // the left for margin, icon and gap. If the two drift apart, the tooltip shows for names that
  // fit or is missing for names that are cut. The half pixel absorbs rounding in the text measure.
  const double w = std::max(0.0, nameRight(t) - t.px(8) - t.px(8 + 16 + 8));
  setToolTip(QFontMetricsF(nameFont(t)).horizontalAdvance(name_) > w + 0.5 ? name_ : QString());
}

void Za4StageLayoutRow::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  updateNameTip();
}

QSize Za4StageLayoutRow::sizeHint() const { return {200, qRound(themeForLayout().px(kRowHeight))}; }

void Za4StageLayoutRow::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void Za4StageLayoutRow::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

// Accepting the press makes this row the receiver of the matching release, where the click is
// acted on.
void Za4StageLayoutRow::mousePressEvent(QMouseEvent* e) { e->accept(); }

void Za4StageLayoutRow::mouseReleaseEvent(QMouseEvent* e) {
  // Letting go outside the row cancels the click, for the menu as well as for opening.
  if (!rect().contains(e->position().toPoint())) return;
  if (e->button() == Qt::RightButton) {
    if (onMenu) onMenu(e->globalPosition().toPoint());
  } else if (e->button() == Qt::LeftButton) {
    if (onOpen) onOpen();
  }
}

void Za4StageLayoutRow::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  paintRowBackground(p, QRectF(rect()), t, selected_, hovered_, t.px(8));
  const double h = height();
  const QColor accent = t.color(&Za4Colors::accentText);
  const QColor text2 = t.color(&Za4Colors::text2);
  double x = t.px(8);
  za4PaintGlyph(p, QRectF(x, (h - t.px(16)) / 2, t.px(16), t.px(16)), TivroIcons::layout, selected_ ? accent : text2);
  x += t.px(16 + 8);
  // The assignment at the right end.
  const QFont small = t.font(Za4Type::label);
  const QFontMetricsF sm(small);
  const QString tag = assigned_ ? QStringLiteral("Stage 1") : QStringLiteral("Not assigned");
  const double tagX = width() - t.px(8) - sm.horizontalAdvance(tag);
  p.setFont(small);
  p.setPen(assigned_ ? text2 : t.color(&Za4Colors::text3));
  p.drawText(QRectF(tagX, 0, width() - tagX, h), Qt::AlignVCenter | Qt::AlignLeft, tag);
  const double right = nameRight(t);
  if (assigned_) za4PaintGlyph(p, QRectF(right, (h - t.px(14)) / 2, t.px(14), t.px(14)), TivroIcons::stage, text2);
  const QFont f = nameFont(t);
  // Clamped at zero because a very narrow row would otherwise give a negative width to the elision
  // and the text rectangle.
  const double w = std::max(0.0, right - t.px(8) - x);
  p.setFont(f);
  p.setPen(selected_ ? accent : t.color(&Za4Colors::text));
  p.drawText(QRectF(x, 0, w, h), Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF(f).elidedText(name_, Qt::ElideRight, w));
}

// ---- layout list

Za4StageLayoutList::Za4StageLayoutList(ProviderContainer& container, StageSelect select, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      select_(std::move(select)),
      new_(new Za4IconButton(TivroIcons::plus, QStringLiteral("New stage layout"), Za4ControlSize::small, this)) {
  setObjectName(QStringLiteral("za4-stage-layout-list"));
  new_->setObjectName(QStringLiteral("za4-stage-layout-new"));
  QPointer<Za4StageLayoutList> self(this);
  // The handler may run a coroutine that outlasts this list, so it works through a QPointer and
  // not through this.
  new_->setOnTap([self] {
    if (!self) return;
    // The lambda captures nothing and takes the pointer as a parameter on purpose. Parameters are
    // copied into the coroutine's frame and survive the wait, while captures live in the lambda
    // object, which is gone as soon as this statement ends.
    [](QPointer<Za4StageLayoutList> self) -> QCoro::Task<> {
      co_await self->controller().addLayout();
      // The list can be destroyed while the layout is being added, so self is tested again after
      // the wait. The background is selected because an object selected before belonged to another
      // layout.
      if (self && self->select_) self->select_(StageEditorSelection::background());
    }(self);
  });
  refresh();
}

StageDisplaySettingsController& Za4StageLayoutList::controller() const {
  return container_.read(stageDisplaySettingsProvider.controller());
}

// Only records the wish; refresh() then swaps the row for the name field. An id that is not in the
// library shows no field.
void Za4StageLayoutList::startRename(const QString& layoutId) {
  renaming_ = layoutId;
  refresh();
}

// Null for an unknown layout and also for the one being renamed, whose row is dropped while the
// field takes its place. Callers have to test the result.
Za4StageLayoutRow* Za4StageLayoutList::row(const QString& layoutId) const {
  for (const auto& [id, r] : rows_) {
    if (id == layoutId) return r;
  }
  return nullptr;
}

// Brings the rows in line with the library: existing rows are reused by layout id, missing ones
// are made, and those left over are deleted. The new list follows the library's order. At most one
// entry is the rename field, which is kept out of rows_ and tracked through field_ and
// fieldLayoutId_.
void Za4StageLayoutList::refresh() {
  const StageDisplaySettingsState state = container_.read(stageDisplaySettingsProvider);
  const StageLayoutLibrary& library = state.layouts();
  const QString working = state.working().layoutId;
  std::vector<std::pair<QString, Za4StageLayoutRow*>> kept;
  QPointer<Za4StageLayoutList> self(this);
  bool renamingShown = false;
  for (const StageDisplaySettings& layout : library.layouts) {
    if (renaming_ && *renaming_ == layout.layoutId) {
      renamingShown = true;
      // The field is kept while the same layout is being renamed, so a refresh caused by some
      // other change does not throw away what is being typed. Starting a rename on a second layout
      // replaces the field, since its callbacks are bound to the first id.
      if (!field_ || fieldLayoutId_ != layout.layoutId) {
        delete field_;
        const QString id = layout.layoutId;
        field_ = new Za4StageNameField(
            layout.displayName(),
            [self, id](const QString& name) {
              if (self) runDetached(self->controller().renameLayout(id, name));
            },
            [self] {
              if (!self) return;
              // The field goes after its own event; the list is rebuilt on the next turn.
              self->renaming_.reset();
              deferCall(self, [self] { if (self) self->refresh(); });
            },
            this);
        field_->setObjectName(QStringLiteral("za4-stage-layout-rename"));
        fieldLayoutId_ = id;
        field_->show();
      } else {
        field_->setName(layout.displayName());
      }
      // Skipping the rest leaves this layout out of kept, so its old row is removed below. Once
      // the rename is over, the next refresh builds a fresh row.
      continue;
    }
    Za4StageLayoutRow* r = row(layout.layoutId);
    if (!r) {
      r = new Za4StageLayoutRow(this);
      r->setObjectName(QStringLiteral("za4-stage-layout-row-") + layout.layoutId);
      // The id is copied into the callbacks because the layout reference points into a local state
      // that ends with this function.
      const QString id = layout.layoutId;
      r->onOpen = [self, id] {
        if (!self) return;
        // The layout becomes the working one before the selection is reported, so whoever handles
        // the selection already reads the new layout.
        self->controller().selectLayout(id);
        if (self->select_) self->select_(StageEditorSelection::background());
      };
      r->onMenu = [self, id](QPoint at) {
        if (self) self->openMenu(id, at);
      };
      // Qt leaves a child hidden when it is added to a parent that is already on screen, so it
      // needs an explicit show.
      r->show();
    }
    r->setInputs(layout, layout.layoutId == working, layout.layoutId == library.assignedId);
    kept.emplace_back(layout.layoutId, r);
  }
  // Has to run before rows_ is replaced, as it compares the old list with the new one. deleteLater
  // lets a row finish an event it may still be handling.
  for (const auto& [id, r] : rows_) {
    if (std::none_of(kept.begin(), kept.end(), [&](const auto& k) { return k.second == r; })) r->deleteLater();
  }
  rows_ = std::move(kept);
  // Reached when the rename has ended and also when the renamed layout has left the library. The
  // field is hidden at once because deleteLater takes effect only on a later turn of the event
  // loop.
  if (!renamingShown && field_) {
    field_->hide();
    field_->deleteLater();
    field_ = nullptr;
  }
  updateGeometry();
  relayout();
  update();
}

// The id is taken by value: it sits in the coroutine's frame and is still valid after the menu
// closes, when a caller's reference might not be.
QCoro::Task<> Za4StageLayoutList::openMenu(QString layoutId, QPoint at) {
  const bool assigned = container_.read(stageDisplaySettingsProvider).layouts().assignedId == layoutId;
  std::vector<TivroContextMenuEntry<int>> entries;
  for (const StageLayoutMenuEntry& e : stageLayoutMenu(assigned)) {
    if (e.action == LayoutAction::remove) entries.push_back(TivroContextMenuDivider{});
    // The action travels through the menu as an int and is cast back to LayoutAction after the
    // choice, so the menu code needs to know nothing about layouts.
    entries.push_back(TivroContextMenuAction<int>{
        .value = static_cast<int>(e.action), .label = e.label,
        .icon = e.action == LayoutAction::show ? std::optional<TivroGlyph>(TivroIcons::stage) : std::nullopt,
        .enabled = e.enabled,
        .tone = e.action == LayoutAction::remove ? TivroContextMenuActionTone::danger : TivroContextMenuActionTone::normal});
  }
  QPointer<Za4StageLayoutList> self(this);
  const std::optional<int> chosen = co_await showZa4Menu<int>(this, at, std::move(entries));
  // Closing the menu without a choice gives an empty result. The list may also have gone while the
  // menu was open, so both are tested before acting.
  if (!self || !chosen) co_return;
  self->act(layoutId, static_cast<LayoutAction>(*chosen));
}

// Showing, duplicating and deleting go to the controller and finish later, while renaming only
// changes this list. Duplicating has its own coroutine because the selection has to move after the
// copy exists; the id is passed by value for the same reason as in openMenu.
void Za4StageLayoutList::act(const QString& layoutId, LayoutAction action) {
  QPointer<Za4StageLayoutList> self(this);
  switch (action) {
    case LayoutAction::show: runDetached(controller().assignLayout(layoutId)); break;
    case LayoutAction::rename: startRename(layoutId); break;
    case LayoutAction::duplicate:
      [](QPointer<Za4StageLayoutList> self, QString id) -> QCoro::Task<> {
        co_await self->controller().duplicateLayout(id);
        if (self && self->select_) self->select_(StageEditorSelection::background());
      }(self, layoutId);
      break;
    case LayoutAction::remove: runDetached(controller().deleteLayout(layoutId)); break;
  }
}

// Heading of 24 px and a 4 px gap, then 28 px per entry with 2 px between them. Three entries at
// scale 1 give 28 + 84 + 4 = 116. The rename field counts as an entry because its layout has no
// row in rows_ at that time. The width does not matter, as names are elided and never wrapped.
int Za4StageLayoutList::heightForWidth(int) const {
  const Za4Theme t = themeForLayout();
  const int entries = static_cast<int>(rows_.size()) + (field_ ? 1 : 0);
  return qRound(t.px(24 + 4) + entries * t.px(kRowHeight) + std::max(0, entries - 1) * t.px(2));
}

QSize Za4StageLayoutList::sizeHint() const { return {220, heightForWidth(220)}; }

void Za4StageLayoutList::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  relayout();
}

// Walks the library and not rows_, so the rename field lands in the place of the row it stands
// for. The steps here must add up to heightForWidth, which the panel uses to reserve the space.
void Za4StageLayoutList::relayout() {
  const Za4Theme t = themeForLayout();
  const QSize n = new_->sizeHint();
  new_->setGeometry(width() - n.width(), (qRound(t.px(24)) - n.height()) / 2, n.width(), n.height());
  double y = t.px(24 + 4);
  const StageLayoutLibrary& library = container_.read(stageDisplaySettingsProvider).layouts();
  for (const StageDisplaySettings& layout : library.layouts) {
    QWidget* w = nullptr;
    if (field_ && fieldLayoutId_ == layout.layoutId) w = field_;
    else w = row(layout.layoutId);
    // A layout may have been added to the library before refresh() made a row for it; it takes no
    // space until then.
    if (!w) continue;
    w->setGeometry(0, qRound(y), width(), qRound(t.px(kRowHeight)));
    y += t.px(kRowHeight + 2);
  }
}

void Za4StageLayoutList::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setFont(t.font(Za4Type::labelStrong));
  p.setPen(t.color(&Za4Colors::text2));
  p.drawText(QRectF(t.px(8), 0, width() - t.px(40), t.px(24)), Qt::AlignVCenter | Qt::AlignLeft,
             QStringLiteral("Stage layouts"));
}

// ---- library rows

namespace {

// How a library row shares its text room between the name and the note: the note takes what the
// name does not need (a warning matters more than a long name), and at least 60 % of the room.
struct LibraryRowText {
  double nameW = 0;
  double noteW = 0;
  bool noteCut = false;
  bool nameCut = false;
};

// Example at scale 1 with room 200, a name needing 100 and a note 150 wide: the note may take
// max(120, 100) = 120 and is cut, and the name gets 200 - 120 - 6 = 74 and is cut too. A note of
// only 40 takes just 40 and leaves 154 for the name. Both the painting and the tooltip call this,
// so they agree on what is cut.
LibraryRowText libraryRowText(const Za4Theme& t, double room, const QString& name, const QString& note, bool warn) {
  LibraryRowText r;
  room = std::max(0.0, room);
  if (!note.isEmpty()) {
    // The 18 px are the warning icon of 14 and a gap of 4, the same step paintEvent makes before
    // it draws the note.
    const double full = QFontMetricsF(t.font(Za4Type::label)).horizontalAdvance(note) + (warn ? t.px(18) : 0);
    const double nameNeeds = std::ceil(QFontMetricsF(mediumFont(t)).horizontalAdvance(name)) + t.px(6);
    r.noteW = std::min(full, std::max(room * 0.6, room - nameNeeds));
    r.noteCut = r.noteW + 0.5 < full;
  }
  // The 6 px gap is charged only when there is a note, so a row without one gives its whole room
  // to the name.
  r.nameW = std::max(0.0, room - r.noteW - (r.noteW > 0 ? t.px(6) : 0));
  r.nameCut = QFontMetricsF(mediumFont(t)).horizontalAdvance(name) > r.nameW + 0.5;
  return r;
}

}  // namespace

Za4LibraryRow::Za4LibraryRow(StageCanvasRegion region, QWidget* parent)
    : Za4Widget(parent), region_(region), add_(makeAddButton(QString(), QStringLiteral("za4-stage-add-") + stageCanvasRegionName(region), this)) {
  // onAdd is looked up at the moment of the tap, so the owner can set it after construction.
  add_->setOnTap([this] { if (onAdd) onAdd(); });
}

void Za4LibraryRow::setInputs(const StageDisplaySettings& s, const StageEditorSelection& selection) {
  name_ = stageLibraryName(s, region_);
  onLayout_ = stageRegionShownInEditor(s, region_);
  addable_ = stageRegionAddable(s, region_);
  // The region is compared only when the selection is a region at all; for other kinds its region
  // value says nothing.
  selected_ = selection.kind == StageEditorSelectionKind::region && selection.region == region_;
  add_->setLabel(QStringLiteral("Add ") + name_ + QStringLiteral(" to stage"));
  // The handler is replaced only when the row changes between addable and not addable. An empty
  // function takes the tap away, and repeated updates with the same state leave the button alone.
  if (add_->hasOnTap() != addable_) add_->setOnTap(addable_ ? std::function<void()>([this] { if (onAdd) onAdd(); }) : std::function<void()>());
  setAccessibleName(name_);
  updateNoteTip();
  update();
}

// What the row says beside its name. Only the hidden message region gets a text while off the
// layout, so a note on a row that is not on the layout is by that fact a warning; painting and
// tooltip both rely on this.
QString Za4LibraryRow::note() const {
  if (onLayout_) return QStringLiteral("On layout");
  if (region_ == StageCanvasRegion::message) return QStringLiteral("Hidden \u00b7 messages won\u2019t show");
  return {};
}

QSize Za4LibraryRow::sizeHint() const { return {220, qRound(themeForLayout().px(kRowHeight))}; }

void Za4LibraryRow::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void Za4LibraryRow::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void Za4LibraryRow::mousePressEvent(QMouseEvent* e) {
  // A set pressAt_ means a left press that may still become a click or a drag. Other buttons never
  // set it, so they start neither.
  if (e->button() == Qt::LeftButton) pressAt_ = e->position().toPoint();
  e->accept();
}

// Turns a press into a drag once the pointer has gone far enough. With a drag distance of 10,
// moving from (20, 10) to (26, 15) adds up to 6 + 5 = 11 and starts it, while (24, 13) with 7 does
// not.
void Za4LibraryRow::mouseMoveEvent(QMouseEvent* e) {
  if (!pressAt_ || !addable_) return;
  if ((e->position().toPoint() - *pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
  // Cleared before the drag starts, because exec() runs its own event loop and a later release
  // must not count as a click.
  pressAt_.reset();
  startDrag();
}

void Za4LibraryRow::mouseReleaseEvent(QMouseEvent* e) {
  const bool tap = pressAt_.has_value() && rect().contains(e->position().toPoint());
  pressAt_.reset();
  // Only a region on the layout can be selected by clicking. Others are brought in through the add
  // button or by dragging, which is also why paintEvent shows hover only for rows on the layout.
  if (tap && onLayout_ && onSelect) onSelect();
}

// Draws the name as a small pill to carry under the pointer and starts a copy drag. The payload is
// the region's name as UTF-8 under the stage region type, so the side that takes the drop has to
// turn that name back into a region. The call returns when the drag is over.
void Za4LibraryRow::startDrag() {
  const Za4Theme t = theme();
  const QFont f = mediumFont(t);
  const QFontMetricsF fm(f);
  const QSize size(qCeil(fm.horizontalAdvance(name_) + t.px(24)), qRound(t.px(28)));
  const qreal dpr = devicePixelRatioF();
  // The pixmap is made in device pixels and then told its ratio, so drawing goes on in logical
  // units. At ratio 2 a pill of 100 x 28 gets 200 x 56 pixels and stays sharp.
  QPixmap pill(size * dpr);
  pill.setDevicePixelRatio(dpr);
  pill.fill(Qt::transparent);
  {
    // The painter lives in its own block so that it has finished with the pixmap before the drag
    // takes a copy.
    QPainter p(&pill);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(path, t.color(&Za4Colors::surface));
    p.setPen(t.color(&Za4Colors::sepS));
    p.drawPath(path);
    p.setFont(f);
    p.setPen(t.color(&Za4Colors::text));
    p.drawText(r, Qt::AlignCenter, name_);
  }
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kStageRegionMimeType), stageCanvasRegionName(region_).toUtf8());
  // Not deleted here: the drag takes over the mime data, and Qt disposes of the drag object itself
  // after exec().
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->setPixmap(pill);
  // The pointer holds the pill's middle, so the drop point is the pointer.
  drag->setHotSpot(QPoint(size.width() / 2, size.height() / 2));
  drag->exec(Qt::CopyAction);
}

void Za4LibraryRow::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  const QSize s = add_->sizeHint();
  add_->setGeometry(width() - qRound(themeForLayout().px(6)) - s.width(), (height() - s.height()) / 2, s.width(),
                    s.height());
  // After the button has been placed, since the room for the text is measured from the button's
  // left edge.
  updateNoteTip();
}

void Za4LibraryRow::updateNoteTip() {
  // A name or note cut short is read in full from the tooltip.
  const Za4Theme t = themeForLayout();
  const QString n = note();
  const double room = add_->x() - t.px(4) - t.px(8 + 16 + 8);
  const LibraryRowText text = libraryRowText(t, room, name_, n, !onLayout_ && !n.isEmpty());
  QString tip;
  // A cut name brings the note along, so the tooltip reads as the whole row. When only the note is
  // cut, the name is already readable and is left out.
  if (text.nameCut) tip = n.isEmpty() ? name_ : name_ + QStringLiteral(" · ") + n;
  else if (text.noteCut) tip = n;
  setToolTip(tip);
}

void Za4LibraryRow::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  paintRowBackground(p, QRectF(rect()), t, selected_, hovered_ && onLayout_, t.px(8));
  const double h = height();
  double x = t.px(8);
  za4PaintGlyph(p, QRectF(x, (h - t.px(16)) / 2, t.px(16), t.px(16)), stageLibraryIcon(region_),
                t.color(onLayout_ ? &Za4Colors::text2 : &Za4Colors::text3));
  x += t.px(16 + 8);
  const double right = add_->x() - t.px(4);
  const QString n = note();
  const bool warn = !onLayout_ && !n.isEmpty();
  const QFont noteFont = t.font(Za4Type::label);
  const LibraryRowText text = libraryRowText(t, right - x, name_, n, warn);
  const double noteW = text.noteW;
  const QFont f = mediumFont(t);
  const double nameW = text.nameW;
  p.setFont(f);
  p.setPen(t.color(onLayout_ ? &Za4Colors::text : &Za4Colors::text2));
  p.drawText(QRectF(x, 0, nameW, h), Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetricsF(f).elidedText(name_, Qt::ElideRight, nameW));
  if (noteW > 0) {
    double nx = right - noteW;
    const QColor color = warn ? t.color(&Za4Colors::danger) : t.color(&Za4Colors::text3);
    if (warn) {
      za4PaintGlyph(p, QRectF(nx, (h - t.px(14)) / 2, t.px(14), t.px(14)), TivroIcons::error, color);
      nx += t.px(18);
    }
    p.setFont(noteFont);
    p.setPen(color);
    p.drawText(QRectF(nx, 0, right - nx, h), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(noteFont).elidedText(n, Qt::ElideRight, right - nx));
  }
}

// ---- add row

Za4LibraryAddRow::Za4LibraryAddRow(TivroGlyph icon, QString label, const QString& key, std::function<void()> onAdd,
                                   QWidget* parent)
    : Za4Widget(parent),
      icon_(icon),
      label_(std::move(label)),
      onAdd_(std::move(onAdd)),
      add_(makeAddButton(QStringLiteral("Add ") + label_ + QStringLiteral(" to stage"), key, this)) {
  add_->setOnTap([this] { if (onAdd_) onAdd_(); });
}

QSize Za4LibraryAddRow::sizeHint() const { return {220, qRound(themeForLayout().px(kRowHeight))}; }

void Za4LibraryAddRow::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void Za4LibraryAddRow::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

// The whole row is a target, not just the button; both end in the same callback.
void Za4LibraryAddRow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onAdd_) onAdd_();
}

void Za4LibraryAddRow::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  const QSize s = add_->sizeHint();
  add_->setGeometry(width() - qRound(themeForLayout().px(6)) - s.width(), (height() - s.height()) / 2, s.width(),
                    s.height());
}

void Za4LibraryAddRow::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  paintRowBackground(p, QRectF(rect()), t, false, hovered_, t.px(8));
  const double h = height();
  za4PaintGlyph(p, QRectF(t.px(8), (h - t.px(16)) / 2, t.px(16), t.px(16)), icon_, t.color(&Za4Colors::text2));
  p.setFont(mediumFont(t));
  p.setPen(t.color(&Za4Colors::text));
  // The text starts at 32 px, after margin, icon and gap, and stops 4 px before the button. With
  // the button at 190 the width is 190 - 36 = 154, so it ends at 186.
  p.drawText(QRectF(t.px(32), 0, add_->x() - t.px(36), h), Qt::AlignVCenter | Qt::AlignLeft, label_);
}

// ---- object rows

Za4StageObjectRow::Za4StageObjectRow(QString objectId, QWidget* parent)
    : Za4Widget(parent),
      objectId_(std::move(objectId)),
      eye_(new Za4IconButton(TivroIcons::eye, QString(), Za4ControlSize::mini, this)) {
  setObjectName(QStringLiteral("za4-stage-object-") + objectId_);
  // The new visibility is worked out from box_ at the time of the tap, so it is the opposite of
  // what the row last showed. Nothing happens once the box has gone.
  eye_->setOnTap([this] {
    if (box_ && onVisible) onVisible(!box_->visible);
  });
}

void Za4StageObjectRow::setInputs(const StageDisplaySettings& s, const StageEditorSelection& selection) {
  // box_ is empty when the layout no longer has this box. The row then hides itself, asks for no
  // space, paints nothing and is skipped by the panel's relayout.
  box_ = s.overlayBoxById(stageBoxIdFromObjectId(objectId_).value_or(QString()));
  selected_ = box_ && selection.kind == StageEditorSelectionKind::box && selection.boxId == box_->id;
  setVisible(box_.has_value());
  if (box_) {
    eye_->setIcon(box_->visible ? TivroIcons::eye : TivroIcons::eyeOff);
    eye_->setLabel((box_->visible ? QStringLiteral("Hide ") : QStringLiteral("Show ")) + box_->name);
    setAccessibleName(box_->name);
  }
  update();
}

QSize Za4StageObjectRow::sizeHint() const {
  return box_ ? QSize(220, qRound(themeForLayout().px(kObjectRowHeight))) : QSize(0, 0);
}

void Za4StageObjectRow::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void Za4StageObjectRow::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void Za4StageObjectRow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onSelect) onSelect();
}

void Za4StageObjectRow::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  const QSize s = eye_->sizeHint();
  eye_->setGeometry(width() - qRound(themeForLayout().px(8)) - s.width(), (height() - s.height()) / 2, s.width(),
                    s.height());
}

void Za4StageObjectRow::paintEvent(QPaintEvent*) {
  if (!box_) return;
  const Za4Theme t = theme();
  QPainter p(this);
  paintRowBackground(p, QRectF(rect()), t, selected_, hovered_, t.px(8));
  const double h = height();
  const double d = t.px(10);
  const QRectF swatch(t.px(8), (h - d) / 2, d, d);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor::fromRgba(static_cast<QRgb>(box_->fillColorValue)));
  p.setPen(QPen(QColor::fromRgba(static_cast<QRgb>(box_->borderColorValue)), 1));
  // Drawn half a pixel inside, so the 1 px outline stays within the 10 px swatch and falls on
  // whole pixels.
  p.drawEllipse(swatch.adjusted(0.5, 0.5, -0.5, -0.5));
  const double x = swatch.right() + t.px(6);
  const double w = std::max(0.0, eye_->x() - t.px(4) - x);
  const QFont f = mediumFont(t);
  p.setFont(f);
  p.setPen(t.color(box_->visible ? &Za4Colors::text : &Za4Colors::text3));
  p.drawText(QRectF(x, 0, w, h), Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF(f).elidedText(box_->name, Qt::ElideRight, w));
}

// ---- objects panel

namespace {

// The backdrop of the scrolled column: separator, heading and the readability note are painted
// here, while the rows are child widgets on top. Za4StageObjects::relayout sets the positions and
// then asks for a repaint. A negative position or an empty rectangle means that part is not
// painted.
class StageObjectsColumn : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;
  double separatorY = -1;
  double headingY = -1;
  QRectF note;

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (separatorY >= 0) p.fillRect(QRectF(t.px(12), separatorY, width() - t.px(24), 1), t.color(&Za4Colors::sep));
    if (headingY >= 0) {
      const QRectF row(t.px(16), headingY, width() - t.px(32), t.px(24));
      const QFont strong = t.font(Za4Type::labelStrong);
      const double ow = QFontMetricsF(strong).horizontalAdvance(QStringLiteral("Objects"));
      p.setFont(strong);
      p.setPen(t.color(&Za4Colors::text2));
      p.drawText(row, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Objects"));
      const QFont small = t.font(Za4Type::label);
      // The hint gets what the heading leaves, less 8 px, and is cut with an ellipsis before it
      // could run into the heading.
      const double rest = std::max(0.0, row.width() - ow - t.px(8));
      p.setFont(small);
      p.setPen(t.color(&Za4Colors::text3));
      p.drawText(QRectF(row.right() - rest, row.top(), rest, row.height()), Qt::AlignVCenter | Qt::AlignRight,
                 QFontMetricsF(small).elidedText(QStringLiteral("Drag onto the stage"), Qt::ElideRight, rest));
    }
    if (!note.isEmpty()) {
      QPainterPath path;
      path.addRoundedRect(note, t.px(8), t.px(8));
      p.fillPath(path, t.color(&Za4Colors::fill));
      const QRectF inner = note.adjusted(t.px(10), t.px(10), -t.px(10), -t.px(10));
      const QFont strong = t.font(Za4Type::labelStrong);
      p.setFont(strong);
      p.setPen(t.color(&Za4Colors::text));
      p.drawText(QRectF(inner.left(), inner.top(), inner.width(), t.px(14)), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("Readable from the stage"));
      p.setFont(t.font(Za4Type::label));
      p.setPen(t.color(&Za4Colors::text2));
      p.drawText(QRectF(inner.left(), inner.top() + t.px(16), inner.width(), inner.height() - t.px(16)),
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, stageReadabilityNote());
    }
  }

 public:
  // One source for the text, because relayout measures it to size the box and paintEvent wraps it
  // inside that box.
  static QString stageReadabilityNote() {
    return QStringLiteral(
        "Every text object must be at least 28 px at 1080p. Smaller sizes are flagged before you can press Done.");
  }
};

}  // namespace

Za4StageObjects::Za4StageObjects(ProviderContainer& container, StageSelect select, std::function<void()> addBox,
                                 QWidget* parent)
    : QScrollArea(parent), container_(container), select_(std::move(select)) {
  setObjectName(QStringLiteral("za4-stage-objects"));
  // A click here gives the keyboard to the editor around it (its nudges, not the list's scrolling).
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The column is sized by relayout, which needs it taller than the viewport when the rows do not
  // fit; a resizable widget would be sized by the scroll area.
  setWidgetResizable(false);
  auto* column = new StageObjectsColumn;
  column_ = column;
  setWidget(column_);
  viewport()->setAutoFillBackground(false);
  layouts_ = new Za4StageLayoutList(container_, select_, column_);
  for (StageCanvasRegion region : kStageEditorRegions) {
    auto* row = new Za4LibraryRow(region, column_);
    row->setObjectName(QStringLiteral("za4-stage-library-") + stageCanvasRegionName(region));
    // The callbacks hold copies of the select function and a plain pointer to the container, not
    // the panel. The container therefore has to outlive the panel and any add still running.
    StageSelect sel = select_;
    row->onSelect = [sel, region] { if (sel) sel(StageEditorSelection::forRegion(region)); };
    ProviderContainer* c = &container_;
    row->onAdd = [c, sel, region] {
      auto& controller = c->read(stageDisplaySettingsProvider.controller());
      // The coroutine gets everything as parameters and touches no widget, so it can finish even
      // if the row is deleted meanwhile. A region already shown is only selected; otherwise the
      // selection waits until the region has been made visible.
      [](StageDisplaySettingsController* controller, ProviderContainer* c, StageSelect sel,
         StageCanvasRegion region) -> QCoro::Task<> {
        if (!stageRegionShownInEditor(c->read(stageDisplaySettingsProvider).working(), region)) {
          co_await toggleRegionVisibility(*controller, region, true);
        }
        if (sel) sel(StageEditorSelection::forRegion(region));
      }(&controller, c, sel, region);
    };
    library_.push_back(row);
  }
  addRow_ = new Za4LibraryAddRow(TivroIcons::textBox, QStringLiteral("Text box"), QStringLiteral("za4-stage-add-box"),
                                 std::move(addBox), column_);
  note_ = nullptr;
}

Za4LibraryRow* Za4StageObjects::libraryRow(StageCanvasRegion region) const {
  for (auto* r : library_) {
    if (r->region() == region) return r;
  }
  return nullptr;
}

std::vector<Za4StageObjectRow*> Za4StageObjects::objectRows() const { return objects_; }

// Call it after each change of settings or selection. The layout list is refreshed first because
// relayout at the end asks for its height, which depends on its current rows.
void Za4StageObjects::setInputs(const StageDisplaySettings& settings, const StageEditorSelection& selection) {
  layouts_->refresh();
  for (auto* r : library_) r->setInputs(settings, selection);
  std::vector<Za4StageObjectRow*> kept;
  ProviderContainer* c = &container_;
  for (const QString& id : za4ObjectOrder(settings)) {
    // The order also lists objects that are not boxes; regions have their library rows above, so
    // only the boxes get a row here.
    if (!id.startsWith(QStringLiteral("box:"))) continue;
    // Reusing the row for the same object id keeps its hover state and its callbacks, and means
    // that a row is not replaced while one of its own taps is being handled.
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto* r) { return r->objectId() == id; });
    Za4StageObjectRow* row = it == objects_.end() ? nullptr : *it;
    if (!row) {
      row = new Za4StageObjectRow(id, column_);
      const QString boxId = stageBoxIdFromObjectId(id).value_or(QString());
      StageSelect sel = select_;
      row->onSelect = [sel, boxId] { if (sel) sel(StageEditorSelection::forBox(boxId)); };
      row->onVisible = [c, boxId](bool visible) {
        runDetached(c->read(stageDisplaySettingsProvider.controller()).setOverlayBoxVisible(boxId, visible));
      };
    }
    row->setInputs(settings, selection);
    kept.push_back(row);
  }
  // Compared against the old list, so this has to come before objects_ takes over the new one.
  for (auto* r : objects_) {
    if (std::find(kept.begin(), kept.end(), r) == kept.end()) r->deleteLater();
  }
  objects_ = std::move(kept);
  relayout();
}

void Za4StageObjects::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  relayout();
}

// Stacks the column from top to bottom with a running y. The parts painted by the column get their
// positions from the same y as the child rows, so a change of spacing here moves both together.
void Za4StageObjects::relayout() {
  auto* column = static_cast<StageObjectsColumn*>(column_);
  const Za4Theme t = Za4Theme::of(this);
  const int w = viewport()->width();
  const int m = qRound(t.px(8));
  const int inner = std::max(0, w - 2 * m);
  double y = t.px(12);
  const int lh = layouts_->heightForWidth(inner);
  layouts_->setGeometry(m, qRound(y), inner, lh);
  y += lh + t.px(12);
  column->separatorY = y;
  y += 1 + t.px(12);
  column->headingY = y;
  y += t.px(24 + 4);
  for (auto* r : library_) {
    r->setGeometry(m, qRound(y), inner, qRound(t.px(kRowHeight)));
    y += t.px(kRowHeight);
  }
  y += t.px(2);
  addRow_->setGeometry(m, qRound(y), inner, qRound(t.px(kRowHeight)));
  y += t.px(kRowHeight);
  for (auto* r : objects_) {
    if (!r->box()) continue;
    r->setGeometry(m, qRound(y), inner, qRound(t.px(kObjectRowHeight)));
    r->show();
    y += t.px(kObjectRowHeight);
  }
  y += t.px(12);
  // The note stands at the foot of the remaining height.
  const QFontMetricsF fm(t.font(Za4Type::label));
  // The wrap width is the box less 10 px padding on each side, matching the inner rectangle in the
  // column's paintEvent. The 1000 is only a generous height to measure in.
  const double textH = fm.boundingRect(QRectF(0, 0, inner - t.px(20), 1000), Qt::TextWordWrap,
                                       StageObjectsColumn::stageReadabilityNote()).height();
  const double noteH = t.px(10 + 16 + 10) + textH;
  // Example at scale 1 with a viewport of 600 and a note of 78: if the rows end at 400, the note
  // stands at 600 - 8 - 78 = 514. If they end at 560, it follows them at 568, and the column grows
  // to 568 + 78 + 8 = 654 and scrolls.
  const double noteTop = std::max(y + t.px(8), viewport()->height() - t.px(8) - noteH);
  column->note = QRectF(m, noteTop, inner, noteH);
  column_->resize(w, qCeil(noteTop + noteH + t.px(8)));
  column_->update();
}

// ---- issue banner

Za4StageIssueBanner::Za4StageIssueBanner(ProviderContainer& container, StageSelect select, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      onSelect_(std::move(select)),
      select_(new Za4Button(QStringLiteral("Select text"), Za4ButtonKind::gray, Za4ControlSize::small, this)),
      fix_(new Za4Button(QStringLiteral("Set to 28 px"), Za4ButtonKind::prominent, Za4ControlSize::small, this)) {
  setObjectName(QStringLiteral("za4-stage-issue-banner"));
  select_->setOnTap([this] { selectIssue(); });
  fix_->setOnTap([this] { runDetached(fixIssue()); });
}

// Only the first issue drives the banner's buttons, so the order of the list decides what is fixed
// next. With no issues the text is cleared and nothing is laid out.
void Za4StageIssueBanner::setInputs(const std::vector<StageLayoutIssue>& issues, const StageDisplaySettings& settings) {
  issues_ = issues;
  settings_ = settings;
  if (issues_.empty()) {
    text_ = {};
    return;
  }
  const StageDisplaySettingsState state = container_.read(stageDisplaySettingsProvider);
  const StageDisplaySettings* layout = state.layouts().byId(issues_.front().layoutId);
  // An issue can belong to a layout other than the one being edited, so its own layout is looked
  // up. The edited settings stand in when the library does not know the id.
  text_ = stageIssueBannerText(issues_, layout ? *layout : settings_, settings_.layoutId);
  select_->setLabel(text_.selectLabel);
  // The new label changes the button's size hint, so the buttons are placed again even though the
  // banner has kept its size. The null event tells resizeEvent to leave out the base class.
  resizeEvent(nullptr);
  update();
}

void Za4StageIssueBanner::selectIssue() {
  if (issues_.empty()) return;
  // A copy, because selecting another layout may lead back into setInputs, which replaces issues_.
  const StageLayoutIssue issue = issues_.front();
  auto& controller = container_.read(stageDisplaySettingsProvider.controller());
  if (issue.layoutId != settings_.layoutId) controller.selectLayout(issue.layoutId);
  if (onSelect_) onSelect_(StageEditorSelection::forRegion(issue.issue.region));
}

// Raises one size of the first issue to the stage minimum and leaves the rest of the region's text
// style as it was. An issue about the label changes labelSize only, any other changes size only.
QCoro::Task<> Za4StageIssueBanner::fixIssue() {
  if (issues_.empty()) co_return;
  const StageLayoutIssue issue = issues_.front();
  auto& controller = container_.read(stageDisplaySettingsProvider.controller());
  const StageDisplaySettingsState state = container_.read(stageDisplaySettingsProvider);
  const StageDisplaySettings* found = state.layouts().byId(issue.layoutId);
  // Copied before the selection changes, so the style comes from the layout the issue was found
  // in.
  const StageDisplaySettings layout = found ? *found : settings_;
  // setRegionText is given no layout id, so the layout with the issue has to be selected before
  // the write.
  if (issue.layoutId != settings_.layoutId) controller.selectLayout(issue.layoutId);
  StageTextStyle style = layout.textStyleFor(issue.issue.region);
  if (issue.issue.isLabel) style.labelSize = kStageTextMinimum;
  else style.size = kStageTextMinimum;
  co_await controller.setRegionText(issue.issue.region, style);
}

int Za4StageIssueBanner::heightForWidth(int) const { return qRound(themeForLayout().px(52)); }

QSize Za4StageIssueBanner::sizeHint() const { return {600, heightForWidth(600)}; }

// Places the buttons from the right edge inward. In a 600 px banner with a 100 px fix button and a
// 90 px select button, they start at 494 and 494 - 6 - 90 = 398. paintEvent takes the left edge of
// the select button as the limit for the text.
void Za4StageIssueBanner::resizeEvent(QResizeEvent* e) {
  if (e) Za4Widget::resizeEvent(e);
  const Za4Theme t = themeForLayout();
  const QSize f = fix_->sizeHint();
  const QSize s = select_->sizeHint();
  int x = width() - qRound(t.px(6)) - f.width();
  fix_->setGeometry(x, (height() - f.height()) / 2, f.width(), f.height());
  x -= qRound(t.px(6)) + s.width();
  select_->setGeometry(x, (height() - s.height()) / 2, s.width(), s.height());
}

void Za4StageIssueBanner::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  path.addRoundedRect(box, t.px(16), t.px(16));
  p.fillPath(path, t.color(&Za4Colors::surface));
  p.setPen(QPen(t.color(&Za4Colors::sep), 1));
  p.drawPath(path);
  const QColor warning = t.color(&Za4Colors::warning);
  const double icon = t.px(20);
  double x = t.px(12);
  za4PaintGlyph(p, QRectF(x, (height() - icon) / 2, icon, icon), TivroIcons::warning, warning);
  x += icon + t.px(10);
  const double w = std::max(0.0, select_->x() - t.px(10) - x);
  const QFont title = t.font(Za4Type::bodyStrong);
  const QFont detail = t.font(Za4Type::callout);
  const double th = QFontMetricsF(title).height();
  const double dh = QFontMetricsF(detail).lineSpacing();
  const QString detailText = text_.detail;
  // The detail gets a second line as soon as it is wider than the room, and the whole block is
  // centred again. With a 52 px banner, an 18 px title and 16 px lines, two lines start at (52 -
  // 18 - 32) / 2 = 1 and one line at 9. Two lines is the most that is reserved.
  const int lines = QFontMetricsF(detail).horizontalAdvance(detailText) > w ? 2 : 1;
  double y = (height() - th - dh * lines) / 2;
  p.setFont(title);
  p.setPen(warning);
  p.drawText(QRectF(x, y, w, th), Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(title).elidedText(text_.title, Qt::ElideRight, w));
  y += th;
  p.setFont(detail);
  p.setPen(t.color(&Za4Colors::text2));
  p.drawText(QRectF(x, y, w, dh * lines), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, detailText);
}

}  // namespace tivro

#include "moc_za4_stage_objects.cpp"
