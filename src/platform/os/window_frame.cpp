/*
 * Finds the frame by asking whether the widget's top-level window implements it.
 */
#include "platform/os/window_frame.h"

#include <QWidget>

namespace tivro {

WindowFrame* WindowFrame::of(QWidget* widget) {
  return widget ? dynamic_cast<WindowFrame*>(widget->window()) : nullptr;
}

}  // namespace tivro
