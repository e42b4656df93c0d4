#pragma once
// A card of radio-like rows: one choice among a few, each with a title, a detail and an optional
// button of its own.
#include <optional>

#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_pressable.h"

class QHBoxLayout;
class QVBoxLayout;

namespace tivro {

class Za4Button;
class Za4GlyphView;
class Za4TextView;

// The rows stacked 2 px apart on a card that sticks out 12 px on each side of its column. Up and
// Down move the keyboard focus from row to row, except while a text field has it.
class Za4ChoiceCard : public Za4Widget {
  Q_OBJECT
 public:
  Za4ChoiceCard(const QList<QWidget*>& rows, const QString& semanticLabel, QWidget* parent = nullptr);
  QList<QWidget*> rows() const { return rows_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void ambientChanged() override;

 private:
  QList<QWidget*> rows_;
  QVBoxLayout* column_;
};

class Za4ChoiceRow : public Za4Pressable {
  Q_OBJECT
 public:
  Za4ChoiceRow(const QString& title, const QString& detail, bool selected, QWidget* parent = nullptr);
  void setSelected(bool selected);
  // The row's own button, after its text.
  void setTrailing(Za4Button* trailing);
  bool isSelected() const { return selected_; }
  Za4Decoration targetDecoration() const;
  Za4GlyphView* radio() const { return radio_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  bool disablesSubtree() const override { return false; }
  void pressStateChanged() override { sync(); }
  void ambientChanged() override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void sync();
  bool selected_;
  QHBoxLayout* row_;
  Za4GlyphView* radio_;
  Za4TextView* title_;
  Za4TextView* detail_;
  Za4Button* trailing_ = nullptr;
  Za4StateBox body_;
  Za4FocusRing ring_;
};

}  // namespace tivro
