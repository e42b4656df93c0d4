#pragma once
// One instance per process of a style that adjusts the application's style for a kind of kit
// widget; it lives as long as the application object.
#include <QApplication>
#include <QPointer>
#include <QStyle>

namespace tivro {

template <typename Style>
QStyle* za4SharedStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    style = new Style;
    style->setParent(qApp);
  }
  return style;
}

}  // namespace tivro
