#include "ui/za4/za4_text_editor.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleHints>
#include <cmath>

#include "ui/za4/za4_ambient.h"
#include "ui/za4/za4_shared_style.h"
#include "ui/za4/za4_theme.h"

namespace tivro {

namespace {

// Hides the toolkit's own caret (the editor draws an accent one) and obscures with "•".
class EditorStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_TextCursorWidth) return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return 0x2022;
    if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

}  // namespace

Za4TextEditor::Za4TextEditor(QWidget* parent) : QLineEdit(parent) {
  setStyle(za4SharedStyle<EditorStyle>());
  setFrame(false);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  setTextMargins(0, 0, 0, 0);
  setContentsMargins(0, 0, 0, 0);
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  blink_.setInterval(flash > 0 ? flash / 2 : 0);
  connect(&blink_, &QTimer::timeout, this, [this] {
    caretOn_ = !caretOn_;
    update();
  });
  connect(this, &QLineEdit::cursorPositionChanged, this, [this] { restartBlink(); });
  connect(this, &QLineEdit::textChanged, this, [this] { restartBlink(); });
  restyle();
}

Za4Theme Za4TextEditor::theme() const {
  return Za4Theme::find(this).value_or(Za4Theme::forAppearance(Za4Appearance::light));
}

void Za4TextEditor::setTextStyle(const Za4TextStyle& style) {
  style_ = style;
  restyle();
}

int Za4TextEditor::lineHeight() const {
  return static_cast<int>(std::ceil(theme().px(style_.lineHeight)));
}

namespace {
size_t themeKeyOf(const QWidget* w) {
  const std::optional<Za4Theme> theme = Za4Theme::find(w);
  return theme ? qHash(*theme, 1) : 0;
}
}  // namespace

void Za4TextEditor::restyle() {
  styledTheme_ = themeKeyOf(this);
  const Za4Theme t = theme();
  QPalette p = palette();
  const QColor text = t.color(textColor_);
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Text, text);
    p.setColor(group, QPalette::PlaceholderText, t.color(hintColor_));
  }
  p.setColor(QPalette::Disabled, QPalette::Text, t.color(&Za4Colors::dis));
  p.setColor(QPalette::Disabled, QPalette::PlaceholderText, t.color(&Za4Colors::dis));
  p.setColor(QPalette::Base, Qt::transparent);
  p.setColor(QPalette::Highlight, t.color(&Za4Colors::accentTint));
  p.setColor(QPalette::HighlightedText, text);
  setPalette(p);
  setFont(t.font(style_));
  updateGeometry();
  update();
}

bool Za4TextEditor::event(QEvent* e) {
  if (e->type() == Za4Ambient::changeEventType()) {
    restyle();
    return true;
  }
  const bool result = QLineEdit::event(e);
  if (e->type() == QEvent::ParentChange || e->type() == QEvent::Polish) restyle();
  // Made before it joined its window (an ancestor placed there later): it takes the window's
  // theme when it is first shown in it, not the light fallback it was polished with.
  if (e->type() == QEvent::Show && themeKeyOf(this) != styledTheme_) restyle();
  return result;
}

void Za4TextEditor::restartBlink() {
  caretOn_ = true;
  if (hasFocus() && blink_.interval() > 0) blink_.start();
  update();
}

void Za4TextEditor::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  restartBlink();
}

void Za4TextEditor::focusOutEvent(QFocusEvent* e) {
  blink_.stop();
  QLineEdit::focusOutEvent(e);
}

QRectF Za4TextEditor::caretRect() const {
  if (!hasFocus() || isReadOnly() || !caretOn_ || hasSelectedText()) return {};
  const Za4Theme t = theme();
  const QRect r = cursorRect();
  const double h = cursorHeight_ ? t.px(*cursorHeight_) : QFontMetricsF(font()).height();
  const double w = std::max(1.0, std::round(t.px(2)));
  return {std::round(r.center().x() - w / 2), std::round(r.center().y() + 0.5 - h / 2), w, h};
}

void Za4TextEditor::paintEvent(QPaintEvent* e) {
  QLineEdit::paintEvent(e);
  const QRectF caret = caretRect();
  if (caret.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(theme().color(&Za4Colors::accent));
  p.drawRoundedRect(caret, caret.width() / 2, caret.width() / 2);
}

}  // namespace tivro

#include "moc_za4_text_editor.cpp"
