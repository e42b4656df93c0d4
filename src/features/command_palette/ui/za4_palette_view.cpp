/*
 * Paints the palette sheet and handles its keys, pointer and screen reader rows; only the text
 * field is a visible child widget. Typed text goes into the layout state, whose listener calls
 * rebuild. That reads the query back, groups the results and fills rows_, what can be run, and
 * lines_, the headings and rows with their offsets. Painting, hit testing, scrolling and the
 * accessible widgets all place things from lines_ and scroll_, so a change to one must be matched
 * in the others. Commands with a live key rule take two activations: the first arms, the second
 * runs.
 */
#include "features/command_palette/ui/za4_palette_view.h"

#include "features/command_palette/model/palette_sources.h"
#include "features/commands/commands_providers.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "shared/services/focus/live_key_guard.h"
#include "shared/services/focus/modal_actions.h"
#include "state/app_layout/app_layout_controller.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_keycaps.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_shadow_painter.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <chrono>

namespace tivro {
namespace {

// Lengths before scaling. rebuild adds heading and row heights up as they are, and the theme's px
// converts the sums where pixels are needed.
constexpr double kSheetMaxWidth = 640;
constexpr double kSearchRowHeight = 48;
constexpr double kHeadingHeight = 28;
constexpr double kRowHeight = 36;
constexpr double kFooterHeight = 32;
constexpr double kMessageHeight = 44;
constexpr double kSheetRadius = 12;
constexpr std::chrono::milliseconds kArmTime{3000};
// One sheet serves both modes, so it answers under both modal ids.
const QString kPaletteModalIds[] = {QStringLiteral("modal.commandPalette"), QStringLiteral("modal.quickOpen")};

QString paletteGroupHeading(PaletteGroup group) {
  switch (group) {
    case PaletteGroup::actions: return QStringLiteral("Actions");
    case PaletteGroup::presentations: return QStringLiteral("Presentations");
    case PaletteGroup::scripture: return QStringLiteral("Scripture");
    case PaletteGroup::media: return QStringLiteral("Media");
    case PaletteGroup::setup: return QStringLiteral("Setup");
  }
  return {};
}

// A row as a screen reader sees it: a button named by the title that a press runs, selected
// while the arrows are on it. It paints nothing and lets the pointer through to the sheet.
class PaletteAccessibleRow final : public QWidget {
 public:
  PaletteAccessibleRow(Za4PaletteView* view) : QWidget(view), view_(view) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
  // Set by syncAccessibleLines; -1 until then.
  int index = -1;
  bool selected = false;
  // The range test matters for widgets left over from a longer list, which are hidden but keep
  // their old index: index 7 with 3 rows left does nothing.
  void press() {
    if (index >= 0 && index < view_->rowCount()) view_->activate(index);
  }

