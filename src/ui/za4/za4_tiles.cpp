#include "ui/za4/za4_tiles.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_overlay.h"

namespace tivro {

namespace {
constexpr double kPressedScale = 0.98;
constexpr QRgb kBadgeFill = 0xA3000000;

QString elide(const QFont& f, const QString& text, double width) {
  return QFontMetricsF(f).elidedText(text, Qt::ElideRight, std::max(0.0, width) + 0.5);
}
double advance(const QFont& f, const QString& text) {
  return std::ceil(QFontMetricsF(f).horizontalAdvance(text));
}
void drawLine(QPainter& p, const QRectF& r, const QFont& f, const QColor& c, const QString& text,
              Qt::Alignment align = Qt::AlignLeft) {
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine), elide(f, text, r.width()));
}
QFont monoFont(const Za4Theme& t, double size, int weight = 400) {
  return t.font(Za4Type::mono, size, weight);
}
// A duration or text badge: 4 px padding, 16 px high.
QRectF textBadge(const QPointF& bottomRight, const QString& text, const Za4Theme& t) {
  const double w = advance(monoFont(t, 10), text) + 2 * t.px(4);
  return {bottomRight.x() - w, bottomRight.y() - t.px(16), w, t.px(16)};
}
void paintTextBadge(QPainter& p, const QRectF& r, const QString& text, const Za4Theme& t) {
  za4PaintBadge(p, r, t);
  drawLine(p, r, monoFont(t, 10), Qt::white, text, Qt::AlignHCenter);
}
const QRectF& at(const std::map<QString, QRectF>& parts, const char* key) {
  static const QRectF none;
  auto it = parts.find(QString::fromLatin1(key));
  return it == parts.end() ? none : it->second;
}
}  // namespace

void za4PaintBadge(QPainter& p, const QRectF& rect, const Za4Theme& t) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(kBadgeFill));
  p.drawRoundedRect(rect, t.px(4), t.px(4));
  p.restore();
}

void za4PaintBadgeGlyph(QPainter& p, const QRectF& badge, TivroGlyph glyph, const Za4Theme& t) {
  const double s = t.px(12);
  za4PaintGlyph(p, QRectF(badge.center().x() - s / 2, badge.center().y() - s / 2, s, s), glyph, Qt::white);
}

// The body: background, the picture's backdrop and captions; the marks over the picture are
// drawn by a layer above it.
class Za4TileBody : public Za4Widget {
 public:
  explicit Za4TileBody(Za4TileBase* tile) : Za4Widget(nullptr), tile_(tile) {
    over_ = new Za4PaintLayer(this, [this](QPainter& p, const QRectF&) {
      const Za4Theme t = theme();
      const auto parts = tile_->layoutParts(size(), t);
      const QRectF pic = at(parts, "picture");
      // Rounds the picture's corners in the body colour.
      za4PaintCornerMask(p, pic, t.px(8), tile_->bodyDecoration().color);
      tile_->paintOver(p, parts, t);
    });
  }
  void place() {
    const auto parts = tile_->layoutParts(size(), themeForLayout());
    if (tile_->picture_) tile_->picture_->setGeometry(at(parts, "picture").toRect());
    over_->setGeometry(rect());
    over_->raise();
    update();
    over_->update();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    Za4Widget::resizeEvent(e);
    place();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Za4Theme t = theme();
    const Za4Decoration d = tile_->bodyDecoration();
    za4PaintDecoration(p, QRectF(rect()), {d.color, d.radius});
    const auto parts = tile_->layoutParts(size(), t);
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::slideBg));
    p.drawRoundedRect(at(parts, "picture"), t.px(8), t.px(8));
    tile_->paintUnder(p, parts, t);
    // The hairline lies over everything of the body; the tally frame replaces it.
    za4PaintDecoration(p, QRectF(rect()), {Qt::transparent, d.radius, d.borderColor, d.borderWidth});
  }

 private:
  Za4TileBase* tile_;
  Za4PaintLayer* over_;
};

// Base

