#pragma once
// The kit menu: a floating list of actions and dividers on a glass panel, opened at a point.
// One action is highlighted by the pointer or the arrow keys; an optional filter field narrows
// the list; the menu completes with the chosen action's value, or with nothing.
#include <QCoro/QCoroTask>
#include <QPointer>

#include "ui/components/tivro_context_menu_entries.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_widget.h"

class QScrollArea;
class QVBoxLayout;

namespace tivro {

class Za4TextEditor;
class Za4MenuItem;

struct Za4MenuOptions {
  std::optional<QString> filterHint = std::nullopt;  // shows the filter field
  double width = 232;  // largest width of the list; never below 160
};

// The colours a menu of the kit is drawn in for a theme: the panel (opaque: the glass as it
// lies on a raised surface), its border, and an action's text by its state.
struct Za4MenuColors {
  QColor panel;
  QColor border;
  QColor text;
  QColor disabled;
  QColor danger;
};
Za4MenuColors za4MenuColors(const Za4Theme& theme);

// Where a menu of size `menu` opened at `anchor` stands in an overlay of size `overlay`:
// to the left of and above the point when it would pass the right or bottom edge, and kept
// 8 px inside the overlay.
QPointF za4MenuPosition(const QSizeF& overlay, const QSizeF& menu, const QPointF& anchor);

class Za4Menu : public Za4Widget {
  Q_OBJECT
 public:
  static constexpr double minWidth = 160;

  Za4Menu(std::vector<TivroMenuLine> lines, Za4MenuOptions options, QWidget* parent = nullptr);

  int highlightedIndex() const { return highlighted_; }
  QString filterText() const { return filter_; }
  std::optional<double> frozenWidth() const { return frozenWidth_; }
  bool reservesCheck() const { return reserveCheck_; }
  bool hasFilter() const { return filterEditor_ != nullptr; }
  Za4TextEditor* filterEditor() const { return filterEditor_; }
  QScrollArea* scrollArea() const { return scroll_; }
  const std::vector<TivroMenuLine>& lines() const { return lines_; }
  // The item of the entry at `index` (null for a divider).
  Za4MenuItem* item(int index) const;
  bool isShown(int index) const;
  bool isSelectable(int index) const;

  // +1 forward, -1 backward, wrapping round, skipping what cannot be chosen.
  void moveHighlight(int step);
  void highlight(int index);
  // Chooses the action at `index` once; later choices are ignored.
  void choose(int index);
  bool hasChosen() const { return chosen_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void chosen(int index);
  void dismissed();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void ambientChanged() override;

 private:
  bool handleKey(QKeyEvent* e);
  bool isMenuKey(const QKeyEvent* e) const;
  void filterChanged(const QString& text);
  void rebuild();
  void scrollHighlightIntoView();
  double listWidth() const;
  double naturalListHeight() const;
  double filterHeight() const;

  std::vector<TivroMenuLine> lines_;
  Za4MenuOptions options_;
  bool reserveCheck_ = false;
  int highlighted_ = -1;
  QString filter_;
  std::optional<double> frozenWidth_;  // px, scaled
  bool chosen_ = false;
  QWidget* filterBox_ = nullptr;
  Za4TextEditor* filterEditor_ = nullptr;
  QWidget* filterDivider_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  std::vector<QWidget*> rows_;  // one per line: an item or a divider
};

// One action of a menu.
class Za4MenuItem : public Za4Widget {
  Q_OBJECT
 public:
  Za4MenuItem(Za4Menu* menu, int index);
  const TivroMenuLine& line() const;
  bool isHighlighted() const { return menu_->highlightedIndex() == index_; }
  int index() const { return index_; }
  QColor textColor() const;
  QColor backgroundColor() const;
  // Width the row asks for, in px.
  double naturalWidth() const;
  QSize sizeHint() const override;

 protected:
  void enterEvent(QEnterEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  Za4Menu* menu_;
  int index_;
};

// Opens the kit menu at `globalPosition` over the window of `context`; the route pops with
// the chosen index (int) or with nothing.
Za4Route* za4OpenMenu(QWidget* context, const QPoint& globalPosition, std::vector<TivroMenuLine> lines,
                      Za4MenuOptions options = {});

template <typename T>
QCoro::Task<std::optional<T>> showZa4Menu(QWidget* context, QPoint globalPosition,
                                          std::vector<TivroContextMenuEntry<T>> entries,
                                          Za4MenuOptions options = {}) {
  Za4Route* route = za4OpenMenu(context, globalPosition, tivroMenuLines(entries), std::move(options));
  if (!route) co_return std::nullopt;
  const auto outcome = co_await route->result();
  co_return tivroMenuValueAt(entries, za4RouteValue<int>(outcome));
}

}  // namespace tivro
