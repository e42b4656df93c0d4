#pragma once
// The operator's stepping control: previous slide, a wide GO button, next slide, and an
// optional second row of chips and the transition controls.
#include <optional>

#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_pressable.h"

class QHBoxLayout;
class QVBoxLayout;

namespace tivro {

class Za4TransportStepButton;
class Za4TransportGoButton;
class Za4WrapLayout;

class Za4TransportBar : public Za4Widget {
  Q_OBJECT
 public:
  Za4TransportBar(const QString& goLabel, TivroGlyph goIcon, QWidget* parent = nullptr);
  void setGoLabel(const QString& label);
  void setGoIcon(TivroGlyph icon);
  // Shown as key caps on the GO button once it is wide enough.
  void setGoShortcut(std::optional<QString> shortcut);
  // Each button is disabled (and not focusable) without its handler.
  void setOnGo(std::function<void()> onGo);
  void setOnPrevious(std::function<void()> onPrevious);
  void setOnNext(std::function<void()> onNext);
  void setChips(const QList<QWidget*>& chips);
  void setTransitionControls(QWidget* controls);

  Za4Pressable* previousButton() const;
  Za4Pressable* nextButton() const;
  Za4Pressable* goButton() const;
  bool goShowsKeycaps() const;
  bool hasSecondRow() const;
  // As tall as its width needs: chips that wrap to a second line take it.
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void refreshSecondRow();
  Za4TransportStepButton* previous_;
  Za4TransportStepButton* next_;
  Za4TransportGoButton* go_;
  QVBoxLayout* column_;
  QWidget* second_;
  QWidget* chipBox_;
  Za4WrapLayout* chipLayout_;
  QHBoxLayout* secondRow_;
  QList<QWidget*> chips_;
  QWidget* transition_ = nullptr;
  QString goLabel_;
  TivroGlyph goIcon_;
  std::optional<QString> goShortcut_;
};

}  // namespace tivro
