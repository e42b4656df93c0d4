/*
 * Shows the connected displays as a scaled map and lets the operator give them the Audience and
 * Stage roles. refresh gathers provider state into one DisplayRoleView and pushes it to new map
 * tiles, the role rows and the toggles; it runs on provider changes, when the page is shown and
 * when its window changes screen. Choices travel the other way: a tile menu or role row starts a
 * coroutine that asks first if a running screen would move or go dark, then calls the display
 * settings controller. Menus and dialogs can outlast the widgets that opened them, so the
 * coroutines hold copies and QPointers.
 */
#include "features/settings/ui/za4_displays_page.h"
#include "state/settings/settings_keys.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <QVBoxLayout>
#include <algorithm>

#include "features/output_management/models/one_display_note.h"
#include "features/output_management/services/display_enumerator.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/output_management/widgets/za4_stage_display_section.h"
#include "features/settings/ui/setup_outcome.h"
#include "features/settings/ui/setup_read_guard.h"
#include "state/messages/shell_messages.h"
#include "ui/components/tivro_context_menu.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

// The monitor glyph stands for a display wherever the page shows one: the empty map and the
// confirmations.
constexpr TivroGlyph kDisplayGlyph = TivroIcons::stage;
constexpr TivroGlyph kRefreshGlyph = TivroIcons::retry;
// The map, the arrangement inside it and the empty state all use this height, so swapping the map
// for the empty state does not shift the cards below.
constexpr double kMapHeight = 240;
constexpr Za4TextStyle kTileNumberStyle{11, 400, 14, 0, true};

// Relies on there being just two roles: whatever is not audience gives audience.
ManagedOutputRole otherRole(ManagedOutputRole role) {
  return role == ManagedOutputRole::audience ? ManagedOutputRole::stage : ManagedOutputRole::audience;
}

// Both the title of the map's section and the object name of the error box, so the two carry one
// name.
const QString kArrangement = QStringLiteral("Arrangement");

// The error box above the map, kept with the "Arrangement" section.
class RefreshErrorBox : public Za4Widget {
 public:
  explicit RefreshErrorBox(QWidget* parent = nullptr) : Za4Widget(parent) {
    setObjectName(kArrangement);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    row->addWidget(new Za4GlyphView(TivroIcons::warning, 16, &Za4Colors::danger), 0, Qt::AlignTop);
    text = new Za4TextView(QString(), Za4Type::callout, &Za4Colors::text);
    text->setWrap(true);
    // The text wraps, so its height depends on its width. Both the text and the box announce this;
    // otherwise a long message could get too little height.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    text->setSizePolicy(policy);
    row->addWidget(text, 1);
    setSizePolicy(policy);
  }
  // Open to the page, which writes the message through it. The widget itself belongs to the box.
  Za4TextView* text;

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    za4PaintDecoration(p, QRectF(rect()), {t.color(&Za4Colors::s2), t.px(12)});
  }
};

}  // namespace

