#pragma once
// The caption buttons of the frameless main window: minimise, maximise or restore, and close.
// They act through the main window's manager; close raises the close event, since the shell
// keeps prevent-close on.
#include "platform/os/main_window_manager.h"
#include "platform/state/state.h"
#include "shared/widgets/tivro_button.h"

namespace tivro {

inline constexpr quint32 kWindowButtonHover = 0xFF1A2029;
inline constexpr quint32 kCloseButtonHover = 0xFFD34A4A;

// One caption button: 46 by 44, transparent at rest, a white glyph.
class TivroWindowButton : public TivroButton {
  Q_OBJECT
 public:
  TivroWindowButton(TivroGlyph icon, quint32 hover, std::function<void()> onTap, QWidget* parent = nullptr);
};

class TivroWindowControls : public QWidget {
  Q_OBJECT
 public:
  TivroWindowControls(ProviderContainer& container, QWidget* parent = nullptr);
  TivroWindowButton* minimizeButton() const { return buttons_[0]; }
  TivroWindowButton* maximizeButton() const { return buttons_[1]; }
  TivroWindowButton* closeButton() const { return buttons_[2]; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void showMaximized(bool maximized);
  std::shared_ptr<MainWindowManager> manager() const;

  ProviderContainer& container_;
  TivroWindowButton* buttons_[3];
  ProviderSubscription maximizedWatch_;
};

}  // namespace tivro
