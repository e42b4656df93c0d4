/*
 * Fills a rounded box, places a text editor in it by hand and turns the editor's focus events into
 * a ring, a repaint and the editorFocusChanged() hook. Subclasses supply the text rectangle, fill
 * and radius, which are asked for again at each placement or paint. The guard's record of the
 * ancestors is renewed on reparenting, showing and focus gain.
 */
#include "ui/za4/za4_field_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace tivro {

// placeEditor() is not called here: it needs the pure virtual textRect(), which has no subclass
// behind it during construction.
Za4FieldBox::Za4FieldBox(double ringRadius, QWidget* parent)
    : Za4Widget(parent), editor_(new Za4TextEditor(this)), ring_(this, ringRadius) {
  editor_->installEventFilter(this);
  setFocusProxy(editor_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The editor is a child and outlives ring_ and guard_, which eventFilter() uses, so the filter
// goes first.
Za4FieldBox::~Za4FieldBox() { editor_->removeEventFilter(this); }

QString Za4FieldBox::text() const { return editor_->text(); }

bool Za4FieldBox::editorHasFocus() const { return editor_->hasFocus(); }

void Za4FieldBox::placeEditor() {
  const QRect r = textRect();
  const int h = editor_->lineHeight();
  // The editor keeps 2 px of its own at each side; let it overhang so the text lines up.
  editor_->setGeometry(r.left() - 2, r.top() + (r.height() - h) / 2, r.width() + 4, h);
}

bool Za4FieldBox::event(QEvent* e) {
  // Qt sends this to the reparented widget alone; a move higher up is picked up at the next show
  // or focus gain.
  if (e->type() == QEvent::ParentChange) guard_.capture(this);
  return Za4Widget::event(e);
}

bool Za4FieldBox::eventFilter(QObject* watched, QEvent* e) {
  if (watched == editor_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
    const bool focused = e->type() == QEvent::FocusIn;
    if (focused) guard_.capture(this);
    ring_.setVisible(focused);
    update();
    editorFocusChanged(focused);
  }
  return Za4Widget::eventFilter(watched, e);
}

void Za4FieldBox::showEvent(QShowEvent* e) {
  guard_.capture(this);
  Za4Widget::showEvent(e);
}

void Za4FieldBox::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  placeEditor();
}

void Za4FieldBox::ambientChanged() {
  Za4Widget::ambientChanged();
  placeEditor();
}

void Za4FieldBox::mousePressEvent(QMouseEvent* e) {
  // A disabled editor cannot take focus, so the press goes to the base class.
  if (e->button() == Qt::LeftButton && editor_->isEnabled()) {
    editor_->setFocus(Qt::MouseFocusReason);
    e->accept();
    return;
  }
  Za4Widget::mousePressEvent(e);
}

void Za4FieldBox::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(boxFill(t));
  // Capped at half the height: in a box 32 px high, a larger radius becomes 16 and gives round
  // ends.
  const double r = std::min(boxRadius(t), height() / 2.0);
  p.drawRoundedRect(QRectF(rect()), r, r);
  paintContent(p, t);
}

}  // namespace tivro

#include "moc_za4_field_box.cpp"
