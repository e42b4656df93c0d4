/*
 * Builds a menu from a list of lines, shows it in a popover on a route, and closes the route with
 * the index of the chosen line. Lines, row widgets and items share one index, dividers included,
 * and items read their line from the menu. Pointer, keyboard and accessibility actions all end in
 * choose(), which emits at most one choice. An optional filter field keeps the keyboard focus
 * while the menu takes the navigation keys from it first. Filtering hides rows without removing
 * them, so indices stay valid.
 */
#include "ui/za4/za4_menu.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <mutex>

#include "ui/za4/za4_popover.h"
#include "ui/za4/za4_text_editor.h"

namespace tivro {

namespace {

constexpr double kItemHeight = 28;
constexpr double kDividerGap = 6;
constexpr double kDividerInset = 4;
constexpr double kCheckSlot = 16;
constexpr double kCheckGap = 6;

// Rounds to whole pixels so that hinted heights and painted positions agree; a scaled length of
// 7.5 becomes 8.
int menuPx(const Za4Theme& t, double v) { return static_cast<int>(std::lround(t.px(v))); }

// A 1 px `sep` line with 6 px above and below and 4 px at the sides.
class MenuDivider : public Za4Widget {
 public:
  explicit MenuDivider(QWidget* parent = nullptr) : Za4Widget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    // At scale 1 this is 12 + 1 = 13 px. The line keeps at least 1 px, so it cannot vanish at
    // small scales, and the zero width leaves the menu's width to its items.
    return {0, menuPx(t, 2 * kDividerGap) + std::max(1, menuPx(t, 1))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    const int inset = menuPx(t, kDividerInset);
    p.fillRect(QRect(inset, menuPx(t, kDividerGap), width() - 2 * inset, std::max(1, menuPx(t, 1))),
               t.color(&Za4Colors::sep));
  }
};

// The filter box: search glyph, 6 px, then the borderless editor.
class MenuFilterBox : public Za4Widget {
 public:
  MenuFilterBox(const QString& hint, QWidget* parent) : Za4Widget(parent), editor(new Za4TextEditor(this)) {
    setObjectName(QStringLiteral("za4-menu-filter"));
    editor->setTextStyle(Za4Type::callout);
    editor->setCursorHeight(14);
    editor->setPlaceholderText(hint);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusProxy(editor);
  }
  QSize sizeHint() const override { return {0, menuPx(themeForLayout(), kItemHeight)}; }
  Za4TextEditor* editor;

 protected:
  void resizeEvent(QResizeEvent*) override {
    const Za4Theme t = themeForLayout();
    // The text starts after 8 px of padding, the 14 px glyph and a 6 px gap, as painted below. In
    // a box 220 px wide at scale 1 the editor spans 26 to 214, which puts its text between 28 and
    // 212.
    const int x = menuPx(t, 8 + 14 + 6);
    const int lh = editor->lineHeight();
    // The editor keeps 2 px of its own at each side; let it overhang so the text lines up.
    editor->setGeometry(x - 2, (height() - lh) / 2, width() - x - menuPx(t, 8) + 4, lh);
  }
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::fill));
    const double r = t.px(Za4Popover::itemRadius);
    p.drawRoundedRect(QRectF(rect()), r, r);
    const double g = t.px(14);
    za4PaintGlyph(p, QRectF(t.px(8), (height() - g) / 2, g, g), TivroIcons::search,
                  t.color(&Za4Colors::text2));
  }
};

class MenuItemAccessible : public QAccessibleWidget {
 public:
  explicit MenuItemAccessible(Za4MenuItem* item) : QAccessibleWidget(item, QAccessible::Button) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return item()->line().label;
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // One checked line makes every item of the menu checkable, matching the check column that all
    // of them reserve. An item is created without a parent, so until it is in the list no menu can
    // be found from it.
    if (item()->parentWidget() && menu() && menu()->reservesCheck()) {
      s.checkable = true;
      s.checked = item()->line().checked;
    }
    return s;
  }
  QStringList actionNames() const override {
    return item()->line().enabled ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString& name) override {
    // Goes through choose() like a click, so a line that is disabled or filtered out is still
    // refused.
    if (name == pressAction() && menu()) menu()->choose(item()->index());
  }

 private:
  Za4MenuItem* item() const { return static_cast<Za4MenuItem*>(widget()); }
  Za4Menu* menu() const {
    // The item sits in the list widget inside the scroll area, so the menu is several parents up.
    for (QWidget* w = item()->parentWidget(); w; w = w->parentWidget()) {
      if (auto* m = qobject_cast<Za4Menu*>(w)) return m;
    }
    return nullptr;
  }
};

