#include "app/entry/tivro_app.h"

#include "features/library_scope/services/library_selector.h"
#include "ui/za4/za4_theme.h"

#include <QPainter>

namespace tivro {

TivroApp::TivroApp(std::shared_ptr<ProviderContainer> container, QWidget* parent)
    : QWidget(parent), container_(std::move(container)) {
  setObjectName(QStringLiteral("tivro-app"));
  // Before any other app-wide service: a sign-in restored next must find the selector listening.
  if (container_) container_->read(librarySelectorProvider)->start();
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

VovazovorOutputWindowApp::VovazovorOutputWindowApp(Role role, QWidget* parent) : QWidget(parent), role_(role) {
  setObjectName(role == Role::stage ? QStringLiteral("output-stage") : QStringLiteral("output-audience"));
}

void VovazovorOutputWindowApp::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::black); }

}  // namespace tivro
