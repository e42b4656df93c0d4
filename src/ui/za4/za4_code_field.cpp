/*
 * Runs six one-digit editors as a single code entry. A user edit reaches edited(), which asks
 * format() for a verdict and then restores the old text, stores one digit, or spreads a whole code
 * over the boxes through fillAll(). accepted_ holds the last accepted text of each box and is what
 * a refused edit goes back to, so it has to change together with the editor. The focus moves that
 * follow a digit or a whole code, and the completion handler, run from zero-length timers. The
 * editors take the input, while a separate body behind each one paints the box.
 */
#include "ui/za4/za4_code_field.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_views.h"

namespace tivro {

namespace {

const QRegularExpression& digitsOnly() {
  // ASCII digits alone: digits of other scripts pass QChar::isDigit() but not this pattern. An
  // empty string fails too, so an edit that leaves nothing but spaces is refused.
  static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
  return re;
}

// Whitespace and "-" are dropped: codes are often written "123 456" or "12-34-56".
QString cleaned(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (QChar c : s) {
    if (!c.isSpace() && c != QLatin1Char('-')) out += c;
  }
  return out;
}

// The part of `now` an edit inserted into `before`.
QString insertedPart(const QString& before, const QString& now) {
  if (before.isEmpty()) return now;
  if (now.startsWith(before)) return now.mid(before.size());
  if (now.endsWith(before)) return now.left(now.size() - before.size());
  // The old text survives at neither end, as when a selection was typed over, so the whole new
  // text counts as inserted.
  return now;
}

// One box: its body draws the fill, the focus ring or the error border.
class Za4CodeBox : public Za4Widget {
 public:
  Za4CodeBox(Za4CodeField* field, int index) : Za4Widget(field), field_(field), index_(index) {
    setObjectName(QStringLiteral("za4-code-box-body-%1").arg(index));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double ring = t.px(2);
    const QRectF box = QRectF(rect()).adjusted(ring, ring, -ring, -ring);
    // The editor has the focus, not this body, so the ring is decided by asking the editor;
    // eventFilter() repaints the body when that changes.
    const bool focused = field_->box(index_)->hasFocus() && field_->box(index_)->isEnabled();
    if (focused) {
      // A shadow of spread 2 and no blur: a solid ring just outside the box.
      za4PaintDecoration(p, box.adjusted(-ring, -ring, ring, ring), {t.color(&Za4Colors::focusRing), t.px(4) + ring});
    }
    // The name must match the one setError() writes. A focused box shows its ring in place of the
    // error border.
    const bool error = property("_za4_error").toBool() && !focused;
    za4PaintDecoration(p, box, {t.color(&Za4Colors::surface), t.px(4), error ? t.color(&Za4Colors::danger) : QColor(0, 0, 0, 0),
                                error ? t.px(1) : 0});
  }

