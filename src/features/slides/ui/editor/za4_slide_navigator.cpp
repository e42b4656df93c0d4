/*
 * Shows the deck as a column of numbered thumbnail tiles, and holds the pill control and the
 * row-clearing helper. The navigator rebuilds all tiles when the slides, the current slide or the
 * live slide change, and otherwise just takes over the new callbacks. Each tile's picture keeps
 * its own slide and asks the shared cache while painting; until a picture is there it fills with
 * the background colour, and the cache's signal makes it paint again. The pill stands apart from
 * this and draws itself from its inputs, looking enabled only with a tap handler.
 */
#include "features/slides/ui/editor/za4_slide_navigator.h"

#include "features/output_management/services/stage_output_scene.h"
#include "features/slides/ui/canvas/slide_thumbnail_cache.h"
#include "features/slides/ui/editor/za4_slide_side_panel_logic.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_tiles.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tivro {
namespace {

constexpr double kTileGap = 6;

// The slide as the thumbnail cache draws it, redrawn when a newer picture is ready.
class NavigatorPicture : public QWidget {
 public:
  NavigatorPicture(std::shared_ptr<SlideThumbnailCache> cache, Slide slide)
      : cache_(std::move(cache)), slide_(std::move(slide)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The handler doesn't check which picture is ready, so each finished thumbnail repaints all
    // tiles. Passing this as the context ends the connection with the widget.
    connect(cache_.get(), &SlideThumbnailCache::pictureReady, this, [this] { update(); });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Asks in device pixels to stay sharp on dense screens: 120 by 68 at a ratio of 2 becomes 240
    // by 136. An empty widget asks for 1 by 1 instead.
    const QSize size = (QSizeF(this->size()) * devicePixelRatioF()).toSize();
    const QImage picture = cache_->picture(slide_, size.isEmpty() ? QSize(1, 1) : size);
    if (picture.isNull()) {
      // The OR sets the alpha byte, so the fill is opaque whatever alpha the stored colour has:
      // 0x00112233 becomes 0xFF112233.
      p.fillRect(rect(), za4Color(static_cast<quint32>(slide_.background.colorValue) | 0xFF000000u));
      return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(rect()), picture);
  }

 private:
  std::shared_ptr<SlideThumbnailCache> cache_;
  Slide slide_;
};

}  // namespace

// Rows are hidden and detached at once, so a lookup by object name finds only their successors,
// which may reuse the names. Deletion waits for the event loop because the call may come from a
// tap handler of one of these rows.
void za4DropRows(QWidget* holder) {
  for (QWidget* w : holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
  }
  // Removes what is left in the layout, such as the navigator's closing stretch, which would
  // otherwise pile up with each rebuild.
  if (QLayout* layout = holder->layout())
    while (QLayoutItem* item = layout->takeAt(0)) delete item;
}

// ---- pill

Za4SlidePill::Za4SlidePill(Za4SlidePillInputs inputs, QWidget* parent) : Za4Pressable(parent) {
  za4SetAccessibleRole(this, QAccessible::Button);
  setInputs(std::move(inputs));
}

void Za4SlidePill::setInputs(Za4SlidePillInputs inputs) {
  in_ = std::move(inputs);
  setAccessibleName(in_.label);
  setOnTap(in_.onTap);
  setSizePolicy(in_.expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  updateGeometry();
  update();
}

QFont Za4SlidePill::labelFont() const {
  const Za4Theme t = themeForLayout();
  const QFont f = t.font(in_.monospace ? Za4Type::monoStrong : Za4Type::callout, 12, 500);
  return f;
}

QColor Za4SlidePill::labelColor() const {
  return themeForLayout().color(hasOnTap() ? &Za4Colors::text : &Za4Colors::dis);
}

QSize Za4SlidePill::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const double h = t.px(in_.size == Za4ControlSize::small ? 24 : 28);
  const QFontMetricsF fm(labelFont());
  // At scale 1 this is the label plus 32, and an icon adds 20: a label of 50 with an icon needs
  // 102. paintEvent repeats these paddings, so change both together or the label gets cut.
  double w = t.px(8) + fm.horizontalAdvance(in_.label) + t.px(4) + t.px(14) + t.px(6);
  if (in_.icon) w += t.px(16) + t.px(4);
  if (in_.value) w += t.px(6) + QFontMetricsF(t.font(Za4Type::callout, 12, 400)).horizontalAdvance(*in_.value);
  return QSize(qCeil(w), qRound(h));
}

QSize Za4SlidePill::minimumSizeHint() const {
  const QSize s = sizeHint();
  // An expanding pill may shrink to 48 and shorten its label; a fixed one keeps its full width.
  return in_.expand ? QSize(qRound(themeForLayout().px(48)), s.height()) : s;
}