// The map: every display as a tile where the arrangement puts it.
class DisplayMap : public QWidget {
 public:
  explicit DisplayMap(QWidget* parent = nullptr) : QWidget(parent) {
    setObjectName(QStringLiteral("za4-display-arrangement"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // Takes over the new tiles and replaces the old set whole. The order of the list matters,
  // because place() pairs tiles with rectangles by index.
  void setTiles(QList<DisplayTile*> tiles) {
    for (DisplayTile* old : tiles_) {
      old->hide();
      old->deleteLater();  // the change may come from inside one of their menus
    }
    tiles_ = std::move(tiles);
    for (DisplayTile* tile : tiles_) {
      // Qt hides a widget when its parent is set, so each tile has to be shown again.
      tile->setParent(this);
      tile->show();
    }
    place();
  }
  const QList<DisplayTile*>& tiles() const { return tiles_; }
  QSize sizeHint() const override { return {480, static_cast<int>(kMapHeight)}; }
  // A minimum width of 0 lets the map get as narrow as the page; the tiles are scaled to whatever
  // width is left.
  QSize minimumSizeHint() const override { return {0, static_cast<int>(kMapHeight)}; }

 protected:
  void resizeEvent(QResizeEvent*) override { place(); }

 private:
  // Fits the tiles to the current width and the constant height. za4DisplayArrangement returns one
  // rectangle per display in the order given, even for displays without a size, so rects[i] exists
  // for each tile.
  void place() {
    QList<OutputDisplayInfo> displays;
    for (DisplayTile* tile : tiles_) displays.push_back(tile->display());
    const QList<QRectF> rects = za4DisplayArrangement(displays, QSizeF(width(), kMapHeight));
    for (qsizetype i = 0; i < tiles_.size(); ++i) tiles_[i]->setGeometry(rects[i].toRect());
  }
  QList<DisplayTile*> tiles_;
};

namespace {

// Displays of separate X screens each start at 0, 0 of their own desktop: one that would lie
// over a display before it goes to the right of those, so every tile can be reached.
QList<OutputDisplayInfo> withoutOverlaps(QList<OutputDisplayInfo> displays) {
  QList<QRectF> placed;
  // The right edge of everything placed so far, and so an x at which a moved display can't cover
  // an earlier one.
  double right = 0;
  for (OutputDisplayInfo& d : displays) {
    QRectF r(d.x, d.y, d.width, d.height);
    // Displays that only touch do not intersect, so a normal side-by-side desktop is left alone.
    // Two 1920 by 1080 displays both at 0, 0 do: the second moves to x 1920, and right grows to
    // 3840.
    const bool overlaps = std::any_of(placed.begin(), placed.end(), [&r](const QRectF& p) { return p.intersects(r); });
    if (overlaps) {
      r.moveLeft(right);
      d.x = right;
    }
    placed.push_back(r);
    // Measured after the move, so a third display at the same origin lands beyond the second.
    right = std::max(right, r.right());
  }
  return displays;
}

}  // namespace

// Finds the box around all displays, scales it into the area with one factor for both directions,
// which keeps the proportions, and centres it. The result follows the order of the input; no
// displays give an empty list.
QList<QRectF> za4DisplayArrangement(const QList<OutputDisplayInfo>& shown, const QSizeF& area) {
  QList<QRectF> rects;
  if (shown.isEmpty()) return rects;
  const QList<OutputDisplayInfo> displays = withoutOverlaps(shown);
  // The box starts from the first display and not from 0, 0, because displays left of or above the
  // primary one have negative coordinates.
  double left = displays.first().x, top = displays.first().y;
  double right = left + displays.first().width, bottom = top + displays.first().height;
  for (const OutputDisplayInfo& d : displays) {
    left = std::min(left, d.x);
    top = std::min(top, d.y);
    right = std::max(right, d.x + d.width);
    bottom = std::max(bottom, d.y + d.height);
  }
  const double boxWidth = right - left, boxHeight = bottom - top;
  // Written as "not greater than" so that NaN is caught along with zero. This keeps the divisions
  // below from a zero box, and the null rectangles keep the result as long as the input.
  if (!(boxWidth > 0) || !(boxHeight > 0)) {
    for (qsizetype i = 0; i < displays.size(); ++i) rects.push_back(QRectF());
    return rects;
  }
  // The smaller ratio fits both ways. Two 1920 by 1080 displays side by side make a box of 3840 by
  // 1080; in an area of 480 by 240 the ratios are 0.125 and 0.222, so 0.125 gives a map 480 wide
  // and 135 high.
  const double scale = std::min(area.width() / boxWidth, area.height() / boxHeight);
  // The 4 added here and the 8 taken off each size below leave 4 px free on every side of a tile.
  // In the example above the tiles are 232 by 127, at x 4 and 244 and y 56.5.
  const double offsetX = (area.width() - boxWidth * scale) / 2 + 4;
  const double offsetY = (area.height() - boxHeight * scale) / 2 + 4;
  // A display that scales to less than 8 px gets a size of 0 instead of a negative one.
  for (const OutputDisplayInfo& d : displays) {
    rects.push_back(QRectF((d.x - left) * scale + offsetX, (d.y - top) * scale + offsetY,
                           std::max(0.0, d.width * scale - 8), std::max(0.0, d.height * scale - 8)));
  }
  return rects;
}

QString za4RoleWord(ManagedOutputRole role) {
  return role == ManagedOutputRole::audience ? QStringLiteral("Audience") : QStringLiteral("Stage");
}

// Role view

std::optional<OutputDisplayInfo> DisplayRoleView::shownDisplay(ManagedOutputRole role) const {
  // The live assignment wins; the display from the restore summary stands in only when there is
  // none.
  if (auto assigned = outputs.displayForRole(role)) return assigned;
  return role == ManagedOutputRole::audience ? summary.audienceDisplay : summary.stageDisplay;
}

// Should both roles show the same display, the one that comes first in kManagedOutputRoles is
// returned.
std::optional<ManagedOutputRole> DisplayRoleView::roleOf(const OutputDisplayInfo& display) const {
  for (ManagedOutputRole role : kManagedOutputRoles) {
    const auto shown = shownDisplay(role);
    if (shown && shown->displayId == display.displayId) return role;
  }
  return std::nullopt;
}

// Looks only at the restore summary, so it can name a missing display while shownDisplay finds
// another one for the same role.
std::optional<SavedDisplayPreference> DisplayRoleView::missingDisplay(ManagedOutputRole role) const {
  for (const MissingSavedDisplayAssignment& m : summary.missing)
    if (m.role == role) return m.display;
  return std::nullopt;
}

// Questions and steps

std::optional<Za4RoleQuestion> za4AssignQuestion(ManagedOutputRole role, const OutputDisplayInfo& display,
                                                 const OutputManagementState& seen) {
  const ManagedOutputRole other = otherRole(role);
  const ManagedOutputAssignment mine = seen.assignmentFor(role);
  const ManagedOutputAssignment theirs = seen.assignmentFor(other);
  // An assignment counts only while it is enabled: a disabled one that still names this display
  // turns nothing off.
  const bool otherTurnsOff = theirs.enabled && theirs.displayId == display.displayId;
  const bool moves = mine.enabled && mine.displayId != display.displayId;
  // Nothing running would be disturbed: this role is off or already on the display, and the other
  // role is not running there.
  if (!otherTurnsOff && !moves) return std::nullopt;
  QStringList sentences;
  if (moves) sentences << QStringLiteral("The ") + za4RoleWord(role) + QStringLiteral(" screen moves there now.");
  if (otherTurnsOff)
    sentences << QStringLiteral("The ") + za4RoleWord(other) + QStringLiteral(" screen on ") + display.screenName +
                     QStringLiteral(" turns off.");
  // Say Audience runs on A and Stage on B. Choosing B for Audience gives both sentences and the
  // destructive "Turn off and move"; choosing a free C gives the first sentence and a plain
  // "Move".
  return Za4RoleQuestion{
      .title = QStringLiteral("Use ") + display.screenName + QStringLiteral(" for ") + za4RoleWord(role) +
               QLatin1Char('?'),
      .message = sentences.join(QLatin1Char(' ')),
      .confirmLabel = otherTurnsOff ? QStringLiteral("Turn off and move") : QStringLiteral("Move"),
      .destructive = otherTurnsOff,
  };
}

// Clearing a role that is already off changes nothing on a screen, so there is nothing to ask.
std::optional<Za4RoleQuestion> za4ClearQuestion(ManagedOutputRole role, const OutputManagementState& seen) {
  if (!seen.assignmentFor(role).enabled) return std::nullopt;
  const QString word = za4RoleWord(role);
  return Za4RoleQuestion{
      .title = QStringLiteral("Turn off the ") + word + QStringLiteral(" screen?"),
      .message = QStringLiteral("It goes dark until you choose a display for ") + word + QLatin1Char('.'),
      .confirmLabel = QStringLiteral("Turn off"),
      .destructive = true,
  };
}

namespace {

// No question counts as a yes, and this is tested first, so it holds even when the context widget
// is gone. If there is a question but no widget left to show it over, the answer is no and nothing
// changes unasked.
QCoro::Task<bool> confirmed(QPointer<QWidget> context, std::optional<Za4RoleQuestion> question) {
  if (!question) co_return true;
  if (!context) co_return false;
  QCoro::Task<bool> ask = showZa4Confirm(context, question->title, question->message, question->confirmLabel,
                                         question->destructive, kDisplayGlyph);
  const bool yes = co_await std::move(ask);
  co_return yes;
}

}  // namespace

// Takes the display and the state by value, because the coroutine goes on after the call that
// started it has returned. seen serves only to word the question; the change itself goes to the
// controller.
QCoro::Task<> za4AssignDisplayRole(QPointer<QWidget> context, ProviderContainer* container, ManagedOutputRole role,
                                   OutputDisplayInfo display, OutputManagementState seen) {
  const std::optional<Za4RoleQuestion> question = za4AssignQuestion(role, display, seen);
  QCoro::Task<bool> ask = confirmed(context, question);
  if (!co_await std::move(ask)) co_return;
  co_await container->read(displaySettingsProvider.controller()).assignDisplay(role, display);
  // Read again after the assignment has finished, so the note is based on the new state and not on
  // seen.
  if (const auto note = oneDisplayNote(container->read(outputManagementProvider), role)) showShellMessage(*container, *note);
}

QCoro::Task<> za4ClearDisplayRole(QPointer<QWidget> context, ProviderContainer* container, ManagedOutputRole role,
                                  OutputManagementState seen) {
  const std::optional<Za4RoleQuestion> question = za4ClearQuestion(role, seen);
  QCoro::Task<bool> ask = confirmed(context, question);
  if (!co_await std::move(ask)) co_return;
  co_await container->read(displaySettingsProvider.controller()).clearAssignment(role);
}

// Tile

struct DisplayTile::Line {
  QString text;
  Za4TextStyle style;
  Za4Token color;
  // In unscaled units. contentScale and paintEvent both add it before the line, so the measured
  // height and the drawn height agree.
  double gapBefore = 0;
  // Set for the role word only, which then gets a rounded background and padding.
  std::optional<Za4Token> chipFill{};
};

DisplayTile::DisplayTile(int number, OutputDisplayInfo display, std::optional<ManagedOutputRole> role, bool mainWindow,
                         QWidget* parent)
    : Za4Pressable(parent),
      number_(number),
      display_(std::move(display)),
      role_(role),
      mainWindow_(mainWindow),
      ring_(this, 8) {
  setObjectName(QStringLiteral("za4-display-tile-") + display_.displayId);
  za4SetAccessibleRole(this, QAccessible::Button);
  // Built from the members, since the display argument has been moved from by now.
  setAccessibleName(accessibleLabel(number_, display_, role_, mainWindow_));
}

// Gives, for example, "Display 2, Projector, Stage, main window"; the last two parts are left out
// when they don't apply.
QString DisplayTile::accessibleLabel(int number, const OutputDisplayInfo& display,
                                     std::optional<ManagedOutputRole> role, bool mainWindow) {
  QStringList parts{QStringLiteral("Display ") + QString::number(number), display.screenName};
  if (role) parts << za4RoleWord(*role);
  if (mainWindow) parts << QStringLiteral("main window");
  return parts.join(QStringLiteral(", "));
}

std::vector<TivroContextMenuEntry<RoleAction>> DisplayTile::menuEntries() const {
  using A = TivroContextMenuAction<RoleAction>;
  // A Clear entry is enabled only for the role this tile holds. An empty role_ equals neither
  // role, so both are then disabled.
  return {A{.value = RoleAction::audience, .label = QStringLiteral("Use for Audience")},
          A{.value = RoleAction::stage, .label = QStringLiteral("Use for Stage")},
          TivroContextMenuDivider{},
          A{.value = RoleAction::clearAudience,
            .label = QStringLiteral("Clear Audience"),
            .enabled = role_ == ManagedOutputRole::audience},
          A{.value = RoleAction::clearStage,
            .label = QStringLiteral("Clear Stage"),
            .enabled = role_ == ManagedOutputRole::stage}};
}

// The one source of what a tile shows: contentScale measures this list and paintEvent draws it, so
// a line added here is fitted into the tile as well.
QList<DisplayTile::Line> DisplayTile::lines() const {
  // A low tile drops the resolution and main-window lines, which leaves more room for the number,
  // the name and the role.
  const bool detailed = height() >= kDetailHeight;
  QList<Line> out{{QString::number(number_), kTileNumberStyle, &Za4Colors::text3},
                  {display_.screenName, Za4Type::bodyStrong, &Za4Colors::text, 2}};
  if (detailed) out.push_back({display_.resolutionLabel, Za4Type::label, &Za4Colors::text2, 2});
  if (role_ == ManagedOutputRole::audience)
    out.push_back({za4RoleWord(*role_), Za4Type::labelStrong, &Za4Colors::accentText, 6, &Za4Colors::accentTint});
  else if (role_ == ManagedOutputRole::stage)
    out.push_back({za4RoleWord(*role_), Za4Type::labelStrong, &Za4Colors::text, 6, &Za4Colors::fill});
  if (mainWindow_ && detailed) out.push_back({QStringLiteral("Main window"), Za4Type::label, &Za4Colors::text3, 4});
  return out;
}

namespace {

constexpr double kChipPadH = 6, kChipPadV = 2;

// The height comes from the style's line height and not from the font's metrics. A chip adds its
// padding on both sides, 12 to the width and 4 to the height. Callers pass an unscaled theme.
QSizeF lineSize(const Za4Theme& t, const QString& text, const Za4TextStyle& style, bool chip) {
  const QFontMetricsF m(t.font(style));
  const double w = m.horizontalAdvance(text) + (chip ? 2 * kChipPadH : 0);
  return {w, style.lineHeight + (chip ? 2 * kChipPadV : 0)};
}

}  // namespace

double DisplayTile::contentScale() const {
  // The content is measured unscaled and shrunk into the tile's 6 px inset.
  const Za4Theme t = themeForLayout().withScale(1.0);
  double w = 0, h = 0;
  for (const Line& l : lines()) {
    const QSizeF s = lineSize(t, l.text, l.style, l.chipFill.has_value());
    w = std::max(w, s.width());
    h += l.gapBefore + s.height();
  }
  const double scale = themeForLayout().scale;
  // The 12 is the 6 px inset counted on both sides.
  const double roomW = width() - 12 * scale, roomH = height() - 12 * scale;
  // Covers tiles no larger than the inset, such as those given a null rectangle; paintEvent then
  // draws the frame alone.
  if (w <= 0 || h <= 0 || roomW <= 0 || roomH <= 0) return 0;
  // The theme's scale is the upper limit, so content shrinks but is never enlarged to fill a big
  // tile. At scale 1 a tile of 232 by 127 has room for 220 by 115; lines measuring 275 by 90 give
  // the least of 1, 0.8 and 1.28, so 0.8.
  return std::min({scale, roomW / w, roomH / h});
}

void DisplayTile::pressStateChanged() {
  ring_.setVisible(pressState().focusVisible);
  update();
}

void DisplayTile::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor fill = t.color(pressState().hovered ? &Za4Colors::s2 : &Za4Colors::surface);
  const QColor border = t.color(role_ ? &Za4Colors::selectionRing : &Za4Colors::sep);
  za4PaintDecoration(p, QRectF(rect()), {fill, t.px(8), border, t.px(role_ ? 2 : 1)});
  const double scale = contentScale();
  if (scale <= 0) return;
  // Fonts and sizes come from the unscaled theme because the painter applies the scale itself;
  // with the scaled theme it would count twice.
  const Za4Theme plain = t.withScale(1.0);
  // Moved before scaling, so the inset keeps its size however far the content shrinks.
  p.translate(t.px(6), t.px(6));
  p.scale(scale, scale);
  double y = 0;
  for (const Line& l : lines()) {
    // Gaps and heights have to add up as they do in contentScale, or the last lines would run out
    // of the tile.
    y += l.gapBefore;
    const bool chip = l.chipFill.has_value();
    const QSizeF s = lineSize(plain, l.text, l.style, chip);
    if (chip) za4PaintDecoration(p, QRectF(0, y, s.width(), s.height()), {plain.color(*l.chipFill), 4});
    p.setFont(plain.font(l.style));
    p.setPen(plain.color(l.color));
    const QRectF box(chip ? kChipPadH : 0, y + (chip ? kChipPadV : 0), s.width(), l.style.lineHeight);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.text);
    y += s.height();
  }
}

// Role row

RoleRow::RoleRow(ManagedOutputRole role, QWidget* parent)
    : Za4Widget(parent), role_(role), button_(new Za4PopUpButton(QString())) {
  setObjectName(QStringLiteral("za4-role-row-") + managedOutputRoleName(role));
  button_->setObjectName(QStringLiteral("za4-role-display-") + managedOutputRoleName(role));
  button_->setSize(Za4ControlSize::medium);
  button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  button_->setOnOpen([this](QWidget* anchor) -> QCoro::Task<> {
    QPointer<RoleRow> self(this);
    // A copy, because setView can replace view_ while the menu is open. The menu's values are
    // indexes into this list and must keep meaning the displays that were offered.
    const QList<OutputDisplayInfo> displays = view_.outputs.discoveredDisplays;
    const std::optional<OutputDisplayInfo> shown = view_.shownDisplay(role_);
    std::vector<TivroContextMenuEntry<int>> entries;
    for (qsizetype i = 0; i < displays.size(); ++i) {
      const OutputDisplayInfo& d = displays[i];
      entries.push_back(TivroContextMenuAction<int>{
          .value = static_cast<int>(i),
          .label = d.screenName + QStringLiteral(" · ") + d.resolutionLabel,
          .checked = shown && shown->displayId == d.displayId});
    }
    if (!displays.isEmpty()) entries.push_back(TivroContextMenuDivider{});
    // -1 can't be an index, so it stands for no display. The entry is disabled when the role shows
    // none.
    entries.push_back(TivroContextMenuAction<int>{
        .value = -1, .label = QStringLiteral("Not assigned"), .enabled = shown.has_value()});
    const QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    // Wide enough for a name and a resolution side by side.
    Za4MenuOptions options;
    options.width = 320;
    QCoro::Task<std::optional<int>> menu = showTivroContextMenu<int>(anchor, at, entries, options);
    const std::optional<int> chosen = co_await std::move(menu);
    // self is tested before onChosen_, which is a member and must not be read once the row is
    // gone. The callback may also never have been set.
    if (!chosen || !self || !onChosen_) co_return;
    if (*chosen < 0) onChosen_(role_, std::nullopt);
    else onChosen_(role_, displays[*chosen]);
  });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Gives the row its first content. It has to come after the layout is made, since setView adds
  // the content to it.
  setView({});
}

void RoleRow::setOnChosen(std::function<void(ManagedOutputRole, std::optional<OutputDisplayInfo>)> onChosen) {
  onChosen_ = std::move(onChosen);
}

// Keeps the view for the next opening of the menu and then redraws the row from it. The pop-up
// button is the one widget carried over from row to row.
void RoleRow::setView(const DisplayRoleView& view) {
  view_ = view;
  const std::optional<OutputDisplayInfo> shown = view.shownDisplay(role_);
  button_->setLabel(shown ? shown->screenName : QStringLiteral("Not assigned"));
  const std::optional<SavedDisplayPreference> missing = view.missingDisplay(role_);
  warning_ = missing.has_value();
  // A saved display that is missing takes the caption even when the role shows another display, so
  // its name is not lost behind a resolution.
  caption_ = missing ? QStringLiteral("Saved display ") + missing->name + QStringLiteral(" isn’t connected")
                     : shown ? shown->resolutionLabel : QString();
  // The row is built again: its caption is fixed when it is made.
  auto* control = new QWidget;
  auto* controlColumn = new QVBoxLayout(control);
  controlColumn->setContentsMargins(0, 0, 0, 0);
  controlColumn->setSpacing(4);
  // Adding the button here takes it out of the old row's control, so it is not deleted along with
  // that row below.
  controlColumn->addWidget(button_, 0, Qt::AlignLeft);
  if (warning_) {
    auto* line = new Za4TextView(caption_, Za4Type::label, &Za4Colors::warning);
    line->setObjectName(QStringLiteral("za4-role-missing-") + managedOutputRoleName(role_));
    line->setWrap(true);
    controlColumn->addWidget(line);
  }
  // A warning already has its own coloured line under the button, so it is not given to the row as
  // a caption too.
  const std::optional<QString> caption =
      !warning_ && !caption_.isEmpty() ? std::optional<QString>(caption_) : std::nullopt;
  QWidget* row = new Za4FormRow(za4RoleWord(role_), control, caption);
  if (row_) {
    // Deletion waits for the event loop; without hiding, the old and new rows could both show
    // until then.
    row_->hide();
    row_->deleteLater();
  }
  row_ = row;
  layout()->addWidget(row_);
}

// Page

Za4DisplaysPage::Za4DisplaysPage(ProviderContainer& container, QSet<QString> sections, QWidget* parent)
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-displays-page"));
  ProviderContainer* c = &container;
  QList<QWidget*> views;

