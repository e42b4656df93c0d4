#pragma once
// The word to the operator while the program closes: a small card over the main window says
// that Tivro is closing and names what is still stopping, so a close that waits for an import to
// roll back or the outputs to end does not look like a program that hung. The main window stays
// until that work has stopped, then goes; the card goes with the process.
#include <QPointer>
#include <QWidget>

namespace tivro {

class ClosingCard : public QWidget {
 public:
  static QString headline() { return QStringLiteral("Closing Tivro…"); }

  // The close has begun: the card comes up over `window` (the primary screen without one) once
  // the close has taken a moment, and stays until the process ends. Only the first call counts.
  static void comeUp(QWidget* window);
  // What the close is waiting for now, as the card's second line.
  static void tell(const QString& stillStopping);
  // The card once it is up.
  static ClosingCard* shown();
  QString detail() const { return detail_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  explicit ClosingCard(QWidget* over);

  QString detail_;
};

}  // namespace tivro
