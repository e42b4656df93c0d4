/*
 * Paints the boot card's text, background and shadow itself and places three child widgets on it:
 * the bar, the Quit button and the mark. The setters store state, then call update when the
 * painting changes and relayout when a child's visibility depends on it. relayout and paintEvent
 * both work from cardRect and cardScale, so the children and the painted text keep their places
 * together as the window shrinks. The shadow is kept in shadow_ between paints and drawn again
 * when the palette or the card's rectangle changes.
 */
#include "app/boot/boot_screen.h"

#include "ui/brand/tivro_mark.h"
#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/za4_colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <array>
#include <cmath>

namespace tivro {
namespace {

constexpr QSizeF kCardSize(560, 340);
constexpr double kCardPadding = 32;
const QString kTitle = QStringLiteral("Tivro");
const QString kVersionLine = QStringLiteral("Version 1.0.4");
// The card's type, at full size: its name, the version and detail lines, and the status line.
struct CardType {
  double px;
  int weight;
};
constexpr CardType kTitleType{22, QFont::DemiBold};
constexpr CardType kSmallType{12, QFont::Normal};
constexpr CardType kStatusType{13, QFont::Medium};

QColor bootColor(quint32 argb) { return QColor::fromRgba(argb); }

// Wraps `text` into lines of `width`, the last of at most `limit` lines cut with an ellipsis.
QStringList wrapLines(QString text, const QFont& font, double width, int limit) {
  // QTextLayout breaks at a line separator but not at a newline. One character replaces one, so
  // textStart and textLength still index into text.
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QStringList lines;
  QTextLayout layout(text, font);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    QString own = text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed();
    if (lines.size() == limit - 1) {
      // The last line shown: cut it with an ellipsis when text is left over.
      if (line.textStart() + line.textLength() < text.size()) {
        const QFontMetricsF metrics(font);
        const QString ellipsis(QChar(0x2026));
        while (!own.isEmpty() && metrics.horizontalAdvance(own + ellipsis) > width) own.chop(1);
        own += ellipsis;
      }
      lines << own;
      break;
    }
    lines << own;
  }
  layout.endLayout();
  return lines;
}

}  // namespace

bool bootCardFillsWindow(QSizeF size) {
  const double dw = std::abs(size.width() - kCardSize.width());
  const double dh = std::abs(size.height() - kCardSize.height());
  // A 564 by 336 window still counts as filled, a 565 by 340 one does not.
  return std::isfinite(dw) && std::isfinite(dh) && dw <= 4 && dh <= 4;
}

// Two layers: a wide one 24 px down with a blur of 64, and a tight one 2 px down with a blur of 8.
// Only the colours differ between the palettes.
std::array<BootCardShadow, 2> bootCardShadow(bool dark) {
  if (dark) return {{{0x8C000000, {0, 24}, 64}, {0x66000000, {0, 2}, 8}}};
  return {{{0x2E111216, {0, 24}, 64}, {0x1A111216, {0, 2}, 8}}};
}

BootProgressBar::BootProgressBar(QWidget* parent) : QWidget(parent) {
  // Qt does not clear the background under this attribute, so paintEvent has to fill the whole
  // rectangle, the corners outside the rounded track included.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedHeight(4);
  setAccessibleName(QStringLiteral("Loading"));
  setAccessibleDescription(QStringLiteral("0%"));
  animation_.setDuration(240);
  QEasingCurve standard(QEasingCurve::BezierSpline);
  standard.addCubicBezierSegment(QPointF(0.2, 0), QPointF(0, 1), QPointF(1, 1));
  animation_.setEasingCurve(standard);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    shown_ = v.toDouble();
    update();
  });
}

void BootProgressBar::setValue(double value) {
  value = std::clamp(value, 0.0, 1.0);
  // A repeated value returns here, before stop, and leaves a running animation alone.
  if (value == target_) return;
  target_ = value;
  setAccessibleDescription(QStringLiteral("%1%").arg(std::lround(value * 100)));
  animation_.stop();
  if (Za4ReduceMotion::of(this)) {
    shown_ = value;
    update();
    return;
  }
  // Starting from what is shown lets a step that arrives mid-animation carry on without a jump.
  animation_.setStartValue(shown_);
  animation_.setEndValue(value);
  animation_.start();
}

void BootProgressBar::setColors(QColor track, QColor fill, QColor card) {
  track_ = track;
  fill_ = fill;
  card_ = card;
  update();
}

void BootProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRectF r = rect();
  p.fillRect(rect(), card_);
  p.setBrush(track_);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  if (shown_ <= 0) return;
  p.setBrush(fill_);
  p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * shown_, r.height()), r.height() / 2, r.height() / 2);
}

BootQuitButton::BootQuitButton(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("boot-quit"));
  setText(QStringLiteral("Quit"));
  setAccessibleName(QStringLiteral("Quit"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

QSize BootQuitButton::sizeHint() const {
  QFont f = font();
  f.setPixelSize(13);
  return {QFontMetrics(f).horizontalAdvance(text()) + 28, 28};
}

void BootQuitButton::setColors(QColor fill, QColor text) {
  fill_ = fill;
  text_ = text;
  update();
}

void BootQuitButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill_);
  p.drawRoundedRect(QRectF(rect()), 8, 8);
  QFont f = font();
  f.setPixelSize(13);
  f.setWeight(QFont::Medium);
  p.setFont(f);
  p.setPen(text_);
  p.drawText(rect(), Qt::AlignCenter, text());
}

BootScreen::BootScreen(bool dark, QWidget* parent)
    : QWidget(parent), colors_(dark ? &za4DarkColors : &za4LightColors), dark_(dark) {
  setObjectName(QStringLiteral("boot-screen-background"));
  // Paints every pixel of its rectangle: what lies beneath (the application being built
  // behind it) is not painted while it covers it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  bar_ = new BootProgressBar(this);
  bar_->setObjectName(QStringLiteral("boot-progress-track"));
  quit_ = new BootQuitButton(this);
  quit_->hide();
  connect(quit_, &QAbstractButton::clicked, this, [this] {
    // onQuit_ is read at the click, so the action may be set or replaced after construction.
    if (onQuit_) onQuit_();
  });
  mark_ = new TivroMark(48, bootColor(colors_->accent), this);
  mark_->setObjectName(QStringLiteral("boot-mark"));
  mark_->setAccessibleName(QString());
  // These come last because both use the children made above, and relayout finds the mark by its
  // object name.
  applyColors();
  relayout();
}

void BootScreen::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  colors_ = dark ? &za4DarkColors : &za4LightColors;
  applyColors();
  // The shadow needs no reset: its key contains dark_, so the next paint that uses it draws it
  // anew.
  update();
}

void BootScreen::applyColors() {
  bar_->setColors(bootColor(colors_->fill), bootColor(colors_->accent), bootColor(colors_->surface));
  quit_->setColors(bootColor(colors_->fill), bootColor(colors_->text));
  mark_->setColor(bootColor(colors_->accent));
}

void BootScreen::setStep(BootStep step) {
  // An earlier step would be accepted here and move the bar back; BootProgress::advance is what
  // keeps the order.
  step_ = step;
  bar_->setValue(bootStepProgress(step));
  update();
}

void BootScreen::setLibraryUpdating(bool updating) {
  updating_ = updating;
  update();
}

void BootScreen::setError(std::optional<QString> error) {
  error_ = std::move(error);
  relayout();
  update();
}

void BootScreen::setOnQuit(std::function<void()> onQuit) {
  onQuit_ = std::move(onQuit);
  // Quit's visibility depends on the action as well as on the error, so a change to either lays
  // out again.
  relayout();
}

QString BootScreen::statusLine() const {
  return updating_ ? QStringLiteral("Updating your library\u2026") : bootStepLabel(step_);
}

QString BootScreen::detailLine() const {
  return updating_ ? QStringLiteral("This happens once after an update.") : QString();
}

// paintEvent draws the same words in two pieces, to colour the first, so both places must agree.
QString BootScreen::errorHeadline() const { return QStringLiteral("Error \u00b7 Tivro couldn't open your library."); }

QStringList BootScreen::errorLines() const {
  if (!error_) return {};
  // As many lines as fit between the mark and the Quit button, so the advice that ends an
  // error (what to do, which file) is read whole.
  const QFont mono = monospaceFont();
  // Height left at full size: 340 - 64 - 48 - 8 - 44 - 24 = 152 px. A line spacing of 13 gives 11
  // lines; max keeps at least 4 when the font is tall.
  const double room = kCardSize.height() - 2 * kCardPadding - 48 - 8 - (28 + 16) - 24;
  const int limit = std::max(4, int(room / QFontMetricsF(mono).lineSpacing()));
  return wrapLines(*error_, mono, kCardSize.width() - 2 * kCardPadding, limit);
}

bool BootScreen::cardFilled() const { return bootCardFillsWindow(size()); }

