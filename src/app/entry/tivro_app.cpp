#include "app/entry/tivro_app.h"

#include "ui/za4/za4_theme.h"

#include <QPainter>

namespace tivro {

TivroApp::TivroApp(std::shared_ptr<ProviderContainer> container, QWidget* parent)
    : QWidget(parent), container_(std::move(container)) {
  setObjectName(QStringLiteral("tivro-app"));
}

void TivroApp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Za4Theme theme = Za4Theme::of(this);
  p.fillRect(rect(), theme.color(&Za4Colors::canvas));
  p.setPen(theme.color(&Za4Colors::text3));
  QFont f = font();
  f.setPixelSize(15);
  p.setFont(f);
  p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Tivro"));
}

}  // namespace tivro
