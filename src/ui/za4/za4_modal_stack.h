#pragma once
// The overlays open over one window, bottom to top. Routes join when they are pushed and leave
// when they pop, so anything that must know whether an overlay holds the window's keys (the
// command context, a key that reaches past text fields) asks here rather than guessing from
// the focus.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tivro {

class Za4ModalStack : public QObject {
  Q_OBJECT
 public:
  // The stack of the window `widget` lies in; made on first use, it lives as long as the window.
  static Za4ModalStack* of(QWidget* widget);
  // The stack of that window if one was made, else null; asks without making one.
  static Za4ModalStack* find(const QWidget* widget);
  // True when an overlay is open over the window of `widget`.
  static bool isOpenOver(const QWidget* widget);

  void push(QWidget* overlay);
  // Takes the overlay out wherever it lies (an overlay under the top one may close first).
  void remove(QWidget* overlay);
  bool isOpen() const { return !overlays_.isEmpty(); }
  QWidget* top() const;

 signals:
  void changed(bool open);

 private:
  explicit Za4ModalStack(QWidget* window);
  void prune();

  QList<QPointer<QWidget>> overlays_;
};

}  // namespace tivro
