#pragma once
// Clicks as the pointer does: at a point of the target's window, so the click goes to whatever
// the window hits there. A layer left over a button takes such a click, while one sent straight
// to the button would not notice it.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace tivro::test {

inline QPoint centreInWindow(const QWidget* target) {
  return target->mapTo(target->window(), target->rect().center());
}

// Whether the window's hit test at the target's centre lands on the target (or inside it).
inline bool hitsAtCentre(const QWidget* target) {
  const QWidget* hit = target->window()->childAt(centreInWindow(target));
  return hit && (hit == target || target->isAncestorOf(hit));
}

inline void clickThroughWindow(QWidget* target, Qt::MouseButton button = Qt::LeftButton) {
  // A popup left open elsewhere would take the click to close itself, and a button that an
  // earlier test pressed and never released would go along with it and send it elsewhere.
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  QTestPrivate::qtestMouseButtons = Qt::NoButton;
  QTest::mouseClick(target->window()->windowHandle(), button, {}, centreInWindow(target));
}

}  // namespace tivro::test
