/*
 * Declares two kinds of control. The buttons build on a shared base: a change of press state calls
 * sync(), each subclass works out its look in decorationFor(), and painting can read the eased
 * value through currentDecoration(). The toolbar group and the zoom control are plain widgets that
 * keep child controls in a horizontal row and are not pressables themselves. Flags, icons and
 * labels are held per widget and changed through setters.
 */
#pragma once
// The push button's companions: capsule toggle, "Done" pill, square icon button, the toolbar
// group that holds icon buttons, and the zoom control.
#include <optional>

#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_pressable.h"

class QHBoxLayout;

namespace tivro {

// A pressable whose body is one eased decoration with a focus ring around it.
class Za4BodyPressable : public Za4Pressable {
  Q_OBJECT
 public:
  explicit Za4BodyPressable(double ringRadius, QWidget* parent = nullptr);
  // Worked out afresh from the state at the time of the call, so it is where the body is heading.
  // currentDecoration() is where the easing has got to, and the two can differ while a change is
  // under way.
  Za4Decoration targetDecoration() const { return decorationFor(themeForLayout()); }
  const Za4FocusRing& focusRing() const { return ring_; }

 protected:
  // Pure virtual, so nothing may reach it from the constructor or destructor of this class; a
  // first sync() has to wait until the subclass is being constructed.
  virtual Za4Decoration decorationFor(const Za4Theme& t) const = 0;
  void sync();
  void pressStateChanged() override { sync(); }
  void ambientChanged() override;
  Za4Decoration currentDecoration() const { return body_.current(); }
  void setRingRadius(double r) { ring_.setRadius(r); }

 private:
  Za4StateBox body_;
  Za4FocusRing ring_;
};

class Za4CapsuleButton : public Za4BodyPressable {
  Q_OBJECT
 public:
  Za4CapsuleButton(const QString& label, std::optional<TivroGlyph> icon, QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  QSize sizeHint() const override;

 protected:
  Za4Decoration decorationFor(const Za4Theme& t) const override;
  void paintEvent(QPaintEvent* e) override;

 private:
  QString label_;
  std::optional<TivroGlyph> icon_;
  bool selected_ = false;
};

class Za4DoneButton : public Za4BodyPressable {
  Q_OBJECT
 public:
  explicit Za4DoneButton(QWidget* parent = nullptr);
  // Default "Done  ⌘↩" on macOS, "Done  Ctrl+↩" elsewhere (two spaces).
  void setTooltip(const QString& tooltip);
  QSize sizeHint() const override;

 protected:
  Za4Decoration decorationFor(const Za4Theme& t) const override;
  void paintEvent(QPaintEvent* e) override;
};

class Za4IconButton : public Za4BodyPressable {
  Q_OBJECT
 public:
  // `label` is the tooltip and the accessible name.
  Za4IconButton(TivroGlyph icon, const QString& label,
                Za4ControlSize size = Za4ControlSize::medium, QWidget* parent = nullptr);
  void setIcon(TivroGlyph icon);
  void setLabel(const QString& label);
  void setSelected(bool selected);
  void setFilled(bool filled);
  void setIconSize(std::optional<double> size);
  void setIconColor(std::optional<QColor> color);
  void setSize(Za4ControlSize size);
  QColor iconColor() const;
  QSize sizeHint() const override;

 protected:
  Za4Decoration decorationFor(const Za4Theme& t) const override;
  void paintEvent(QPaintEvent* e) override;

 private:
  TivroGlyph icon_;
  QString label_;
  Za4ControlSize size_;
  bool selected_ = false, filled_ = false;
  // Empty means that no size was set, which keeps 0 apart from unset. iconColor_ works the same
  // way.
  std::optional<double> iconSize_;
  std::optional<QColor> iconColor_;
};

// A glass pill holding icon buttons 2 px apart.
class Za4ToolbarGroup : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4ToolbarGroup(QWidget* parent = nullptr);
  void addWidget(QWidget* child);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void ambientChanged() override;

 private:
  QHBoxLayout* row_;
};

class Za4ZoomLabel;

class Za4ZoomControl : public Za4Widget {
  Q_OBJECT
 public:
  Za4ZoomControl(const QString& zoomOutTooltip, const QString& zoomInTooltip,
                 QWidget* parent = nullptr);
  void setLabel(const QString& label);
  void setIcon(std::optional<TivroGlyph> icon);
  void setOnZoomOut(std::function<void()> f);
  void setOnZoomIn(std::function<void()> f);
  // With a reset handler the label becomes a button.
  void setOnReset(std::function<void()> f);
  Za4IconButton* zoomOutButton() const { return out_; }
  Za4IconButton* zoomInButton() const { return in_; }
  // Defined outside the header because Za4ZoomLabel is merely forward declared here, and turning
  // its pointer into a Za4Pressable* needs the full class.
  Za4Pressable* labelControl() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void ambientChanged() override;

 private:
  void relayoutRow();
  QHBoxLayout* row_;
  Za4IconButton* out_;
  Za4IconButton* in_;
  Za4ZoomLabel* label_;
  std::optional<TivroGlyph> icon_;
};

}  // namespace tivro