Za4TileBase::Za4TileBase(QWidget* picture, const QString& bodyKey, QWidget* parent)
    : Za4Pressable(parent),
      picture_(picture),
      box_(this),
      ring_(this, 12),
      scale_(this, Za4Motions::smallSpring(), [this] { relayout(); }, 1.0),
      gate_(this) {
  za4SetAccessibleRole(this, QAccessible::Button);
  body_ = new Za4TileBody(this);
  body_->setObjectName(bodyKey);
  if (picture_) picture_->setParent(body_);
  frame_ = new Za4TallyFrame(body_, Za4Tally::standby, false, 12, this);
  frame_->setMarksShown(false);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  sync();
}

QWidget* Za4TileBase::body() const { return body_; }

// Setters that change nothing do no layout: a grid refreshes hundreds of tiles at once.
void Za4TileBase::setTally(std::optional<Za4Tally> tally) {
  if (tally == tally_) return;
  tally_ = tally;
  sync();
}

void Za4TileBase::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  za4SetAccessibleSelected(this, selected);
  sync();
}

void Za4TileBase::setTooltip(const QString& tooltip) { Za4ToolTip::set(this, tooltip); }

void Za4TileBase::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  if (!onTap_) {
    Za4Pressable::setOnTap(nullptr);
    return;
  }
  Za4Pressable::setOnTap([this] { za4TapThroughGate(gate_, onTap_, onDoubleTap_); });
}

Za4Decoration Za4TileBase::bodyDecoration() const { return box_.current(); }

std::optional<QRectF> Za4TileBase::part(const QString& key) const {
  const auto parts = layoutParts(body_->size(), themeForLayout());
  auto it = parts.find(key);
  if (it == parts.end()) return std::nullopt;
  return it->second;
}

void Za4TileBase::sync() {
  const Za4Theme t = themeForLayout();
  const Za4PressState s = pressState();
  const bool framed = tally_ || selected_;
  box_.setTarget({t.color(s.hovered ? &Za4Colors::s2 : restColor()), t.px(12),
                  framed ? QColor(0, 0, 0, 0) : t.color(&Za4Colors::sep), t.px(1)});
  frame_->setTally(tally_.value_or(Za4Tally::standby));
  frame_->setSelected(selected_);
  frame_->setMarksShown(framed);
  ring_.setVisible(s.focusVisible);
  scale_.animateTo(s.pressed && !Za4ReduceMotion::of(this) ? kPressedScale : 1.0);
  body_->update();
  if (QWidget* layer = body_->findChild<Za4PaintLayer*>()) layer->update();
}

void Za4TileBase::pressStateChanged() { sync(); }

void Za4TileBase::ambientChanged() {
  Za4Pressable::ambientChanged();
  sync();
  relayout();
}

void Za4TileBase::relayout() {
  // The press scale shrinks the framed body about its centre; the layout around is unchanged.
  const double s = scale_.value();
  const QRectF full(rect());
  const QRectF scaled(full.center().x() - full.width() * s / 2, full.center().y() - full.height() * s / 2,
                      full.width() * s, full.height() * s);
  frame_->setGeometry(scaled.toRect());
  body_->resize(frame_->size());
  static_cast<Za4TileBody*>(body_)->place();
}

void Za4TileBase::resizeEvent(QResizeEvent* e) {
  Za4Pressable::resizeEvent(e);
  relayout();
}

int Za4TileBase::heightForWidth(int width) const {
  return za4Ceil(bodyHeightFor(width, themeForLayout()));
}

QSize Za4TileBase::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const int w = za4Ceil(preferredWidth(t));
  return {w, heightForWidth(w)};
}

QSize Za4TileBase::minimumSizeHint() const {
  const Za4Theme t = themeForLayout();
  return {za4Ceil(t.px(48)), heightForWidth(za4Ceil(t.px(48)))};
}

void Za4TileBase::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton && onContextMenu_) {
    e->accept();
    auto handler = onContextMenu_;
    handler(e->globalPosition().toPoint());
    return;
  }
  Za4Pressable::mousePressEvent(e);
}