 private:
  Za4PaletteView* view_;
};

class PaletteAccessibleRowInterface final : public QAccessibleWidget {
 public:
  explicit PaletteAccessibleRowInterface(PaletteAccessibleRow* row) : QAccessibleWidget(row, QAccessible::Button) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.selectable = true;
    s.selected = row()->selected;
    return s;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  // Answers only the one action offered above; other names are ignored.
  void doAction(const QString& name) override {
    if (name == pressAction()) row()->press();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // The cast holds because paletteAccessibleFactory creates this interface for
  // PaletteAccessibleRow objects only.
  PaletteAccessibleRow* row() const { return static_cast<PaletteAccessibleRow*>(widget()); }
};

// Tests the object and not the class name, since the row class has no Q_OBJECT and so reports the
// name of its base. Returning null leaves other objects to Qt's other factories.
QAccessibleInterface* paletteAccessibleFactory(const QString&, QObject* object) {
  if (auto* row = dynamic_cast<PaletteAccessibleRow*>(object)) return new PaletteAccessibleRowInterface(row);
  return nullptr;
}

}  // namespace

Za4PaletteView::Za4PaletteView(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      modals_(container.read(modalActionControllerProvider.controller())),
      timers_(container.read(timerSourceProvider)),
      field_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("za4-palette"));
  setMouseTracking(true);
  za4SetAccessibleRole(this, QAccessible::Grouping);
  // A function-local static, so the factory is installed once per process however many views are
  // created.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(paletteAccessibleFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  field_->setObjectName(QStringLiteral("za4-palette-field"));
  field_->setFrame(false);
  field_->setAttribute(Qt::WA_MacShowFocusRect, false);
  // Lets onKey see arrows, Enter, Escape and Tab before the line edit does.
  field_->installEventFilter(this);
  // textEdited reports only edits by the user, so the setText call in rebuild does not come back
  // here.
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    auto& layout = container_.read(appLayoutProvider.controller());
    // Disarming and resetting come before the query is stored, because the layout listener
    // rebuilds from these values.
    disarm();
    selected_ = 0;
    scroll_ = 0;
    if (quickOpen_)
      layout.setQuickOpenQuery(text);
    else
      layout.setCommandQuery(text);
  });
  layoutWatch_ = container.listen(appLayoutProvider, [this](const AppLayoutState&) { rebuild(); });
  presentationsWatch_ =
      container.listen(palettePresentationsProvider, [this](const AsyncValue<QList<PalettePresentation>>&) {
        // Marks the standing rows as stale. A layout change alone keeps them, so typing does not
        // build every command and presentation row again.
        standingFor_.reset();
        rebuild();
      });
  rebuild();
  field_->setFocus(Qt::OtherFocusReason);

  // Enter and Escape as modal commands (from a macro or the remote) act on this sheet too.
  QTimer::singleShot(0, this, [this] {
    QPointer<Za4PaletteView> self = this;
    // Both callbacks return false when the view is gone or there was nothing to do, that is, no
    // row to run or no overlay to close.
    const ModalActionBinding binding{.confirm = [self] { return self && self->runSelected(); },
                                     .cancel = [self] { return self && self->close(); }};
    for (const QString& id : kPaletteModalIds) modalTokens_.push_back({id, modals_.registerCallback(id, binding)});
  });
}

// The modal controller and the timer source are not owned by the view, so what it registered with
// them has to be withdrawn here.
Za4PaletteView::~Za4PaletteView() {
  armTimer_.cancel();
  for (const auto& [id, token] : modalTokens_) modals_.unregisterCallback(id, token);
}

// Recomputes everything shown from the layout state: mode, query, rows, line offsets and geometry.
// It runs on each layout or presentation change and whenever the watched media search reports.
void Za4PaletteView::rebuild() {
  const AppLayoutState layout = container_.read(appLayoutProvider);
  if (layout.overlay == OverlayType::none) return;  // closing: the sheet goes away
  quickOpen_ = layout.overlay == OverlayType::quickOpen;
  query_ = quickOpen_ ? layout.quickOpenQuery : layout.commandQuery;
  setAccessibleName(quickOpen_ ? QStringLiteral("Quick search") : QStringLiteral("Command palette"));
  field_->setPlaceholderText(quickOpen_ ? QStringLiteral("Song, reference or media name")
                                        : QStringLiteral("Search commands, items, scripture and Setup"));
  // Written only when the text differs. Otherwise each keystroke would send the cursor to the end,
  // even while the user edits the middle of a word.
  if (field_->text() != query_) {
    field_->setText(query_);
    field_->setCursorPosition(int(query_.size()));
  }

  // Comes before the rows are built, so the search for this query already has a listener when
  // buildPaletteQueryRows reads it.
  watchMedia();
  rows_.clear();
  lines_.clear();
  // Quick open with a blank query lists nothing; bodyMessage shows a hint in place of rows.
  const bool prompt = quickOpen_ && query_.trimmed().isEmpty();
  if (!prompt) {
    // standingFor_ holds the mode the standing rows were built for, true for the command palette.
    // When empty it differs from both modes, so a reset always forces a new build.
    if (standingFor_ != !quickOpen_) {
      standing_ = buildPaletteStandingRows(container_, !quickOpen_);
      standingResults_.clear();
      standingResults_.reserve(standing_.size());
      for (const PaletteRunnableRow& row : standing_) standingResults_ << row.result;
      standingFor_ = !quickOpen_;
    }
    const QList<PaletteRunnableRow> queryRows = buildPaletteQueryRows(container_, !quickOpen_, query_);
    QList<PaletteResult> results = standingResults_;
    for (const PaletteRunnableRow& row : queryRows) results << row.result;
    QSet<PaletteGroup> expanded;
    // A blank command palette lists all actions, past their cap of 6. Presentations keep their cap
    // of 5.
    if (!quickOpen_ && query_.trimmed().isEmpty()) expanded.insert(PaletteGroup::actions);
    // Result ids are unique within one build; only the shown ones are looked up.
    const auto rowFor = [&](const PaletteResult& result) -> const PaletteRunnableRow& {
      for (const PaletteRunnableRow& row : queryRows)
        if (row.result.id == result.id) return row;
      for (const PaletteRunnableRow& row : standing_)
        if (row.result.id == result.id) return row;
      // Cannot be reached, because the grouped results are copies of entries from the two lists
      // searched above.
      Q_UNREACHABLE();
    };
    int top = 0;
    for (const auto& [group, groupResults] : groupPaletteResults(results, query_, expanded)) {
      // Row -1 marks a heading. With two actions followed by presentations, the tops are 0 for the
      // heading, 28 and 64 for the rows and 100 for the next heading.
      lines_ << Line{-1, paletteGroupHeading(group), top};
      top += int(kHeadingHeight);
      for (const PaletteResult& result : groupResults) {
        // The size before the append below is the index that the row is about to get.
        lines_ << Line{int(rows_.size()), {}, top};
        top += int(kRowHeight);
        rows_ << rowFor(result);
      }
    }
  }
  // The list may have become shorter than the selection; it then returns to the first row, which
  // is also the value used for an empty list.
  if (selected_ >= rows_.size()) selected_ = 0;
  layoutSheet();
  update();
}

