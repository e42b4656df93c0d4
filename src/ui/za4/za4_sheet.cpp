/*
 * Lays out and paints a titled card, places a round close button over its corner, and opens such a
 * card as a dialog. One geometry calculation serves measuring, child placement and painting, so
 * the reported height and the drawn text agree for a given width. The title and subtitle are
 * painted directly, while the header and children are real widgets that get their rectangles on
 * resize. Opening goes through the dialog route, which asks the sheet's veto callback before it
 * closes.
 */
#include "ui/za4/za4_sheet.h"

#include <QPainter>
#include <cmath>

#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_text_block.h"

namespace tivro {

namespace {

constexpr double kSheetWidth = 440;
// Only the title is narrowed by this; the subtitle starts lower and uses the full width.
constexpr double kTitleClear = 28;
constexpr double kGap = 16;

// Title and subtitle (or the header), then every child 16 px apart.
class SheetContent : public Za4Widget {
 public:
  SheetContent(QString title, QString subtitle, QWidget* header, QList<QWidget*> children)
      : title_(std::move(title)), subtitle_(std::move(subtitle)), header_(header), children_(std::move(children)) {
    // Reparenting hands ownership to this widget, so header and children are deleted with it. The
    // header may be null, the children may not.
    if (header_) header_->setParent(this);
    for (QWidget* c : children_) c->setParent(this);
    setSizePolicy(za4HeightForWidthPolicy());
  }
  struct Geometry {
    QRectF title, subtitle;
    QRect header;
    std::vector<QRect> children;
    double height = 0;
  };
  // Stacks the rows from the top for a given width without moving anything, so it can answer
  // height queries too. At scale 1, a title 24 high and a subtitle 20 high end at 24 + 4 + 20 =
  // 48, and the first child starts at 64.
  Geometry geometryFor(int width) const {
    const Za4Theme t = themeForLayout();
    Geometry g;
    double y = 0;
    if (header_) {
      const int h = header_->hasHeightForWidth() ? header_->heightForWidth(width) : header_->sizeHint().height();
      g.header = QRect(0, 0, width, h);
      y = h;
    } else {
      const double tw = std::max(1.0, width - t.px(kTitleClear));
      g.title = QRectF(0, 0, tw, titleBlock().heightFor(t, tw));
      y = g.title.bottom();
      if (!subtitle_.isEmpty()) {
        g.subtitle = QRectF(0, y + t.px(4), width, subtitleBlock().heightFor(t, width));
        y = g.subtitle.bottom();
      }
    }
    for (QWidget* c : children_) {
      y += t.px(kGap);
      const int h = c->hasHeightForWidth() ? c->heightForWidth(width) : c->sizeHint().height();
      // Rounding up puts the child on a whole pixel without overlapping the text above; y then
      // continues from that rounded position, so fractions don't add up. One rectangle is added
      // per child, in order, because resizeEvent pairs them by index.
      g.children.emplace_back(0, static_cast<int>(std::ceil(y)), width, h);
      y = std::ceil(y) + h;
    }
    g.height = std::ceil(y);
    return g;
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return static_cast<int>(geometryFor(w).height); }
  bool event(QEvent* e) override {
    // A child changed size (an error line appeared): the sheet's route sizes the card again.
    if (e->type() == QEvent::LayoutRequest) updateGeometry();
    return Za4Widget::event(e);
  }
  QSize sizeHint() const override {
    const int w = static_cast<int>(themeForLayout().px(kSheetWidth - 40));
    return {w, heightForWidth(w)};
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    const Geometry g = geometryFor(width());
    if (header_) header_->setGeometry(g.header);
    for (int i = 0; i < children_.size(); ++i) children_[i]->setGeometry(g.children[static_cast<size_t>(i)]);
  }
  // A header widget paints itself, so there is no text to draw here when one is given.
  void paintEvent(QPaintEvent*) override {
    if (header_) return;
    const Za4Theme t = theme();
    const Geometry g = geometryFor(width());
    QPainter p(this);
    titleBlock().paint(p, t, g.title.topLeft(), g.title.width(), t.color(&Za4Colors::text));
    if (!subtitle_.isEmpty()) {
      subtitleBlock().paint(p, t, g.subtitle.topLeft(), g.subtitle.width(), t.color(&Za4Colors::text2));
    }
  }

