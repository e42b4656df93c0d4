/*
 * Draws the strip's tiles and turns presses on them into the callbacks they were built with. A
 * template tile asks the shared thumbnail cache for its first slide at the screen's pixel size,
 * then paints border, badge and name around it. When the slide media changes, the cache drops its
 * pictures and the tiles repaint, which draws them again. The tiles know nothing of the store, and
 * an empty callback is what marks an action as unavailable.
 */
#include "features/template_bin/ui/template_tiles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "features/slides/ui/canvas/slide_canvas.h"
#include "features/slides/ui/canvas/slide_canvas_services_provider.h"
#include "features/slides/models/slide_thumbnail_preview.h"
#include "features/template_bin/model/template_bin_state.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_dashed_border.h"
#include "ui/za4/za4_theme.h"

namespace tivro {
namespace {

constexpr double kFrameWidth = 146;
// The 146 by 82 frame sits at the top of a 152 by 112 tile, which leaves 30 px below it for the
// name.
constexpr double kFrameHeight = 82;
constexpr double kFrameRadius = 8;

void drawElided(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& color,
                Qt::Alignment align) {
  p.setFont(font);
  p.setPen(color);
  p.drawText(box, int(align), QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()));
}

}  // namespace

TemplateThumbnails::TemplateThumbnails(const SlideCanvasServices& services)
    : media_(std::make_unique<SlideCanvasMedia>(services,
                                                SlideCanvasMediaOptions{.fadeIn = false, .playVideo = false})) {
  // The cache key describes the slide and the size, not how much of its media has loaded, so a
  // change in the media has to empty the cache. This connection is made before any tile's, and the
  // tiles only schedule a repaint, so they paint after the clearing.
  QObject::connect(media_.get(), &SlideCanvasMedia::changed, media_.get(), [this] { images_.clear(); });
}

TemplateThumbnails::~TemplateThumbnails() = default;

// The size is in device pixels and is part of the key: on a screen with ratio 2 a frame of 146 by
// 82 is kept under "…@292x164". An empty size gives a null image and is not cached.
QImage TemplateThumbnails::picture(const Slide& slide, const QSize& size) {
  if (size.isEmpty()) return {};
  const QString key = slideThumbnailRenderKey(slide) + QLatin1Char('@') + QString::number(size.width()) +
                      QLatin1Char('x') + QString::number(size.height());
  if (const auto it = images_.constFind(key); it != images_.constEnd()) return *it;
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  {
    // The inner block ends the painter before the image is cached and returned; copying an image
    // that is still being painted on would force a deep copy.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    SlideCanvas::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)),
                       {.slide = slide, .mode = SlideCanvasMode::thumbnail, .stillVideo = true}, *media_);
  }
  // The strip holds a handful of templates; an old size of the same slide is simply kept.
  if (images_.size() > 256) images_.clear();
  // Inserting comes after the size check, so the new picture survives a clearing: with 257
  // pictures held, the next one empties the cache and is then its only entry.
  images_.insert(key, image);
  return image;
}

// Hover button

TemplateHoverButton::TemplateHoverButton(const QString& label, quint32 Za4Colors::*background,
                                         quint32 Za4Colors::*foreground, QWidget* parent)
    : Za4Pressable(parent), label_(label), background_(background), foreground_(foreground) {
  setAccessibleName(label);
  // The Tab key reaches the pill, but by this policy a click does not move the focus to it.
  setFocusPolicy(Qt::TabFocus);
}

QSize TemplateHoverButton::sizeHint() const {
  const QFontMetricsF m(themeForLayout().font(Za4Type::labelStrong));
  return {int(std::ceil(m.horizontalAdvance(label_) + 16)), 20};
}

void TemplateHoverButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Za4Theme t = theme();
  const Za4PressState s = pressState();
  if (!hasOnTap()) p.setOpacity(0.5);
  QColor fill = t.color(background_);
  // Pressed is tested first because a pressed pill is normally hovered too.
  if (s.pressed) fill = fill.darker(115);
  else if (s.hovered) fill = fill.lighter(108);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  const QRectF r = QRectF(rect());
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  drawElided(p, r, label_, t.font(Za4Type::labelStrong), t.color(foreground_), Qt::AlignCenter);
}

// Template tile