// Keeps one listener on the media search of the current query, and none in the command palette or
// for a blank query.
void Za4PaletteView::watchMedia() {
  const std::optional<QString> wanted =
      quickOpen_ && !query_.trimmed().isEmpty() ? std::optional(query_.trimmed()) : std::nullopt;
  // The listener calls rebuild, which comes back here with the same query. Leaving early keeps it
  // from replacing its own subscription each time.
  if (wanted == mediaQuery_) return;
  // Stored before listening: if the listener were to run at once, the nested rebuild would find
  // the same query and stop at the test above.
  mediaQuery_ = wanted;
  mediaWatch_ = {};
  if (wanted)
    mediaWatch_ = container_.listen(paletteMediaResultsProvider(*wanted),
                                    [this](const AsyncValue<QList<MediaItemRecord>>&) { rebuild(); });
}

QString Za4PaletteView::rowDetail(int index) const {
  const PaletteRunnableRow& row = rows_[index];
  // The first test is needed because two empty optionals compare equal. Without it, a presentation
  // row would count as armed whenever nothing is armed.
  if (row.commandId && row.commandId == armed_) {
    // Read at the time of use, because the action's name depends on whether the selected output is
    // black now.
    const PresentationRuntimeState runtime = container_.read(presentationRuntimeProvider);
    return QStringLiteral("Press ↩ again to ") +
           liveActionName(*row.commandId, row.result.title, isBlackOn(runtime, runtime.selectedOutputChannel));
  }
  return row.result.subtitle.value_or(QString());
}

// Counts the rows shown after the caps, not all matches: 9 matching actions and nothing else give
// "6 results".
QString Za4PaletteView::countText() const {
  if (quickOpen_ && query_.trimmed().isEmpty()) return {};
  return rows_.size() == 1 ? QStringLiteral("1 result") : QString::number(rows_.size()) + QStringLiteral(" results");
}

QString Za4PaletteView::bodyMessage() const {
  // Tested first, since rows_ is empty in this case too and would otherwise give the "No matches"
  // text.
  if (quickOpen_ && query_.trimmed().isEmpty()) return QStringLiteral("Search songs, scripture references and media");
  if (rows_.isEmpty()) return QStringLiteral("No matches for “") + query_.trimmed() + QStringLiteral("”");
  return {};
}

QStringList Za4PaletteView::headings() const {
  QStringList out;
  for (const Line& line : lines_)
    if (line.row < 0) out << line.heading;
  return out;
}

