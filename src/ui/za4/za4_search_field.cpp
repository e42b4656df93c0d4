/*
 * Puts a search glyph, a line editor and a clear button in one box and reports edits to a single
 * callback. Typing and clear() report; setText() does not. Every text change passes through
 * sync(), which shows the clear button only while there is text and has the editor placed again,
 * since textRect() gives up room to the button.
 */
#include "ui/za4/za4_search_field.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_accessible.h"

namespace tivro {

namespace {
constexpr double kHeight = 24;
constexpr double kGlyph = 14;
// Geometry needs whole pixels, so the scaled value is rounded to the nearest: 17.5 becomes 18.
int searchPx(const Za4Theme& t, double v) { return static_cast<int>(std::lround(t.px(v))); }
}  // namespace

Za4SearchClearButton::Za4SearchClearButton(QWidget* parent) : Za4Pressable(parent) {
  za4SetAccessibleRole(this, QAccessible::Button);
  setAccessibleName(QStringLiteral("Clear search"));
  // A click on the button leaves the keyboard focus in the editor, so the user can go on typing.
  setFocusPolicy(Qt::NoFocus);
}

QSize Za4SearchClearButton::sizeHint() const {
  const int s = searchPx(themeForLayout(), kGlyph + 4);
  return {s, s};
}

void Za4SearchClearButton::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double g = t.px(kGlyph);
  const QColor c = t.color(pressState().hovered ? &Za4Colors::text : &Za4Colors::text2);
  za4PaintGlyph(p, QRectF((width() - g) / 2, (height() - g) / 2, g, g), TivroIcons::close, c);
}

Za4SearchField::Za4SearchField(const QString& hint, const QString& initialText, QWidget* parent)
    : Za4FieldBox(6, parent), clear_(new Za4SearchClearButton(this)) {
  setObjectName(QStringLiteral("za4-search-body"));
  editor_->setTextStyle(Za4Type::callout);
  editor_->setCursorHeight(14);
  editor_->setPlaceholderText(hint);
  editor_->setAccessibleName(hint);
  // Set before the signals are connected; the sync() at the end of the constructor brings the
  // clear button in line with it.
  editor_->setText(initialText);
  clear_->setOnTap([this] { clear(); });
  // QLineEdit emits textEdited for user edits only, which is why this one reports. The textChanged
  // connection below also catches setText() and just syncs.
  connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
    sync();
    if (onChanged_) {
      // The copy outlives a handler that calls setOnChanged() while it runs.
      const auto report = onChanged_;
      report(text);
    }
  });
  connect(editor_, &QLineEdit::textChanged, this, [this] { sync(); });
  sync();
}

void Za4SearchField::setHint(const QString& hint) {
  editor_->setPlaceholderText(hint);
  editor_->setAccessibleName(hint);
}

void Za4SearchField::setText(const QString& text) { editor_->setText(text); }

// Asks for the hidden flag and not isVisible(), which would be false until the window itself is on
// screen.
bool Za4SearchField::isClearButtonShown() const { return !clear_->isHidden(); }

// QLineEdit::clear() does not emit textEdited, so the empty text is reported here by hand, and
// exactly once. It is reported even if the field was empty already.
void Za4SearchField::clear() {
  editor_->clear();
  sync();
  if (onChanged_) {
    const auto report = onChanged_;
    report(QString());
  }
}

void Za4SearchField::sync() {
  const bool shown = !editor_->text().isEmpty();
  // Equal values mean the button is in the wrong state: text but hidden, or no text but shown.
  // Otherwise nothing moves, so ordinary typing does not place the editor again.
  if (shown == clear_->isHidden()) {
    clear_->setVisible(shown);
    placeEditor();
  }
}

QSize Za4SearchField::sizeHint() const {
  const Za4Theme t = themeForLayout();
  return {searchPx(t, 200), searchPx(t, kHeight)};
}

// With t.px(v) equal to v, text starts at 28. In a field 200 wide it gets 168, or 150 once the
// button's 18 is taken off. A very narrow field gives width 0.
QRect Za4SearchField::textRect() const {
  const Za4Theme t = themeForLayout();
  const int left = searchPx(t, 8 + kGlyph + 6);
  int right = width() - searchPx(t, 4);
  if (!clear_->isHidden()) right -= clear_->sizeHint().width();
  return QRect(left, 0, std::max(0, right - left), height());
}

void Za4SearchField::resizeEvent(QResizeEvent* e) {
  Za4FieldBox::resizeEvent(e);
  const QSize s = clear_->sizeHint();
  // Placed even while hidden, so the button is already in position when sync() shows it.
  clear_->setGeometry(width() - searchPx(themeForLayout(), 4) - s.width(), (height() - s.height()) / 2, s.width(),
                      s.height());
}

void Za4SearchField::paintContent(QPainter& p, const Za4Theme& t) {
  const double g = t.px(kGlyph);
  za4PaintGlyph(p, QRectF(t.px(8), (height() - g) / 2, g, g), TivroIcons::search, t.color(&Za4Colors::text2));
}

bool Za4SearchField::eventFilter(QObject* watched, QEvent* e) {
  if (watched == editor_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
    auto* key = static_cast<QKeyEvent*>(e);
    // Esc clears a field with text and stops there; on an empty field it travels on.
    if (key->key() == Qt::Key_Escape && !editor_->text().isEmpty()) {
      e->accept();
      // Qt sends ShortcutOverride first; accepting it makes Esc arrive as a key press instead of
      // firing a shortcut. Clearing at that first stage would leave the field empty when the key
      // press comes, and Esc would then travel on as well.
      if (e->type() == QEvent::KeyPress) clear();
      return true;
    }
  }
  return Za4FieldBox::eventFilter(watched, e);
}

}  // namespace tivro

#include "moc_za4_search_field.cpp"
