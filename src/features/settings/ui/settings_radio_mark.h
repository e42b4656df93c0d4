#pragma once
// The round 16 px mark of a one-of-many choice on the setup pages: accent with a white 6 px dot
// when chosen, a 1.5 px ring otherwise.
#include "ui/za4/za4_widget.h"

namespace tivro {

class SettingsRadioMark : public Za4Widget {
  Q_OBJECT
 public:
  explicit SettingsRadioMark(bool selected, QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  bool selected_;
};

}  // namespace tivro
