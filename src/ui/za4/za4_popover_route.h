#pragma once
// Popovers: a pane of any content hung under the control that opened it (above it when there
// is no room below), on the glass panel, always in the kit's theme, taking the keyboard focus
// while open. The content closes it with Za4Route::of(widget)->pop(value).
#include <QCoro/QCoroTask>
#include <QRectF>
#include <functional>

#include "ui/za4/za4_route.h"

namespace tivro {

struct Za4PopoverOptions {
  std::optional<QRect> bounds = std::nullopt;  // global; its right edge limits how far right the pane reaches
  double width = 336;
};

// The pane's rectangle in an overlay of size `overlay` for an anchor rectangle (both in
// overlay coordinates): 6 px under the anchor, or above it when it would pass H − 8; left-
// aligned with the anchor and pushed left to stay 8 px inside the right limit (the overlay's
// right edge, or that of `bounds`, clamped to [pane width + 16, W]).
QRectF za4PopoverRect(const QSizeF& overlay, const QSizeF& pane, const QRectF& anchor,
                      const std::optional<QRectF>& bounds = std::nullopt);

// Opens the popover over the window of `context`; `content` is taken over. `anchor` and the
// bounds are global rectangles.
Za4Route* za4OpenPopover(const QRect& anchor, QWidget* content, QWidget* context,
                         const QString& semanticLabel, Za4PopoverOptions options = {});

template <typename T>
QCoro::Task<std::optional<T>> showZa4Popover(QRect anchor, std::function<QWidget*()> builder,
                                             QWidget* context, QString semanticLabel,
                                             Za4PopoverOptions options = {}) {
  Za4Route* route = za4OpenPopover(anchor, builder ? builder() : nullptr, context, semanticLabel,
                                   std::move(options));
  if (!route) co_return std::nullopt;
  const auto outcome = co_await route->result();
  co_return za4RouteValue<T>(outcome);
}

// The global rectangle of a widget, the usual popover anchor.
QRect za4GlobalRect(const QWidget* widget);

}  // namespace tivro