  auto* errorBox = new RefreshErrorBox;
  errorBox_ = errorBox;
  errorLine_ = errorBox->text;
  views.push_back(errorBox);

  auto* refreshButton = new Za4Button(QStringLiteral("Refresh"), Za4ButtonKind::gray, Za4ControlSize::small);
  refreshButton->setObjectName(QStringLiteral("za4-displays-refresh"));
  refreshButton->setIcon(kRefreshGlyph);
  refresh_ = refreshButton;
  auto* map = new DisplayMap;
  map_ = map;
  auto* empty = new Za4EmptyState(Za4EmptyState::Variant::hero, kDisplayGlyph, QStringLiteral("No displays detected"),
                                  QStringLiteral("Connect a display, then refresh."));
  empty->setFixedHeight(static_cast<int>(kMapHeight));
  empty_ = empty;
  auto* mapBox = new QWidget;
  auto* mapColumn = new QVBoxLayout(mapBox);
  mapColumn->setContentsMargins(0, 0, 0, 0);
  // The map and the empty state share this column, and refresh makes just one of them visible.
  mapColumn->addWidget(map);
  mapColumn->addWidget(empty);
  auto* arrangement = new Za4SettingsSection(kArrangement, {mapBox});
  arrangement->setTrailing(refreshButton);
  arrangement_ = arrangement;
  views.push_back(arrangement);