// The bottom of the last line plus a margin of 8. A heading with two rows ends at 64 + 36, which
// makes 108 at a scale of 1.
int Za4PaletteView::contentHeight() const {
  const Za4Theme t = themeForLayout();
  if (lines_.isEmpty()) return qRound(t.px(kMessageHeight));
  return qRound(t.px(lines_.back().top + (lines_.back().row < 0 ? kHeadingHeight : kRowHeight)) + t.px(8));
}

QRect Za4PaletteView::sheetRect() const {
  const Za4Theme t = themeForLayout();
  // A tenth of the height, held between 24 and 108: at a scale of 1, a height of 900 gives 90,
  // 2000 gives 108 and 200 gives 24.
  const int top = std::clamp(qRound(height() * 0.1), qRound(t.px(24)), qRound(t.px(108)));
  const int w = std::min(width() - qRound(t.px(32)), qRound(t.px(kSheetMaxWidth)));
  // The extra 2 are the one-pixel separators under the search row and above the footer; bodyRect
  // takes off the same two.
  const int chrome = qRound(t.px(kSearchRowHeight) + t.px(kFooterHeight)) + 2;
  const int h = std::min(chrome + contentHeight(), height() - top - qRound(t.px(24)));
  // In a very small window the width stops at 0 and the height at the search row plus footer, so
  // neither turns negative.
  return {(width() - w) / 2, top, std::max(w, 0), std::max(h, chrome)};
}

QRect Za4PaletteView::bodyRect() const {
  const Za4Theme t = themeForLayout();
  const QRect sheet = sheetRect();
  return sheet.adjusted(0, qRound(t.px(kSearchRowHeight)) + 1, 0, -qRound(t.px(kFooterHeight)) - 1);
}

// Clipped to the body, so a row scrolled out of view gives an empty rectangle and cannot be hit
// under the search row or footer. An unknown index gives an empty one too.
QRect Za4PaletteView::rowRect(int index) const {
  const Za4Theme t = themeForLayout();
  const QRect body = bodyRect();
  for (const Line& line : lines_) {
    if (line.row != index) continue;
    const QRect r(body.left() + qRound(t.px(6)), body.top() + qRound(t.px(line.top)) - scroll_,
                  body.width() - qRound(t.px(12)), qRound(t.px(kRowHeight)));
    return r.intersected(body);
  }
  return {};
}

// Gives -1 over headings, side margins and everything outside the rows.
int Za4PaletteView::rowAt(const QPoint& pos) const {
  for (int i = 0; i < rows_.size(); ++i)
    if (rowRect(i).contains(pos)) return i;
  return -1;
}

// Places the field and brings scroll_ back into range. It has to run after rows_, lines_ and the
// query are set, since the count text and content height come from them.
void Za4PaletteView::layoutSheet() {
  const Za4Theme t = themeForLayout();
  const QRect sheet = sheetRect();
  const int rowH = qRound(t.px(kSearchRowHeight));
  const int left = sheet.left() + qRound(t.px(40));
  const QString count = countText();
  const int countW = count.isEmpty() ? 0 : QFontMetrics(t.font(Za4Type::callout)).horizontalAdvance(count) + qRound(t.px(10));
  const int escW = qRound(Za4KeycapRow{QStringLiteral("esc")}.sizeFor(t).width() + t.px(14));
  // Ends before the count and the esc key cap that paintEvent draws at the right, so typed text
  // does not run under them.
  field_->setGeometry(left, sheet.top(), std::max(sheet.right() - left - countW - escW, 10), rowH);
  field_->setFont(t.font(Za4Type::body, t.px(15), 400));
  QPalette pal = field_->palette();
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Text, t.color(&Za4Colors::text));
  pal.setColor(QPalette::PlaceholderText, t.color(&Za4Colors::text3));
  field_->setPalette(pal);
  // The content may have shrunk or the window grown. Clamped before the call below, which places
  // its widgets by scroll_.
  scroll_ = std::clamp(scroll_, 0, std::max(0, contentHeight() - bodyRect().height()));
  syncAccessibleLines();
}