QAccessibleInterface* menuItemFactory(const QString&, QObject* object) {
  if (auto* item = qobject_cast<Za4MenuItem*>(object)) return new MenuItemAccessible(item);
  // Null tells Qt that this factory does not handle the object, and other factories get their
  // turn.
  return nullptr;
}

}  // namespace

Za4MenuColors za4MenuColors(const Za4Theme& theme) {
  const quint32 panel = za4Composite(theme.glassColor().rgba(), theme.c().surface);
  return {.panel = za4Color(panel),
          .border = theme.color(&Za4Colors::sep),
          .text = theme.color(&Za4Colors::text),
          .disabled = theme.color(&Za4Colors::dis),
          .danger = theme.color(&Za4Colors::danger)};
}

// Puts the menu at the anchor, flips it to the other side on an axis where it would come within 8
// px of the far edge, then clamps it. In an 800 x 600 overlay a 200 x 300 menu anchored at (700,
// 100) flips to x = 500, since 900 is beyond 792, and keeps y = 100.
QPointF za4MenuPosition(const QSizeF& overlay, const QSizeF& menu, const QPointF& anchor) {
  const double W = overlay.width(), H = overlay.height(), w = menu.width(), h = menu.height();
  double x = anchor.x(), y = anchor.y();
  if (x + w > W - 8) x -= w;
  if (y + h > H - 8) y -= h;
  // The outer max() wins when the menu is larger than the space: its left or top edge stays at 8
  // and the overflow goes to the far side.
  x = std::max(8.0, std::min(x, W - w - 8));
  y = std::max(8.0, std::min(y, H - h - 8));
  return {x, y};
}

// Item

Za4MenuItem::Za4MenuItem(Za4Menu* menu, int index) : Za4Widget(nullptr), menu_(menu), index_(index) {
  // The accessibility factory serves the whole process, so the first item installs it for all
  // later ones.
  static std::once_flag once;
  std::call_once(once, [] { QAccessible::installFactory(menuItemFactory); });
  setObjectName(QStringLiteral("za4-menu-item-%1").arg(index));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // line() reads from the menu, so the menu must have its lines before it creates any item.
  setEnabled(line().enabled);  // disabled items ignore the pointer
  if (line().enabled) setCursor(Qt::PointingHandCursor);
}

// There is no range check here: the index is fixed at construction and must belong to an existing
// line.
const TivroMenuLine& Za4MenuItem::line() const { return menu_->lines()[static_cast<size_t>(index_)]; }

QColor Za4MenuItem::backgroundColor() const {
  const Za4Theme t = themeForLayout();
  if (isHighlighted()) {
    // An enabled destructive line keeps its danger colour while highlighted and so gets a neutral
    // fill. textColor() has to take the same branches, or text and fill would no longer fit
    // together.
    if (line().tone == TivroContextMenuActionTone::danger && line().enabled) return t.color(&Za4Colors::fillH);
    return t.color(&Za4Colors::accent);
  }
  return Qt::transparent;
}

QColor Za4MenuItem::textColor() const {
  const Za4Theme t = themeForLayout();
  if (isHighlighted()) {
    if (line().tone == TivroContextMenuActionTone::danger && line().enabled) return t.color(&Za4Colors::danger);
    return t.color(&Za4Colors::onAccent);
  }
  const Za4MenuColors colors = za4MenuColors(t);
  if (!line().enabled) return colors.disabled;
  // Deleting and removing read as such before the pointer reaches them.
  return line().tone == TivroContextMenuActionTone::danger ? colors.danger : colors.text;
}

// The width at which the label fits without being elided, using the same paddings as paintEvent().
// At scale 1 an 80 px label takes 10 + 80 + 10 = 100 px, or 6 + 16 + 6 + 80 + 10 = 118 px with the
// check column.
double Za4MenuItem::naturalWidth() const {
  const Za4Theme t = themeForLayout();
  const bool check = menu_->reservesCheck();
  const double label = QFontMetricsF(t.font(Za4Type::body)).horizontalAdvance(line().label);
  return t.px(check ? 6 : 10) + (check ? t.px(kCheckSlot + kCheckGap) : 0) + std::ceil(label) + t.px(10);
}

QSize Za4MenuItem::sizeHint() const {
  return {static_cast<int>(std::ceil(naturalWidth())), menuPx(themeForLayout(), kItemHeight)};
}

