#pragma once
// Containers that move their content in and out: expand/collapse (height and opacity), the side
// rail (width), and the cross-fading switcher.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/za4/motion/za4_animated_value.h"

class QGraphicsOpacityEffect;

namespace tivro {

// Takes a subtree out of pointer input, focus traversal and the accessibility tree while it
// is on its way out, and gives it back as it was.
void za4SetInert(QWidget* subtree, bool inert);
bool za4IsInert(const QWidget* subtree);

class Za4Expand : public QWidget {
  Q_OBJECT
 public:
  // `startCollapsed`: the first build starts from 0 and opens if expanded.
  Za4Expand(QWidget* child, bool expanded, bool startCollapsed = false, QWidget* parent = nullptr);
  void setExpanded(bool expanded);
  bool isExpanded() const { return expanded_; }
  // Carries on from `value` (0 folded, 1 open) towards the current target: a view rebuilt in
  // the middle of a fold keeps its motion.
  void resumeFrom(double value);
  double value() const { return std::clamp(spring_.value(), 0.0, 1.0); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void apply();
  int naturalHeight(int width) const;
  QWidget* child_;
  QGraphicsOpacityEffect* opacity_;
  bool expanded_;
  Za4Spring spring_;
};

class Za4RailReveal : public QWidget {
  Q_OBJECT
 public:
  Za4RailReveal(QWidget* child, double width, bool open, Qt::Alignment alignment = Qt::AlignLeft,
                QWidget* parent = nullptr);
  void setOpen(bool open);
  bool isOpen() const { return open_; }
  // The open width; the content follows at once (a resize handle drags it).
  void setWidth(double width);
  double fullWidth() const { return width_; }
  double visibleWidth() const;
  // Closed and narrower than half a pixel: the content is not painted and not hit.
  bool isOffstage() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void apply();
  QWidget* child_;
  double width_;
  bool open_;
  Qt::Alignment alignment_;
  Za4Spring spring_;
};

class Za4Switcher : public QWidget {
  Q_OBJECT
 public:
  explicit Za4Switcher(QWidget* parent = nullptr);
  ~Za4Switcher() override;
  // New content fades in (200 ms, 120 ms under reduce motion) rising 6 px; the old one fades
  // out over 120 ms sinking 6 px, then is deleted.
  void setChild(QWidget* child);
  QWidget* current() const;
  int childCount() const { return static_cast<int>(entries_.size()); }
  QSize sizeHint() const override;
  // The current content's height for the width, so wrapping text inside it gets its lines.
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct Entry;
  void place(Entry& e);
  void onTick(Entry* e);
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace tivro
