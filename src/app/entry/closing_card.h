#pragma once
// The word to the operator while the program closes: once the main window has gone, a small
// card in the middle of the screen says that Tivro is still finishing, so a close that waits for
// an import to roll back does not look like a program that hung.
#include <QWidget>

namespace tivro {

class ClosingCard : public QWidget {
 public:
  ClosingCard();

  static QString headline() { return QStringLiteral("Closing Tivro…"); }
  static QString detail() { return QStringLiteral("Stopping the work in progress and saving the library."); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tivro
