/*
 * Builds a filled panel that stacks rows with thin dividers between them, and a labelled text
 * field made to sit in such a panel. A custom layout item lets the panel stick out sideways past
 * its column while the layout still reckons with the narrower width. In the field, changes of
 * focus, enabled state and password reveal all end in sync(), which derives the visible state
 * afresh. place() positions the editor and the eye button, and painting then takes the label's
 * position from the editor.
 */
#include "ui/za4/za4_well.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_overlay.h"

namespace tivro {

namespace {

// Shared by the editor and the field's size hint, so the hint reserves the line height the editor
// is styled with.
constexpr Za4TextStyle kFieldText{14, 400, 20};
// Rounds after scaling, to the nearest pixel: 9.6 becomes 10.
int wellPx(const Za4Theme& t, double v) { return static_cast<int>(std::lround(t.px(v))); }

class WellDivider : public Za4Widget {
 public:
  explicit WellDivider(int index) {
    // The index is the number of rows already present, so the first divider has the plain name and
    // the second ends in "-2".
    setObjectName(index <= 1 ? QStringLiteral("za4-well-divider") : QStringLiteral("za4-well-divider-%1").arg(index));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  // At least one pixel, so a small scale cannot make the line vanish.
  QSize sizeHint() const override { return {0, std::max(1, wellPx(themeForLayout(), 1))}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    const int inset = wellPx(t, 8);
    p.fillRect(QRect(inset, 0, width() - 2 * inset, height()), t.color(&Za4Colors::sep));
  }
};

// Gives the widget the offered width plus its overhang on both sides.
class OverhangItem : public QWidgetItem {
 public:
  OverhangItem(QWidget* widget, std::function<int()> overhang) : QWidgetItem(widget), overhang_(std::move(overhang)) {}
  void setGeometry(const QRect& r) override {
    // Asked on each call rather than stored, so a changed scale or margin counts at the next
    // layout pass.
    const int o = overhang_();
    const QRect wide = r.adjusted(-o, 0, o, 0);
    QWidgetItem::setGeometry(wide);
    // A well's height is fixed at its size hint, which counts each wrapping text as one line.
    // When its rows wrap it takes the height its width needs, within the room it was given.
    if (!hasHeightForWidth()) return;
    QWidget* w = widget();
    // Grows the widget only, never past the room given, and centres it there: needing 100 in a
    // room of 120 puts it 10 below the top.
    const int needed = std::min(r.height(), QWidgetItem::heightForWidth(wide.width()));
    if (needed > w->height()) w->setGeometry(w->x(), r.y() + (r.height() - needed) / 2, w->width(), needed);
  }
  QSize sizeHint() const override { return shrink(QWidgetItem::sizeHint()); }
  QSize minimumSize() const override { return shrink(QWidgetItem::minimumSize()); }
  // The widget will be wider than the layout's offer, so its height is asked for that real width:
  // at an overhang of 8, an offer of 300 is measured as 316.
  int heightForWidth(int width) const override { return QWidgetItem::heightForWidth(width + 2 * overhang_()); }