void Za4TileBase::hideEvent(QHideEvent* e) {
  Za4Pressable::hideEvent(e);
  gate_.cancel();
}

QPointF Za4TileBase::chipOrigin(const std::map<QString, QRectF>& parts, const Za4Theme& t) const {
  const QRectF pic = at(parts, "picture");
  return {pic.left() + t.px(4), pic.top() + t.px(4)};
}

void Za4TileBase::paintOver(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const {
  if (tally_) za4PaintTallyChip(p, chipOrigin(parts, t), t, *tally_);
}

// Thumbnail tile

Za4ThumbnailTile::Za4ThumbnailTile(QWidget* picture, const QString& number, const QString& label,
                                   QWidget* parent)
    : Za4TileBase(picture, QStringLiteral("za4-thumbnail-tile-body"), parent), number_(number), label_(label) {}

void Za4ThumbnailTile::setNumber(const QString& v) {
  if (v == number_) return;
  number_ = v;
  relayout();
}
void Za4ThumbnailTile::setLabel(const QString& v) {
  if (v == label_) return;
  label_ = v;
  relayout();
}
void Za4ThumbnailTile::setBarColor(std::optional<QColor> c) {
  if (c == barColor_) return;
  barColor_ = c;
  relayout();
}
void Za4ThumbnailTile::setSecondaryLabel(std::optional<QString> v) {
  if (v == secondary_) return;
  secondary_ = std::move(v);
  relayout();
}
void Za4ThumbnailTile::setKindIcon(std::optional<TivroGlyph> g) {
  if (g == kind_) return;
  kind_ = g;
  relayout();
}
void Za4ThumbnailTile::setLoops(bool loops) {
  if (loops == loops_) return;
  loops_ = loops;
  relayout();
}
void Za4ThumbnailTile::setDuration(std::optional<QString> v) {
  if (v == duration_) return;
  duration_ = std::move(v);
  relayout();
}
void Za4ThumbnailTile::setProgress(std::optional<double> v) {
  if (v == progress_) return;
  progress_ = v;
  relayout();
}

void Za4ThumbnailTile::setAspectRatio(double ratio) {
  if (ratio == ratio_) return;
  ratio_ = ratio;
  updateGeometry();
  relayout();
}

void Za4ThumbnailTile::setMeta(std::optional<QString> meta, bool mono) {
  if (meta == meta_ && mono == monoMeta_) return;
  meta_ = std::move(meta);
  monoMeta_ = mono;
  relayout();
}

namespace {
double thumbnailBodyHeight(double width, double ratio, const Za4Theme& t) {
  if (!(std::isfinite(ratio) && ratio > 0)) ratio = 16.0 / 9.0;
  return t.px(4) + (width - 2 * t.px(4)) / ratio + t.px(4) + t.px(24) + t.px(4);
}
}  // namespace

double Za4ThumbnailTile::bodyHeightFor(double width, const Za4Theme& t) const {
  return thumbnailBodyHeight(width, ratio_, t);
}

int Za4ThumbnailTile::heightFor(int width, double ratio, const Za4Theme& t) {
  return za4Ceil(thumbnailBodyHeight(width, ratio, t));
}

std::map<QString, QRectF> Za4ThumbnailTile::layoutParts(const QSizeF& size, const Za4Theme& t) const {
  std::map<QString, QRectF> parts;
  const double pad = t.px(4);
  const double ratio = std::isfinite(ratio_) && ratio_ > 0 ? ratio_ : 16.0 / 9.0;
  const double w = size.width() - 2 * pad;
  const QRectF pic(pad, pad, w, w / ratio);
  parts["picture"] = pic;
  const double badge = t.px(16);
  if (kind_) parts["za4-thumbnail-tile-kind"] = {pic.right() - pad - badge, pic.top() + pad, badge, badge};
  const double bottom = pic.bottom() - t.px(progress_ ? 7 : 4);
  double right = pic.right() - pad;
  if (duration_) {
    const QRectF d = textBadge({right, bottom}, *duration_, t);
    parts["za4-thumbnail-tile-duration"] = d;
    right = d.left() - t.px(2);
  }
  if (loops_) parts["za4-thumbnail-tile-loop"] = {right - badge, bottom - badge, badge, badge};
  if (progress_) parts["za4-thumbnail-tile-progress"] = {pic.left(), pic.bottom() - t.px(3), pic.width(), t.px(3)};
  // The caption line: bar, number, label (and secondary label), meta.
  const QRectF line(0, pic.bottom() + pad, size.width(), t.px(24));
  double x = line.left() + pad;
  parts["za4-thumbnail-tile-bar"] = {x, line.center().y() - t.px(7), t.px(4), t.px(14)};
  x += t.px(4) + t.px(6);
  const double numberW = advance(monoFont(t, 11), number_);
  parts["za4-thumbnail-tile-number"] = {x, line.top(), numberW, line.height()};
  x += numberW + t.px(6);
  double end = line.right() - pad;
  if (meta_) {
    const QFont mf = monoMeta_ ? monoFont(t, 10) : t.font(Za4Type::label);
    const double mw = std::min(advance(mf, *meta_), std::max(0.0, end - x));
    parts["za4-thumbnail-tile-meta"] = {end - mw, line.top(), mw, line.height()};
    end -= mw + t.px(6);
  }
  parts["za4-thumbnail-tile-label"] = {x, line.top(), std::max(0.0, end - x), line.height()};
  return parts;
}

void Za4ThumbnailTile::paintUnder(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const {
  p.setPen(Qt::NoPen);
  p.setBrush(barColor_.value_or(t.color(&Za4Colors::sepS)));
  const QRectF bar = at(parts, "za4-thumbnail-tile-bar");
  p.drawRoundedRect(bar, bar.width() / 2, bar.width() / 2);
  drawLine(p, at(parts, "za4-thumbnail-tile-number"), monoFont(t, 11), t.color(&Za4Colors::text3), number_);
  // The caption: the label, then " · " and the secondary label in the quieter style.
  const QRectF labelRect = at(parts, "za4-thumbnail-tile-label");
  const QFont main = t.font(Za4Type::callout, 12, 500);
  const QFont second = t.font(Za4Type::label);
  const double mainW = advance(main, label_);
  if (!secondary_ || mainW >= labelRect.width()) {
    drawLine(p, labelRect, main, t.color(&Za4Colors::text), label_);
  } else {
    drawLine(p, labelRect, main, t.color(&Za4Colors::text), label_);
    const QRectF rest = labelRect.adjusted(mainW, 0, 0, 0);
    drawLine(p, rest, second, t.color(&Za4Colors::text3), QStringLiteral(" · ") + *secondary_);
  }
  if (meta_) {
    drawLine(p, at(parts, "za4-thumbnail-tile-meta"), monoMeta_ ? monoFont(t, 10) : t.font(Za4Type::label),
             t.color(&Za4Colors::text3), *meta_);
  }
}

void Za4ThumbnailTile::paintOver(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const {
  Za4TileBase::paintOver(p, parts, t);
  if (kind_) {
    const QRectF k = at(parts, "za4-thumbnail-tile-kind");
    za4PaintBadge(p, k, t);
    za4PaintBadgeGlyph(p, k, *kind_, t);
  }
  if (loops_) {
    const QRectF l = at(parts, "za4-thumbnail-tile-loop");
    za4PaintBadge(p, l, t);
    za4PaintBadgeGlyph(p, l, TivroIcons::retry, t);
  }
  if (duration_) paintTextBadge(p, at(parts, "za4-thumbnail-tile-duration"), *duration_, t);
  if (progress_) {
    const QRectF line = at(parts, "za4-thumbnail-tile-progress");
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(at(parts, "picture"), t.px(8), t.px(8));
    p.setClipPath(clip);
    p.fillRect(line, QColor(255, 255, 255, 61));
    p.fillRect(QRectF(line.topLeft(), QSizeF(line.width() * std::clamp(*progress_, 0.0, 1.0), line.height())),
               Qt::white);
    p.restore();
  }
}

// Media tile

Za4MediaTile::Za4MediaTile(QWidget* thumbnail, const QString& title, std::function<void()> onTap,
                           QWidget* parent)
    : Za4TileBase(thumbnail, QStringLiteral("za4-media-tile-body"), parent), title_(title) {
  setOnTap(std::move(onTap));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Za4MediaTile::setTitle(const QString& title) { title_ = title; relayout(); }
void Za4MediaTile::setDuration(std::optional<QString> d) { duration_ = std::move(d); relayout(); }

std::map<QString, QRectF> Za4MediaTile::layoutParts(const QSizeF& size, const Za4Theme& t) const {
  std::map<QString, QRectF> parts;
  const double pad = t.px(4);
  const QRectF pic(pad, pad, size.width() - 2 * pad, t.px(56));
  parts["picture"] = pic;
  if (duration_) {
    parts["za4-media-tile-duration"] = textBadge({pic.right() - pad, pic.bottom() - pad}, *duration_, t);
  }
  parts["za4-media-tile-title"] = {pad + t.px(2), pic.bottom() + pad, pic.width() - 2 * t.px(2), t.px(14)};
  return parts;
}

void Za4MediaTile::paintUnder(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const {
  drawLine(p, at(parts, "za4-media-tile-title"), t.font(Za4Type::label, 11, 500), t.color(&Za4Colors::text), title_);
}

void Za4MediaTile::paintOver(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const {
  Za4TileBase::paintOver(p, parts, t);
  if (duration_) paintTextBadge(p, at(parts, "za4-media-tile-duration"), *duration_, t);
}

// Media card

Za4MediaCard::Za4MediaCard(QWidget* thumbnail, const QString& title, const QString& detail,
                           std::function<void()> onTap, QWidget* parent)
    : Za4TileBase(thumbnail, QStringLiteral("za4-media-card-body"), parent), title_(title), detail_(detail) {
  setOnTap(std::move(onTap));
}

void Za4MediaCard::setTitle(const QString& v) { title_ = v; relayout(); }
void Za4MediaCard::setDetail(const QString& v) { detail_ = v; relayout(); }
void Za4MediaCard::setDuration(std::optional<QString> d) { duration_ = std::move(d); relayout(); }

double Za4MediaCard::bodyHeightFor(double width, const Za4Theme& t) const {
  const double pad = t.px(4);
  return pad + (width - 2 * pad) * 9 / 16 + pad + t.px(16) + t.px(14) + t.px(2) + pad;
}

std::map<QString, QRectF> Za4MediaCard::layoutParts(const QSizeF& size, const Za4Theme& t) const {
  std::map<QString, QRectF> parts;
  const double pad = t.px(4);
  const double w = size.width() - 2 * pad;
  const QRectF pic(pad, pad, w, w * 9 / 16);
  parts["picture"] = pic;
  if (isSelected()) parts["za4-media-card-check"] = {pic.left() + pad, pic.top() + pad, t.px(18), t.px(18)};
  if (duration_) parts["za4-media-card-duration"] = textBadge({pic.right() - pad, pic.bottom() - pad}, *duration_, t);
  const double textX = pad + t.px(4);
  const double textW = size.width() - 2 * textX;
  parts["za4-media-card-title"] = {textX, pic.bottom() + pad + t.px(4), textW, t.px(16)};
  parts["za4-media-card-detail"] = {textX, pic.bottom() + pad + t.px(20), textW, t.px(14)};
  return parts;
}

QPointF Za4MediaCard::chipOrigin(const std::map<QString, QRectF>& parts, const Za4Theme& t) const {
  const QRectF pic = at(parts, "picture");
  const auto check = parts.find(QStringLiteral("za4-media-card-check"));
  if (check == parts.end()) return {pic.left() + t.px(4), pic.top() + t.px(4)};
  // After the check mark, centred on it.
  const QRectF c = check->second;
  return {c.right() + t.px(4), c.center().y() - t.px(8)};
}

void Za4MediaCard::paintUnder(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const {
  drawLine(p, at(parts, "za4-media-card-title"), t.font(Za4Type::callout, 12, 500), t.color(&Za4Colors::text), title_);
  drawLine(p, at(parts, "za4-media-card-detail"), t.font(Za4Type::label), t.color(&Za4Colors::text3), detail_);
}

void Za4MediaCard::paintOver(QPainter& p, const std::map<QString, QRectF>& parts, const Za4Theme& t) const {
  Za4TileBase::paintOver(p, parts, t);
  const auto check = parts.find(QStringLiteral("za4-media-card-check"));
  if (check != parts.end()) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::accent));
    p.drawRoundedRect(check->second, t.px(4), t.px(4));
    const double s = t.px(14);
    za4PaintGlyph(p, QRectF(check->second.center().x() - s / 2, check->second.center().y() - s / 2, s, s),
                  TivroIcons::check, Qt::white);
    p.restore();
  }
  if (duration_) paintTextBadge(p, at(parts, "za4-media-card-duration"), *duration_, t);
}

// Grid

Za4TileGrid::Za4TileGrid(double minTileWidth, QWidget* parent) : Za4Widget(parent), min_(minTileWidth) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void Za4TileGrid::setTiles(const QList<QWidget*>& tiles) {
  for (QWidget* old : tiles_) {
    if (!tiles.contains(old)) old->deleteLater();
  }
  tiles_ = tiles;
  for (QWidget* tile : tiles_) {
    tile->setParent(this);
    tile->show();
  }
  updateGeometry();
  arrange(width(), true);
}

int Za4TileGrid::columnsFor(double width, double minTileWidth) {
  const int n = static_cast<int>(std::floor((width + 8) / (minTileWidth + 8) + 1e-9));
  return std::max(1, n);
}

int Za4TileGrid::tileWidthFor(double width, double minTileWidth) {
  const int n = columnsFor(width, minTileWidth);
  return std::max(0, static_cast<int>(std::floor((width - (n - 1) * 8) / n)));
}

int Za4TileGrid::arrange(int width, bool apply) const {
  const Za4Theme t = themeForLayout();
  const double gap = t.px(8);
  const double min = t.px(min_);
  const int n = std::max(1, static_cast<int>(std::floor((width + gap) / (min + gap) + 1e-9)));
  const int tileW = std::max(0, static_cast<int>(std::floor((width - (n - 1) * gap) / n)));
  double y = 0;
  int i = 0;
  while (i < tiles_.size()) {
    int rowH = 0;
    for (int c = 0; c < n && i + c < tiles_.size(); ++c) {
      QWidget* tile = tiles_.at(i + c);
      const int h = tile->hasHeightForWidth() ? tile->heightForWidth(tileW) : tile->sizeHint().height();
      rowH = std::max(rowH, h);
    }
    for (int c = 0; c < n && i < tiles_.size(); ++c, ++i) {
      QWidget* tile = tiles_.at(i);
      const int h = tile->hasHeightForWidth() ? tile->heightForWidth(tileW) : tile->sizeHint().height();
      if (apply) tile->setGeometry(static_cast<int>(std::round(c * (tileW + gap))), static_cast<int>(std::round(y)), tileW, h);
    }
    y += rowH + gap;
  }
  return tiles_.isEmpty() ? 0 : za4Ceil(y - gap);
}

int Za4TileGrid::heightForWidth(int width) const { return arrange(width, false); }

QSize Za4TileGrid::sizeHint() const {
  const int w = za4Ceil(themeForLayout().px(min_ * 3 + 16));
  return {w, heightForWidth(w)};
}

QSize Za4TileGrid::minimumSizeHint() const {
  const int w = za4Ceil(themeForLayout().px(min_));
  return {w, 0};
}

void Za4TileGrid::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  arrange(width(), true);
}

void Za4TileGrid::ambientChanged() {
  Za4Widget::ambientChanged();
  arrange(width(), true);
}

}  // namespace tivro

#include "moc_za4_tiles.cpp"
