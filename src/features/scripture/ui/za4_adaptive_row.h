#pragma once
// Two parts side by side from a breakpoint width up, the second under the first below it
// (left-aligned). The first part takes the free width; the second keeps its own width, or a
// fixed column width when one is given. The breakpoint is met by the width of the band the row
// sits in (its parent, padding included), or by the row's own width when it stands alone.
#include <QBoxLayout>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace tivro {

class Za4AdaptiveRow : public QWidget {
  Q_OBJECT
 public:
  Za4AdaptiveRow(int breakpoint, QWidget* first, QWidget* second, QWidget* parent = nullptr);
  // The second part's width while side by side; below the breakpoint it spans the row.
  void setSecondColumnWidth(std::optional<int> width);
  // Stretch of the first and second part while side by side (default 1 and 0).
  void setStretch(int first, int second);
  void setSpacing(int spacing);
  // The second part aligns to the right while side by side.
  void setSecondAlignRight(bool right);
  void setTopAligned(bool top);
  // Puts `first` in the first part's place; the old one is the caller's to delete.
  void replaceFirst(QWidget* first);
  bool isWide() const { return wide_; }
  int breakpoint() const { return breakpoint_; }

  // The width the breakpoint is compared with.
  int measuredWidth() const;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void apply(bool wide);
  void follow();
  void watchParent();

  QPointer<QWidget> watched_;

  int breakpoint_;
  QWidget* first_;
  QWidget* second_;
  QBoxLayout* box_;
  std::optional<int> column_;
  int firstStretch_ = 1, secondStretch_ = 0;
  bool alignRight_ = false, top_ = false;
  bool wide_ = false;
};

}  // namespace tivro