 private:
  // The reverse of the widening in setGeometry(): a widget hinting 216 with an overhang of 8
  // reports 200, so the column is not stretched by the overhang.
  QSize shrink(QSize s) const { return {std::max(0, s.width() - 2 * overhang_()), s.height()}; }
  std::function<int()> overhang_;
};

Qt::InputMethodHints hintsFor(Za4KeyboardType type) {
  switch (type) {
    case Za4KeyboardType::email: return Qt::ImhEmailCharactersOnly;
    case Za4KeyboardType::number: return Qt::ImhFormattedNumbersOnly;
    case Za4KeyboardType::phone: return Qt::ImhDialableCharactersOnly;
    case Za4KeyboardType::url: return Qt::ImhUrlCharactersOnly;
    case Za4KeyboardType::name:
    case Za4KeyboardType::text: break;
  }
  return Qt::ImhNone;
}

}  // namespace

// Well

Za4Well::Za4Well(QList<QWidget*> rows, QWidget* parent) : Za4Widget(parent) {
  setObjectName(QStringLiteral("za4-well"));
  column_ = new QVBoxLayout(this);
  column_->setSpacing(0);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  for (QWidget* r : rows) addRow(r);
  // Called directly to set the initial padding; column_ has to exist by then.
  ambientChanged();
}

// The divider goes in front of every row but the first, and must be added before rows_ grows
// because its index comes from the current count.
void Za4Well::addRow(QWidget* row) {
  if (!rows_.isEmpty()) column_->addWidget(new WellDivider(rows_.size()));
  rows_ << row;
  column_->addWidget(row);
}

double Za4Well::overhang() const { return themeForLayout().px(8); }

void za4AddOverhanging(QBoxLayout* layout, QWidget* widget, std::function<int()> overhang) {
  // addItem() does not reparent a widget the way addWidget() does, so that is done by hand here. A
  // layout not yet attached to a widget leaves the parent as it is.
  if (QWidget* host = layout->parentWidget(); host && widget->parentWidget() != host) {
    // A new parent hides the widget; show it again unless its owner hid it on purpose.
    const bool hidden = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
    widget->setParent(host);
    if (host->isVisible() && !hidden) widget->show();
  }
  layout->addItem(new OverhangItem(widget, std::move(overhang)));
}

void Za4Well::addTo(QBoxLayout* layout) {
  // The callback is stored in the layout item, so it holds guarded pointers and copes with the
  // well or the layout being gone.
  QPointer<Za4Well> self(this);
  QPointer<QBoxLayout> host(layout);
  za4AddOverhanging(layout, this, [self, host] {
    if (!self) return 0;
    // A parent clips its children, so the well reaches no further than the layout's margins.
    const QMargins room = host ? host->contentsMargins() : QMargins();
    // The smallest value applies to both sides, which keeps the well symmetric: an overhang of 8
    // with margins of 16 and 6 gives 6. Without margins there is no overhang.
    return std::min({static_cast<int>(std::lround(self->overhang())), room.left(), room.right()});
  });
}

void Za4Well::ambientChanged() {
  const int pad = wellPx(themeForLayout(), 4);
  column_->setContentsMargins(pad, pad, pad, pad);
  Za4Widget::ambientChanged();
}

void Za4Well::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(t.color(&Za4Colors::s2));
  p.drawRoundedRect(QRectF(rect()), t.px(8), t.px(8));
}

// Well field

Za4WellField::Za4WellField(Za4WellFieldSpec params, QWidget* parent)
    : Za4Widget(parent), spec_(std::move(params)), editor_(new Za4TextEditor(this)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  editor_->setTextStyle(kFieldText);
  editor_->setAccessibleName(spec_.label);
  editor_->setProperty("autofillHints", spec_.autofillHints);
  editor_->installEventFilter(this);
  // Focus given to the field lands in the editor, and the filter installed above reports it back
  // to sync().
  setFocusProxy(editor_);
  connect(editor_, &QLineEdit::returnPressed, this, [this] {
    if (onSubmitted_) {
      // Calls a copy, so the handler may replace onSubmitted_ or delete the field without
      // destroying the function while it runs.
      const auto report = onSubmitted_;
      report(editor_->text());
    }
  });
  if (spec_.obscure) {
    reveal_ = new Za4IconButton(TivroIcons::eye, QStringLiteral("Show password"), Za4ControlSize::small, this);
    reveal_->setSelected(false);
    // Tab goes on to the next field; the eye is for the pointer.
    reveal_->setInTabChain(false);
  }
  ring_ = new Za4Overlay(this, 2, [this](QPainter& p, const QRectF& box) {
    // A solid 2 px ring hugging the box.
    const Za4Theme t = Za4Theme::of(this);
    const double w = t.px(2), r = t.px(4);
    QPainterPath outer, inner;
    // The ring lies wholly outside the box. Its outer radius grows by the ring's width, 4 + 2 = 6
    // before scaling, which keeps the thickness even around the corners.
    outer.addRoundedRect(box.adjusted(-w, -w, w, w), r + w, r + w);
    inner.addRoundedRect(box, r, r);
    p.fillPath(outer.subtracted(inner), t.color(&Za4Colors::focusRing));
  });
  ring_->setObjectName(QStringLiteral("za4-well-field-ring"));
  // Comes last because it runs sync(), which uses the editor, the eye button and the ring.
  setFieldEnabled(spec_.enabled);
}

// The editor can still send focus events while the children are torn down, so the filter goes
// first. The ring goes too, since its paint callback uses this field.
Za4WellField::~Za4WellField() {
  editor_->removeEventFilter(this);
  delete ring_.data();
}

void Za4WellField::setFieldEnabled(bool enabled) {
  spec_.enabled = enabled;
  editor_->setEnabled(enabled);
  // An empty handler takes the tap away from the eye while the field is disabled. The revealed
  // state is kept for when it is enabled again.
  if (reveal_) reveal_->setOnTap(enabled ? std::function<void()>([this] {
    revealed_ = !revealed_;
    sync();
  })
                                         : std::function<void()>());
  sync();
}

bool Za4WellField::isActive() const { return spec_.enabled && editor_->hasFocus(); }

// Safe to repeat: everything is derived from spec_, revealed_ and the editor's focus, so each
// change of those must end with a call here.
void Za4WellField::sync() {
  const bool hidden = spec_.obscure && !revealed_;
  editor_->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
  Qt::InputMethodHints hints = hintsFor(spec_.keyboardType);
  // Depends on the field being a password field, not on it being hidden now, so a revealed
  // password still stays out of prediction.
  if (spec_.obscure) hints |= Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
  editor_->setInputMethodHints(hints);
  if (reveal_) {
    reveal_->setIcon(revealed_ ? TivroIcons::eyeOff : TivroIcons::eye);
    reveal_->setLabel(revealed_ ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
  }
  if (ring_) ring_->setWanted(isActive());
  update();
}

bool Za4WellField::eventFilter(QObject* watched, QEvent* e) {
  if (watched == editor_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) sync();
  return Za4Widget::eventFilter(watched, e);
}

void Za4WellField::mousePressEvent(QMouseEvent* e) {
  // The whole field is a tap target, empty space included.
  if (e->button() == Qt::LeftButton) {
    // A disabled field still accepts the press, so the click does not pass through to the parent.
    if (spec_.enabled) editor_->setFocus(Qt::MouseFocusReason);
    e->accept();
    return;
  }
  Za4Widget::mousePressEvent(e);
}

void Za4WellField::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  if (spec_.autofocus && !autofocusDone_) {
    autofocusDone_ = true;
    QPointer<Za4WellField> self(this);
    // Waits for the event loop so that showing finishes first. The field may be deleted or
    // disabled meanwhile, hence both checks. It happens once, so showing the field again does not
    // take the focus back.
    QTimer::singleShot(0, this, [self] {
      if (self && self->spec_.enabled) self->editor_->setFocus(Qt::OtherFocusReason);
    });
  }
}

QSize Za4WellField::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const int content = wellPx(t, 6) * 2 + static_cast<int>(std::ceil(t.px(Za4Type::labelStrong.lineHeight))) +
                      static_cast<int>(std::ceil(t.px(kFieldText.lineHeight)));
  // At scale 1 the content needs 12 of padding, 20 for the text and the label's line, so the
  // minimum of 48 holds for label lines up to 16.
  return {wellPx(t, 240), std::max(wellPx(t, 48), content)};
}

