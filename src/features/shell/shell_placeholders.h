#pragma once
// The shell's plain region background.
#include "features/shell/shell_views.h"
#include "platform/state/state.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

// A region's background: a colour of the kit palette, with a hairline along the given edges.
class ShellSurface : public Za4Widget {
  Q_OBJECT
 public:
  ShellSurface(quint32 Za4Colors::*fill, Qt::Edges hairlines = {}, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  quint32 Za4Colors::*fill_;
  Qt::Edges hairlines_;
};

}  // namespace tivro
