#pragma once
// The requests from outside to end the program: SIGTERM, SIGINT and SIGHUP (the desktop session
// ending, a terminal's Ctrl+C, `kill`). Each arrives as `requested` on the UI thread, so the
// program closes as the window's close does: nothing is cut off inside a signal handler.
#include <QObject>

class QSocketNotifier;

namespace tivro::runner {

// Thread affinity: UI thread. One at a time in a process.
class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  void requested(int signalNumber);

 private:
  void drain();
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tivro::runner
