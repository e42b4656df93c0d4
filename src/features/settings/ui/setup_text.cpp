/*
 * Builds a wrapping text view whose size policy lets a layout ask for the height that fits its
 * width.
 */
#include "features/settings/ui/setup_text.h"

namespace tivro {

Za4TextView* setupWrappedText(const QString& text, const Za4TextStyle& style, Za4Token color) {
  auto* view = new Za4TextView(text, style, color);
  view->setWrap(true);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  view->setSizePolicy(policy);
  return view;
}

}  // namespace tivro
