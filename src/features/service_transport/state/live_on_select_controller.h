#pragma once
// The stored switch that makes selecting and stepping take the cue live at once.
#include <qcoro/qcorotask.h>
#include "state/settings/settings_keys.h"

#include "platform/state/state.h"
#include "state/settings/one_shot_signal.h"
#include "state/settings/stored_read_problems.h"

namespace tivro {

// Starts off and loads the stored flag once; a change waits for the load, and after a load that
// could not read the flag every change is refused, so the stored row is never overwritten.
// Thread: UI thread only.
class LiveOnSelectController : public StateController<bool> {
 public:
  explicit LiveOnSelectController(Ref ref);

  // Publishes once loaded, then stores the flag; a refusal or a failed write reaches the caller.
  QCoro::Task<> setEnabled(bool enabled);
  QCoro::Task<> loaded() { return load_->completed(); }

 private:
  QCoro::Task<> load();

  Ref ref_;
  std::shared_ptr<LoadOutcome> load_ = std::make_shared<LoadOutcome>();
};

extern const ControllerProvider<LiveOnSelectController> liveOnSelectProvider;

// Why the stored switch could not be read; empty while it could. A "Click does" choice is held
// off while it is not, and says so.
inline const auto liveOnSelectProblemProvider = storedReadProblemsProvider.select(
    [](const QMap<QString, ProblemWords>& problems) { return problems.value(QString::fromLatin1(kLiveOnSelectKey)); });
// The caption a held "Click does" choice shows, and the whole reason for its tooltip.
inline const QString kClickDoesUnreadable = QStringLiteral("Click does: couldn’t read the stored choice");
inline QString clickDoesHeldReason(const ProblemWords& problem) {
  return problem.text(QStringLiteral("Clicking a slide shows it in Preview until Tivro is restarted."));
}

}  // namespace tivro
