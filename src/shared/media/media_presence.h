#pragma once
// Whether the file at a path is here. Media referenced by slides and outputs may be missing for
// a while (a cloud restore still downloading it): the registry remembers answers, holds paths
// marked pending as not here, tells listeners when a path's presence changes, and polls the disk
// once a second while somebody waits for a missing file. One registry per window (container).
#include "platform/async/timer_source.h"
#include "platform/state/providers.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class QWidget;

namespace tivro {

// Thread affinity: the UI thread of its window.
class MediaPresence : public std::enable_shared_from_this<MediaPresence> {
 public:
  using Listener = std::function<void()>;

  struct Probes {
    // Whether a regular file exists at the path; defaults probe the disk.
    std::function<bool(const QString& path)> exists;
    std::function<QCoro::Task<bool>(QString path)> existsAsync;
    std::shared_ptr<TimerSource> timers;
    std::chrono::milliseconds pollInterval{1000};
  };

  MediaPresence();
  explicit MediaPresence(Probes probes);

  // The registry of the window `widget` is shown in; null outside every window's container.
  static std::shared_ptr<MediaPresence> of(const QWidget* widget);

  // The empty path is always here; a pending path never is.
  bool isHere(const QString& path);
  bool isPending(const QString& path) const { return pending_.contains(path); }
  void markPending(const QStringList& paths);
  void markArrived(const QString& path);

  // The id removes the listener again.
  int addListener(const QString& path, Listener listener);
  void removeListener(const QString& path, int id);

  bool isPolling() const { return pollTimer_.isActive(); }
  // Remembered presence, for tests: none when the path is not remembered.
  std::optional<bool> known(const QString& path) const;

 private:
  struct Entry {
    int id;
    Listener listener;
  };

  void remember(const QString& path, bool present);
  void notify(const QString& path);
  void watchDisk(const QString& path);
  QCoro::Task<> check();
  void stopPollWhenNothingMissing();
  bool anyListenedMissing() const;

  Probes probes_;
  QHash<QString, bool> known_;
  QSet<QString> pending_;
  QHash<QString, std::vector<Entry>> listeners_;
  QStringList listenOrder_;  // paths in the order their lists were created
  TimerHandle pollTimer_;
  bool polling_ = false;
  int nextId_ = 1;
};

extern const Provider<std::shared_ptr<MediaPresence>> mediaPresenceProvider;

// Runs `onArrived` once, when the first of a set of paths is here (right after creation when one
// already is). Cancelling, or destroying the watch, stops it.
class MediaArrivalWatch {
 public:
  MediaArrivalWatch(std::shared_ptr<MediaPresence> presence, const QStringList& paths, std::function<void()> onArrived);
  ~MediaArrivalWatch();
  MediaArrivalWatch(const MediaArrivalWatch&) = delete;
  MediaArrivalWatch& operator=(const MediaArrivalWatch&) = delete;

  void cancel();
  bool isActive() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tivro
