/*
 * Builds the themed window that the widget tests share and reads its pixels. Theme and manual
 * clock are set up in the constructor, before place() can bring in a widget.
 */
#include "ui_test_support.h"

#include <QApplication>
#include <cstdlib>

namespace tivro::test {

KitWindow::KitWindow(Za4Appearance appearance, double scale) : window(new QWidget) {
  window->resize(600, 400);
  za4ApplyTheme(window.get(), buildZa4ThemeData(appearance, false, scale));
  clock = new Za4ManualClock(window.get());
  Za4AnimationClock::attach(window.get(), clock);
  window->setAutoFillBackground(true);
}

KitWindow::~KitWindow() = default;

void KitWindow::place(QWidget* w, int x, int y) {
  w->setParent(window.get());
  w->move(x, y);
  // Replaces any earlier size, so tests resize after placing.
  w->resize(w->sizeHint());
  w->show();
  if (!window->isVisible()) window->show();
}

QImage KitWindow::render() {
  // One fixed format, whatever the grab returns.
  return window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

bool near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

}  // namespace tivro::test
