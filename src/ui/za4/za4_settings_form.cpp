/*
 * Builds settings forms from nested widgets: a scrolling page holds a capped column of sections, a
 * section stacks rows in a painted card, and a row sets its label beside or above its control.
 * Height follows width: heightForWidth() passes down to an arrange() routine that measures, and
 * the same routine later places the children, so measured and placed heights agree. User input
 * runs the other way: a tap or menu choice goes to the handler given at construction, while the
 * shown value stays as it was. The owner then calls setValue() on a switch row, or builds the
 * picker again.
 */
#include "ui/za4/za4_settings_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_switch.h"
#include "ui/za4/za4_views.h"

namespace tivro {

namespace {

// A null widget counts as 0 high, so a row without a control goes through the same sums as one
// with a control.
int hfw(QWidget* w, int width) {
  if (!w) return 0;
  return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
}

// A 1 px hairline in `sep`, inset 8 px from both sides.
class Za4Hairline : public Za4Widget {
 public:
  explicit Za4Hairline(QWidget* parent = nullptr) : Za4Widget(parent) {
    // dividerCount() finds the hairlines by this object name, so the two strings must stay equal.
    setObjectName(QStringLiteral("za4-settings-divider"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // The vertical policy is Fixed, so this height is the real one and the line never falls under 1
  // px at small scales.
  QSize sizeHint() const override { return {16, std::max(1, za4Ceil(themeForLayout().px(1)))}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.fillRect(QRectF(t.px(8), 0, width() - 2 * t.px(8), height()), t.color(&Za4Colors::sep));
  }
};

// Paints the card's background and border only; the rows inside are placed by the layout that
// Za4SettingsSection installs on it.
class Za4SettingsCard : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    za4PaintDecoration(p, QRectF(rect()), {t.color(&Za4Colors::surface), t.px(12), t.color(&Za4Colors::sep), t.px(1)});
  }
};

QWidget* plainPage(QScrollArea* scroll) {
  auto* page = new QWidget;
  scroll->setWidget(page);
  // QScrollArea::setWidget() turns autoFillBackground on, so it has to be turned off after that
  // call, not before, for the window behind to show through.
  page->setAutoFillBackground(false);
  return page;
}

}  // namespace

// Capped column

Za4CappedColumn::Za4CappedColumn(QWidget* parent, double maxWidth, double spacing)
    : QLayout(parent), maxWidth_(maxWidth), spacing_(spacing) {
  // arrange() works straight from the rectangle it is given and does not look at margins, so the
  // style's default ones are cleared.
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items but not the widgets in them: deleting an item leaves its widget to the
// widget's parent.
Za4CappedColumn::~Za4CappedColumn() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void Za4CappedColumn::addItem(QLayoutItem* item) { items_.append(item); }
// Qt walks a layout by raising the index until it gets nullptr, so an index out of range has to
// return that rather than fail.
QLayoutItem* Za4CappedColumn::itemAt(int i) const { return i >= 0 && i < items_.size() ? items_.at(i) : nullptr; }
// Removing an item hands it to the caller, who must delete it.
QLayoutItem* Za4CappedColumn::takeAt(int i) { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }

// One pass both measures and places; with `apply` false nothing moves. At scale 1 with a cap of
// 720 and a rect 900 wide, items get 720; two items 100 and 50 high with the 20 px gap return 170.
int Za4CappedColumn::arrange(const QRect& rect, bool apply) const {
  const double scale = parentWidget() ? Za4Theme::find(parentWidget()).value_or(Za4Theme{}).scale : 1.0;
  const int w = static_cast<int>(std::min<double>(maxWidth_ * scale, rect.width()));
  const double gap = spacing_ * scale;
  double y = rect.top();
  int n = 0;
  for (QLayoutItem* item : items_) {
    // An item whose widget is hidden is empty: it takes no height and no gap. `n` counts the items
    // placed, so the gap goes before each of them but the first.
    if (item->isEmpty()) continue;
    if (n++) y += gap;
    const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
    // `y` stays fractional and is rounded afresh for each item, so rounding errors do not add up.
    // With a gap of 26.6 and items 100 high, the second starts at 127 (126.6) and the third at 253
    // (253.2).
    if (apply) item->setGeometry(QRect(rect.left(), static_cast<int>(std::round(y)), w, h));
    y += h;
  }
  return za4Ceil(y - rect.top());
}

int Za4CappedColumn::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize Za4CappedColumn::sizeHint() const {
  int w = 0;
  for (QLayoutItem* item : items_) w = std::max(w, item->sizeHint().width());
  w = std::min(w, static_cast<int>(maxWidth_));
  return {w, heightForWidth(w)};
}

// A zero minimum lets the resizable scroll area narrow the page to its viewport, so that text
// wraps instead of being cut off at the right; the height needed comes from heightForWidth().
QSize Za4CappedColumn::minimumSize() const { return {0, 0}; }

void Za4CappedColumn::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

// Page

Za4SettingsPage::Za4SettingsPage(const QList<QWidget*>& sections, double maxWidth, QWidget* parent)
    : Za4Widget(parent) {
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The page follows the viewport's width, which is what makes the column wrap; with the
  // horizontal bar off there would be no way to reach anything wider.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  QWidget* page = plainPage(scroll_);
  auto* column = new Za4CappedColumn(page, maxWidth);
  // addWidget() also makes the section a child of the page, so the sections are destroyed with it.
  for (QWidget* s : sections) column->addWidget(s);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Needs scroll_, so it comes after the scroll area is made.
  ambientChanged();
}

void Za4SettingsPage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // The scroll area is a plain child with no layout around it, so its geometry has to be set by
  // hand.
  scroll_->setGeometry(rect());
}

// The kit's thin scroll bar, not the platform style's.
void Za4SettingsPage::ambientChanged() {
  Za4Widget::ambientChanged();
  za4StyleScrollArea(scroll_, themeForLayout());
}

// Section label and footer

Za4SectionLabel::Za4SectionLabel(const QString& title, Za4Button* trailing, QWidget* parent)
    : Za4Widget(parent), trailing_(trailing) {
  title_ = new Za4TextView(title, Za4Type::labelStrong, &Za4Colors::text2, this);
  // The label becomes the button's parent: the button is destroyed with it unless it is moved to
  // another label first, as a section's rebuild() does.
  if (trailing_) trailing_->setParent(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize Za4SectionLabel::sizeHint() const {
  const Za4Theme t = themeForLayout();
  // The row is 24 px or the button's height, whichever is more, with 6 px of air below it. At
  // scale 1 a 28 px button gives 28 + 6 = 34.
  const int row = std::max(za4Ceil(t.px(24)), trailing_ ? trailing_->sizeHint().height() : 0);
  return {za4Ceil(t.px(24)) + title_->sizeHint().width(), row + za4Ceil(t.px(6))};
}

void Za4SectionLabel::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  const Za4Theme t = themeForLayout();
  const int pad = za4Ceil(t.px(12));
  // Title and button are centred in the part above the 6 px gap. At scale 1 and 300 px wide with a
  // 60 px button, the button spans 228 to 288 and the title gets 12 to 228.
  const int row = height() - za4Ceil(t.px(6));
  int right = width() - pad;
  if (trailing_) {
    const QSize s = trailing_->sizeHint();
    trailing_->setGeometry(right - s.width(), (row - s.height()) / 2, s.width(), s.height());
    right -= s.width();
  }
  const int th = title_->sizeHint().height();
  title_->setGeometry(pad, (row - th) / 2, std::max(0, right - pad), th);
}

Za4SettingsFooter::Za4SettingsFooter(const QString& text, QWidget* parent) : Za4Widget(parent) {
  text_ = new Za4TextView(text, Za4Type::callout, &Za4Colors::text2, this);
  text_->setWrap(true);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int Za4SettingsFooter::heightForWidth(int width) const {
  const Za4Theme t = themeForLayout();
  // Must mirror resizeEvent(): the text is measured at the width it will get there. At scale 1 a
  // 300 px footer measures its text at 276 and adds 8 on top.
  return za4Ceil(t.px(8)) + text_->heightForWidth(width - 2 * za4Ceil(t.px(12)));
}

QSize Za4SettingsFooter::sizeHint() const {
  const int w = text_->sizeHint().width() + 2 * za4Ceil(themeForLayout().px(12));
  return {w, heightForWidth(w)};
}

void Za4SettingsFooter::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  const Za4Theme t = themeForLayout();
  const int pad = za4Ceil(t.px(12)), top = za4Ceil(t.px(8));
  // Clamped at 0 because a footer narrower than its padding would otherwise get a negative size.
  text_->setGeometry(pad, top, std::max(0, width() - 2 * pad), std::max(0, height() - top));
}

// Section

Za4SettingsSection::Za4SettingsSection(std::optional<QString> title, const QList<QWidget*>& rows, QWidget* parent)
    : Za4Widget(parent), title_(std::move(title)), rows_(rows) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  card_ = new Za4SettingsCard(this);
  card_->setObjectName(QStringLiteral("za4-settings-card-") + title_.value_or(QString()));
  auto* inside = new QVBoxLayout(card_);
  inside->setSpacing(0);
  // The rows and hairlines go into the card once, here, and rebuild() leaves them alone. Three
  // rows get two hairlines; a single row gets none.
  for (int i = 0; i < rows_.size(); ++i) {
    if (i) inside->addWidget(new Za4Hairline(card_));
    inside->addWidget(rows_.at(i));
  }
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  rebuild();
}

// Passing null takes the button away. In a titled section the earlier button is a child of the old
// label and is destroyed along with it.
void Za4SettingsSection::setTrailing(Za4Button* trailing) {
  trailing_ = trailing;
  rebuild();
}

void Za4SettingsSection::setFooter(std::optional<QString> footer) {
  footer_ = std::move(footer);
  rebuild();
}

int Za4SettingsSection::dividerCount() const {
  return static_cast<int>(card_->findChildren<QWidget*>(QStringLiteral("za4-settings-divider")).size());
}

// Makes the label and the footer anew around the same card, so rows keep their state when the
// button or the footer changes.
void Za4SettingsSection::rebuild() {
  while (QLayoutItem* item = column_->takeAt(0)) {
    // deleteLater() matters here: the old label is still the parent of the trailing button, and an
    // immediate delete would destroy the button before the new label below takes it over.
    if (item->widget() && item->widget() != card_) item->widget()->deleteLater();
    delete item;
  }
  if (title_) column_->addWidget(new Za4SectionLabel(*title_, trailing_, this));
  const Za4Theme t = themeForLayout();
  const int pad = za4Ceil(t.px(7));
  card_->layout()->setContentsMargins(pad, pad, pad, pad);
  column_->addWidget(card_);
  if (footer_) column_->addWidget(new Za4SettingsFooter(*footer_, this));
  updateGeometry();
}

// Form row frame

Za4FormRowFrame::Za4FormRowFrame(const QString& label, QWidget* child, QWidget* parent)
    : Za4Widget(parent), child_(child) {
  label_ = new Za4TextView(label, Za4Type::body, &Za4Colors::text2, this);
  label_->setWrap(true);
  if (child_) child_->setParent(this);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

bool Za4FormRowFrame::isWide(double width, double scale) { return width - 2 * 8 * scale >= 400 * scale - 1e-6; }

// Works out the row for `width` and returns its height; children are moved only with `apply`.
// Measuring and placing share this code so that a row never gets a height its contents were not
// measured for.
int Za4FormRowFrame::arrange(int width, bool apply) const {
  const Za4Theme t = themeForLayout();
  const double padH = t.px(8), padV = t.px(6);
  const double inner = width - 2 * padH;
  const bool hasLabel = !label_->text().isEmpty();
  // An expanding child takes all the room, any other its hinted width at most. In a room of 384 a
  // slider gets 384 and a 180 px button gets 180; a missing child gets 0.
  auto childWidth = [this](double room) {
    if (!child_) return 0.0;
    const bool expands = child_->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    return expands ? room : std::min<double>(room, child_->sizeHint().width());
  };
  double h = 0;
  if (isWide(width, t.scale)) {
    const double labelW = t.px(148), gap = t.px(12);
    const int lh = label_->heightForWidth(za4Ceil(labelW));
    // At scale 1 a 560 px row has 544 inside the padding, which leaves 544 - 148 - 12 = 384 for
    // the child, starting at x = 168.
    const double room = std::max(0.0, inner - labelW - gap);
    const double cw = childWidth(room);
    const int ch = hfw(child_, static_cast<int>(cw));
    // A child lower than 28 px is centred in a 28 px band, so at scale 1 one 20 px high moves down
    // 4. A higher one starts at the top padding, where the label stays beside its first line.
    const double box = std::max<double>(t.px(28), ch);
    if (apply) {
      label_->setAlignment(Qt::AlignRight | Qt::AlignTop);
      label_->setGeometry(QRectF(padH, padV + t.px(5), labelW, lh).toRect());
      if (child_) child_->setGeometry(QRectF(padH + labelW + gap, padV + (box - ch) / 2, cw, ch).toRect());
    }
    // The taller side decides. At scale 1 a 20 px label and a 28 px child give 6 + max(25, 28) + 6
    // = 40; a 60 px wrapped label gives 6 + 65 + 6 = 77.
    h = padV + std::max(t.px(5) + lh, box) + padV;
  } else {
    // Label above child. At scale 1 a 20 px label puts the child at 6 + 20 + 4 = 30, and a 28 px
    // child makes the row 64 high; with an empty label the child starts at 6.
    double y = padV;
    if (hasLabel) {
      const int lh = label_->heightForWidth(static_cast<int>(inner));
      if (apply) {
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label_->setGeometry(QRectF(padH, y, inner, lh).toRect());
      }
      y += lh + t.px(4);
    }
    label_->setVisible(hasLabel);
    const double cw = childWidth(inner);
    const int ch = hfw(child_, static_cast<int>(cw));
    if (apply && child_) child_->setGeometry(QRectF(padH, y, cw, ch).toRect());
    h = y + ch + padV;
  }
  return za4Ceil(std::max(t.px(40), h));
}

int Za4FormRowFrame::heightForWidth(int width) const { return arrange(width, false); }

QSize Za4FormRowFrame::sizeHint() const {
  // 560 px is past the limit in isWide() at every scale, so the hint describes the row with its
  // label beside the child.
  const int w = za4Ceil(themeForLayout().px(560));
  return {w, heightForWidth(w)};
}

QSize Za4FormRowFrame::minimumSizeHint() const { return {0, za4Ceil(themeForLayout().px(40))}; }

bool Za4FormRowFrame::event(QEvent* e) {
  // The control's size hint changed (a status line that grew): it is placed at its new width
  // and the row asks for its new height.
  if (e->type() == QEvent::LayoutRequest) {
    updateGeometry();
    arrange(width(), true);
  }
  return Za4Widget::event(e);
}

void Za4FormRowFrame::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  arrange(width(), true);
}

void Za4FormRowFrame::ambientChanged() {
  Za4Widget::ambientChanged();
  // Padding, gaps and the wide limit all depend on the scale, so the children are placed again
  // even though the width is the same.
  arrange(width(), true);
}

// Form row

Za4FormRow::Za4FormRow(const QString& label, QWidget* control, std::optional<QString> caption, QWidget* parent)
    : Za4Widget(parent) {
  // Control and caption go into one widget because the frame places a single child. It starts
  // without a parent; the frame adopts it.
  auto* column = new QWidget;
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // The column is as wide as its widest part; an expanding control (a slider) fills it and
  // widens it to the row, any other sits at its own width on the left.
  const bool expands = control && (control->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag);
  if (control) v->addWidget(control, 0, expands ? Qt::Alignment() : Qt::AlignLeft);
  if (caption) {
    v->addSpacing(2);
    auto* c = new Za4TextView(*caption, Za4Type::label, &Za4Colors::text2);
    c->setWrap(true);
    v->addWidget(c);
  }
  // The frame reads the column's own policy, not that of the control inside, so expansion has to
  // be copied up or a slider would stay at its hinted width.
  QSizePolicy policy(expands ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  column->setSizePolicy(policy);
  frame_ = new Za4FormRowFrame(label, column, this);
  QSizePolicy own(QSizePolicy::Expanding, QSizePolicy::Preferred);
  own.setHeightForWidth(true);
  setSizePolicy(own);
}

int Za4FormRow::heightForWidth(int width) const { return frame_->heightForWidth(width); }
QSize Za4FormRow::sizeHint() const { return frame_->sizeHint(); }

bool Za4FormRow::event(QEvent* e) {
  // The frame's updateGeometry() arrives here in turn, since this row has no layout either. It is
  // passed on to the layout around the row, or a status line that grew would not make the row
  // higher.
  if (e->type() == QEvent::LayoutRequest) {
    updateGeometry();
    frame_->setGeometry(rect());
  }
  return Za4Widget::event(e);
}

void Za4FormRow::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  frame_->setGeometry(rect());
}

// Value

Za4FormValue::Za4FormValue(const QString& text, bool selectable, std::optional<QColor> color, QWidget* parent)
    : Za4Widget(parent), text_(text), color_(color) {
  // Exactly one of label_ and view_ is made; the other stays null, and the remaining methods
  // branch on that.
  if (selectable) {
    label_ = new QLabel(this);
    // QLabel otherwise guesses the format, and a value that looks like markup would be rendered
    // instead of shown as typed.
    label_->setTextFormat(Qt::PlainText);
    label_->setText(text);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label_->setContextMenuPolicy(Qt::DefaultContextMenu);
  } else {
    view_ = new Za4TextView(text, Za4Type::body, &Za4Colors::text, this);
    if (color) view_->setColorOverride(color);
  }
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  ambientChanged();
}

QSize Za4FormValue::sizeHint() const {
  if (view_) return view_->sizeHint();
  const Za4Theme t = themeForLayout();
  return {QFontMetrics(t.font(Za4Type::body)).horizontalAdvance(text_) + 2, za4Ceil(t.px(Za4Type::body.lineHeight))};
}

void Za4FormValue::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  if (label_) label_->setGeometry(rect());
  if (view_) view_->setGeometry(rect());
}

void Za4FormValue::ambientChanged() {
  Za4Widget::ambientChanged();
  // The selectable kind is a plain QLabel that knows nothing of the theme, so font and colours are
  // set again at each change. A colour given at construction wins over the theme's text colour.
  if (!label_) return;
  const Za4Theme t = themeForLayout();
  label_->setFont(t.font(Za4Type::body));
  QPalette pal = label_->palette();
  pal.setColor(QPalette::WindowText, color_.value_or(t.color(&Za4Colors::text)));
  pal.setColor(QPalette::Highlight, t.color(&Za4Colors::accentTint));
  pal.setColor(QPalette::HighlightedText, t.color(&Za4Colors::text));
  label_->setPalette(pal);
}

// Form toggle

Za4FormToggle::Za4FormToggle(const QString& label, const QString& title, bool value,
                             std::function<void(bool)> onChanged, std::optional<QString> caption, QWidget* parent)
    : Za4Pressable(parent), value_(value), onChanged_(std::move(onChanged)), ring_(this, 4) {
  za4SetAccessibleRole(this, QAccessible::CheckBox);
  za4SetAccessibleChecked(this, value);
  setAccessibleName(title);
  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  auto* trackBox = new QVBoxLayout;
  trackBox->setContentsMargins(0, 3, 0, 0);
  track_ = new Za4SwitchTrack(value, true);
  trackBox->addWidget(track_);
  // The stretch takes the spare height when the title wraps or has a caption, keeping the switch
  // at the top beside the first line.
  trackBox->addStretch(1);
  row->addLayout(trackBox);
  auto* text = new QVBoxLayout;
  text->setContentsMargins(0, 5, 0, 0);
  text->setSpacing(0);
  auto* titleView = new Za4TextView(title, Za4Type::body, &Za4Colors::text);
  titleView->setWrap(true);
  text->addWidget(titleView);
  if (caption) {
    text->addSpacing(2);
    auto* c = new Za4TextView(*caption, Za4Type::label, &Za4Colors::text2);
    c->setWrap(true);
    text->addWidget(c);
  }
  row->addLayout(text, 1);
  QSizePolicy cp(QSizePolicy::Expanding, QSizePolicy::Preferred);
  cp.setHeightForWidth(true);
  content->setSizePolicy(cp);
  frame_ = new Za4FormRowFrame(label, content, this);
  // The whole row is the control: clicks on the label column toggle too.
  frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Comes after the content is built and adopted, because findChildren() sees only widgets already
  // in the tree.
  for (QWidget* w : frame_->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  QSizePolicy own(QSizePolicy::Expanding, QSizePolicy::Preferred);
  own.setHeightForWidth(true);
  setSizePolicy(own);
  setOnTap([this] {
    if (!onChanged_) return;
    // The handler may destroy this row, for example by rebuilding the page, and onChanged_ with
    // it; the local copy keeps the function alive until it returns. value_ is not flipped here: a
    // row that is off reports true and stays off until setValue(true).
    auto handler = onChanged_;
    handler(!value_);
  });
}

// Keeps the stored value, the drawn switch and the accessible state in step. It does not call
// onChanged_, so a handler can call it without starting a loop.
void Za4FormToggle::setValue(bool value) {
  value_ = value;
  track_->setValue(value);
  za4SetAccessibleChecked(this, value);
}

QColor Za4FormToggle::hoverFill() const {
  return pressState().hovered ? themeForLayout().color(&Za4Colors::fillH) : QColor(0, 0, 0, 0);
}

int Za4FormToggle::heightForWidth(int width) const { return frame_->heightForWidth(width); }
QSize Za4FormToggle::sizeHint() const { return frame_->sizeHint(); }

void Za4FormToggle::pressStateChanged() {
  ring_.setVisible(pressState().focusVisible);
  if (track_) track_->setEnabledLook(pressState().enabled);  // a row held off draws its switch off
  update();  // the hover fill shows at once
}

void Za4FormToggle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  za4PaintDecoration(p, QRectF(rect()), {hoverFill(), themeForLayout().px(4)});
}

void Za4FormToggle::resizeEvent(QResizeEvent* e) {
  Za4Pressable::resizeEvent(e);
  frame_->setGeometry(rect());
}

// Form picker

Za4FormPicker::Za4FormPicker(const QString& label, std::optional<QVariant> value, QVariantList values,
                             std::function<QString(const QVariant&)> labelOf,
                             std::function<void(const QVariant&)> onChanged, std::optional<QString> caption,
                             QWidget* parent)
    : Za4Widget(parent),
      value_(std::move(value)),
      values_(std::move(values)),
      labelOf_(std::move(labelOf)),
      onChanged_(std::move(onChanged)) {
  button_ = new Za4PopUpButton(QString());
  button_->setSize(Za4ControlSize::medium);
  // A Fixed policy has no expand flag, so Za4FormRow seats the button at its own width on the
  // left.
  button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // With no values there is nothing to list, so the button gets no open handler.
  if (!values_.isEmpty()) {
    button_->setOnOpen([this](QWidget* anchor) -> QCoro::Task<> {
      // The menu can stay open for long, and the picker may be destroyed meanwhile. The guarded
      // pointer lives in the coroutine, so it can still be tested after the wait when `this` may
      // be gone. A menu closed without a choice reports nothing.
      QPointer<Za4FormPicker> self(this);
      const auto chosen = co_await showZa4PopUpMenu(anchor, values_, value_.value_or(QVariant()), labelOf_);
      // The checked entry chosen again still reports.
      if (self && chosen && self->onChanged_) self->onChanged_(*chosen);
    });
  }
  refreshLabel();
  row_ = new Za4FormRow(label, button_, std::move(caption), this);
  QSizePolicy own(QSizePolicy::Expanding, QSizePolicy::Preferred);
  own.setHeightForWidth(true);
  setSizePolicy(own);
}

void Za4FormPicker::setButtonKey(const QString& key) { button_->setObjectName(key); }

void Za4FormPicker::setPlaceholder(const QString& placeholder) {
  placeholder_ = placeholder;
  refreshLabel();
}

void Za4FormPicker::refreshLabel() {
  // Both are needed: calling an empty std::function throws, so a picker without labelOf_ shows the
  // placeholder even when it has a value.
  button_->setLabel(value_ && labelOf_ ? labelOf_(*value_) : placeholder_);
}

int Za4FormPicker::heightForWidth(int width) const { return row_->heightForWidth(width); }
QSize Za4FormPicker::sizeHint() const { return row_->sizeHint(); }

void Za4FormPicker::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  row_->setGeometry(rect());
}

