#pragma once
// List rows of sidebars and lists: the tree row of a collection (with a turning chevron), the
// tree child row of an item (with its live or up-next status), the plain selectable row and
// the navigation row of settings sidebars. Rows are 28 px high and mark selection with a thin
// bar at their left edge.
#include <memory>
#include <optional>

#include "platform/look/tally_state.h"
#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_double_tap_gate.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_pressable.h"

class QHBoxLayout;

namespace tivro {

class Za4GlyphView;
class Za4TextView;
class Za4PaintLayer;

struct Za4Sidebar {
  static constexpr double rowRadius = 4;
  static constexpr double rowHeight = 28;
};

// The selection bar: 2 px wide at the left edge, 6 px from the top and the bottom.
QRectF za4SelectedBarRect(const QRectF& row, const Za4Theme& theme);
void za4PaintSelectedBar(QPainter& p, const QRectF& row, const Za4Theme& theme);

// The bar on its own, for screens that stack it over a row of their own ("za4-selected-bar").
class Za4SelectedBar : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4SelectedBar(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// The frame shared by tree rows and tree child rows: background by state, the selection bar,
// a drop highlight, double taps and secondary presses.
class Za4RowFrame : public Za4Pressable {
  Q_OBJECT
 public:
  using ContextMenuHandler = std::function<void(const QPoint& globalPos)>;

  explicit Za4RowFrame(QWidget* parent = nullptr);

  void setBoxKey(const QString& key) { setObjectName(key); }
  void setSemanticLabel(const QString& label) { setAccessibleName(label); }
  void setTooltip(const QString& tooltip);
  void setSelected(bool selected);
  // Left and right padding of the content row, and the gap between its parts.
  void setPadding(double left, double right);
  void setGap(double gap);
  // The parts: an optional leading slot, views before the main part, the main part (taking
  // the free width) and a trailing view. The frame takes ownership.
  void setToggle(QWidget* toggle);
  void setLeading(const QList<QWidget*>& leading);
  void setMain(QWidget* main);
  void setTrailing(QWidget* trailing);
  // The row is disabled without a tap; a second tap within 275 ms also runs the double tap.
  void setOnTap(std::function<void()> onTap);
  void setOnDoubleTap(std::function<void()> onDoubleTap) { onDoubleTap_ = std::move(onDoubleTap); }
  // Pairs taps with a gate that outlives the row: a list that rebuilds its rows on the first
  // tap of a double click still sees the second as its pair.
  void setTapGate(std::shared_ptr<Za4DoubleTapGate> gate) { sharedGate_ = std::move(gate); }
  void setOnContextMenu(ContextMenuHandler handler) { onContextMenu_ = std::move(handler); }
  void setExpanded(std::optional<bool> expanded);
  void setFillWhenExpanded(bool fill);
  void setDropHighlight(bool highlight);

  bool isSelected() const { return selected_; }
  Za4Decoration targetDecoration() const;
  QRectF selectedBarRect() const;
  const Za4FocusRing& focusRing() const { return ring_; }
  QSize sizeHint() const override;

 protected:
  bool disablesSubtree() const override { return false; }
  void pressStateChanged() override;
  void ambientChanged() override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void sync();
  void rebuildRow();
  void paintOver(QPainter& p);

  std::function<void()> onTap_, onDoubleTap_;
  ContextMenuHandler onContextMenu_;
  bool selected_ = false, fillWhenExpanded_ = false, dropHighlight_ = false;
  std::optional<bool> expanded_;
  double padL_ = 8, padR_ = 8, gap_ = 6;
  QWidget* toggle_ = nullptr;
  QList<QWidget*> leading_;
  QWidget* main_ = nullptr;
  QWidget* trailing_ = nullptr;
  QHBoxLayout* row_;
  Za4PaintLayer* over_;
  Za4StateBox body_;
  Za4FocusRing ring_;
  Za4DoubleTapGate gate_;
  std::shared_ptr<Za4DoubleTapGate> sharedGate_;
};

class Za4TreeRowToggle;

// A collection (library, playlist, scripture book) with a chevron that turns when it opens.
class Za4TreeRow : public Za4RowFrame {
  Q_OBJECT
 public:
  Za4TreeRow(TivroGlyph icon, const QString& label, QWidget* parent = nullptr);
  void setIcon(TivroGlyph icon);
  void setLabel(const QString& label);
  void setExpanded(bool expanded);
  // Expands or collapses; without it the chevron only shows the state.
  void setOnToggle(std::function<void()> onToggle);
  void setTrailingText(std::optional<QString> text);
  void setTrailingIcon(std::optional<TivroGlyph> icon);
  void setIconColor(std::optional<QColor> color);
  void setDropHighlight(bool highlight);
  // An editing field shown in place of the label while the name is edited (no tooltip then).
  void setRenameField(QWidget* field);
  void setExpandable(bool expandable);
  void setFillWhenExpanded(bool fill) { Za4RowFrame::setFillWhenExpanded(fill); }

  QString label() const { return label_; }
  const std::optional<QString>& trailingText() const { return trailingText_; }
  bool isExpanded() const { return expanded_; }
  // The chevron's button when the row has a toggle handler.
  Za4Pressable* toggleButton() const;
  double chevronTurns() const;

 private:
  void refresh();
  void rebuildTrailing();
  TivroGlyph icon_;
  QString label_;
  bool expanded_ = false, expandable_ = true, drop_ = false;
  std::function<void()> onToggle_;
  std::optional<QString> trailingText_;
  std::optional<TivroGlyph> trailingIcon_;
  std::optional<QColor> iconColor_;
  QWidget* renameField_ = nullptr;
  Za4TreeRowToggle* toggle_;
  QWidget* spacer_;
  Za4GlyphView* iconView_;
  Za4TextView* labelView_;
};

// An item under a collection, with a coloured bar and its status.
class Za4TreeChildRow : public Za4RowFrame {
  Q_OBJECT
 public:
  Za4TreeChildRow(TivroGlyph icon, const QString& label, QColor barColor, QWidget* parent = nullptr);
  void setIcon(TivroGlyph icon);
  void setLabel(const QString& label);
  void setStatus(Za4TreeItemStatus status);
  void setBarColor(QColor color);
  void setIconColor(std::optional<QColor> color);
  void setHideBar(bool hide);
  void setRenameField(QWidget* field);

  QString label() const { return label_; }
  Za4TreeItemStatus status() const { return status_; }

 private:
  void refresh();
  TivroGlyph icon_;
  QString label_;
  QColor barColor_;
  Za4TreeItemStatus status_ = Za4TreeItemStatus::none;
  std::optional<QColor> iconColor_;
  bool hideBar_ = false;
  QWidget* renameField_ = nullptr;
  QWidget* bar_;
  Za4GlyphView* iconView_;
  Za4TextView* labelView_;
};

// A plain selectable row of a list; its content is the caller's.
class Za4SelectableRow : public Za4Widget {
  Q_OBJECT
 public:
  Za4SelectableRow(QWidget* child, double height = 28, QWidget* parent = nullptr);
  void setSelected(bool selected);
  void setOnTap(std::function<void()> onTap);
  void setPadding(const QMarginsF& padding);
  void setRadius(double radius);
  bool isHovered() const { return hovered_; }
  QColor backgroundColor() const;
  QSize sizeHint() const override;

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void ambientChanged() override;

 private:
  void placeChild();
  QWidget* child_;
  double height_;
  bool selected_ = false, hovered_ = false, pressed_ = false;
  std::function<void()> onTap_;
  QMarginsF padding_{8, 0, 8, 0};
  double radius_ = 4;
  Za4PaintLayer* bar_;
};

// A row of a settings sidebar: icon and label.
class Za4NavRow : public Za4Pressable {
  Q_OBJECT
 public:
  Za4NavRow(TivroGlyph icon, const QString& label, QWidget* parent = nullptr);
  void setSelected(bool selected);
  Za4Decoration targetDecoration() const;
  QSize sizeHint() const override;

 protected:
  void pressStateChanged() override { sync(); }
  void ambientChanged() override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void sync();
  TivroGlyph icon_;
  QString label_;
  bool selected_ = false;
  Za4StateBox body_;
  Za4FocusRing ring_;
};

}  // namespace tivro
