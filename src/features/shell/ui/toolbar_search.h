#pragma once
// The toolbar's search and the area it shares with the page tabs: the tabs first at their own
// width, the search at most 280 px wide in the middle of what remains. The search takes the
// form its width allows: a capsule, an icon button, or nothing.
#include "ui/za4/za4_widget.h"

#include <QRect>
#include <functional>
#include <optional>

namespace tivro {

class Za4Button;
class Za4IconButton;

enum class ToolbarSearchForm { capsule, icon, none };

// 120 px or more: the capsule; from 32 px: the icon button; under 32 px: nothing.
ToolbarSearchForm toolbarSearchFormFor(double width);
// The capsule shows the key caps only with an inner width of 160 px or more.
bool toolbarSearchShowsKeycaps(double capsuleWidth);

// Where the tabs and the search go in an area of `size`: the tabs at their natural width on the
// left, the search centred in the free width that follows, at most 280 px wide.
struct TabsThenSearchPlacement {
  QRect tabs;
  QRect search;
};
TabsThenSearchPlacement tabsThenSearchLayout(const QSize& size, const QSize& tabs, int searchHeight);

class ToolbarSearch : public Za4Widget {
  Q_OBJECT
 public:
  explicit ToolbarSearch(QWidget* parent = nullptr);
  void setShortcutLabel(std::optional<QString> label);
  void setOnOpen(std::function<void()> onOpen);

  ToolbarSearchForm form() const { return form_; }
  Za4Button* capsule() const { return capsule_; }
  Za4IconButton* iconButton() const { return icon_; }
  bool showsKeycaps() const;
  // The height its icon form needs.
  int iconHeight() const;
  QSize sizeHint() const override { return {280, 32}; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void refresh();
  Za4Button* capsule_;
  Za4IconButton* icon_;
  std::optional<QString> shortcut_;
  ToolbarSearchForm form_ = ToolbarSearchForm::capsule;
};

// The page tabs and the search, placed by `tabsThenSearchLayout`.
class ToolbarTabsAndSearch : public QWidget {
  Q_OBJECT
 public:
  ToolbarTabsAndSearch(QWidget* tabs, ToolbarSearch* search, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* tabs_;
  ToolbarSearch* search_;
};

}  // namespace tivro
