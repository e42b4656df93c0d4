#pragma once
// One or more lines of error text behind an error glyph, and the thousands-separated form
// of a count.
#include <optional>

#include "platform/look/count_label.h"
#include "ui/za4/za4_metrics.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class Za4ErrorLine : public Za4Widget {
  Q_OBJECT
 public:
  // `iconSize`: the screens pass 16 or 14.
  explicit Za4ErrorLine(const QString& message = {}, double iconSize = 16, QWidget* parent = nullptr);
  void setMessage(const QString& message);
  QString message() const { return message_; }
  void setTextStyle(std::optional<Za4TextStyle> style);
  void setMaxLines(std::optional<int> maxLines);
  // Screen readers announce a new message at once.
  void setLiveRegion(bool live) { live_ = live; }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Za4TextStyle style() const { return style_.value_or(Za4Type::callout); }
  double textX() const;
  QString message_;
  double iconSize_;
  std::optional<Za4TextStyle> style_;
  std::optional<int> maxLines_;
  bool live_ = false;
};

}  // namespace tivro