// Keeps one child widget per line, reused by position, so the screen reader's list follows the
// painted one. Call it after a change to the scroll position, the selection or the armed command.
void Za4PaletteView::syncAccessibleLines() {
  const Za4Theme t = themeForLayout();
  const QRect body = bodyRect();
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    // A heading's widget and a row's differ in kind: make the right one for this place.
    QWidget*& slot = i < accessibleLines_.size() ? accessibleLines_[i] : accessibleLines_.emplace_back(nullptr);
    auto* asRow = dynamic_cast<PaletteAccessibleRow*>(slot);
    if (slot && (line.row >= 0) != (asRow != nullptr)) {
      delete slot;
      slot = nullptr;
      asRow = nullptr;
    }
    if (!slot) {
      if (line.row >= 0) {
        slot = asRow = new PaletteAccessibleRow(this);
      } else {
        slot = new QWidget(this);
        slot->setAttribute(Qt::WA_TransparentForMouseEvents);
        za4SetAccessibleRole(slot, QAccessible::Heading);
      }
    }
    const int h = qRound(t.px(line.row < 0 ? kHeadingHeight : kRowHeight));
    // The same offset arithmetic as in paintEvent, cut to the body. A line scrolled out gets an
    // empty rectangle and its widget is hidden.
    const QRect r = QRect(body.left(), body.top() + qRound(t.px(line.top)) - scroll_, body.width(), h).intersected(body);
    if (asRow) {
      const bool selected = line.row == selected_;
      // True only when the selection newly lands here or the widget now stands for another row.
      // Otherwise a mere scroll would announce the same selection again. It compares with the old
      // values, so it must precede the assignments below.
      const bool becameSelected = selected && (!asRow->selected || asRow->index != line.row);
      asRow->index = line.row;
      asRow->selected = selected;
      const PaletteRunnableRow& row = rows_[line.row];
      asRow->setAccessibleName(row.result.title);
      asRow->setAccessibleDescription(rowDetail(line.row));
      asRow->setGeometry(r);
      asRow->setVisible(!r.isEmpty());
      if (becameSelected && QAccessible::isActive()) {
        QAccessibleEvent event(asRow, QAccessible::Selection);
        QAccessible::updateAccessibility(&event);
      }
    } else {
      slot->setAccessibleName(line.heading);
      slot->setGeometry(r);
      slot->setVisible(!r.isEmpty());
    }
  }
  // Surplus widgets are hidden and kept, ready for the next longer list.
  for (qsizetype i = lines_.size(); i < accessibleLines_.size(); ++i) accessibleLines_[i]->hide();
}

void Za4PaletteView::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  layoutSheet();
}

