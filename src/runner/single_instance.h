#pragma once
// One program per data folder: the first start holds a lock file in the folder (in the user's
// runtime folder when the data folder cannot be written to) and listens on a local socket named
// from the folder; a second start on the same folder asks that program to bring
// its window to the front and ends. A lock left by a program that crashed does not count.
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace tivro::runner {

// Thread affinity: UI thread only (the server answers on the event loop).
class SingleInstance {
 public:
  enum class Claim {
    claimed,         // this start owns the folder
    alreadyRunning,  // another running program owns it
    unavailable,     // no lock could be made anywhere: start as usual
  };

  explicit SingleInstance(QString dataFolder);
  ~SingleInstance();

  Claim claim();
  // Called when a later start on the same folder asks for the window.
  void setOnRaise(std::function<void()> onRaise) { onRaise_ = std::move(onRaise); }

  // From the second start: asks the running program to show its window. A program that holds the
  // folder but is not listening yet is still starting: it is asked again for a few seconds, and
  // `notListening` is told of each try that found nobody. False when it never answered.
  static bool askRunningToRaise(const QString& dataFolder, const std::function<void()>& notListening = {});
  static QString socketName(const QString& dataFolder);

 private:
  QString folder_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
  std::function<void()> onRaise_;
};

}  // namespace tivro::runner
