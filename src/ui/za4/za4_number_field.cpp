/*
 * Edits a number as text and reports it to an owner who has the last word. Return, loss of focus
 * and the Up and Down keys all lead to set(), which clamps, shows and reports the number. value_
 * holds what the owner last gave and shown_ what the field last settled on; they differ only
 * between a report and the owner's answer. If no answer comes by the next turn of the event loop,
 * the field goes back to value_.
 */
#include "ui/za4/za4_number_field.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace tivro {

namespace {
int numberPx(const Za4Theme& t, double v) { return static_cast<int>(std::lround(t.px(v))); }
const Za4TextStyle& labelStyle(bool compact) { return compact ? Za4Type::labelStrong : Za4Type::callout; }
const Za4TextStyle& unitStyle(bool compact) { return compact ? Za4Type::label : Za4Type::callout; }
}  // namespace

// Fixed notation, never an exponent; negative digits count as 0.
QString za4FormatNumber(double x, int digits) { return QString::number(x, 'f', std::max(0, digits)); }

// The upper bound is applied last, so it wins if the two cross.
double za4ClampNumber(double x, std::optional<double> min, std::optional<double> max) {
  if (min && x < *min) x = *min;
  if (max && x > *max) x = *max;
  return x;
}

std::optional<double> za4ParseNumber(const QString& text) {
  bool ok = false;
  // The C locale reads the decimal point that za4FormatNumber writes, whatever the user's locale;
  // "nan" and "inf" fail the finite test.
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

Za4NumberField::Za4NumberField(Za4NumberFieldParams params, double value, QWidget* parent)
    : Za4FieldBox(params.radius.value_or(params.compact ? 6 : 7), parent),
      params_(std::move(params)),
      value_(value),
      shown_(value) {
  editor_->setTextStyle(Za4Type::mono);
  editor_->setAlignment(params_.textAlign.value_or(Qt::AlignRight) | Qt::AlignVCenter);
  editor_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  editor_->setAccessibleName(params_.label);
  editor_->setText(za4FormatNumber(value, params_.fractionDigits));
  connect(editor_, &QLineEdit::returnPressed, this, [this] { commitText(); });
  // textEdited fires for the user's edits but not for setText, so typing ends the wait while
  // set()'s own writes leave it standing.
  connect(editor_, &QLineEdit::textEdited, this, [this] { answerPending_ = false; });
}

void Za4NumberField::setEnabled(bool enabled) {
  editor_->setEnabled(enabled);
  update();
}

void Za4NumberField::setLeading(QWidget* leading) {
  // The field owns its leading widget: the former one is deleted, and the new one needs show()
  // because reparenting hides it.
  delete leading_;
  leading_ = leading;
  if (leading_) {
    leading_->setParent(this);
    leading_->show();
  }
  placeEditor();
  update();
}

void Za4NumberField::setValue(double value) {
  if (value == value_) return;
  value_ = value;
  shown_ = value;
  // Text being typed is left alone, unless the value answers the field's own report, as when the
  // owner rounds it.
  if (!editor_->hasFocus() || answerPending_) editor_->setText(za4FormatNumber(value, params_.fractionDigits));
}

void Za4NumberField::set(double x) {
  const double c = za4ClampNumber(x, params_.min, params_.max);
  // Written even when the number is unchanged: with a maximum of 100 already shown, typing 150
  // puts 100 back and reports nothing.
  editor_->setText(za4FormatNumber(c, params_.fractionDigits));
  if (c == shown_) return;
  shown_ = c;
  answerPending_ = true;
  QPointer<Za4NumberField> self(this);
  if (onChanged_) {
    // The callback may replace onChanged_ or destroy the field, so a copy is called and self is
    // tested afterwards.
    const auto report = onChanged_;
    report(c);
  }
  if (!self) return;
  // An owner that does not take the value gets its own back after this turn of the loop.
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->isVisible() || self->value_ == self->shown_) return;
    self->shown_ = self->value_;
    self->editor_->setText(za4FormatNumber(self->value_, self->params_.fractionDigits));
  });
}

void Za4NumberField::commitText() {
  const QString text = editor_->text().trimmed();
  // Comparing text keeps hidden digits: 1.239 shown as "1.24" is not turned into 1.24 by merely
  // leaving the field.
  if (text == za4FormatNumber(shown_, params_.fractionDigits)) return;
  if (const auto v = za4ParseNumber(text)) {
    set(*v);
  } else {
    editor_->setText(za4FormatNumber(shown_, params_.fractionDigits));
  }
}

void Za4NumberField::editorFocusChanged(bool focused) {
  if (!focused && ownerIntact()) commitText();
}