void Za4PaletteView::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(0, 0, 0, 90));
  const QRect sheet = sheetRect();
  const double radius = t.px(kSheetRadius);
  za4PaintShadow(p, sheet, radius, za4Shadow(t.appearance, Za4Elevation::dialog), t.scale);
  QPainterPath shape;
  shape.addRoundedRect(sheet, radius, radius);
  QColor glass = t.glassColor();
  glass.setAlpha(std::max(glass.alpha(), 235));  // the rows must read over the show behind
  p.fillPath(shape, glass);
  p.setPen(QPen(t.color(&Za4Colors::sep), 1));
  p.drawPath(shape);
  // Keeps the separators and row fills inside the rounded corners.
  p.setClipPath(shape);

  // Search row.
  const int searchH = qRound(t.px(kSearchRowHeight));
  za4PaintGlyph(p, QRectF(sheet.left() + t.px(14), sheet.top() + (searchH - t.px(16)) / 2, t.px(16), t.px(16)),
                TivroIcons::search, t.color(&Za4Colors::text2));
  const Za4KeycapRow esc{QStringLiteral("esc"), false, std::nullopt, Za4KeycapSize::small};
  const QSizeF escSize = esc.sizeFor(t);
  // The right end is laid out from the edge inwards: the key cap first, then the count to its
  // left.
  const double escLeft = sheet.right() - t.px(14) - escSize.width();
  esc.paint(p, QPointF(escLeft, sheet.top() + (searchH - escSize.height()) / 2), t, t.color(&Za4Colors::text2));
  if (const QString count = countText(); !count.isEmpty()) {
    p.setFont(t.font(Za4Type::callout));
    p.setPen(t.color(&Za4Colors::text3));
    const int w = p.fontMetrics().horizontalAdvance(count);
    p.drawText(QRectF(escLeft - t.px(8) - w, sheet.top(), w, searchH), Qt::AlignVCenter, count);
  }
  p.setPen(QPen(t.color(&Za4Colors::sep), 1));
  p.drawLine(sheet.left(), sheet.top() + searchH, sheet.right(), sheet.top() + searchH);

  // Body.
  const QRect body = bodyRect();
  p.save();
  // Narrows the sheet's clip to the body, so partly scrolled rows do not paint over the search row
  // or footer. The restore after the loop lifts this before the footer is drawn.
  p.setClipRect(body, Qt::IntersectClip);
  if (const QString message = bodyMessage(); !message.isEmpty()) {
    p.setFont(t.font(Za4Type::body));
    p.setPen(t.color(&Za4Colors::text3));
    p.drawText(QRectF(body.left(), body.top(), body.width(), t.px(kMessageHeight)), Qt::AlignCenter, message);
  }
  const double pad = t.px(14);
  for (const Line& line : lines_) {
    const double y = body.top() + t.px(line.top) - scroll_;
    // Skips lines wholly outside the body. The row height serves for headings as well; being the
    // larger of the two, it never drops a heading that is still partly visible.
    if (y > body.bottom() || y + t.px(kRowHeight) < body.top()) continue;
    if (line.row < 0) {
      p.setFont(t.font(Za4Type::labelStrong));
      p.setPen(t.color(&Za4Colors::text3));
      p.drawText(QRectF(body.left() + pad, y, body.width() - 2 * pad, t.px(kHeadingHeight)), Qt::AlignBottom | Qt::AlignLeft,
                 line.heading);
      continue;
    }
    const PaletteRunnableRow& row = rows_[line.row];
    const bool selected = line.row == selected_;
    const bool armed = row.commandId && row.commandId == armed_;
    const QRectF r(body.left() + t.px(6), y, body.width() - t.px(12), t.px(kRowHeight));
    if (selected) {
      QPainterPath fill;
      fill.addRoundedRect(r, t.px(6), t.px(6));
      p.fillPath(fill, t.color(&Za4Colors::accentTint));
      za4PaintSelectedBar(p, r, t);
    }
    za4PaintGlyph(p, QRectF(r.left() + t.px(10), r.top() + (r.height() - t.px(16)) / 2, t.px(16), t.px(16)), row.result.icon,
                  t.color(selected ? &Za4Colors::accentText : &Za4Colors::text2));
    // The end: key caps, else the action word.
    double right = r.right() - t.px(10);
    if (!row.result.keys.isEmpty()) {
      // Runs from the last key to the first, because `right` moves leftwards and the caps should
      // still read in order.
      for (qsizetype k = row.result.keys.size() - 1; k >= 0; --k) {
        const Za4KeycapRow caps{row.result.keys[k], false, std::nullopt, Za4KeycapSize::small};
        const QSizeF size = caps.sizeFor(t);
        right -= size.width();
        caps.paint(p, QPointF(right, r.top() + (r.height() - size.height()) / 2), t, t.color(&Za4Colors::text2));
        right -= t.px(6);
      }
    } else if (row.result.actionLabel) {
      p.setFont(t.font(Za4Type::callout));
      p.setPen(t.color(&Za4Colors::text3));
      const int w = p.fontMetrics().horizontalAdvance(*row.result.actionLabel);
      right -= w;
      p.drawText(QRectF(right, r.top(), w, r.height()), Qt::AlignVCenter, *row.result.actionLabel);
      right -= t.px(8);
    }
    const double textLeft = r.left() + t.px(36);
    const double available = std::max(0.0, right - textLeft - t.px(8));
    // The title keeps the width it has in semibold, so it does not jump when selected.
    const QFont strong = t.font(Za4Type::bodyStrong);
    // At most 60 percent of the free width, which leaves space for the detail: with 400 free, a
    // long title stops at 240 and is elided.
    const double titleW = std::min(std::ceil(QFontMetricsF(strong).horizontalAdvance(row.result.title)) + 1, available * 0.6);
    p.setFont(selected ? strong : t.font(Za4Type::body));
    p.setPen(t.color(&Za4Colors::text));
    p.drawText(QRectF(textLeft, r.top(), titleW, r.height()), Qt::AlignVCenter,
               p.fontMetrics().elidedText(row.result.title, Qt::ElideRight, int(titleW)));
    const QString detail = rowDetail(line.row);
    if (!detail.isEmpty()) {
      const double detailLeft = textLeft + titleW + t.px(8);
      const double detailW = std::max(0.0, right - detailLeft);
      p.setFont(t.font(Za4Type::callout));
      // The prompt of an armed command takes the accent colour, ahead of the colour for a selected
      // row.
      p.setPen(t.color(armed ? &Za4Colors::accentText : selected ? &Za4Colors::text2 : &Za4Colors::text3));
      p.drawText(QRectF(detailLeft, r.top(), detailW, r.height()), Qt::AlignVCenter,
                 p.fontMetrics().elidedText(detail, Qt::ElideRight, int(detailW)));
    }
  }
  p.restore();

  // Footer.
  const double footTop = sheet.bottom() - t.px(kFooterHeight);
  p.setPen(QPen(t.color(&Za4Colors::sep), 1));
  p.drawLine(QPointF(sheet.left(), footTop), QPointF(sheet.right(), footTop));
  double x = sheet.left() + pad;
  p.setFont(t.font(Za4Type::label));
  // Draws one key hint and moves `x` past it, so successive calls line up from left to right.
  const auto hint = [&](const QStringList& caps, const QString& text) {
    for (const QString& cap : caps) {
      const Za4KeycapRow row{cap, false, std::nullopt, Za4KeycapSize::small};
      const QSizeF size = row.sizeFor(t);
      row.paint(p, QPointF(x, footTop + (t.px(kFooterHeight) - size.height()) / 2), t, t.color(&Za4Colors::text2));
      x += size.width() + t.px(3);
    }
    p.setFont(t.font(Za4Type::label));
    p.setPen(t.color(&Za4Colors::text3));
    const int w = p.fontMetrics().horizontalAdvance(text);
    p.drawText(QRectF(x + t.px(3), footTop, w, t.px(kFooterHeight)), Qt::AlignVCenter, text);
    x += w + t.px(16);
  };
  hint({QStringLiteral("↑"), QStringLiteral("↓")}, QStringLiteral("navigate"));
  hint({QStringLiteral("↵")}, QStringLiteral("run"));
}