void Za4WellField::place() {
  const Za4Theme t = themeForLayout();
  const int padH = wellPx(t, 8), padV = wellPx(t, 6);
  int right = width() - padH;
  if (reveal_) {
    const QSize s = reveal_->sizeHint();
    reveal_->setGeometry(right - s.width(), (height() - s.height()) / 2, s.width(), s.height());
    right -= s.width() + wellPx(t, 8);
  }
  const int labelH = static_cast<int>(std::ceil(t.px(Za4Type::labelStrong.lineHeight)));
  const int lh = editor_->lineHeight();
  // Centres label and editor as one block, but never closer to the top than the padding: a height
  // of 60 with lines of 16 and 20 gives 12, while a height of 40 gives 2, raised to 6.
  const int top = std::max(padV, (height() - labelH - lh) / 2);
  // The editor reaches 2 px past the padding on each side, and paintEvent() takes the same 2 px
  // off for the label. Changing one means changing the other.
  editor_->setGeometry(padH - 2, top + labelH, std::max(0, right - padH) + 4, lh);
}

void Za4WellField::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  place();
}

void Za4WellField::ambientChanged() {
  Za4Widget::ambientChanged();
  place();
}

void Za4WellField::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isActive()) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::surface));
    p.drawRoundedRect(QRectF(rect()), t.px(4), t.px(4));
  }
  const int labelH = static_cast<int>(std::ceil(t.px(Za4Type::labelStrong.lineHeight)));
  p.setFont(t.font(Za4Type::labelStrong));
  p.setPen(t.color(&Za4Colors::text2));
  // The label follows the editor's geometry, so place() has to run before painting; it does on
  // each resize and theme change. The label is also cut where the editor ends, clear of the eye
  // button.
  const QRect e = editor_->geometry();
  p.drawText(QRect(e.left() + 2, e.top() - labelH, e.width() - 4, labelH),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             p.fontMetrics().elidedText(spec_.label, Qt::ElideRight, e.width() - 4));
}

}  // namespace tivro

#include "moc_za4_well.cpp"