// Toggle row

Za4ToggleRow::Za4ToggleRow(const QString& title, const QString& caption, bool value,
                           std::function<void(bool)> onChanged, QWidget* parent)
    : Za4Pressable(parent), value_(value), onChanged_(std::move(onChanged)), body_(this), ring_(this, 4) {
  za4SetAccessibleRole(this, QAccessible::CheckBox);
  za4SetAccessibleChecked(this, value);
  auto* row = new QHBoxLayout(this);
  row->setSpacing(12);
  auto* text = new QVBoxLayout;
  text->setSpacing(0);
  auto* t = new Za4TextView(title, Za4Type::body, &Za4Colors::text, this);
  auto* c = new Za4TextView(caption, Za4Type::callout, &Za4Colors::text2, this);
  // Ignored drops the text's hinted width, so a long title or caption cannot widen the panel; each
  // takes whatever the switch leaves over.
  t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  text->addWidget(t);
  text->addWidget(c);
  row->addLayout(text, 1);
  track_ = new Za4SwitchTrack(value, true, this);
  row->addWidget(track_, 0, Qt::AlignVCenter);
  // Clicks on the texts and the switch fall through to the row, which handles the tap as one
  // control.
  for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setOnTap([this] {
    if (!onChanged_) return;
    // Copied as in Za4FormToggle, since the handler may destroy the row while it runs.
    auto handler = onChanged_;
    handler(!value_);
  });
  // Comes last because it reaches the layout and, through sync(), the switch.
  ambientChanged();
}