  QList<QWidget*> roleRows;
  for (ManagedOutputRole role : kManagedOutputRoles) {
    auto* row = new RoleRow(role);
    row->setOnChosen([this](ManagedOutputRole r, std::optional<OutputDisplayInfo> display) { runRoleChange(r, display); });
    roleRows_.push_back(row);
    roleRows.push_back(row);
  }
  // The assignments and defaults come from one stored row: while it cannot be read, its card
  // stands in their place.
  const QStringList preferenceRows{QString::fromLatin1(kDisplayPreferencesKey)};
  auto* screens = new SetupReadGuard(container, preferenceRows, QStringLiteral("the screen assignments"),
                                     new Za4SettingsSection(QStringLiteral("Screens"), roleRows));
  screens->setObjectName(QStringLiteral("Screens"));
  views.push_back(screens);

  // Only the starting values of the two toggles; refresh sets them again from later state.
  const DisplayAssignmentPreferences preferences = container.read(displaySettingsProvider).preferences;
  auto* restore = new Za4FormToggle(
      QStringLiteral("Startup"), QStringLiteral("Restore on launch"), preferences.restoreOnLaunch,
      [this, c](bool on) {
        runSetupChange(this, *c, c->read(displaySettingsProvider.controller()).setRestoreOnLaunch(on),
                       QStringLiteral("The start-up setting could not be saved."));
      },
      QStringLiteral("Put Audience and Stage back on their saved displays when Tivro starts."));
  auto* diagnostics = new Za4FormToggle(
      QStringLiteral("Diagnostics"), QStringLiteral("Vovazovor diagnostics"),
      preferences.showVovazovorDiagnosticsOverlay,
      [this, c](bool on) {
        runSetupChange(this, *c, c->read(displaySettingsProvider.controller()).setVovazovorDiagnosticsOverlay(on),
                       QStringLiteral("The diagnostics setting could not be saved."));
      },
      QStringLiteral("Show frame rate, resolution and render path over the Audience screen."));
  restore_ = restore;
  diagnostics_ = diagnostics;
  auto* defaults = new SetupReadGuard(container, preferenceRows, QStringLiteral("the display defaults"),
                                      new Za4SettingsSection(QStringLiteral("Display defaults"), {restore, diagnostics}));
  defaults->setObjectName(QStringLiteral("Display defaults"));
  views.push_back(defaults);