void Za4SlidePill::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool small = in_.size == Za4ControlSize::small;
  const double h = t.px(small ? 24 : 28);
  const QRectF body(0, (height() - h) / 2, width(), h);
  const bool enabled = hasOnTap();
  QPainterPath path;
  path.addRoundedRect(body, t.px(small ? 6 : 7), t.px(small ? 6 : 7));
  p.fillPath(path, t.color(enabled && pressState().hovered ? &Za4Colors::fillH : &Za4Colors::fill));
  double x = body.left() + t.px(8);
  const double chevron = t.px(14);
  const double right = body.right() - t.px(6) - chevron;
  if (in_.icon) {
    za4PaintGlyph(p, QRectF(x, body.center().y() - t.px(8), t.px(16), t.px(16)), *in_.icon, labelColor());
    x += t.px(16) + t.px(4);
  }
  const QFont valueFont = t.font(Za4Type::callout, 12, 400);
  const double valueW = in_.value ? QFontMetricsF(valueFont).horizontalAdvance(*in_.value) + t.px(6) : 0;
  const QFont font = labelFont();
  const QFontMetricsF fm(font);
  // The value is reserved in full, so only the label gives way. At scale 1, a width of 120 puts
  // the chevron at 100; with no icon and a value 30 wide, the label gets 100 - 4 - 36 - 8 = 52.
  const double labelRoom = std::max(0.0, right - t.px(4) - valueW - x);
  // Expanding pills give the label all the room, which pushes the value to the right; otherwise
  // the value follows the text directly.
  const double labelW = in_.expand ? labelRoom : std::min(labelRoom, fm.horizontalAdvance(in_.label));
  p.setFont(font);
  p.setPen(labelColor());
  p.drawText(QRectF(x, body.top(), labelW, h), Qt::AlignVCenter | Qt::AlignLeft,
             fm.elidedText(in_.label, Qt::ElideRight, labelW));
  x += labelW;
  if (in_.value) {
    p.setFont(valueFont);
    p.setPen(t.color(enabled ? &Za4Colors::text2 : &Za4Colors::dis));
    p.drawText(QRectF(x + t.px(6), body.top(), valueW, h), Qt::AlignVCenter | Qt::AlignLeft, *in_.value);
  }
  za4PaintGlyph(p, QRectF(right, body.center().y() - chevron / 2, chevron, chevron), TivroIcons::unfold,
                t.color(&Za4Colors::text2));
}

// ---- navigator

Za4SlideNavigator::Za4SlideNavigator(std::shared_ptr<SlideThumbnailCache> thumbnails, QWidget* parent)
    : QScrollArea(parent), thumbnails_(std::move(thumbnails)), column_(new QWidget) {
  setObjectName(QStringLiteral("za4-slide-navigator-list"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  viewport()->setAutoFillBackground(false);
  column_->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(column_);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(kTileGap);
  // The scroll area takes ownership of the column, which was created without a parent.
  setWidget(column_);
}

Za4ThumbnailTile* Za4SlideNavigator::tile(const QString& slideId) const {
  for (Za4ThumbnailTile* t : tiles_)
    if (t->objectName() == QStringLiteral("za4-navigator-") + slideId) return t;
  return nullptr;
}

void Za4SlideNavigator::setInputs(Za4SlideNavigatorInputs inputs) {
  // Having no tiles counts as a change, so the first call always builds.
  const bool same = inputs.slides == in_.slides && inputs.currentSlideId == in_.currentSlideId &&
                    inputs.liveSlideId == in_.liveSlideId && !tiles_.isEmpty();
  in_ = std::move(inputs);
  if (!same) rebuild();
}

void Za4SlideNavigator::rebuild() {
  auto* layout = static_cast<QVBoxLayout*>(column_->layout());
  za4DropRows(column_);
  tiles_.clear();
  for (int i = 0; i < in_.slides.size(); ++i) {
    const Slide& slide = in_.slides[i];
    const int number = i + 1;
    const bool live = in_.liveSlideId && *in_.liveSlideId == slide.id;
    auto* tile = new Za4ThumbnailTile(new NavigatorPicture(thumbnails_, slide), QString::number(number),
                                      za4NavigatorTitle(slide, number), column_);
    tile->setObjectName(QStringLiteral("za4-navigator-") + slide.id);
    tile->setAspectRatio(slide.aspectRatio);
    tile->setBarColor(slide.group ? std::optional<QColor>(za4Color(static_cast<quint32>(slideGroupColor(*slide.group))))
                                  : std::nullopt);
    tile->setTally(live ? std::optional<Za4Tally>(Za4Tally::live) : std::nullopt);
    tile->setSelected(slide.id == in_.currentSlideId);
    tile->setSemanticLabel(za4NavigatorLabel(slide, number, live));
    // The current slide's tile gets no tap handler. The others call through in_, so they reach the
    // latest callback even when the tiles were not rebuilt.
    if (slide.id != in_.currentSlideId && in_.onSwitchSlide) {
      const QString id = slide.id;
      tile->setOnTap([this, id] { if (in_.onSwitchSlide) in_.onSwitchSlide(id); });
    }
    layout->addWidget(tile);
    tiles_ << tile;
  }
  // Takes up the spare height, so a short deck stays at the top.
  layout->addStretch(1);
}

void Za4SlideNavigator::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  // Pins the column to the visible width, since with the horizontal bar off any overflow would be
  // out of reach.
  column_->setFixedWidth(viewport()->width());
}

}  // namespace tivro

#include "moc_za4_slide_navigator.cpp"