// A true result from onKey stops the key here; the others go on to the line edit as text or cursor
// movement.
bool Za4PaletteView::eventFilter(QObject* watched, QEvent* e) {
  if (watched == field_ && e->type() == QEvent::KeyPress) return onKey(static_cast<QKeyEvent*>(e));
  return Za4Widget::eventFilter(watched, e);
}

bool Za4PaletteView::onKey(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Down: move(+1); return true;
    case Qt::Key_Up: move(-1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A held Enter must not count twice: its repeats would arm a live command and then run it on
      // one press. The repeats are still consumed.
      if (!e->isAutoRepeat()) runSelected();
      return true;
    case Qt::Key_Escape:
      // Escape steps back one stage at a time, first from an armed command and then out of the
      // palette. Ignoring repeats keeps one long press from doing both.
      if (e->isAutoRepeat()) return true;
      if (armed_)
        disarm();
      else
        close();
      return true;
    // Consumed so that focus stays in the field, where the key handling is attached.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    default: return false;
  }
}

// Stops at the first and last row without wrapping. The command is disarmed first, because its
// prompt belongs to the row being left.
void Za4PaletteView::move(int delta) {
  if (rows_.isEmpty()) return;
  disarm();
  selected_ = std::clamp(selected_ + delta, 0, int(rows_.size()) - 1);
  scrollToRow(selected_, delta < 0);
  syncAccessibleLines();
  update();
}

