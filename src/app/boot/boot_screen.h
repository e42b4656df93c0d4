#pragma once
// The boot card: product name and version, the current step (or the library update notice) with
// a progress bar, or, after a failure, the error card with Quit. Drawn from the kit's light or
// dark palette as the desktop reports it; the user's appearance is not loaded yet.
#include "app/boot/boot_progress.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

namespace tivro {

struct Za4Colors;
class TivroMark;

// True when the size is within 4 px of the 560 by 340 launch window on both axes.
bool bootCardFillsWindow(QSizeF size);

struct BootCardShadow {
  quint32 color;  // ARGB
  QPointF offset;
  double blur;
};
std::array<BootCardShadow, 2> bootCardShadow(bool dark);

// The 4 px bar; its fill animates to the value in 240 ms, or jumps under reduce motion. It
// paints its own rectangle whole, over the flat card colour it sits on, so that a step of the
// animation repaints only the bar.
class BootProgressBar : public QWidget {
  Q_OBJECT
 public:
  explicit BootProgressBar(QWidget* parent = nullptr);
  void setValue(double value);
  double target() const { return target_; }
  double shown() const { return shown_; }
  void setColors(QColor track, QColor fill, QColor card);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVariantAnimation animation_;
  double target_ = 0;
  double shown_ = 0;
  QColor track_;
  QColor fill_;
  QColor card_;
};

class BootQuitButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit BootQuitButton(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  void setColors(QColor fill, QColor text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_;
  QColor text_;
};

class BootScreen : public QWidget {
  Q_OBJECT
 public:
  explicit BootScreen(bool dark, QWidget* parent = nullptr);

  // The desktop's brightness answered after the card was made: it is drawn again from that palette.
  void setDark(bool dark);
  bool isDark() const { return dark_; }
  void setStep(BootStep step);
  void setLibraryUpdating(bool updating);
  void setError(std::optional<QString> error);
  // Without an action the error card has no Quit button.
  void setOnQuit(std::function<void()> onQuit);

  // What is shown, for the views' own tests and accessibility.
  QString statusLine() const;
  QString detailLine() const;  // the update notice's second line, or empty
  QString errorHeadline() const;
  QStringList errorLines() const;  // the error text as drawn: as many lines as fit
  bool showsError() const { return error_.has_value(); }
  QRectF cardRect() const;
  bool cardFilled() const;
  BootProgressBar* progressBar() const { return bar_; }
  BootQuitButton* quitButton() const { return quit_; }
  // Makes the card's type ready ahead of its first frame (see the start's wait for the desktop).
  void prepareType() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayout();
  void applyColors();
  QFont font(double px, int weight) const;
  QFont font(double px, int weight, double scale) const;
  QFont monospaceFont() const;
  double cardScale() const;
  void paintShadow(QPainter& p, const QRectF& card, double scale);

  const Za4Colors* colors_;
  bool dark_;
  BootStep step_ = BootStep::preparing;
  bool updating_ = false;
  std::optional<QString> error_;
  std::function<void()> onQuit_;
  BootProgressBar* bar_;
  BootQuitButton* quit_;
  TivroMark* mark_;
  QImage shadow_;
  QString shadowKey_;
};

}  // namespace tivro
