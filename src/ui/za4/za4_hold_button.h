#pragma once
// Guards live actions that cannot be undone in front of an audience: the action runs only after
// the button is held for one second or, where allowed, pressed twice within one second.
#include <optional>

#include "ui/za4/motion/za4_animated_value.h"
#include "ui/za4/motion/za4_timer.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_pressable.h"

namespace tivro {

class Za4HoldButton : public Za4Pressable {
  Q_OBJECT
 public:
  static constexpr int holdMs = 1000;
  static constexpr int pressTwiceMs = 1000;

  explicit Za4HoldButton(const QString& label, QWidget* parent = nullptr);
  ~Za4HoldButton() override;

  // Enabled exactly when a confirm handler is set; called once per confirmation.
  void setOnConfirm(std::function<void()> onConfirm);
  // Called when a hold ends before it confirms (callers show a hint).
  void setOnEarlyRelease(std::function<void()> onEarlyRelease);
  void setLabel(const QString& label);
  void setDetail(std::optional<QString> detail);
  void setAllowPressTwice(bool allow);
  void setDestructive(bool destructive);
  void setSize(Za4ControlSize size);
  void setIcon(std::optional<TivroGlyph> icon);
  void setHint(std::optional<QString> hint);
  void setShortcut(QString shortcut);
  void setCentered(bool centered);
  void setActive(bool active);
  void setActiveLabel(std::optional<QString> label);
  void setHoldingLabel(std::optional<QString> label);
  void setArmedLabel(std::optional<QString> label);
  void setArmedDetail(std::optional<QString> detail);
  void setProgressBar(bool progressBar);
  // A hold or a first press driven from outside (a held or once-pressed keyboard shortcut):
  // they only show progress; the owner of the shortcut confirms.
  void setExternalHold(bool hold);
  void setExternalArmed(bool armed);

  bool isHolding() const { return holding_; }
  bool isConfirmed() const { return confirmed_; }
  // The armed look: a second press within the window confirms.
  bool isArmed() const;
  double holdProgress() const { return hold_.value(); }
  double windowProgress() const { return window_.value(); }
  // What the fill shows: the window while armed, the hold otherwise.
  double progress() const { return isArmed() ? windowProgress() : holdProgress(); }
  QString currentLabel() const;
  std::optional<QString> currentDetail() const;
  QColor foregroundColor() const;
  const Za4FocusRing& focusRing() const { return ring_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void pressStateChanged() override;
  void ambientChanged() override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  struct Content;
  bool compact() const;
  Content content(const Za4Theme& t) const;
  void press();
  void release();
  void confirm();
  void cancel();
  void disarm();
  void holdTick();
  void refreshAccessibility();

  QString label_;
  std::function<void()> onConfirm_, onEarlyRelease_;
  std::optional<QString> detail_, hint_, activeLabel_, holdingLabel_, armedLabel_, armedDetail_;
  std::optional<TivroGlyph> icon_;
  QString shortcut_;
  Za4ControlSize size_ = Za4ControlSize::medium;
  bool allowPressTwice_ = false, destructive_ = false, centered_ = false, active_ = false;
  bool progressBar_ = false, externalHold_ = false, externalArmed_ = false;
  bool holding_ = false, confirmed_ = false, armed_ = false;
  Za4Timer pressTwice_;
  Za4AnimatedValue hold_, window_;
  Za4FocusRing ring_;
};

// A small read-only chip showing the same hold progress beside a shortcut that must be held.
class Za4HoldChip : public Za4Widget {
  Q_OBJECT
 public:
  Za4HoldChip(const QString& label, const QString& semanticLabel, QWidget* parent = nullptr);
  void setDestructive(bool destructive);
  // Becoming true runs the progress from 0 to 1 in 1 s; false stops it at 0.
  void setHolding(bool holding);
  double progress() const { return progress_.value(); }
  // A shorter label where the long one leaves its neighbours no room; the spoken one stays.
  void setLabel(const QString& label);
  QString label() const { return label_; }
  QSize sizeHint() const override;
  QSize sizeHintFor(const QString& label) const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString label_;
  bool destructive_ = false, holding_ = false;
  Za4AnimatedValue progress_;
};

}  // namespace tivro
