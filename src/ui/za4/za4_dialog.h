#pragma once
// Modal dialogs: any content over a scrim with the kit's transition, the alert card most
// dialogs are made of, a yes/no confirmation, an information notice and a footer builder.
#include <QCoro/QCoroTask>
#include <functional>

#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_surface.h"

namespace tivro {

class Za4Button;

struct Za4DialogOptions {
  bool barrierDismissible = true;  // a click on the scrim, and Escape, close without a value
};

// Shows `content` centred over the window of `context`, kept 24 px inside it.
Za4Route* za4OpenDialog(QWidget* context, QWidget* content, Za4DialogOptions options = {});

template <typename T>
QCoro::Task<std::optional<T>> showZa4Dialog(QWidget* context, std::function<QWidget*()> builder,
                                            Za4DialogOptions options = {}) {
  Za4Route* route = za4OpenDialog(context, builder ? builder() : nullptr, options);
  if (!route) co_return std::nullopt;
  const auto outcome = co_await route->result();
  co_return za4RouteValue<T>(outcome);
}

struct Za4AlertDialogParams {
  QString title = {};  // also the dialog's accessible name
  QString message = {};
  std::optional<TivroGlyph> icon = std::nullopt;
  std::optional<QColor> iconColor = std::nullopt;  // `text2` when absent
  std::optional<QColor> iconBackground = std::nullopt;  // `fill` when absent
  std::optional<QColor> titleColor = std::nullopt;  // `text` when absent
  double maxWidth = 420;
};

// The card: icon badge, title and message, an optional body, and the actions right-aligned.
// An action with an expanding size policy takes the row's spare width.
class Za4AlertDialog : public Za4Surface {
  Q_OBJECT
 public:
  Za4AlertDialog(Za4AlertDialogParams params, QWidget* body = nullptr, QList<QWidget*> actions = {},
                 QWidget* parent = nullptr);
  const Za4AlertDialogParams& params() const { return params_; }
  // Shows another step in the same card: new texts, body and actions (the old ones are deleted).
  void setContent(Za4AlertDialogParams params, QWidget* body = nullptr, QList<QWidget*> actions = {});
  QSize cardSizeFor(const QSize& max) const override;
  // Where the title starts, in the card's content coordinates (for layout checks).
  QRectF titleRect() const;
  QRect actionsRect() const;

 private:
  Za4AlertDialogParams params_;
};

// A yes/no question; true only when the user confirmed. A destructive confirmation has no key
// for confirming: its button must be clicked or activated.
QCoro::Task<bool> showZa4Confirm(QWidget* context, QString title, QString message, QString confirmLabel,
                                 bool destructive = false, std::optional<TivroGlyph> icon = std::nullopt);
// The route of a confirmation (pops with a bool), for callers that drive it themselves.
Za4Route* za4OpenConfirm(QWidget* context, const QString& title, const QString& message,
                         const QString& confirmLabel, bool destructive = false,
                         std::optional<TivroGlyph> icon = std::nullopt);

QCoro::Task<void> showZa4Notice(QWidget* context, QString title, QString message,
                                std::optional<TivroGlyph> icon = std::nullopt);
Za4Route* za4OpenNotice(QWidget* context, const QString& title, const QString& message,
                        std::optional<TivroGlyph> icon = std::nullopt);

// Escape and Enter (either Enter key) pressed while `card` or a child has focus; the filter
// belongs to `watched` (the card by default).
void za4InstallDialogKeys(QWidget* card, std::function<void()> onEscape, std::function<void()> onEnter,
                          QWidget* watched = nullptr);

// "Cancel" (gray, large, "Esc") running `onCancel`, and a view that takes the rest of the row
// with `primary` at its right end.
std::pair<Za4Button*, QWidget*> za4DialogFooter(QWidget* primary, std::function<void()> onCancel);

}  // namespace tivro
