#include "features/command_palette/ui/palette_overlay.h"

#include "state/app_layout/app_layout_controller.h"
#include "ui/za4/za4_views.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace tivro {
namespace {

QString overlayTitle(OverlayType overlay) {
  return overlay == OverlayType::commandPalette ? QStringLiteral("Command palette") : QStringLiteral("Quick open");
}

}  // namespace

PaletteOverlay::PaletteOverlay(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container), title_(new Za4TextView(QString(), Za4Type::bodyStrong, &Za4Colors::text, this)) {
  setObjectName(QStringLiteral("tivro-palette-overlay"));
  setFocusPolicy(Qt::StrongFocus);
  overlayWatch_ = container.listen(appLayoutProvider.select(&AppLayoutState::overlay),
                                   [this](const OverlayType& o) { title_->setText(overlayTitle(o)); },
                                   {.fireImmediately = true});
}

QString PaletteOverlay::title() const { return title_->text(); }

QRect PaletteOverlay::cardRect() const {
  const Za4Theme t = themeForLayout();
  const int w = std::min(width() - qRound(t.px(48)), qRound(t.px(560)));
  const int h = qRound(t.px(52));
  return {(width() - w) / 2, qRound(t.px(72)), w, h};
}

void PaletteOverlay::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  const QRect card = cardRect();
  const int inset = qRound(themeForLayout().px(16));
  title_->setGeometry(card.adjusted(inset, 0, -inset, 0));
}

void PaletteOverlay::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  setFocus(Qt::OtherFocusReason);
}

void PaletteOverlay::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(cardRect(), t.px(12), t.px(12));
  p.fillPath(card, t.color(&Za4Colors::surface));
  p.setPen(QPen(t.color(&Za4Colors::sep), 1));
  p.drawPath(card);
}

void PaletteOverlay::close() { container_.read(appLayoutProvider.controller()).hideOverlay(); }

void PaletteOverlay::mousePressEvent(QMouseEvent* e) {
  if (!cardRect().contains(e->position().toPoint())) close();
}

void PaletteOverlay::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return close();
  Za4Widget::keyPressEvent(e);
}

}  // namespace tivro