 private:
  Za4CodeField* field_;
  int index_;
};

}  // namespace

Za4CodeEdit Za4CodeField::format(int index, const QString& oldText, const QString& newText, int cursor) {
  // Clearing is accepted with typed left false, so the focus stays in the emptied box.
  if (newText.isEmpty()) return {true, newText, 0, std::nullopt, false};
  const QString clean = cleaned(newText);
  if (!digitsOnly().match(clean).hasMatch()) return {false, oldText, static_cast<int>(oldText.size()), std::nullopt, false};
  const QString inserted = cleaned(insertedPart(oldText, newText));
  std::optional<QString> full;
  // There are two ways to a whole code: "123-456" in an empty box cleans to six digits, while
  // pasting "123456" after a "9" gives seven, of which the inserted six are taken.
  if (clean.size() == length) {
    full = clean;
  } else if (inserted.size() == length && digitsOnly().match(inserted).hasMatch()) {
    full = inserted;
  }
  // The box keeps the digit of the code at its own place; fillAll sets the others.
  if (full) return {true, QString(full->at(std::clamp(index, 0, length - 1))), 1, full, false};
  QString digit;
  if (clean.size() == 1) {
    digit = clean;
  } else if (clean.size() == 2 && !oldText.isEmpty()) {
    // A digit typed beside the old one: keep the one just before the cursor.
    const int at = std::clamp(cursor - 1, 0, static_cast<int>(newText.size()) - 1);
    // With old text "5", typing 7 after it gives "57" and cursor 2, so index 1 yields "7"; typing
    // it in front gives "75" and cursor 1, so index 0 yields "7" again.
    const QChar c = newText.at(at);
    // The cursor counts places in the uncleaned text, so the character found may be one that
    // cleaning dropped: pasting "2-" after "1" gives "12-" and cursor 3, and the hyphen gets the
    // edit refused.
    if (!c.isDigit() || c.unicode() > 0x7F) return {false, oldText, static_cast<int>(oldText.size()), std::nullopt, false};
    digit = QString(c);
  } else {
    return {false, oldText, static_cast<int>(oldText.size()), std::nullopt, false};
  }
  return {true, digit, 1, std::nullopt, true};
}

Za4CodeField::Za4CodeField(QWidget* parent) : Za4Widget(parent) {
  setAccessibleName(QStringLiteral("6-digit code"));
  za4SetAccessibleRole(this, QAccessible::Grouping);
  for (int i = 0; i < length; ++i) {
    bodies_[i] = new Za4CodeBox(this, i);
    auto* e = new Za4TextEditor(this);
    e->setObjectName(QStringLiteral("za4-code-box-%1").arg(i));
    e->setAccessibleName(QStringLiteral("Digit %1 of %2").arg(i + 1).arg(length));
    e->setAlignment(Qt::AlignCenter);
    e->setInputMethodHints(Qt::ImhDigitsOnly);
    e->installEventFilter(this);
    editors_[i] = e;
    // textEdited comes from user edits and not from setText(), so the text that edited() writes
    // back does not call it again.
    connect(e, &QLineEdit::textEdited, this, [this, i](const QString& text) { edited(i, text); });
  }
  za4SetHorizontalOverhang(this, 8);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  restyle();
}

QString Za4CodeField::code() const {
  QString out;
  for (auto* e : editors_) out += e->text();
  return out;
}

void Za4CodeField::setError(bool error) {
  error_ = error;
  for (QWidget* b : bodies_) {
    b->setProperty("_za4_error", error);
    b->update();
  }
}

void Za4CodeField::setFieldEnabled(bool enabled) {
  enabled_ = enabled;
  for (auto* e : editors_) e->setEnabled(enabled);
  restyle();
}

void Za4CodeField::restyle() {
  Za4TextStyle style{22, 600, 28, 0, true, true};
  for (auto* e : editors_) {
    e->setTextStyle(style);
    e->setTextColor(enabled_ ? &Za4Colors::text : &Za4Colors::dis);
  }
  // The text style is set first because place() centres the editors by their line height.
  place();
}

void Za4CodeField::ambientChanged() {
  Za4Widget::ambientChanged();
  restyle();
}

QSize Za4CodeField::sizeHint() const {
  const Za4Theme t = themeForLayout();
  // Six boxes of 44, five gaps of 4 and 4 px of padding at each end make 292; less the 8 px
  // overhang on both sides, that is 276 at scale 1.
  return {za4Ceil(t.px(6 * 44 + 5 * 4 + 8 - 16)), za4Ceil(t.px(4 + 52 + 4))};
}

QSize Za4CodeField::minimumSizeHint() const {
  const Za4Theme t = themeForLayout();
  return {za4Ceil(t.px(6 * 24)), za4Ceil(t.px(60))};
}

void Za4CodeField::place() {
  const Za4Theme t = themeForLayout();
  const double pad = t.px(4), gap = t.px(4);
  // At scale 1 and a width of 292 this is (292 - 8 - 20) / 6 = 44.
  const double w = (width() - 2 * pad - (length - 1) * gap) / length;
  const double ring = t.px(2);
  for (int i = 0; i < length; ++i) {
    const QRectF box(pad + i * (w + gap), pad, w, t.px(52));
    // The body reaches 2 px beyond its box for the focus ring.
    bodies_[i]->setGeometry(box.adjusted(-ring, -ring, ring, ring).toRect());
    const int lh = editors_[i]->lineHeight();
    editors_[i]->setGeometry(QRectF(box.left(), box.center().y() - lh / 2.0, box.width(), lh).toRect());
    editors_[i]->raise();
  }
}

void Za4CodeField::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  place();
}

