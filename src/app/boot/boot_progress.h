#pragma once
// The boot steps in their order, and the two listenable values the boot screen shows.
#include <QObject>
#include <QString>

namespace tivro {

enum class BootStep { preparing, openingLibrary, loadingLibraries, loadingBibles, starting };

QString bootStepLabel(BootStep step);
// The step's position divided by five: 0, 0.2, 0.4, 0.6, 0.8.
double bootStepProgress(BootStep step);

// Thread affinity: UI thread.
class BootProgress : public QObject {
  Q_OBJECT
 public:
  BootStep step() const { return step_; }
  // Only a later step counts; the same or an earlier one is ignored and nobody is told.
  void advance(BootStep step);

 signals:
  void changed(BootStep step);

 private:
  BootStep step_ = BootStep::preparing;
};

// True while the library's schema upgrade runs. Thread affinity: UI thread.
class LibraryUpdating : public QObject {
  Q_OBJECT
 public:
  bool value() const { return value_; }
  void set(bool value);

 signals:
  void changed(bool value);

 private:
  bool value_ = false;
};

}  // namespace tivro