void Za4ToggleRow::setValue(bool value) {
  value_ = value;
  track_->setValue(value);
  za4SetAccessibleChecked(this, value);
}

// The look that hover calls for. It is handed to body_, and paintEvent() draws what body_ reports
// as current, not this value directly.
Za4Decoration Za4ToggleRow::targetDecoration() const {
  const Za4Theme t = themeForLayout();
  return {pressState().hovered ? t.color(&Za4Colors::s2) : QColor(0, 0, 0, 0), t.px(4)};
}

// Brings everything that depends on press state or theme up to date, so both change hooks end
// here.
void Za4ToggleRow::sync() {
  body_.setTarget(targetDecoration());
  ring_.setVisible(pressState().focusVisible);
  if (track_) track_->setEnabledLook(pressState().enabled);
  update();
}

void Za4ToggleRow::pressStateChanged() { sync(); }

void Za4ToggleRow::ambientChanged() {
  Za4Pressable::ambientChanged();
  const int pad = za4Ceil(themeForLayout().px(4));
  layout()->setContentsMargins(pad, pad, pad, pad);
  sync();
}

QSize Za4ToggleRow::sizeHint() const {
  const QSize s = layout()->sizeHint();
  // The layout's hint already includes the margins; the floor of 28 px applies only when the texts
  // and switch need less.
  return {s.width(), std::max(s.height(), za4Ceil(themeForLayout().px(28)))};
}

void Za4ToggleRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  za4PaintDecoration(p, QRectF(rect()), body_.current());
}

// Body

QWidget* za4SettingsBody(const QList<QWidget*>& views, const QSet<QString>& keys, bool withUnkeyed) {
  auto* body = new QWidget;
  // The huge cap leaves the children at the body's full width; the column is used here for its 20
  // px spacing and its height-for-width.
  auto* column = new Za4CappedColumn(body, 1e9);
  for (QWidget* v : views) {
    std::optional<QString> key;
    // A section is keyed by its title alone: one without a title counts as unkeyed even if it has
    // an object name.
    if (auto* section = qobject_cast<Za4SettingsSection*>(v)) key = section->title();
    else if (!v->objectName().isEmpty()) key = v->objectName();
    const bool keep = key ? keys.contains(*key) : withUnkeyed;
    if (keep) column->addWidget(v);
    else delete v;
  }
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  body->setSizePolicy(policy);
  return body;
}

}  // namespace tivro

#include "moc_za4_settings_form.cpp"
