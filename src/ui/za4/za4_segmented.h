#pragma once
// Choosing one of a few: the segmented control and the page tabs, both with a thumb that
// slides between their items.
#include <QVariant>
#include <optional>

#include "ui/za4/motion/za4_sliding_indicator.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_pressable.h"

namespace tivro {

class Za4SegmentButton;
class Za4PageTabButton;
class Za4ToolbarGroup;

struct Za4Segment {
  QVariant value;
  QString label;
  QWidget* leading = nullptr;  // a view before the label; the control takes it
  std::optional<TivroGlyph> icon;
  std::optional<qint64> count;  // shown after the label
  bool reserveCount = false;    // keep room for a count even when none is given
};

// Segmented control metrics: only `small` differs from the other sizes.
struct Za4SegmentedMetrics {
  double trackHeight, trackRadius, segmentRadius, segmentHeight, padding;
  static Za4SegmentedMetrics forSize(Za4ControlSize size);
};

class Za4SegmentedControl : public Za4Widget {
  Q_OBJECT
 public:
  using ChangeHandler = std::function<void(const QVariant&)>;

  Za4SegmentedControl(QList<Za4Segment> segments, QVariant selected, QWidget* parent = nullptr);
  void setSelected(const QVariant& selected);
  // Tapping a segment that is not selected reports its value.
  void setOnChanged(ChangeHandler onChanged) { onChanged_ = std::move(onChanged); }
  void setSize(Za4ControlSize size);
  // Segments share the full width.
  void setExpand(bool expand);
  // Space between icon, label and count.
  void setGap(double gap);

  // The first segment whose value equals the selection; none draws no thumb.
  std::optional<int> selectedIndex() const;
  QList<Za4Pressable*> segments() const;
  Za4SlidingIndicator* indicator() const { return indicator_; }
  const Za4SegmentedMetrics metrics() const { return Za4SegmentedMetrics::forSize(size_); }
  double gap() const { return gap_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;

 private:
  friend class Za4SegmentButton;
  void refresh();
  QList<Za4Segment> segments_;
  QList<Za4SegmentButton*> buttons_;
  QVariant selected_;
  ChangeHandler onChanged_;
  Za4ControlSize size_ = Za4ControlSize::medium;
  bool expand_ = false;
  double gap_ = 4;
  Za4SlidingIndicator* indicator_;
};

struct Za4PageTab {
  QVariant value;
  QString label;
};

// The main toolbar's pages ("Show", "Scripture", "Media", "Setup"): a glass group with an accent
// pill under the current page.
class Za4PageTabs : public Za4Widget {
  Q_OBJECT
 public:
  using ChangeHandler = std::function<void(const QVariant&)>;

  Za4PageTabs(QList<Za4PageTab> tabs, QVariant selected, QWidget* parent = nullptr);
  void setSelected(const QVariant& selected);
  // Every tap reports, the current page's too.
  void setOnChanged(ChangeHandler onChanged) { onChanged_ = std::move(onChanged); }
  std::optional<int> selectedIndex() const;
  QList<Za4Pressable*> tabs() const;
  Za4SlidingIndicator* indicator() const { return indicator_; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend class Za4PageTabButton;
  void refresh();
  QList<Za4PageTab> tabs_;
  QList<Za4PageTabButton*> buttons_;
  QVariant selected_;
  ChangeHandler onChanged_;
  Za4ToolbarGroup* group_;
  Za4SlidingIndicator* indicator_;
};

}  // namespace tivro