TemplateTile::TemplateTile(std::shared_ptr<TemplateThumbnails> thumbnails, TemplateTileInputs inputs, QWidget* parent)
    : Za4Pressable(parent),
      thumbnails_(std::move(thumbnails)),
      inputs_(std::move(inputs)),
      gate_(this),
      apply_(new TemplateHoverButton(QStringLiteral("Apply"), &Za4Colors::accent, &Za4Colors::onAccent, this)),
      edit_(new TemplateHoverButton(QStringLiteral("Edit"), &Za4Colors::surface, &Za4Colors::text, this)) {
  // The deck id makes the name distinct for each template, so a tile can be found by it.
  setObjectName(QStringLiteral("za4-template-tile-") + inputs_.deck.id);
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(int(kTemplateTileWidth), int(kTemplateTileHeight));
  // Pressing goes through the double-tap gate below; a plain tap does nothing.
  setOnTap([] {});
  // A button without a callback gets no handler at all, since having one is what hasOnTap()
  // reports and what decides the dimming.
  if (inputs_.onApply) apply_->setOnTap(inputs_.onApply);
  if (inputs_.onEdit) edit_->setOnTap(inputs_.onEdit);
  apply_->hide();
  edit_->hide();
  const QString name = inputs_.deck.name;
  setToolTip(templateTileTooltip(name, bool(inputs_.onApply)).toHtmlEscaped());
  setAccessibleName(templateTileSpokenLabel(name, inputs_.inUse));
  setProperty("za4Selected", inputs_.inUse);
  connect(&thumbnails_->media(), &SlideCanvasMedia::changed, this, qOverload<>(&QWidget::update));
}

QSize TemplateTile::sizeHint() const { return {int(kTemplateTileWidth), int(kTemplateTileHeight)}; }

// Centred across the tile: (152 - 146) / 2 puts the frame at x 3 to 149, and y runs from 0 to 82.
QRectF TemplateTile::frameRect() const { return {(kTemplateTileWidth - kFrameWidth) / 2, 0, kFrameWidth, kFrameHeight}; }

// Places the two pills as one centred group, 6 px apart and 6 px above the frame's lower edge.
// With widths 50 and 40 the group is 96 wide, so Apply starts at 76 - 48 = 28 and Edit at 84; with
// a height of 20 both sit at y 56.
void TemplateTile::resizeEvent(QResizeEvent* e) {
  Za4Pressable::resizeEvent(e);
  const QRectF f = frameRect();
  const QSize a = apply_->sizeHint();
  const QSize b = edit_->sizeHint();
  const int y = int(f.bottom() - a.height() - 6);
  const int total = a.width() + 6 + b.width();
  const int x = int(f.center().x() - total / 2.0);
  apply_->setGeometry(x, y, a.width(), a.height());
  edit_->setGeometry(x + a.width() + 6, y, b.width(), b.height());
}

void TemplateTile::mousePressEvent(QMouseEvent* e) {
  // A right press goes only to the menu callback and is kept from the base class, so it does not
  // put the tile into its pressed state.
  if (e->button() == Qt::RightButton) {
    e->accept();
    if (inputs_.onMenu) inputs_.onMenu(e->globalPosition().toPoint());
    return;
  }
  if (e->button() == Qt::LeftButton) {
    // The handler may rebuild the strip, which removes this tile.
    const auto onApply = inputs_.onApply;
    // The gate is asked first, so it counts each left press even when there is no apply callback.
    if (gate_.tap() && onApply) {
      // The base class gets the press before the callback runs, because after the callback the
      // tile may already be out of the strip and must not be touched.
      Za4Pressable::mousePressEvent(e);
      onApply();
      return;
    }
  }
  Za4Pressable::mousePressEvent(e);
}

// Focus on a pill counts as well as focus on the tile: Tab goes from the tile to a pill, and
// hiding the pills at that point would take the focus away again.
void TemplateTile::pressStateChanged() {
  const Za4PressState s = pressState();
  const bool reveal = s.hovered || s.focusVisible || hasFocus() || apply_->hasFocus() || edit_->hasFocus();
  apply_->setVisible(reveal);
  edit_->setVisible(reveal);
  update();
}

void TemplateTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Za4Theme t = theme();
  const QRectF f = frameRect();
  QPainterPath clip;
  clip.addRoundedRect(f, kFrameRadius, kFrameRadius);
  // The rounded clip is only for the slide picture; restoring before the border keeps the stroke's
  // outer edge from being cut.
  p.save();
  p.setClipPath(clip);
  p.fillRect(f, t.color(&Za4Colors::slideBg));
  if (!inputs_.deck.slides.isEmpty()) {
    const qreal dpr = devicePixelRatioF();
    // The picture is made in device pixels and drawn into the logical frame, so it stays sharp: at
    // ratio 1.5 it is 219 by 123.
    const QImage image = thumbnails_->picture(inputs_.deck.slides.first(), (f.size() * dpr).toSize());
    p.drawImage(f, image);
  }
  p.restore();
  const bool hovered = pressState().hovered;
  const double width = inputs_.inUse || hovered ? 2 : 1;
  // Being in use wins over hovering, so the accent border does not change under the mouse.
  const QColor border = inputs_.inUse ? t.color(&Za4Colors::accent)
                        : hovered     ? t.color(&Za4Colors::sepS)
                                      : t.color(&Za4Colors::sep);
  p.setPen(QPen(border, width));
  p.setBrush(Qt::NoBrush);
  // A stroke is centred on its path, so moving the path in by half its width keeps it within the
  // frame. At width 2 the path is 144 by 80 with radius 7.
  const double inset = width / 2;
  p.drawRoundedRect(f.adjusted(inset, inset, -inset, -inset), kFrameRadius - inset, kFrameRadius - inset);
  if (inputs_.inUse) {
    const QFont font = t.font(Za4Type::badge);
    const QString word = QStringLiteral("IN USE");
    // Room for the word, the 10 px check mark and 12 px of padding. The word's box below loses 15
    // px on the left and 4 on the right, which leaves it 3 px more than it needs, so it is not
    // elided.
    const double w = QFontMetricsF(font).horizontalAdvance(word) + 10 + 12;
    const QRectF badge(f.left() + 6, f.top() + 6, w, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::accent));
    p.drawRoundedRect(badge, 8, 8);
    za4PaintGlyph(p, QRectF(badge.left() + 4, badge.top() + 3, 10, 10), TivroIcons::check,
                  t.color(&Za4Colors::onAccent));
    drawElided(p, badge.adjusted(15, 0, -4, 0), word, font, t.color(&Za4Colors::onAccent), Qt::AlignVCenter);
  }
  // The name takes y 88 to 108 of the tile's 112 and may use the full 152 px, slightly more than
  // the frame.
  drawElided(p, QRectF(0, f.bottom() + 6, kTemplateTileWidth, 20), inputs_.deck.name, t.font(Za4Type::callout),
             t.color(&Za4Colors::text), Qt::AlignHCenter | Qt::AlignVCenter);
}

// Save tile

SaveSlideTile::SaveSlideTile(std::function<void()> onSave, QWidget* parent) : Za4Pressable(parent) {
  setObjectName(QStringLiteral("za4-template-save"));
  // The height of 85.5 is rounded up to 86 for the widget, while painting uses the exact value, so
  // the dashed outline is not cut off.
  setFixedSize(int(kTemplateTileWidth), int(std::ceil(kSaveTileHeight)));
  setAccessibleName(QStringLiteral("Save this slide as a template"));
  setFocusPolicy(Qt::StrongFocus);
  // With no callback the handler stays unset, and paintEvent() then draws the tile at half
  // opacity.
  if (onSave) setOnTap(std::move(onSave));
}

QSize SaveSlideTile::sizeHint() const { return {int(kTemplateTileWidth), int(std::ceil(kSaveTileHeight))}; }

void SaveSlideTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Za4Theme t = theme();
  const Za4PressState s = pressState();
  if (!hasOnTap()) p.setOpacity(0.5);
  const QSizeF box(kTemplateTileWidth, kSaveTileHeight);
  if (s.hovered || s.pressed) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(s.pressed ? &Za4Colors::fillP : &Za4Colors::fillH));
    p.drawRoundedRect(QRectF(QPointF(0, 0), box), kFrameRadius, kFrameRadius);
  }
  // There is no separate focus ring: keyboard focus recolours the dashes instead.
  Za4DashedBorderPainter{.color = t.color(s.focusVisible ? &Za4Colors::focusRing : &Za4Colors::sepS),
                         .strokeWidth = 1.2, .radius = kFrameRadius}
      .paint(p, box);
  const QColor ink = t.color(&Za4Colors::text2);
  za4PaintGlyph(p, QRectF(box.width() / 2 - 9, 14, 18, 18), TivroIcons::plus, ink);
  p.setFont(t.font(Za4Type::callout));
  p.setPen(ink);
  // The text box is 128 px wide and runs from y 36 to 81.5, which leaves 4 px at the bottom; the
  // words wrap inside it and are not elided.
  p.drawText(QRectF(12, 36, box.width() - 24, box.height() - 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
             QStringLiteral("Save this slide as a template"));
}

}  // namespace tivro

#include "moc_template_tiles.cpp"
