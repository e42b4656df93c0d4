/*
 * Lays out a card of selectable rows, paints both and moves the focus between rows with the arrow
 * keys. A key press that a row leaves unhandled travels up to the card, which finds the row
 * holding the focus and looks for the next one that accepts Tab focus. A row passes changes of
 * press state, selection and theme through sync(), which updates its child views, its accessible
 * state and the target of its eased background. Selection is kept per row and the card does not
 * link the rows, so the owner must clear the old one when it selects a new one.
 */
#include "ui/za4/za4_choice_card.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_views.h"

namespace tivro {

namespace {
bool isTextField(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}
}  // namespace

Za4ChoiceCard::Za4ChoiceCard(const QList<QWidget*>& rows, const QString& semanticLabel, QWidget* parent)
    : Za4Widget(parent), rows_(rows) {
  setObjectName(QStringLiteral("za4-choice-card"));
  setAccessibleName(semanticLabel);
  za4SetAccessibleRole(this, QAccessible::Grouping);
  column_ = new QVBoxLayout(this);
  // addWidget makes the card the parent of each row, while rows_ keeps plain pointers, so a row
  // must not be deleted while the card is in use.
  for (QWidget* r : rows_) column_->addWidget(r);
  za4SetHorizontalOverhang(this, 12);
  ambientChanged();
}

void Za4ChoiceCard::ambientChanged() {
  Za4Widget::ambientChanged();
  const Za4Theme t = themeForLayout();
  const int pad = za4Ceil(t.px(8));
  column_->setContentsMargins(pad, pad, pad, pad);
  column_->setSpacing(za4Ceil(t.px(2)));
}

void Za4ChoiceCard::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  za4PaintDecoration(p, QRectF(rect()), {t.color(&Za4Colors::surface), t.px(12), t.color(&Za4Colors::sep), t.px(1)});
}

void Za4ChoiceCard::keyPressEvent(QKeyEvent* e) {
  const bool up = e->key() == Qt::Key_Up, down = e->key() == Qt::Key_Down;
  // macOS marks arrow keys as keypad keys, so that modifier is masked out; otherwise the arrows
  // would count as modified there and be passed on.
  const auto mods = e->modifiers() & ~Qt::KeypadModifier;
  QWidget* focus = QApplication::focusWidget();
  if ((!up && !down) || mods != Qt::NoModifier || isTextField(focus)) return Za4Widget::keyPressEvent(e);
  int at = -1;
  for (int i = 0; i < rows_.size(); ++i) {
    // The focus may sit inside a row, for instance on its trailing button, and still counts as
    // that row.
    if (focus && (focus == rows_.at(i) || rows_.at(i)->isAncestorOf(focus))) at = i;
  }
  if (at < 0) return Za4Widget::keyPressEvent(e);
  for (int i = at + (down ? 1 : -1); i >= 0 && i < rows_.size(); i += down ? 1 : -1) {
    QWidget* target = rows_.at(i);
    if (target->focusPolicy() & Qt::TabFocus) {
      target->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  // Accepted even when no row took the focus: at the ends the focus does not wrap, and the key
  // does not go on to a parent that might scroll.
  e->accept();
}

// Row

Za4ChoiceRow::Za4ChoiceRow(const QString& title, const QString& detail, bool selected, QWidget* parent)
    : Za4Pressable(parent), selected_(selected), body_(this), ring_(this, 4) {
  za4SetAccessibleRole(this, QAccessible::RadioButton);
  setAccessibleName(title);
  setAccessibleDescription(detail);
  row_ = new QHBoxLayout(this);
  radio_ = new Za4GlyphView(TivroIcons::radioOff, 16, &Za4Colors::text2, this);
  auto* text = new QVBoxLayout;
  text->setSpacing(0);
  title_ = new Za4TextView(title, Za4Type::body, &Za4Colors::text, this);
  title_->setWeight(500);
  title_->setWrap(true);
  detail_ = new Za4TextView(detail, Za4Type::callout, &Za4Colors::text2, this);
  detail_->setWrap(true);
  text->addWidget(title_);
  text->addSpacing(2);
  text->addWidget(detail_);
  auto* radioBox = new QVBoxLayout;
  radioBox->setContentsMargins(0, 1, 0, 0);
  radioBox->addWidget(radio_);
  radioBox->addStretch(1);
  row_->addLayout(radioBox);
  row_->addLayout(text, 1);
  // The radio and the texts let the mouse through so that a press on them reaches the row. The
  // trailing button is left out and takes its own clicks.
  for (QWidget* w : {static_cast<QWidget*>(radio_), static_cast<QWidget*>(title_), static_cast<QWidget*>(detail_)}) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  refreshInteractivity();
  ambientChanged();
}

void Za4ChoiceRow::setSelected(bool selected) {
  selected_ = selected;
  sync();
}

// Null takes the button away. The old one goes through deleteLater(), so its own click handler may
// lead here. Pass a different button each time: the present one is deleted even if it is handed in
// again.
void Za4ChoiceRow::setTrailing(Za4Button* trailing) {
  if (trailing_) trailing_->deleteLater();
  trailing_ = trailing;
  if (trailing_) row_->addWidget(trailing_, 0, Qt::AlignVCenter);
  updateGeometry();
}

int Za4ChoiceRow::heightForWidth(int width) const { return row_->totalHeightForWidth(width); }

Za4Decoration Za4ChoiceRow::targetDecoration() const {
  const Za4Theme t = themeForLayout();
  const Za4PressState s = pressState();
  QColor c(0, 0, 0, 0);
  // Selection wins over press and hover, so a selected row keeps its tint under the pointer.
  if (selected_) c = t.color(&Za4Colors::accentTint);
  else if (s.pressed) c = t.color(&Za4Colors::fillP);
  else if (s.hovered) c = t.color(&Za4Colors::fillH);
  return {c, t.px(4)};
}

void Za4ChoiceRow::sync() {
  const bool enabled = pressState().enabled;
  radio_->setGlyph(selected_ ? TivroIcons::radioOn : TivroIcons::radioOff);
  radio_->setColor(selected_ ? &Za4Colors::accent : enabled ? &Za4Colors::text2 : &Za4Colors::dis);
  title_->setColor(enabled ? &Za4Colors::text : &Za4Colors::dis);
  za4SetAccessibleSelected(this, selected_);
  za4SetAccessibleChecked(this, selected_);
  body_.setTarget(targetDecoration());
  ring_.setVisible(pressState().focusVisible);
  update();
}

void Za4ChoiceRow::ambientChanged() {
  Za4Pressable::ambientChanged();
  const Za4Theme t = themeForLayout();
  const int pad = za4Ceil(t.px(10));
  row_->setContentsMargins(pad, pad, pad, pad);
  row_->setSpacing(pad);
  sync();
}

void Za4ChoiceRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  za4PaintDecoration(p, QRectF(rect()), body_.current());
}

}  // namespace tivro

#include "moc_za4_choice_card.cpp"