  // The stage section brings its own cards; it is kept under its name.
  auto* stage = new QWidget;
  stage->setObjectName(QStringLiteral("Stage display"));
  auto* stageColumn = new QVBoxLayout(stage);
  stageColumn->setContentsMargins(0, 0, 0, 0);
  // Its controls save the stage layouts: a card stands for them while those can't be read.
  stageColumn->addWidget(new SetupReadGuard(container, {kStageDisplaySettingsKey}, QStringLiteral("the stage layouts"),
                                            new Za4StageDisplaySection(container)));
  views.push_back(stage);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(za4SettingsBody(views, sections));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);

  // Generic because the three providers hand over different types. The value is ignored: refresh
  // reads all the state again itself.
  const auto changed = [this](const auto&) { refresh(); };
  watches_.push_back(container.listen(displaySettingsProvider, changed));
  watches_.push_back(container.listen(outputManagementProvider, changed));
  watches_.push_back(container.listen(displayAssignmentRestoreSummaryProvider, changed));
  // Comes last, when the views it fills have all been made.
  refresh();
}

Za4DisplaysPage::~Za4DisplaysPage() = default;

QString Za4DisplaysPage::errorText() const { return errorLine_ ? errorLine_->text() : QString(); }

QList<DisplayTile*> Za4DisplaysPage::tiles() const { return map_ ? map_->tiles() : QList<DisplayTile*>(); }

