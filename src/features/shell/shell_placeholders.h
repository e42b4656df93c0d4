#pragma once
// What the shell's regions show until their own views exist: plain panes naming what will
// appear in each region.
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

// A region's placeholder: an icon, a title and a line saying what comes here.
class ShellPlaceholderPane : public ShellSurface {
  Q_OBJECT
 public:
  ShellPlaceholderPane(TivroGlyph icon, const QString& title, const QString& message,
                       quint32 Za4Colors::*fill = &Za4Colors::canvas, QWidget* parent = nullptr);
  QString title() const { return title_; }
  QString message() const { return message_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  TivroGlyph icon_;
  QString title_;
  QString message_;
};

}  // namespace tivro
