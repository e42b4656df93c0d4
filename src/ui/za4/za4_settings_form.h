#pragma once
// The form views of settings pages, inspectors and a few dialogs: a scrolling page of cards
// capped to a maximum width; titled cards with hairlines between their rows and a footer note;
// rows that put their label beside the control when there is room and above it when not;
// read-only values, switch rows and picker rows. They hold no data of their own: every change
// goes to the handler they were given.
#include <QLayout>
#include <QVariant>
#include <optional>

#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_pressable.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tivro {

class Za4Button;
class Za4PopUpButton;
class Za4SwitchTrack;
class Za4TextView;

// Children stacked `spacing` px apart at the left edge, each min(maxWidth, width) wide.
class Za4CappedColumn : public QLayout {
 public:
  Za4CappedColumn(QWidget* parent, double maxWidth, double spacing = 20);
  ~Za4CappedColumn() override;
  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool apply) const;
  QList<QLayoutItem*> items_;
  double maxWidth_, spacing_;
};

class Za4SettingsPage : public Za4Widget {
  Q_OBJECT
 public:
  // The pages pass 720 (one passes 816).
  Za4SettingsPage(const QList<QWidget*>& sections, double maxWidth = 720, QWidget* parent = nullptr);
  QScrollArea* scrollArea() const { return scroll_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;

 private:
  QScrollArea* scroll_;
};

// A title row over a card: the title cut with an ellipsis, then the optional button.
class Za4SectionLabel : public Za4Widget {
  Q_OBJECT
 public:
  Za4SectionLabel(const QString& title, Za4Button* trailing = nullptr, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  Za4TextView* title_;
  Za4Button* trailing_;
};

class Za4SettingsFooter : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4SettingsFooter(const QString& text, QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  Za4TextView* text_;
};

class Za4SettingsSection : public Za4Widget {
  Q_OBJECT
 public:
  Za4SettingsSection(std::optional<QString> title, const QList<QWidget*>& rows, QWidget* parent = nullptr);
  void setTrailing(Za4Button* trailing);
  void setFooter(std::optional<QString> footer);
  std::optional<QString> title() const { return title_; }
  // The card ("za4-settings-card-" + title) and its hairlines between rows.
  QWidget* card() const { return card_; }
  int dividerCount() const;

 private:
  void rebuild();
  std::optional<QString> title_;
  QList<QWidget*> rows_;
  Za4Button* trailing_ = nullptr;
  std::optional<QString> footer_;
  QVBoxLayout* column_;
  QWidget* card_;
};

// The layout rule of every form row: label beside the child from 400 px inside the padding, the
// label above it when narrower.
class Za4FormRowFrame : public Za4Widget {
  Q_OBJECT
 public:
  Za4FormRowFrame(const QString& label, QWidget* child, QWidget* parent = nullptr);
  // Beside (wide) or above (narrow) at `width`.
  static bool isWide(double width, double scale);
  QWidget* child() const { return child_; }
  Za4TextView* labelView() const { return label_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;

 private:
  int arrange(int width, bool apply) const;
  Za4TextView* label_;
  QWidget* child_;
};

class Za4FormRow : public Za4Widget {
  Q_OBJECT
 public:
  Za4FormRow(const QString& label, QWidget* control, std::optional<QString> caption = std::nullopt,
             QWidget* parent = nullptr);
  Za4FormRowFrame* frame() const { return frame_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  Za4FormRowFrame* frame_;
};

// A read-only value; selectable text can be copied with the standard context menu.
class Za4FormValue : public Za4Widget {
  Q_OBJECT
 public:
  Za4FormValue(const QString& text, bool selectable = false, std::optional<QColor> color = std::nullopt,
               QWidget* parent = nullptr);
  QString text() const { return text_; }
  std::optional<QColor> color() const { return color_; }
  QLabel* selectableLabel() const { return label_; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;

 private:
  QString text_;
  std::optional<QColor> color_;
  QLabel* label_ = nullptr;
  Za4TextView* view_ = nullptr;
};

// A switch row of a form: a click anywhere on it toggles.
class Za4FormToggle : public Za4Pressable {
  Q_OBJECT
 public:
  Za4FormToggle(const QString& label, const QString& title, bool value, std::function<void(bool)> onChanged,
                std::optional<QString> caption = std::nullopt, QWidget* parent = nullptr);
  void setValue(bool value);
  bool value() const { return value_; }
  QColor hoverFill() const;
  Za4SwitchTrack* track() const { return track_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void pressStateChanged() override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool value_;
  std::function<void(bool)> onChanged_;
  Za4SwitchTrack* track_ = nullptr;
  Za4FormRowFrame* frame_;
  Za4FocusRing ring_;
};

// A form row whose control is a pop-up button of values.
class Za4FormPicker : public Za4Widget {
  Q_OBJECT
 public:
  Za4FormPicker(const QString& label, std::optional<QVariant> value, QVariantList values,
                std::function<QString(const QVariant&)> labelOf, std::function<void(const QVariant&)> onChanged,
                std::optional<QString> caption = std::nullopt, QWidget* parent = nullptr);
  void setButtonKey(const QString& key);
  // Shown while no value is chosen; the pages pass "Choose…".
  void setPlaceholder(const QString& placeholder);
  Za4PopUpButton* button() const { return button_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void refreshLabel();
  std::optional<QVariant> value_;
  QVariantList values_;
  std::function<QString(const QVariant&)> labelOf_;
  std::function<void(const QVariant&)> onChanged_;
  QString placeholder_ = QStringLiteral("Choose…");
  Za4PopUpButton* button_;
  Za4FormRow* row_;
};

// The compact switch row of panels: title and caption, then the switch.
class Za4ToggleRow : public Za4Pressable {
  Q_OBJECT
 public:
  Za4ToggleRow(const QString& title, const QString& caption, bool value, std::function<void(bool)> onChanged,
               QWidget* parent = nullptr);
  void setValue(bool value);
  bool value() const { return value_; }
  Za4Decoration targetDecoration() const;
  Za4SwitchTrack* track() const { return track_; }
  QSize sizeHint() const override;

 protected:
  void pressStateChanged() override;
  void ambientChanged() override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void sync();
  bool value_;
  std::function<void(bool)> onChanged_;
  Za4SwitchTrack* track_ = nullptr;
  Za4StateBox body_;
  Za4FocusRing ring_;
};

// The views whose key is in `keys`, in the order given and 20 px apart; a section's key is its
// title, any other view's its object name; views without a key come only with `withUnkeyed`.
// Views left out are deleted.
QWidget* za4SettingsBody(const QList<QWidget*>& views, const QSet<QString>& keys, bool withUnkeyed = false);

}  // namespace tivro
