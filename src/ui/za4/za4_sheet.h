#pragma once
// The sheet: a wider titled card with a round close button, shown like a dialog.
#include <QCoro/QCoroTask>
#include <functional>

#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_surface.h"

namespace tivro {

// The sheet's round close button; disabled without an action.
class Za4SheetCloseButton : public Za4BodyPressable {
  Q_OBJECT
 public:
  explicit Za4SheetCloseButton(std::function<void()> onClose = {}, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  Za4Decoration decorationFor(const Za4Theme& t) const override;
  void paintEvent(QPaintEvent* e) override;
};

class Za4Sheet : public Za4Surface {
  Q_OBJECT
 public:
  // `header` replaces the title and subtitle lines when given; `onClose` runs the close button.
  Za4Sheet(QString title, QString subtitle, QList<QWidget*> children, std::function<void()> onClose = {},
           QWidget* header = nullptr, QWidget* parent = nullptr);
  QString title() const { return title_; }
  Za4SheetCloseButton* closeButton() const { return close_; }
  // Asked before Escape or a click on the scrim closes the sheet; false keeps it open.
  void setWillPop(std::function<bool()> allow) { willPop_ = std::move(allow); }
  const std::function<bool()>& willPop() const { return willPop_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QString title_;
  Za4SheetCloseButton* close_;
  std::function<bool()> willPop_;
};

// Shows `content` (as a rule a Za4Sheet) like a dialog that Escape and the scrim close,
// unless the sheet vetoes leaving.
Za4Route* za4OpenSheet(QWidget* context, QWidget* content);

template <typename T>
QCoro::Task<std::optional<T>> showZa4Sheet(QWidget* context, std::function<QWidget*()> builder) {
  Za4Route* route = za4OpenSheet(context, builder ? builder() : nullptr);
  if (!route) co_return std::nullopt;
  const auto outcome = co_await route->result();
  co_return za4RouteValue<T>(outcome);
}

}  // namespace tivro
