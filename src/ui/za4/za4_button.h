#pragma once
// The kit's general push button: seven kinds, five sizes, optional icon, key caps, busy
// spinner, selected (inverted) look and an expanded form with the label at the left.
#include <optional>

#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_keycaps.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_spinner.h"

namespace tivro {

enum class Za4ButtonKind { prominent, tinted, gray, plain, plainNeutral, destructive, destructiveQuiet };

// Per-size metrics of the button beyond the shared control metrics.
struct Za4ButtonStyle {
  double horizontalPadding;
  double gap;  // between icon or spinner, label and key caps
  double spinnerSize;
  double pressedScale;  // 1 for sizes that do not scale when pressed

  static const Za4ButtonStyle& forSize(Za4ControlSize size);
};

struct Za4ButtonColors {
  QColor background;
  QColor foreground;
  bool operator==(const Za4ButtonColors&) const = default;
};

// Colours by kind and (masked) press state; the first matching rule wins.
Za4ButtonColors za4ButtonColors(const Za4Colors& c, Za4ButtonKind kind, const Za4PressState& state,
                                bool selected);

// How the key caps of a button are drawn: on accent with the label colour, in `dis`, or plain.
Za4KeycapRow za4ButtonKeycaps(const Za4Colors& c, Za4ButtonKind kind, const Za4PressState& state,
                              bool selected, const QColor& foreground, const QString& shortcut,
                              Za4ControlSize size);

class Za4Button : public Za4Pressable {
  Q_OBJECT
 public:
  explicit Za4Button(const QString& label = {}, Za4ButtonKind kind = Za4ButtonKind::gray,
                     Za4ControlSize size = Za4ControlSize::medium, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setKind(Za4ButtonKind kind);
  void setSize(Za4ControlSize size);
  void setIcon(std::optional<TivroGlyph> icon);
  void setShortcut(const QString& shortcut);
  void setSelected(bool selected);
  void setExpand(bool expand);
  void setBusy(bool busy);
  void setHorizontalPadding(std::optional<double> padding);
  void setHeight(std::optional<double> height);
  void setRadius(std::optional<double> radius);

  QString label() const { return label_; }
  Za4ButtonKind kind() const { return kind_; }
  bool isBusy() const { return busy_; }
  bool isSelected() const { return selected_; }
  // The look the body is easing towards.
  Za4ButtonColors targetColors() const;
  // Where the label and the key caps sit, in widget coordinates.
  QRectF labelRect() const;
  QRectF keycapsRect() const;
  const Za4FocusRing& focusRing() const { return ring_; }
  double pressScale() const { return pressScale_.scale(); }
  bool spinnerTurning() const { return turn_.isRunning(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool acceptsTaps() const override { return hasOnTap() && !busy_; }
  void pressStateChanged() override;
  void ambientChanged() override;
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  struct Layout {
    QRectF body, lead, label, caps;
    QString elided;
  };
  struct Metrics {
    double padL = 0, padR = 0, leadSize = 0, leadGap = 0, capsGap = 0, labelNatural = 0;
    QSizeF caps;
    double naturalWidth() const;
  };
  Za4PressState visualState() const;
  Metrics metricsFor(const Za4Theme& t) const;
  Layout layoutFor(const Za4Theme& t, double width) const;
  QFont labelFont(const Za4Theme& t) const;
  double bodyHeight(const Za4Theme& t) const;
  double bodyRadius(const Za4Theme& t) const;
  void sync();
  void relayout();

  QString label_;
  Za4ButtonKind kind_;
  Za4ControlSize size_;
  std::optional<TivroGlyph> icon_;
  QString shortcut_;
  bool selected_ = false, expand_ = false, busy_ = false;
  std::optional<double> padding_, height_, radius_;
  Za4StateBox body_;
  Za4FocusRing ring_;
  Za4PressScale pressScale_;
  Za4SpinnerTurn turn_;
};

}  // namespace tivro
