/*
 * Draws the layers list and turns clicks on it into calls to the owner's callbacks. setInputs
 * compares the new inputs with the last ones, then does nothing, refreshes the existing rows or
 * rebuilds them all; refresh alone fills the rows with content. A click does not redraw the list
 * itself: the rows follow when the owner calls setInputs again. The handlers read the inputs when
 * they fire, so rows built earlier still act on the latest slide and callbacks.
 */
#include "features/slides/ui/editor/za4_slide_layers.h"

#include "features/slides/ui/editor/za4_slide_navigator.h"
#include "features/slides/ui/editor/za4_slide_side_panel_logic.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tivro {
namespace {

constexpr double kRowHeight = 32;

TivroGlyph kindIcon(const SlideElement& e) {
  switch (e.type()) {
    case SlideElementType::text: return TivroIcons::textBox;
    case SlideElementType::image: return TivroIcons::image;
    case SlideElementType::shape: return TivroIcons::shape;
    default: return TivroIcons::video;
  }
}

// Read at the moment of the tap, because the tap handler receives no event that could carry the
// modifiers.
bool shiftHeld() { return QGuiApplication::keyboardModifiers() & Qt::ShiftModifier; }

}  // namespace

Za4SlideLayerRow::Za4SlideLayerRow(QWidget* parent) : Za4Pressable(parent) {
  za4SetAccessibleRole(this, QAccessible::ListItem);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Za4SlideLayerRow::setContent(TivroGlyph icon, QString label, QString preview, bool selected, bool dimmed) {
  icon_ = icon;
  label_ = std::move(label);
  preview_ = std::move(preview);
  selected_ = selected;
  dimmed_ = dimmed;
  // A screen reader can't read painted text, and the preview may be cut short on screen, so the
  // name carries both texts in full.
  setAccessibleName(label_ + QStringLiteral(", ") + preview_);
  za4SetAccessibleSelected(this, selected);
  update();
}

QSize Za4SlideLayerRow::sizeHint() const { return QSize(200, qRound(themeForLayout().px(kRowHeight))); }

void Za4SlideLayerRow::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Rows are stacked without spacing; leaving out one pixel at the top and bottom keeps the fills
  // of neighbouring rows two pixels apart.
  const QRectF body = QRectF(rect()).adjusted(0, 1, 0, -1);
  if (selected_ || pressState().hovered) {
    QPainterPath path;
    path.addRoundedRect(body, t.px(6), t.px(6));
    p.fillPath(path, t.color(selected_ ? &Za4Colors::accentTint : &Za4Colors::fillH));
  }
  double x = t.px(8);
  const QColor iconColor = t.color(selected_ ? &Za4Colors::accentText : &Za4Colors::text2);
  za4PaintGlyph(p, QRectF(x, body.center().y() - t.px(8), t.px(16), t.px(16)), icon_, iconColor);
  x += t.px(16) + t.px(8);
  const QFont strong = t.font(Za4Type::callout, 12, 600);
  p.setFont(strong);
  p.setPen(t.color(selected_ ? &Za4Colors::accentText : &Za4Colors::text));
  const double labelW = QFontMetricsF(strong).horizontalAdvance(label_);
  p.drawText(QRectF(x, body.top(), labelW + 1, body.height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
  x += labelW + t.px(8);
  const QFont plain = t.font(Za4Type::callout, 12, 400);
  // The preview gets what the icon, the label and the buttons leave over. With a width of 200, 60
  // kept for buttons and x at 80, that is 54 at scale 1. The label is never shortened, so in a
  // narrow panel the result could go negative without the clamp.
  const double room = std::max(0.0, width() - trailing_ - t.px(6) - x);
  p.setFont(plain);
  p.setPen(t.color(dimmed_ ? &Za4Colors::text3 : &Za4Colors::text2));
  p.drawText(QRectF(x, body.top(), room, body.height()), Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetricsF(plain).elidedText(preview_, Qt::ElideRight, room));
}

Za4SlideLayers::Za4SlideLayers(QWidget* parent) : Za4Widget(parent), rows_(new QWidget(this)) {
  setObjectName(QStringLiteral("za4-slide-layers"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 8, 12, 8);
  column->setSpacing(4);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->addWidget(new Za4TextView(QStringLiteral("Layers"), Za4Type::bodyStrong, &Za4Colors::text, this), 1);
  auto* add = new Za4IconButton(TivroIcons::plus, QStringLiteral("Add layer"), Za4ControlSize::small, this);
  add->setObjectName(QStringLiteral("za4-layers-add"));
  add->setOnTap([this] { if (in_.onAddText) in_.onAddText(); });
  header->addWidget(add);
  column->addLayout(header);
  auto* rows = new QVBoxLayout(rows_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  column->addWidget(rows_);
}

QString Za4SlideLayers::previewOf(const SlideElement& element) { return za4LayerPreview(element); }

Za4SlideLayerRow* Za4SlideLayers::row(const QString& key) const { return rows_->findChild<Za4SlideLayerRow*>(key); }
Za4IconButton* Za4SlideLayers::button(const QString& key) const { return rows_->findChild<Za4IconButton*>(key); }

QSize Za4SlideLayers::sizeHint() const { return layout()->sizeHint(); }

void Za4SlideLayers::setInputs(Za4SlideLayersInputs inputs) {
  // built_ forces the first build even when the inputs equal the defaults; an empty slide would
  // otherwise never get its hint and background row.
  const bool same = built_ && inputs.slide == in_.slide && inputs.selectedIds == in_.selectedIds;
  // Taken over even when nothing visible changed: std::function can't be compared, and the
  // handlers reach the callbacks through in_.
  in_ = std::move(inputs);
  if (same) return;
  // A drag changes the slide on every step: the rows stay and only what they show changes.
  if (built_ && structureKey() == builtKey_) {
    refresh();
  } else {
    rebuild();
  }
}

// The rows there are: one per element, by id and kind, topmost first.
QString Za4SlideLayers::structureKey() const {
  // Elements a and b of kinds 0 and 1 give "a/0|b/1|". Adding, removing, reordering or changing
  // the kind of an element alters the key and forces a rebuild; a new text, lock or visibility
  // does not.
  QString key;
  for (const SlideElement& e : in_.slide.elements) key += e.id() + QChar(u'/') + QString::number(int(e.type())) + QChar(u'|');
  return key;
}

void Za4SlideLayers::store(const SlideElement& element) {
  if (!in_.onSlideChanged) return;
  // The given element replaces the stored one whole, so it must be built from the current element,
  // as the handlers do through elementOf.
  in_.onSlideChanged(in_.slide.updateElement(element.id(), [&](const SlideElement&) { return element; }));
}

std::optional<SlideElement> Za4SlideLayers::elementOf(const QString& id) const {
  for (const SlideElement& e : in_.slide.elements)
    if (e.id() == id) return e;
  return std::nullopt;
}

void Za4SlideLayers::rebuild() {
  built_ = true;
  builtKey_ = structureKey();
  auto* layout = static_cast<QVBoxLayout*>(rows_->layout());
  za4DropRows(rows_);
  // These are plain pointers into the rows just dropped, so none may survive the drop.
  parts_.clear();
  const Za4Theme t = themeForLayout();
  if (in_.slide.elements.isEmpty()) {
    auto* hint = new Za4TextView(QStringLiteral("No layers yet. Add text, an image or a video."), Za4Type::callout,
                                 &Za4Colors::text3, rows_);
    hint->setWrap(true);
    layout->addWidget(hint);
  }
  // Walks the elements backwards: a, b, c in the slide become rows c, b, a, with the background
  // row below them.
  for (auto it = in_.slide.elements.crbegin(); it != in_.slide.elements.crend(); ++it) {
    const QString id = it->id();
    const QString key = QStringLiteral("za4-layer-") + id;
    auto* row = new Za4SlideLayerRow(rows_);
    row->setObjectName(key);
    // The id is captured by value because the row outlives the slide it was built from: a refresh
    // replaces in_ but keeps the row.
    row->setOnTap([this, id] { if (in_.onSelect) in_.onSelect(id, shiftHeld()); });

    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, qRound(t.px(4)), 0);
    buttons->setSpacing(qRound(t.px(2)));
    buttons->addStretch(1);
    // The icon and empty label are placeholders; the refresh at the end of the rebuild sets the
    // real ones.
    auto* visible = new Za4IconButton(TivroIcons::eye, QString(), Za4ControlSize::mini, row);
    visible->setObjectName(key + QStringLiteral("-visible"));
    visible->setOnTap([this, id] {
      if (const auto e = elementOf(id)) store(za4WithBase(*e, {.visible = !e->base().visible}));
    });
    auto* lock = new Za4IconButton(TivroIcons::lockOpen, QString(), Za4ControlSize::mini, row);
    lock->setObjectName(key + QStringLiteral("-lock"));
    lock->setOnTap([this, id] {
      if (const auto e = elementOf(id)) store(za4WithBase(*e, {.locked = !e->base().locked}));
    });
    buttons->addWidget(visible);
    buttons->addWidget(lock);
    parts_.insert(id, {row, visible, lock});
    // The 8 covers the right margin of 4 and the gap of 2 between the buttons, with 2 to spare.
    // Keep it in step with those values, or the preview runs under the buttons.
    row->setTrailingRoom(visible->sizeHint().width() + lock->sizeHint().width() + t.px(8));
    layout->addWidget(row);
  }
  auto* background = new Za4SlideLayerRow(rows_);
  background->setObjectName(QStringLiteral("za4-layer-background"));
  // Selecting nothing is how the background is selected; refresh marks this row whenever no
  // element id is selected. Shift has no effect here.
  background->setOnTap([this] { if (in_.onSelect) in_.onSelect(std::nullopt, false); });
  auto* decoration = new QHBoxLayout(background);
  decoration->setContentsMargins(0, 0, qRound(t.px(8)), 0);
  decoration->addStretch(1);
  auto* closed = new Za4IconButton(TivroIcons::lock, QString(), Za4ControlSize::mini, background);
  // This padlock is only a sign: clicks pass through to the row beneath, and the keyboard skips
  // it.
  closed->setAttribute(Qt::WA_TransparentForMouseEvents);
  closed->setFocusPolicy(Qt::NoFocus);
  decoration->addWidget(closed);
  background->setTrailingRoom(closed->sizeHint().width() + t.px(8));
  layout->addWidget(background);
  background_ = background;
  // Must come after parts_ and background_ are filled, since refresh finds the rows through them.
  refresh();
  updateGeometry();
}

void Za4SlideLayers::refresh() {
  for (const SlideElement& element : in_.slide.elements) {
    const auto parts = parts_.constFind(element.id());
    if (parts == parts_.cend()) continue;
    const SlideElementBase& base = element.base();
    parts->row->setContent(kindIcon(element), za4LayerKindLabel(element), previewOf(element),
                           in_.selectedIds.contains(element.id()), !base.visible);
    if (Za4IconButton* visible = parts->visible) {
      // The icon shows the present state, while the label names what a click will do: a visible
      // layer has the open eye and "Hide layer".
      visible->setIcon(base.visible ? TivroIcons::eye : TivroIcons::eyeOff);
      visible->setLabel(base.visible ? QStringLiteral("Hide layer") : QStringLiteral("Show layer"));
    }
    if (Za4IconButton* lock = parts->lock) {
      lock->setIcon(base.locked ? TivroIcons::lock : TivroIcons::lockOpen);
      lock->setLabel(base.locked ? QStringLiteral("Unlock layer") : QStringLiteral("Lock layer"));
      lock->setSelected(base.locked);
    }
  }
  const SlideBackground& bg = in_.slide.background;
  if (Za4SlideLayerRow* background = background_) {
    // A video path wins over an image path; the palette stands for a background with neither.
    const TivroGlyph bgIcon = za4HasPath(bg.videoPath)   ? TivroIcons::video
                              : za4HasPath(bg.imagePath) ? TivroIcons::image
                                                         : TivroIcons::palette;
    background->setContent(bgIcon, QStringLiteral("Background"), za4BackgroundSubtitle(bg), in_.selectedIds.isEmpty(), false);
  }
}

}  // namespace tivro

#include "moc_za4_slide_layers.cpp"