// At most 1, so the card shrinks but is not enlarged: 448 by 340 gives 0.8, 1280 by 800 gives 1.
double BootScreen::cardScale() const {
  if (cardFilled()) return 1;
  return std::min({1.0, width() / kCardSize.width(), height() / kCardSize.height()});
}

QRectF BootScreen::cardRect() const {
  if (cardFilled()) return rect();
  const QSizeF size = kCardSize * cardScale();
  return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QFont BootScreen::font(double px, int weight) const { return font(px, weight, cardScale()); }

QFont BootScreen::font(double px, int weight, double scale) const {
  // The overloads here hide QWidget::font, so it has to be named in full.
  QFont f = QWidget::font();
  // setPixelSize needs a value above zero, which a very small card would otherwise miss.
  f.setPixelSize(std::max(1, int(std::lround(px * scale))));
  f.setWeight(QFont::Weight(weight));
  // Made as the kit makes its type: the shell then finds these faces ready.
  f.setHintingPreference(QFont::PreferVerticalHinting);
  return f;
}

QFont BootScreen::monospaceFont() const {
  QFont f;
  f.setFamilies({QStringLiteral("SF Mono"), QStringLiteral("ui-monospace"), QStringLiteral("Cascadia Mono"),
                 QStringLiteral("JetBrains Mono"), QStringLiteral("Menlo"), QStringLiteral("monospace")});
  f.setStyleHint(QFont::Monospace);
  f.setPixelSize(11);
  return f;
}

void BootScreen::prepareType() const {
  // Each line of the card at its full size, off screen: the first text of the process loads its
  // faces and draws its glyphs, and the card's first frame then finds them ready.
  QImage scratch(QSize(int(kCardSize.width()), 32), QImage::Format_ARGB32_Premultiplied);
  scratch.fill(Qt::transparent);
  QPainter p(&scratch);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(bootColor(colors_->text));
  const std::array<std::pair<CardType, QString>, 3> lines{
      {{kTitleType, kTitle}, {kSmallType, kVersionLine}, {kStatusType, statusLine()}}};
  for (const auto& [type, text] : lines) {
    p.setFont(font(type.px, type.weight, 1));
    p.drawText(QPointF(0, 24), text);
  }
}

void BootScreen::resizeEvent(QResizeEvent*) { relayout(); }

void BootScreen::relayout() {
  const QRectF card = cardRect();
  const double s = cardScale();
  const double pad = kCardPadding * s;
  if (auto* mark = findChild<TivroMark*>(QStringLiteral("boot-mark"))) {
    mark->setGeometry(QRectF(card.left() + pad, card.top() + pad, 48, 48).toRect());
  }
  bar_->setVisible(!error_);
  // QRectF's bottom is top plus height, without QRect's offset of one. At full size the bar is at
  // 32, 304 within the card and 496 px wide.
  bar_->setGeometry(QRectF(card.left() + pad, card.bottom() - pad - 4, card.width() - 2 * pad, 4).toRect());
  const bool quitShown = error_ && onQuit_;
  quit_->setVisible(quitShown);
  // Measuring the label is the first font lookup of the process: only the error card pays it.
  if (!quitShown) return;
  const QSize q = quit_->sizeHint();
  quit_->setGeometry(QRectF(card.right() - pad - q.width(), card.bottom() - pad - q.height(), q.width(), q.height()).toRect());
}

void BootScreen::paintShadow(QPainter& p, const QRectF& card, double s) {
  constexpr double kShadowScale = 0.25;
  const std::array<BootCardShadow, 2> shadows = bootCardShadow(dark_);
  QRectF area = card;
  for (const BootCardShadow& shadow : shadows) {
    // A blur of 64 reaches 32 px out; moved 24 px down, the area at full size ends 8 px above the
    // card and 56 px below it.
    const double grow = shadow.blur * s / 2;
    area = area.united(card.translated(shadow.offset * s).adjusted(-grow, -grow, grow, grow));
  }
  // The scale is left out because the card's width already determines it whenever the shadow is
  // drawn.
  const QString key = QStringLiteral("%1 %2 %3 %4 %5").arg(dark_).arg(card.x()).arg(card.y()).arg(card.width()).arg(card.height());
  if (shadowKey_ != key) {
    // The blur is approximated by a few widening translucent outlines. They are drawn once, at a
    // quarter of the size, and scaled up smoothly: a soft shadow loses nothing, and the card
    // shows at once also in a large window.
    QImage image((area.size() * kShadowScale).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter ip(&image);
    ip.setRenderHint(QPainter::Antialiasing);
    ip.scale(kShadowScale, kShadowScale);
    ip.translate(-area.topLeft());
    ip.setPen(Qt::NoPen);
    for (const BootCardShadow& shadow : shadows) {
      QColor c = bootColor(shadow.color);
      const int layers = 6;
      // Six overlapping layers build the colour up: an alpha of 0.55 is split into 0.09 each,
      // which stack to about 0.44 where all six overlap and to less further out.
      c.setAlphaF(c.alphaF() / layers);
      for (int i = 1; i <= layers; ++i) {
        // Grows in equal steps; the last, i = 6, is blur * s / 2, the same reach the area was
        // sized for.
        const double grow = shadow.blur * s * i / (2.0 * layers);
        ip.setBrush(c);
        ip.drawRoundedRect(card.translated(shadow.offset * s).adjusted(-grow, -grow, grow, grow), 12 + grow, 12 + grow);
      }
    }
    // Ended first, since a QImage copied while a painter is active on it gets its pixels copied
    // rather than shared.
    ip.end();
    shadow_ = image;
    shadowKey_ = key;
  }
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The size comes from the image, not from area, so the rounding and the extra pixel do not
  // stretch the shadow: 157 by 102 becomes 628 by 408.
  p.drawImage(QRectF(area.topLeft(), QSizeF(shadow_.size()) / kShadowScale), shadow_);
  p.restore();
}

void BootScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), bootColor(colors_->canvas));
  const QRectF card = cardRect();
  const double s = cardScale();
  const double pad = kCardPadding * s;
  if (cardFilled()) {
    p.fillRect(card, bootColor(colors_->surface));
  } else {
    paintShadow(p, card, s);
    p.setPen(QPen(bootColor(colors_->sep), 1));
    p.setBrush(bootColor(colors_->surface));
    // Half a pixel in, the 1 px outline falls on whole pixels when the card does, and stays inside
    // its rectangle.
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12 * s, 12 * s);
  }

  // The mark stays 48 px at every scale, as relayout places it; only the padding and the gap
  // shrink. At full size the text starts 94 px in.
  const double textLeft = card.left() + pad + 48 + 14 * s;
  p.setPen(bootColor(colors_->text));
  p.setFont(font(kTitleType.px, kTitleType.weight));
  p.drawText(QPointF(textLeft, card.top() + pad + 22 * s), kTitle);
  p.setPen(bootColor(colors_->text2));
  p.setFont(font(kSmallType.px, kSmallType.weight));
  p.drawText(QPointF(textLeft, card.top() + pad + 42 * s), kVersionLine);

  const double inner = card.width() - 2 * pad;
  if (error_) {
    const QStringList lines = errorLines();
    const QFont mono = monospaceFont();
    const double lineHeight = QFontMetricsF(mono).lineSpacing();
    const double quitSpace = quit_->isVisible() ? 28 + 16 * s : 0;
    // The error block is built up from the bottom. At full size with Quit and three lines of 13
    // px, y is 340 - 32 - 44 - 39 = 225 below the card's top and the headline's baseline is at
    // 215.
    double y = card.bottom() - pad - quitSpace - lineHeight * lines.size();
    QFont head = font(13, QFont::DemiBold);
    p.setFont(head);
    const QString error = QStringLiteral("Error");
    p.setPen(bootColor(colors_->danger));
    p.drawText(QPointF(card.left() + pad, y - 10 * s), error);
    p.setPen(bootColor(colors_->text));
    p.drawText(QPointF(card.left() + pad + QFontMetricsF(head).horizontalAdvance(error), y - 10 * s),
               QStringLiteral(" \u00b7 Tivro couldn't open your library."));
    p.setFont(mono);
    p.setPen(bootColor(colors_->text2));
    for (const QString& line : lines) {
      y += lineHeight;
      p.drawText(QRectF(card.left() + pad, y - lineHeight, inner, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
    }
    return;
  }
  // The status line sits above the bar, its baseline 290 px below the card's top at full size.
  // During an update the detail line takes that place and the status moves up to 270.
  double y = card.bottom() - pad - 4 - 14 * s;
  if (updating_) {
    p.setPen(bootColor(colors_->text2));
    p.setFont(font(kSmallType.px, kSmallType.weight));
    p.drawText(QPointF(card.left() + pad, y), detailLine());
    y -= 20 * s;
  }
  p.setPen(bootColor(colors_->text));
  p.setFont(font(kStatusType.px, kStatusType.weight));
  p.drawText(QPointF(card.left() + pad, y), statusLine());
}

}  // namespace tivro

#include "moc_boot_screen.cpp"