void Za4MenuItem::enterEvent(QEnterEvent* e) {
  if (line().enabled && !isHighlighted()) menu_->highlight(index_);
  Za4Widget::enterEvent(e);
}

void Za4MenuItem::mousePressEvent(QMouseEvent* e) {
  e->setAccepted(e->button() == Qt::LeftButton);
}

void Za4MenuItem::mouseReleaseEvent(QMouseEvent* e) {
  // The choice is made on release, and only inside the item, so a press can be abandoned by
  // dragging away.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
    menu_->choose(index_);
  }
}

void Za4MenuItem::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor bg = backgroundColor();
  if (bg.alpha() > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    const double r = t.px(Za4Popover::itemRadius);
    p.drawRoundedRect(QRectF(rect()), r, r);
  }
  const QColor fg = textColor();
  const bool check = menu_->reservesCheck();
  double x = t.px(check ? 6 : 10);
  if (check) {
    if (line().checked) {
      const double g = t.px(14);
      za4PaintGlyph(p, QRectF(x + (t.px(kCheckSlot) - g) / 2, (height() - g) / 2, g, g), TivroIcons::check, fg);
    }
    // The column is skipped even for an unchecked line, which keeps all labels aligned.
    x += t.px(kCheckSlot + kCheckGap);
  }
  const QFont f = t.font(Za4Type::body);
  p.setFont(f);
  p.setPen(fg);
  // At 118 px with a check column, x is 28 and the room is 80 px, exactly the label measured in
  // naturalWidth().
  const double room = width() - x - t.px(10);
  p.drawText(QRectF(x, 0, room + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             QFontMetricsF(f).elidedText(line().label, Qt::ElideRight, room));
}

// Menu

Za4Menu::Za4Menu(std::vector<TivroMenuLine> lines, Za4MenuOptions options, QWidget* parent)
    : Za4Widget(parent), lines_(std::move(lines)), options_(std::move(options)) {
  // listWidth() clamps between minWidth and this value, and std::clamp needs its lower bound not
  // to exceed the upper one.
  options_.width = std::max(options_.width, minWidth);
  setAccessibleName(QStringLiteral("Menu"));
  setFocusPolicy(Qt::StrongFocus);
  // Must be settled before the items are measured or painted. A single checked line is enough to
  // reserve the column.
  for (const auto& l : lines_) reserveCheck_ = reserveCheck_ || (!l.divider && l.checked);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  if (options_.filterHint) {
    auto* box = new MenuFilterBox(*options_.filterHint, this);
    filterBox_ = box;
    filterEditor_ = box->editor;
    filterEditor_->installEventFilter(this);
    connect(filterEditor_, &QLineEdit::textChanged, this, [this](const QString& t) { filterChanged(t); });
    // Enter in the field chooses; the field keeps the focus.
    connect(filterEditor_, &QLineEdit::returnPressed, this, [this] { choose(highlighted_); });
    filterDivider_ = new MenuDivider(this);
    v->addWidget(filterBox_);
    v->addWidget(filterDivider_);
    setFocusProxy(filterEditor_);
  }
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("za4-menu"));
  scroll_->setWidgetResizable(true);
  scroll_->setFocusPolicy(Qt::NoFocus);
  // The list is as wide as its longest entry: a style's frame or a sideways bar would cut it.
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget;
  column_ = new QVBoxLayout(list);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    QWidget* row = lines_[static_cast<size_t>(i)].divider ? static_cast<QWidget*>(new MenuDivider)
                                                          : new Za4MenuItem(this, i);
    // Dividers are stored too, so that rows_[i] always belongs to lines_[i]; item() returns null
    // for them.
    rows_.push_back(row);
    column_->addWidget(row);
  }
  // The stretch takes up spare height, so the rows stay together at the top when a filter leaves
  // only a few.
  column_->addStretch(1);
  scroll_->setWidget(list);
  v->addWidget(scroll_, 1);
  // Styles the scroll area for the first time, so it has to come after scroll_ is created.
  ambientChanged();
}

// Null for a divider and for any index out of range, including the -1 that stands for no
// highlight, so callers can pass highlighted_ unchecked.
Za4MenuItem* Za4Menu::item(int index) const {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return nullptr;
  return qobject_cast<Za4MenuItem*>(rows_[static_cast<size_t>(index)]);
}