bool Za4NumberField::eventFilter(QObject* watched, QEvent* e) {
  if (watched == editor_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
    auto* key = static_cast<QKeyEvent*>(e);
    const int k = key->key();
    if (k == Qt::Key_Escape || k == Qt::Key_Up || k == Qt::Key_Down) {
      e->accept();
      // Accepting the override makes Qt send the key on as a KeyPress instead of firing a
      // shortcut; the work is done then.
      if (e->type() == QEvent::ShortcutOverride) return true;
      if (k == Qt::Key_Escape) {
        // Escape drops the typed text and reports nothing.
        editor_->setText(za4FormatNumber(shown_, params_.fractionDigits));
      } else {
        const double step = params_.step * ((key->modifiers() & Qt::ShiftModifier) ? 10 : 1);
        // Steps start from uncommitted text: with 5 shown, 12 typed and a step of 1, Up gives 13,
        // or 22 with Shift. Unreadable text falls back to shown_.
        const double base = za4ParseNumber(editor_->text()).value_or(shown_);
        set(k == Qt::Key_Up ? base + step : base - step);
      }
      return true;
    }
  }
  return Za4FieldBox::eventFilter(watched, e);
}

QColor Za4NumberField::boxFill(const Za4Theme& t) const {
  if (params_.fillColor) return *params_.fillColor;
  return t.color(params_.compact ? &Za4Colors::s2 : &Za4Colors::fill);
}

double Za4NumberField::boxRadius(const Za4Theme& t) const {
  return t.px(params_.radius.value_or(params_.compact ? 6 : 7));
}

// Lays out from both ends inward, and the text gets the rest. At scale 1, not compact, width 140
// with a unit 10 wide and a label 30 wide: x starts at 8 and right at 132; the unit takes 122 to
// 132 and right drops to 118; the label takes 8 to 38 and x moves to 44, leaving 74 for the text.
Za4NumberField::Parts Za4NumberField::parts() const {
  const Za4Theme t = themeForLayout();
  Parts parts;
  const int padL = params_.padding ? numberPx(t, params_.padding->left()) : numberPx(t, params_.compact ? 6 : 8);
  const int padR = params_.padding ? numberPx(t, params_.padding->right()) : numberPx(t, params_.compact ? 6 : 8);
  int x = padL;
  int right = width() - padR;
  if (leading_) {
    const QSize s = leading_->sizeHint();
    parts.leading = QRect(x, (height() - s.height()) / 2, s.width(), s.height());
    x += s.width() + numberPx(t, 4);
  }
  if (!params_.unit.isEmpty()) {
    const int w = static_cast<int>(std::ceil(QFontMetricsF(t.font(unitStyle(params_.compact))).horizontalAdvance(params_.unit)));
    parts.unit = QRect(right - w, 0, w, height());
    right -= w + numberPx(t, 4);
  }
  if (!params_.label.isEmpty()) {
    const QFontMetricsF fm(t.font(labelStyle(params_.compact)));
    // The label gets at most half of what is left, so a long one is elided before it crowds out
    // the number.
    const int limit = std::max(0, (right - x) / 2);
    parts.labelText = fm.elidedText(params_.label, Qt::ElideRight, limit);
    const int w = std::min(limit, static_cast<int>(std::ceil(fm.horizontalAdvance(parts.labelText))));
    parts.label = QRect(x, 0, w, height());
    x += w + numberPx(t, params_.compact ? 4 : 6);
  }
  parts.text = QRect(x, 0, std::max(0, right - x), height());
  return parts;
}

QRect Za4NumberField::textRect() const { return parts().text; }

void Za4NumberField::resizeEvent(QResizeEvent* e) {
  Za4FieldBox::resizeEvent(e);
  if (leading_) leading_->setGeometry(parts().leading);
}

void Za4NumberField::ambientChanged() {
  Za4FieldBox::ambientChanged();
  // A new theme can change the scale without a resize, so the leading widget is placed again here.
  if (leading_) leading_->setGeometry(parts().leading);
}

void Za4NumberField::paintContent(QPainter& p, const Za4Theme& t) {
  // Painting uses the same parts() as textRect(), so label and unit stay clear of the editor's
  // text.
  const Parts ps = parts();
  if (!ps.labelText.isEmpty()) {
    p.setFont(t.font(labelStyle(params_.compact)));
    p.setPen(t.color(params_.compact ? &Za4Colors::text3 : &Za4Colors::text2));
    p.drawText(ps.label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ps.labelText);
  }
  if (!params_.unit.isEmpty()) {
    p.setFont(t.font(unitStyle(params_.compact)));
    p.setPen(t.color(&Za4Colors::text3));
    p.drawText(ps.unit, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, params_.unit);
  }
}

QSize Za4NumberField::sizeHint() const {
  const Za4Theme t = themeForLayout();
  return {numberPx(t, params_.compact ? 96 : 140), numberPx(t, params_.compact ? 24 : 28)};
}

}  // namespace tivro

#include "moc_za4_number_field.cpp"