void Za4CodeField::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  za4PaintDecoration(p, QRectF(rect()), {t.color(&Za4Colors::s2), t.px(8)});
}

void Za4CodeField::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  if (autofocusDone_) return;
  // Set at the first show, so later shows do not pull the focus back to the first box.
  autofocusDone_ = true;
  // After the first frame, the first box takes the focus when the field can be used.
  QPointer<Za4CodeField> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->isVisible() && self->enabled_) self->editors_[0]->setFocus(Qt::OtherFocusReason);
  });
}

void Za4CodeField::edited(int i, const QString& text) {
  Za4TextEditor* e = editors_[i];
  const Za4CodeEdit r = format(i, accepted_[i], text, e->cursorPosition());
  if (!r.accepted) {
    e->setText(accepted_[i]);
    e->setCursorPosition(r.cursor);
    return;
  }
  if (r.fullCode) {
    fillAll(i, *r.fullCode);
    accepted_[i] = r.text;
    e->setText(r.text);
    e->setCursorPosition(1);
    emitChanged();
    return;
  }
  accepted_[i] = r.text;
  if (e->text() != r.text) e->setText(r.text);
  e->setCursorPosition(r.cursor);
  emitChanged();
  if (r.typed) {
    QPointer<Za4CodeField> self(this);
    QTimer::singleShot(0, this, [self, i] {
      if (self) self->typed(i);
    });
  }
}

void Za4CodeField::fillAll(int i, const QString& code) {
  for (int k = 0; k < length; ++k) {
    if (k == i) continue;
    accepted_[k] = QString(code.at(k));
    editors_[k]->setText(accepted_[k]);
    editors_[k]->deselect();
    emitChanged();
  }
  QPointer<Za4CodeField> self(this);
  // Queued so that edited() has finished with box i before the owner hears that the code is
  // complete. A field deleted or hidden in the meantime reports nothing.
  QTimer::singleShot(0, this, [self, code] {
    if (!self || !self->isVisible()) return;
    self->editors_[length - 1]->setFocus(Qt::OtherFocusReason);
    if (self->onCompleted_) self->onCompleted_(code);
  });
}

void Za4CodeField::typed(int i) {
  if (!isVisible()) return;
  // The joined text is read afresh, so completion does not depend on which box was typed in:
  // replacing one digit in the middle of a full code reports the code again and moves the focus to
  // the last box.
  const QString c = code();
  if (c.size() == length) {
    editors_[length - 1]->setFocus(Qt::OtherFocusReason);
    if (onCompleted_) onCompleted_(c);
  } else if (i < length - 1) {
    editors_[i + 1]->setFocus(Qt::TabFocusReason);
  }
}

void Za4CodeField::emitChanged() {
  const QString c = code();
  // An edit that leaves the joined text as it was, such as typing the same digit again, is not
  // reported.
  if (c == reported_) return;
  reported_ = c;
  if (onChanged_) onChanged_(c);
}

bool Za4CodeField::eventFilter(QObject* watched, QEvent* e) {
  const auto it = std::find(editors_.begin(), editors_.end(), watched);
  if (it == editors_.end()) return Za4Widget::eventFilter(watched, e);
  const int i = static_cast<int>(it - editors_.begin());
  if (e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    // Backspace in an empty box goes back one box; the digit there is selected, not deleted.
    if (key->key() == Qt::Key_Backspace && editors_[i]->text().isEmpty() && i > 0) {
      editors_[i - 1]->setFocus(Qt::BacktabFocusReason);
      return true;
    }
  }
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
    if (e->type() == QEvent::FocusIn) {
      // Typing replaces the digit: select it once the focus has settled (a click would clear it).
      QPointer<Za4TextEditor> editor(editors_[i]);
      QTimer::singleShot(0, this, [editor] {
        if (editor && editor->hasFocus()) editor->selectAll();
      });
      editors_[i]->selectAll();
    }
    bodies_[i]->update();
  }
  return Za4Widget::eventFilter(watched, e);
}

}  // namespace tivro

#include "moc_za4_code_field.cpp"