bool Za4Menu::isShown(int index) const {
  const auto& l = lines_[static_cast<size_t>(index)];
  if (filter_.isEmpty()) return true;
  // While a filter is set, dividers disappear and labels match anywhere, ignoring case: "cat"
  // finds "Duplicate". filter_ is already lower case.
  return !l.divider && l.label.toLower().contains(filter_);
}

bool Za4Menu::isSelectable(int index) const {
  // The range check comes first because isShown() indexes the lines directly. It also makes Enter
  // do nothing when no line is highlighted.
  if (index < 0 || index >= static_cast<int>(lines_.size())) return false;
  const auto& l = lines_[static_cast<size_t>(index)];
  return !l.divider && l.enabled && isShown(index);
}

void Za4Menu::highlight(int index) {
  if (index == highlighted_) return;
  const int old = highlighted_;
  // Set before the updates, because an item derives its colours from the menu's highlight. Only
  // the old and the new item need repainting.
  highlighted_ = index;
  for (int i : {old, index}) {
    if (auto* it = item(i)) it->update();
  }
}

void Za4Menu::moveHighlight(int step) {
  const int n = static_cast<int>(lines_.size());
  bool any = false;
  // Without at least one selectable line the loop below would never end.
  for (int i = 0; i < n && !any; ++i) any = isSelectable(i);
  if (!any) return;
  int i = highlighted_;
  // Starts just outside the list, so that Down lands on the first line and Up on the last.
  if (i < 0) i = step > 0 ? -1 : n;
  do {
    // Wraps in both directions; the added n corrects the negative remainder. With four lines, Down
    // from 3 gives 0, and Up from 0 gives (-1 + 4) % 4 = 3.
    i = ((i + step) % n + n) % n;
  } while (!isSelectable(i));
  highlight(i);
  QPointer<Za4Menu> self(this);
  // Scrolling waits for the event loop, so that layout work already queued can settle before the
  // row's position is read.
  QTimer::singleShot(0, this, [self] {
    if (self) self->scrollHighlightIntoView();
  });
}

void Za4Menu::scrollHighlightIntoView() {
  if (auto* it = item(highlighted_)) {
    // Top-aligned, as far as the list can scroll; at once, without animation.
    scroll_->verticalScrollBar()->setValue(it->y());
  }
}

void Za4Menu::choose(int index) {
  if (chosen_ || !isSelectable(index)) return;
  // Set before the signal, so a second click or a repeated Enter while the menu closes is dropped.
  // A receiver may close the menu, which is why nothing follows the emit.
  chosen_ = true;
  emit chosen(index);
}

void Za4Menu::filterChanged(const QString& text) {
  // The first edit fixes the width at what is on screen; otherwise the list would change width as
  // rows drop out. It stays fixed even after the field is emptied.
  if (!frozenWidth_ && scroll_->width() > 0 && isVisible()) frozenWidth_ = scroll_->width();
  filter_ = text.toLower();
  // The first match is highlighted, so Enter chooses it straight away. Emptying the field clears
  // the highlight.
  int first = -1;
  if (!filter_.isEmpty()) {
    for (int i = 0; i < static_cast<int>(lines_.size()) && first < 0; ++i) {
      if (isSelectable(i)) first = i;
    }
  }
  highlight(first);
  rebuild();
}

void Za4Menu::rebuild() {
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) rows_[static_cast<size_t>(i)]->setVisible(isShown(i));
  updateGeometry();
  update();
}

double Za4Menu::filterHeight() const {
  if (!filterBox_) return 0;
  return filterBox_->sizeHint().height() + filterDivider_->sizeHint().height();
}

double Za4Menu::listWidth() const {
  const Za4Theme t = themeForLayout();
  if (frozenWidth_) return *frozenWidth_;
  // With a filter field the list starts at the full configured width. Without one it follows its
  // longest shown item, up to that width, beyond which labels are elided.
  double natural = filterBox_ ? t.px(options_.width) : 0;
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    if (auto* it = item(i); it && isShown(i)) natural = std::max(natural, it->naturalWidth());
  }
  return std::clamp(std::ceil(natural), t.px(minWidth), t.px(options_.width));
}

double Za4Menu::naturalListHeight() const {
  double h = 0;
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    // Asks isShown() and not the widget's visibility, because no row counts as visible before the
    // menu itself is on screen, and the size is needed earlier.
    if (isShown(i)) h += rows_[static_cast<size_t>(i)]->sizeHint().height();
  }
  return h;
}

