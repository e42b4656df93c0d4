#pragma once
// Pieces the gallery's pages share: captions, stand-in pictures, cards and rows.
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "ui/za4/za4_button.h"
#include "ui/za4/za4_widget.h"

namespace tivro::gallery {

// A line of text in one of the kit's type styles.
class Text : public Za4Widget {
 public:
  Text(QString text, Za4TextStyle style, quint32 Za4Colors::*color, bool upper = false)
      : text_(upper ? text.toUpper() : text), style_(style), color_(color) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    return {QFontMetrics(t.font(style_)).horizontalAdvance(text_) + 2,
            static_cast<int>(std::ceil(t.px(style_.lineHeight)))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const Za4Theme t = theme();
    p.setFont(t.font(style_));
    p.setPen(t.color(color_));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
  }

 private:
  QString text_;
  Za4TextStyle style_;
  quint32 Za4Colors::*color_;
};

// A stand-in for a slide picture: the slide backdrop with a line of lyrics.
class Slide : public Za4Widget {
 public:
  explicit Slide(QString text) : text_(std::move(text)) {}
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    return {static_cast<int>(t.px(112)), static_cast<int>(t.px(63))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Za4Theme t = theme();
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, t.color(&Za4Colors::slideBg));
    g.setColorAt(1, QColor(0x2A, 0x2F, 0x45));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(rect()), t.px(12), t.px(12));
    QFont f("VUV Ozor");
    f.setPixelSize(static_cast<int>(t.px(10)));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, text_);
  }

 private:
  QString text_;
};



class Column : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), theme().color(&Za4Colors::canvas));
  }
};

class Card : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Za4Theme t = theme();
    p.setBrush(t.color(&Za4Colors::surface));
    p.setPen(QPen(t.color(&Za4Colors::sep), 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.px(12), t.px(12));
  }
};

inline QHBoxLayout* row(QVBoxLayout* into, int spacing = 8) {
  auto* r = new QHBoxLayout;
  r->setSpacing(spacing);
  r->setContentsMargins(0, 0, 0, 0);
  into->addLayout(r);
  return r;
}

inline Za4Button* button(const QString& label, Za4ButtonKind kind, Za4ControlSize size = Za4ControlSize::medium,
                  bool enabled = true) {
  auto* b = new Za4Button(label, kind, size);
  if (enabled) b->setOnTap([] {});
  return b;
}

inline QVBoxLayout* section(QVBoxLayout* column, const QString& title) {
  auto* card = new Card;
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(14, 12, 14, 14);
  v->setSpacing(8);
  v->addWidget(new Text(title, Za4Type::labelStrong, &Za4Colors::text3, true));
  column->addWidget(card);
  return v;
}

// A slide picture for monitors and tiles: a gradient with a line of lyrics.
QImage slideImage(const QString& text, QSize size, QColor from, QColor to);

// The pages of the gallery, each built once per appearance.
void buildBasicsPage(QVBoxLayout* v, const Za4Theme& theme, double scale);
void buildLivePage(QVBoxLayout* v, const Za4Theme& theme);
void buildListsPage(QVBoxLayout* v, const Za4Theme& theme);
void buildTilesPage(QVBoxLayout* v, const Za4Theme& theme);
void buildFormsPage(QVBoxLayout* v, const Za4Theme& theme);

}  // namespace tivro::gallery