// Asks for the widget's own hidden state, which refresh sets, so the answer does not depend on the
// page being on screen.
bool Za4DisplaysPage::showsEmptyState() const { return empty_ && !empty_->isHidden(); }

RoleRow* Za4DisplaysPage::roleRow(ManagedOutputRole role) const {
  // Rows are found by object name, so those names have to end in the role's name, as the RoleRow
  // constructor makes them.
  for (const QPointer<RoleRow>& row : roleRows_)
    if (row && row->objectName().endsWith(managedOutputRoleName(role))) return row;
  return nullptr;
}

void Za4DisplaysPage::refresh() {
  const DisplaySettingsState settings = container_.read(displaySettingsProvider);
  view_ = {container_.read(outputManagementProvider), container_.read(displayAssignmentRestoreSummaryProvider)};
  const QList<OutputDisplayInfo>& displays = view_.outputs.discoveredDisplays;

  if (errorBox_) {
    // A blank error text counts as no error; otherwise the box would show its lead sentence with
    // no reason after it.
    const bool failed = settings.refreshError && !settings.refreshError->trimmed().isEmpty();
    errorLine_->setText(failed ? QStringLiteral("Displays could not be refreshed. ") + *settings.refreshError
                               : QString());
    errorBox_->setVisible(failed);
  }
  if (refresh_) {
    ProviderContainer* c = &container_;
    refresh_->setLabel(settings.isRefreshingDisplays ? QStringLiteral("Refreshing…") : QStringLiteral("Refresh"));
    // While a refresh runs the button has no handler, so another tap does not start a second one.
    if (settings.isRefreshingDisplays) {
      refresh_->setOnTap({});
    } else {
      refresh_->setOnTap([this, c] {
        runSetupChange(this, *c, c->read(displaySettingsProvider.controller()).refreshDisplays(),
                       QStringLiteral("Displays could not be refreshed."));
      });
    }
  }
  // The map and the empty state sit inside this card, so this one test stands for them too.
  if (arrangement_) {
    const qsizetype n = displays.size();
    // Stays empty without displays, when the empty state tells the operator what to do instead.
    std::optional<QString> footer;
    if (n == 1) footer = QStringLiteral("1 display connected. Click a display to choose its role.");
    else if (n > 1) footer = QString::number(n) + QStringLiteral(" displays connected. Click a display to choose its role.");
    if (footer != footer_) {
      footer_ = footer;
      arrangement_->setFooter(footer);
    }
    QList<DisplayTile*> tiles;
    const QString mainId = mainWindowDisplayId(displays);
    for (qsizetype i = 0; i < n; ++i) {
      // Tiles are numbered from 1 in the order of discoveredDisplays, not by their place on the
      // map.
      auto* tile = new DisplayTile(static_cast<int>(i + 1), displays[i], view_.roleOf(displays[i]),
                                   displays[i].displayId == mainId);
      tile->setOnTap([this, tile] { openTileMenu(tile); });
      // Its menu assigns the display: offered only once the stored assignments were read.
      tile->setEnabled(settings.load.canWrite());
      tiles.push_back(tile);
    }
    // Replaces the tiles on every refresh, so a menu opened from an earlier tile may still be
    // waiting when that tile goes; runTileMenu allows for this.
    map_->setTiles(tiles);
    map_->setVisible(n > 0);
    empty_->setVisible(n == 0);
  }
  for (const QPointer<RoleRow>& row : roleRows_)
    if (row) row->setView(view_);
  if (restore_) restore_->setValue(settings.preferences.restoreOnLaunch);
  if (diagnostics_) diagnostics_->setValue(settings.preferences.showVovazovorDiagnosticsOverlay);
}