QSize Za4Menu::sizeHint() const {
  return {static_cast<int>(listWidth()), static_cast<int>(std::ceil(filterHeight() + naturalListHeight()))};
}

QSize Za4Menu::minimumSizeHint() const {
  // Only the filter field has to fit; the list can shrink because it scrolls.
  return {static_cast<int>(listWidth()), static_cast<int>(filterHeight())};
}

void Za4Menu::ambientChanged() {
  za4StyleScrollArea(scroll_, themeForLayout());
  Za4Widget::ambientChanged();
}

bool Za4Menu::isMenuKey(const QKeyEvent* e) const {
  switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;
    // With a filter field, a space is text to be typed.
    case Qt::Key_Space: return !hasFilter();
    default: return false;
  }
}

bool Za4Menu::handleKey(QKeyEvent* e) {
  if (!isMenuKey(e)) return false;
  QPointer<Za4Menu> self(this);
  switch (e->key()) {
    case Qt::Key_Down: moveHighlight(1); break;
    case Qt::Key_Up: moveHighlight(-1); break;
    case Qt::Key_Escape: emit dismissed(); break;
    default: choose(highlighted_); break;  // Enter, keypad Enter, Space
  }
  // Choosing or dismissing can delete the menu, so no member is touched from here on. The result
  // still tells the caller that the key was taken.
  if (self) e->accept();
  return true;
}

bool Za4Menu::event(QEvent* e) {
  // The menu's keys are its own before any shortcut of the window sees them.
  if (e->type() == QEvent::ShortcutOverride && isMenuKey(static_cast<QKeyEvent*>(e))) {
    e->accept();
    return true;
  }
  return Za4Widget::event(e);
}

bool Za4Menu::eventFilter(QObject* watched, QEvent* e) {
  if (watched == filterEditor_) {
    if (e->type() == QEvent::ShortcutOverride && isMenuKey(static_cast<QKeyEvent*>(e))) {
      e->accept();
      return true;
    }
    // Other keys return false here and reach the field as typing.
    if (e->type() == QEvent::KeyPress) return handleKey(static_cast<QKeyEvent*>(e));
  }
  return Za4Widget::eventFilter(watched, e);
}

void Za4Menu::keyPressEvent(QKeyEvent* e) {
  // Serves a menu without a filter field, which holds the focus itself.
  if (!handleKey(e)) Za4Widget::keyPressEvent(e);
}

// Returns null when there is no context or the route could not be pushed. Otherwise the route ends
// with the chosen index, or without a value when the menu is dismissed by its Escape key.
Za4Route* za4OpenMenu(QWidget* context, const QPoint& globalPosition, std::vector<TivroMenuLine> lines,
                      Za4MenuOptions options) {
  if (!context) return nullptr;
  const Za4Theme theme = Za4Theme::find(context).value_or(Za4Theme::forAppearance(Za4Appearance::light));
  auto* menu = new Za4Menu(std::move(lines), std::move(options));
  auto* panel = new Za4Popover(menu, 6);
  panel->setFocusProxy(menu->hasFilter() ? static_cast<QWidget*>(menu->filterEditor()) : menu);
  Za4RouteOptions route;
  route.barrierLabel = QStringLiteral("Close menu");
  route.escape = Za4EscapeAction::pop;
  route.captureBackdrop = !theme.solidChrome;
  QWidget* host = context->window();
  const QPoint anchor = host->mapFromGlobal(globalPosition);
  Za4Route* r = Za4Route::push(
      context, panel, route, [panel, anchor](const QSize& overlay, QWidget*) {
        // Leaves the 8 px on each side that za4MenuPosition() keeps free, so an 800 x 600 overlay
        // allows a card of at most 784 x 584. The anchor is fixed at opening, while size and
        // position follow the overlay size passed in.
        const QSize max(std::max(0, overlay.width() - 16), std::max(0, overlay.height() - 16));
        const QSize card = panel->cardSizeFor(max);
        const QPointF at = za4MenuPosition(QSizeF(overlay), QSizeF(card), QPointF(anchor));
        return panel->geometryForCard(QRect(at.toPoint(), card));
      });
  if (!r) return nullptr;
  // The route is the context object, so these connections end with it and cannot pop a route that
  // is gone.
  QObject::connect(menu, &Za4Menu::chosen, r, [r](int index) { r->pop(std::any(index)); });
  QObject::connect(menu, &Za4Menu::dismissed, r, [r] { r->pop(); });
  return r;
}

}  // namespace tivro

#include "moc_za4_menu.cpp"
