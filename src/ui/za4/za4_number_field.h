#pragma once
// A numeric box with a label and a unit: clamps to its range, shows a fixed number of
// decimals, steps with Arrow Up/Down (ten steps with Shift) and reverts on Esc. A value the
// owner does not adopt springs back to the owner's value one event-loop turn later.
#include <QMargins>
#include <functional>
#include <optional>

#include "ui/za4/za4_field_box.h"

namespace tivro {

struct Za4NumberFieldParams {
  QString label = {};  // may be empty
  QString unit = {};  // may be empty: "%", "px", "°"
  int fractionDigits = 0;
  std::optional<double> min = std::nullopt;
  std::optional<double> max = std::nullopt;
  double step = 1;
  bool compact = false;
  std::optional<QColor> fillColor = std::nullopt;
  std::optional<double> radius = std::nullopt;
  std::optional<QMargins> padding = std::nullopt;  // left and right are used
  std::optional<Qt::Alignment> textAlign = std::nullopt;  // right when absent
};

// x with exactly `digits` decimals ("3.14" for 3.14159 and 2; "7" for 7 and 0).
QString za4FormatNumber(double x, int digits);
// x raised to `min`, then lowered to `max`, where given.
double za4ClampNumber(double x, std::optional<double> min, std::optional<double> max);
// The trimmed text as a finite decimal number; nothing for empty text, letters, inf or NaN.
std::optional<double> za4ParseNumber(const QString& text);

class Za4NumberField : public Za4FieldBox {
  Q_OBJECT
 public:
  explicit Za4NumberField(Za4NumberFieldParams params = {}, double value = 0, QWidget* parent = nullptr);

  // The owner's value; a new one is shown unless the field has focus and is being typed in.
  void setValue(double value);
  double value() const { return value_; }
  double shown() const { return shown_; }
  void setOnChanged(std::function<void(double)> onChanged) { onChanged_ = std::move(onChanged); }
  // For a range that follows the owner's state (a position that keeps a box on the slide).
  void setRange(std::optional<double> min, std::optional<double> max) {
    params_.min = min;
    params_.max = max;
  }
  void setEnabled(bool enabled);
  // An icon in front of the label, owned by the field from now on.
  void setLeading(QWidget* leading);
  const Za4NumberFieldParams& params() const { return params_; }
  QSize sizeHint() const override;

 protected:
  QRect textRect() const override;
  QColor boxFill(const Za4Theme& t) const override;
  double boxRadius(const Za4Theme& t) const override;
  void paintContent(QPainter& p, const Za4Theme& t) override;
  void editorFocusChanged(bool focused) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void ambientChanged() override;

 private:
  struct Parts {
    QRect leading, label, text, unit;
    QString labelText;
  };
  Parts parts() const;
  void set(double x);
  void commitText();
  Za4NumberFieldParams params_;
  double value_;
  double shown_;
  // From a commit until the next keystroke: the owner's answer (a clamped value) is shown
  // although the field keeps focus.
  bool answerPending_ = false;
  std::function<void(double)> onChanged_;
  QWidget* leading_ = nullptr;
};

}  // namespace tivro
