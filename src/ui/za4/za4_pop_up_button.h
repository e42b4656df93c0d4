#pragma once
// A button showing the current choice that opens a menu of the values to choose from.
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_pressable.h"

namespace tivro {

struct Za4PopUpMetrics {
  double fontSize, height, padLeft, padRight, radius;
  // mini, compact mini, small, and medium for every larger size.
  static Za4PopUpMetrics forVariant(Za4ControlSize size, bool compact);
};

class Za4PopUpButton : public Za4Pressable {
  Q_OBJECT
 public:
  // Receives the button (the menu's anchor) and completes when the menu has closed.
  using OpenHandler = std::function<QCoro::Task<>(QWidget* anchor)>;

  explicit Za4PopUpButton(const QString& label, QWidget* parent = nullptr);
  void setLabel(const QString& label);
  // Disabled without one.
  void setOnOpen(OpenHandler onOpen);
  void setIcon(std::optional<TivroGlyph> icon);
  void setSize(Za4ControlSize size);
  // The tighter variant; it only changes the mini size.
  void setCompact(bool compact);

  // Opens the menu unless it is open already. A failing handler leaves the open state and
  // rethrows; the next tap opens again.
  QCoro::Task<> open();
  bool isOpen() const { return open_; }
  QString label() const { return label_; }
  Za4PopUpMetrics metrics() const { return Za4PopUpMetrics::forVariant(size_, compact_); }
  Za4Decoration targetDecoration() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void pressStateChanged() override { sync(); }
  void ambientChanged() override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void sync();
  bool compactMini() const { return compact_ && size_ == Za4ControlSize::mini; }
  QFont labelFont(const Za4Theme& t, bool open) const;
  QString label_;
  OpenHandler onOpen_;
  std::optional<TivroGlyph> icon_;
  Za4ControlSize size_ = Za4ControlSize::medium;
  bool compact_ = false, open_ = false;
  Za4StateBox body_;
  Za4FocusRing ring_;
};

// What the menu of a pop-up button shows: one enabled action of normal tone per value, in list
// order, checked where it equals the current value, opening at the anchor's bottom-left corner
// (screen coordinates), with a filter field once there are 9 or more values.
struct Za4PopUpMenuItem {
  QVariant value;
  QString label;
  bool checked = false;
};

struct Za4PopUpMenuRequest {
  QPoint position;
  std::vector<Za4PopUpMenuItem> items;
  bool filter = false;
  QString filterHint = QStringLiteral("Filter");
};

Za4PopUpMenuRequest za4PopUpMenuRequest(const QWidget* anchor, const QVariantList& values,
                                        const QVariant& current,
                                        const std::function<QString(const QVariant&)>& labelOf);

// Opens the kit menu of a pop-up button anchored to `anchor` and returns the chosen value (none
// when dismissed).
QCoro::Task<std::optional<QVariant>> showZa4PopUpMenu(QWidget* anchor, QVariantList values, QVariant current,
                                                      std::function<QString(const QVariant&)> labelOf);

// Paints the glyph of a pop-up button's menu: a down chevron when compact, else an up-and-down
// pair.
void za4PaintPopUpChevron(QPainter& p, const QRectF& box, bool compact, const QColor& color);

}  // namespace tivro