QString Za4DisplaysPage::mainWindowDisplayId(const QList<OutputDisplayInfo>& displays) const {
  // The window's screen counts only if it is among the listed displays. Otherwise the first
  // primary display stands in, and without one the result is empty.
  if (const QScreen* screen = window()->screen()) {
    const QString id = displayIdOf(*screen);
    if (std::any_of(displays.begin(), displays.end(), [&id](const OutputDisplayInfo& d) { return d.displayId == id; }))
      return id;
  }
  for (const OutputDisplayInfo& d : displays)
    if (d.isPrimary) return d.displayId;
  return {};
}

void Za4DisplaysPage::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  // The label follows the main window to another display.
  if (QWindow* handle = window()->windowHandle(); handle && !screenWatch_)
    screenWatch_ = connect(handle, &QWindow::screenChanged, this, [this] { refresh(); });
  // The main-window mark depends on window(), which can differ from what it was when the
  // constructor ran, so the tiles are built again on each show.
  refresh();
}

namespace {

QCoro::Task<> runTileMenu(QPointer<Za4DisplaysPage> page, QPointer<DisplayTile> tile, ProviderContainer* c,
                          std::function<OutputManagementState()> seen) {
  // The tile is used only before the first wait, since a refresh may delete it while the menu is
  // open. The display is copied for that reason, and later dialogs are given the page as their
  // context.
  const std::vector<TivroContextMenuEntry<RoleAction>> entries = tile->menuEntries();
  const OutputDisplayInfo display = tile->display();
  const QPoint at = tile->mapToGlobal(tile->rect().center());
  QCoro::Task<std::optional<RoleAction>> menu = showTivroContextMenu<RoleAction>(tile, at, entries);
  const std::optional<RoleAction> action = co_await std::move(menu);
  if (!action || !page) co_return;
  // Fetched after the menu closes, so the question is worded from the assignments as they are at
  // the moment of choice.
  const OutputManagementState state = seen();
  QPointer<QWidget> context(page.data());
  switch (*action) {
    case RoleAction::audience:
      co_await za4AssignDisplayRole(context, c, ManagedOutputRole::audience, display, state);
      break;
    case RoleAction::stage:
      co_await za4AssignDisplayRole(context, c, ManagedOutputRole::stage, display, state);
      break;
    case RoleAction::clearAudience:
      co_await za4ClearDisplayRole(context, c, ManagedOutputRole::audience, state);
      break;
    case RoleAction::clearStage:
      co_await za4ClearDisplayRole(context, c, ManagedOutputRole::stage, state);
      break;
  }
}

}  // namespace

void Za4DisplaysPage::openTileMenu(DisplayTile* tile) {
  // The callback handed to runTileMenu holds the page weakly too, and gives an empty state instead
  // of reaching into a page that is gone.
  QPointer<Za4DisplaysPage> self(this);
  runSetupChange(this, container_,
                 runTileMenu(self, tile, &container_, [self] { return self ? self->view_.outputs : OutputManagementState{}; }),
                 QStringLiteral("The display’s role could not be changed."));
}

// No display means the role is to be cleared. view_.outputs is copied into the coroutine, so a
// refresh while the question is open does not change what the question was based on.
void Za4DisplaysPage::runRoleChange(ManagedOutputRole role, std::optional<OutputDisplayInfo> display) {
  QPointer<QWidget> context(this);
  if (display) {
    runSetupChange(this, container_, za4AssignDisplayRole(context, &container_, role, *display, view_.outputs),
                   QStringLiteral("The display’s role could not be changed."));
  } else {
    runSetupChange(this, container_, za4ClearDisplayRole(context, &container_, role, view_.outputs),
                   QStringLiteral("The display’s role could not be changed."));
  }
}

}  // namespace tivro

#include "moc_za4_displays_page.cpp"
