#pragma once
// Base of every painted kit control: reads the theme from above and re-lays out and repaints
// when the theme, zoom or motion setting of its tree changes.
#include <QWidget>

#include "ui/za4/za4_theme.h"

namespace tivro {

class Za4Widget : public QWidget {
  Q_OBJECT
 public:
  explicit Za4Widget(QWidget* parent = nullptr);

  Za4Theme theme() const { return Za4Theme::of(this); }
  // Sizes before the widget is placed in a themed tree use the light theme silently.
  Za4Theme themeForLayout() const;

 protected:
  bool event(QEvent* e) override;
  // The theme, zoom or reduce-motion setting above may have changed.
  virtual void ambientChanged();

 private:
  void refreshAmbient();
  // The theme last handed to ambientChanged: a widget polished early (shown inside a subtree
  // that was not yet placed) looks again when it is really shown.
  size_t seenTheme_ = 0;
};

}  // namespace tivro