 private:
  Za4TextBlock titleBlock() const { return {title_, Za4Type::title}; }
  Za4TextBlock subtitleBlock() const { return {subtitle_, Za4Type::body}; }
  QString title_, subtitle_;
  QWidget* header_;
  QList<QWidget*> children_;
};

}  // namespace

Za4SheetCloseButton::Za4SheetCloseButton(std::function<void()> onClose, QWidget* parent)
    : Za4BodyPressable(za4Pill, parent) {
  setObjectName(QStringLiteral("za4-sheet-close"));
  setToolTip(QStringLiteral("Close"));
  setAccessibleName(QStringLiteral("Close"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  if (onClose) setOnTap(std::move(onClose));
  sync();
}

QSize Za4SheetCloseButton::sizeHint() const {
  const int s = static_cast<int>(std::lround(themeForLayout().px(28)));
  return {s, s};
}

// Pressed is tested before hovered, since a pressed button is usually hovered as well.
Za4Decoration Za4SheetCloseButton::decorationFor(const Za4Theme& t) const {
  const Za4PressState s = pressState();
  const QColor bg = s.pressed ? t.color(&Za4Colors::fillP) : s.hovered ? t.color(&Za4Colors::fillH)
                                                                        : t.color(&Za4Colors::fill);
  return {bg, za4Pill};
}

void Za4SheetCloseButton::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  za4PaintDecoration(p, QRectF(rect()), currentDecoration());
  const double g = t.px(16);
  za4PaintGlyph(p, QRectF((width() - g) / 2, (height() - g) / 2, g, g), TivroIcons::close,
                t.color(pressState().enabled ? &Za4Colors::text2 : &Za4Colors::dis));
}

// The title is copied into the content and moved only afterwards into title_, because the base
// class is initialised first. The body must therefore read title_, not the moved-from parameter.
Za4Sheet::Za4Sheet(QString title, QString subtitle, QList<QWidget*> children, std::function<void()> onClose,
                   QWidget* header, QWidget* parent)
    : Za4Surface(new SheetContent(title, std::move(subtitle), header, std::move(children)),
                 Za4SurfaceStyle{20, 20, false, false, Za4Elevation::dialog}, parent),
      title_(std::move(title)),
      close_(new Za4SheetCloseButton(std::move(onClose), this)) {
  setObjectName(QStringLiteral("za4-sheet"));
  setAccessibleName(title_);
  setFocusPolicy(Qt::StrongFocus);
  setCardWidth(kSheetWidth);
  setSizePolicy(za4HeightForWidthPolicy());
}

void Za4Sheet::resizeEvent(QResizeEvent* e) {
  Za4Surface::resizeEvent(e);
  const Za4Theme t = themeForLayout();
  const QSize s = close_->sizeHint();
  const QRect card = cardRect();
  const int inset = static_cast<int>(std::lround(t.px(12)));
  // QRect::right() is the last pixel inside, hence the + 1. For a card 440 wide at x 0, the 28 px
  // button lands at 439 + 1 - 12 - 28 = 400. Raising it keeps the content from covering it.
  close_->setGeometry(card.right() + 1 - inset - s.width(), card.top() + inset, s.width(), s.height());
  close_->raise();
}

Za4Route* za4OpenSheet(QWidget* context, QWidget* content) {
  Za4Route* route = za4OpenDialog(context, content, {});
  if (!route) return nullptr;
  if (auto* sheet = qobject_cast<Za4Sheet*>(content)) {
    QPointer<Za4Sheet> guard(sheet);
    // The callback is looked up at each attempt to leave, so setWillPop also works after opening.
    // The guarded pointer covers a route that outlives its sheet; a destroyed sheet or an unset
    // callback allows closing.
    route->setWillPop([guard] { return !guard || !guard->willPop() || guard->willPop()(); });
  }
  return route;
}

}  // namespace tivro

#include "moc_za4_sheet.cpp"
