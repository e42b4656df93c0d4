#pragma once
// Decides per role whether and when an output is brought up to date: a display move or a
// forced request syncs at once, bursts of content-only changes collapse into one sync 40 ms
// after the last of them, and a request identical to the last successful sync sends nothing.
// How a sync is done is the caller's: it passes the operation in.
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
  static constexpr std::chrono::milliseconds kDebounce{40};

  explicit OutputWindowSyncService(std::shared_ptr<TimerSource> timers);
  ~OutputWindowSyncService();
  OutputWindowSyncService(const OutputWindowSyncService&) = delete;
  OutputWindowSyncService& operator=(const OutputWindowSyncService&) = delete;

  OutputWindowSyncAssessment assess(const ManagedOutputWindowState& state, bool force);
  // `isDisposed` is asked only when a debounce timer fires; `isActive` for the role.
  QCoro::Task<> requestSync(OutputWindowSyncAssessment assessment, OutputWindowSyncOperation sync,
                            std::function<bool()> isDisposed, std::function<bool(ManagedOutputRole)> isActive,
                            std::function<void(const QString&)> trace = {});
  void recordSyncedAssessment(const OutputWindowSyncAssessment& assessment);
  // Forgets the role's wait and what was last synced.
  void clearRole(ManagedOutputRole role);
  void dispose();

  const OutputWindowSyncDiagnostics& diagnostics() const { return diagnostics_; }
  bool hasPending(ManagedOutputRole role) const { return pending_.contains(role); }

 private:
  struct Signatures {
    std::optional<QString> display{};
    std::optional<QString> content{};
  };

  QCoro::Task<bool> attempt(OutputWindowSyncAssessment assessment, OutputWindowSyncOperation sync, bool force);
  void flush(ManagedOutputRole role, OutputWindowSyncOperation sync, std::function<bool()> isDisposed);
  void cancelWait(ManagedOutputRole role);
  void count(qint64 OutputWindowSyncDiagnostics::*counter);

  std::shared_ptr<TimerSource> timers_;
  std::map<ManagedOutputRole, Signatures> synced_;
  std::map<ManagedOutputRole, TimerHandle> debounce_;
  std::map<ManagedOutputRole, OutputWindowSyncAssessment> pending_;
  OutputWindowSyncDiagnostics diagnostics_;
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace tivro
