#pragma once
// The entry point of the application's right-click menus. Inside the kit's look it opens the
// kit menu; elsewhere (screens still drawn in the older dark look) the toolkit's standard
// popup menu styled in that look. Both complete with the chosen action's value, or nothing.
#include <QCoro/QCoroTask>
#include <QMenu>

#include "ui/components/tivro_context_menu_entries.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_theme.h"

namespace tivro {

// The fallback popup: one item per action (28 px high, a row padded 12 px, as wide as the
// longest label: at least 160 px, at most `maxWidth` with its padding), dividers 4 px high, a
// rounded 6 px shape with a 1 px border. Opened from a place with a kit theme it
// takes that theme's menu colours, so it reads in every appearance; elsewhere the older dark
// look's colours on its dark panel.
class TivroFallbackMenu : public QMenu {
  Q_OBJECT
 public:
  TivroFallbackMenu(std::vector<TivroMenuLine> lines, QWidget* parent = nullptr,
                    std::optional<Za4Theme> theme = std::nullopt, double maxWidth = Za4MenuOptions{}.width);
  ~TivroFallbackMenu() override;
  const std::vector<TivroMenuLine>& lines() const { return lines_; }
  bool reservesIcon() const { return reserveIcon_; }
  // Width of an item's row inside the padding, in px.
  int rowWidth() const { return rowWidth_; }
  // The chosen index, or nothing once the menu closed without a choice.
  Za4RouteAwaiter result() const { return completer_.awaiter(); }
  bool isCompleted() const { return completer_.isDone(); }
  QAction* actionAt(int index) const;

  // The older dark look's colours.
  static QColor labelColor(const TivroMenuLine& line);
  static QFont labelFont();
  // What this menu draws with.
  const Za4MenuColors& colors() const { return colors_; }
  QColor colorOf(const TivroMenuLine& line) const;

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  std::vector<TivroMenuLine> lines_;
  std::optional<Za4Theme> theme_;
  Za4MenuColors colors_;
  bool reserveIcon_ = false;
  int rowWidth_ = 0;
  Za4Completer completer_;
  std::vector<QAction*> actions_;
};

// Opens the fallback popup at `globalPosition`; it deletes itself once closed.
TivroFallbackMenu* tivroOpenFallbackMenu(QWidget* context, const QPoint& globalPosition,
                                         std::vector<TivroMenuLine> lines,
                                         double maxWidth = Za4MenuOptions{}.width);

// `options.width` caps either menu's width (a list of long labels asks for more); the rest
// shapes the kit menu only.
template <typename T>
QCoro::Task<std::optional<T>> showTivroContextMenu(QWidget* context, QPoint globalPosition,
                                                   std::vector<TivroContextMenuEntry<T>> entries,
                                                   Za4MenuOptions options = {}) {
  if (Za4Scope::contains(context)) {
    co_return co_await showZa4Menu<T>(context, globalPosition, entries, std::move(options));
  }
  TivroFallbackMenu* menu = tivroOpenFallbackMenu(context, globalPosition, tivroMenuLines(entries), options.width);
  const auto outcome = co_await menu->result();
  co_return tivroMenuValueAt(entries, za4RouteValue<int>(outcome));
}

}  // namespace tivro