// Scrolls just far enough to show the row, aligned to the top when moving up and to the bottom
// when moving down. With a body 200 high and scroll_ at 0, moving down to a row from 208 to 244
// sets scroll_ to 44.
void Za4PaletteView::scrollToRow(int index, bool alignTop) {
  const Za4Theme t = themeForLayout();
  const int bodyH = bodyRect().height();
  for (const Line& line : lines_) {
    if (line.row != index) continue;
    // A row first in its group brings its heading along.
    const int top = qRound(t.px(line.top));
    const int bottom = top + qRound(t.px(kRowHeight));
    if (alignTop && top < scroll_) scroll_ = top;
    if (!alignTop && bottom > scroll_ + bodyH) scroll_ = bottom - bodyH;
    // Catches a row hidden on the other side, as when the wheel has scrolled past the selection
    // before an arrow key is pressed.
    if (top < scroll_ || bottom > scroll_ + bodyH) scroll_ = alignTop ? top : bottom - bodyH;
  }
  scroll_ = std::clamp(scroll_, 0, std::max(0, contentHeight() - bodyH));
}

// False tells a modal confirm that there was no row to act on. Arming a live command already
// counts as true.
bool Za4PaletteView::runSelected() {
  if (rows_.isEmpty()) return false;
  activate(std::clamp(selected_, 0, int(rows_.size()) - 1));
  return true;
}

// The index must be valid for rows_; the callers take it from rowAt, clamp it or test it first.
void Za4PaletteView::activate(int index) {
  const PaletteRunnableRow& row = rows_[index];
  const CommandDefinition* command = row.commandId ? container_.read(commandsServiceProvider)->find(*row.commandId) : nullptr;
  // Arms unless this very command is armed already, so activating a different live command moves
  // the arming to that one. Rows without a command id run at once.
  if (command && command->liveKeyRule && armed_ != row.commandId) {
    armed_ = row.commandId;
    QPointer<Za4PaletteView> self = this;
    // Takes the arming back after three seconds. The guarded pointer covers a view destroyed
    // before the timer fires.
    armTimer_ = timers_->singleShot(kArmTime, [self] {
      if (self && self->isVisible() && self->armed_) self->disarm();
    });
    // The row's description now holds the "Press ↩ again" prompt, so the accessible text has to
    // follow the painted one.
    syncAccessibleLines();
  update();
    return;
  }
  armTimer_.cancel();
  armed_.reset();
  // The run closes the palette, which rebuilds the rows: keep the action.
  const std::function<void()> run = row.run;
  // Nothing may follow that uses `row`, since the rebuild can replace the list it refers to.
  run();
}

// The timer is cancelled even when nothing is armed; the early return then saves a needless
// repaint.
void Za4PaletteView::disarm() {
  armTimer_.cancel();
  if (!armed_) return;
  armed_.reset();
  syncAccessibleLines();
  update();
}

// Only changes the layout state and reports whether an overlay was open. Removing the sheet is
// left to whoever follows that state.
bool Za4PaletteView::close() {
  auto& layout = container_.read(appLayoutProvider.controller());
  if (container_.read(appLayoutProvider).overlay == OverlayType::none) return false;
  layout.hideOverlay();
  return true;
}

// A press outside the sheet closes the palette; inside it, a press on a heading, a margin or the
// footer does nothing.
void Za4PaletteView::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  if (!sheetRect().contains(pos)) {
    close();
    return;
  }
  if (const int index = rowAt(pos); index >= 0) activate(index);
}

void Za4PaletteView::mouseMoveEvent(QMouseEvent* e) {
  const int index = rowAt(e->position().toPoint());
  // Movement within the selected row is ignored, so a small shift of the pointer between two
  // clicks does not disarm a live command.
  if (index < 0 || index == selected_) return;
  disarm();
  selected_ = index;
  syncAccessibleLines();
  update();
}

void Za4PaletteView::wheelEvent(QWheelEvent* e) {
  // Half the angle delta: a common wheel notch of 120 scrolls 60 pixels. The selection stays where
  // it is and may leave the view until the next arrow key.
  scroll_ = std::clamp(scroll_ - e->angleDelta().y() / 2, 0, std::max(0, contentHeight() - bodyRect().height()));
  syncAccessibleLines();
  update();
}

}  // namespace tivro

#include "moc_za4_palette_view.cpp"
