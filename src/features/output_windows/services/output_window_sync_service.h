#pragma once
// Decides per role whether and when an output is brought up to date: a display move or a
// forced request syncs at once (moves that overlap are followed by the newest once more, so that
// the last choice wins); a content-only change of an idle role goes out at once too, and
// changes that arrive while a sync is in flight or within 40 ms of the last one collapse into the
// newest, sent when that window ends (so a role is at most one window behind, never starved); a
// request identical to the last successful sync sends nothing. How a sync is done is the
// caller's: it passes the operation in.
//
// Thread: UI thread only.
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/output_windows/models/output_window_sync_models.h"
#include "platform/async/timer_source.h"

namespace tivro {

struct OutputWindowSyncFlags {
  bool force = false;
  bool requestFocus = false;
  bool reportErrors = false;
};

// Answers whether the output now shows the assessed state.
using OutputWindowSyncOperation =
    std::function<QCoro::Task<bool>(OutputWindowSyncAssessment assessment, OutputWindowSyncFlags flags)>;

class OutputWindowSyncService {
 public:
  // After each sync of a role, its content-only changes wait this long.
  static constexpr std::chrono::milliseconds kWindow{40};

  explicit OutputWindowSyncService(std::shared_ptr<TimerSource> timers);
  ~OutputWindowSyncService();
  OutputWindowSyncService(const OutputWindowSyncService&) = delete;
  OutputWindowSyncService& operator=(const OutputWindowSyncService&) = delete;

  OutputWindowSyncAssessment assess(const ManagedOutputWindowState& state, bool force);
  // `isDisposed` is asked only before a held change is sent; `isActive` for the role.
  QCoro::Task<> requestSync(OutputWindowSyncAssessment assessment, OutputWindowSyncOperation sync,
                            std::function<bool()> isDisposed, std::function<bool(ManagedOutputRole)> isActive,
                            std::function<void(const QString&)> trace = {});
  void recordSyncedAssessment(const OutputWindowSyncAssessment& assessment);
  // Forgets the role's wait and what was last synced.
  void clearRole(ManagedOutputRole role);
  void dispose();

  const OutputWindowSyncDiagnostics& diagnostics() const { return diagnostics_; }
  bool hasPending(ManagedOutputRole role) const;

 private:
  struct Signatures {
    std::optional<QString> display{};
    std::optional<QString> content{};
  };
  // A role's flow of syncs: the window after its last sync, the attempts still awaited, and the
  // newest content-only change held back with the operation to send it by.
  struct Flow {
    TimerHandle window{};
    bool windowOpen = false;
    int inFlight = 0;
    quint64 sendSerial = 0;                   // of the newest send
    std::optional<QString> sendingDisplay{};  // the display the newest send in flight goes to
    bool overlapped = false;                  // a send started while another was in flight
    std::optional<OutputWindowSyncAssessment> newest{};  // the newest send that answered
    OutputWindowSyncOperation newestSync{};
    std::optional<OutputWindowSyncAssessment> pending{};
    OutputWindowSyncOperation sync{};
    std::function<bool()> isDisposed{};
  };

  // Attempts the sync, opening the role's window, and records it when it succeeds.
  QCoro::Task<> send(OutputWindowSyncAssessment assessment, OutputWindowSyncOperation sync, bool force);
  // Sends the held change once the role's window has ended and nothing is in flight.
  void drain(ManagedOutputRole role);
  void cancelWait(ManagedOutputRole role);
  bool holding(ManagedOutputRole role) const;
  void count(qint64 OutputWindowSyncDiagnostics::*counter);

  std::shared_ptr<TimerSource> timers_;
  std::map<ManagedOutputRole, Signatures> synced_;
  std::map<ManagedOutputRole, Flow> flows_;
  OutputWindowSyncDiagnostics diagnostics_;
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace tivro
