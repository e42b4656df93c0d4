/*
 * Runs a state machine that moves from idle to holding on a press, then either runs the command
 * when the hold timer fires or, on an early release, goes back to idle or on to armed. One timer
 * serves both the hold and the second-press window, so it is cancelled before it is set again. The
 * published state and the private key, rule and callback change together, and reset() clears them
 * all.
 */
#include "shared/services/focus/live_key_guard.h"

#include <QGuiApplication>

namespace tivro {

LiveKeyGuard::LiveKeyGuard(std::shared_ptr<TimerSource> timers, LiveKeyDownQuery isDown)
    : StateController(LiveKeyGuardState{}), timers_(std::move(timers)), isDown_(std::move(isDown)) {}

std::optional<LiveKeyPress> LiveKeyGuard::press(const CommandDefinition& command, const LiveKey& key,
                                                std::function<void()> run, std::optional<QString> keyLabel) {
  if (!command.liveKeyRule) return std::nullopt;
  const QString& commandId = command.id;
  const LiveKeyGuardState& s = state();
  // One hold at a time: a second press while holding could start a second run.
  if (s.phase == LiveKeyPhase::holding) return LiveKeyPress::ignored;
  // Only the armed command itself runs here; a press for another command falls through, ends the
  // window and starts its own hold.
  if (s.phase == LiveKeyPhase::armed && s.commandId == commandId) {
    // The guard is idle again before the callback runs, so whatever the callback reads or presses
    // meets a fresh state.
    reset();
    if (run) run();
    return LiveKeyPress::ran;
  }
  timer_.cancel();
  heldKey_ = key;
  heldRule_ = command.liveKeyRule;
  run_ = std::move(run);
  setState({commandId, LiveKeyPhase::holding, std::move(keyLabel)});
  timer_ = timers_->singleShot(kLiveKeyHoldTime, [this] {
    // The key is asked about and the callback moved out before reset(), which clears both. Without
    // a query the key counts as up and nothing runs.
    const bool stillDown = heldKey_ && isDown_ && isDown_(*heldKey_);
    std::function<void()> run = std::move(run_);
    reset();
    if (stillDown && run) run();
  });
  return LiveKeyPress::started;
}

LiveKeyRelease LiveKeyGuard::release(const LiveKey& key) {
  // A copy, because the state is replaced below while its command and label are still needed.
  const LiveKeyGuardState s = state();
  if (s.phase != LiveKeyPhase::holding || !heldKey_ || !heldKey_->sameAs(key)) return LiveKeyRelease::none;
  timer_.cancel();
  if (heldRule_ != LiveKeyRule::holdOrSecondPress) {
    reset();
    return LiveKeyRelease::tooShort;
  }
  heldKey_.reset();
  // run_ is left in place but not used from here on: the second press brings its own callback.
  setState({s.commandId, LiveKeyPhase::armed, s.keyLabel});
  timer_ = timers_->singleShot(kLiveKeySecondPressWindow, [this] { reset(); });
  return LiveKeyRelease::armed;
}

void LiveKeyGuard::reset() {
  timer_.cancel();
  heldKey_.reset();
  heldRule_.reset();
  run_ = nullptr;
  setState(LiveKeyGuardState{});
}

QString liveActionName(const QString& commandId, const QString& title, std::optional<bool> blackOn) {
  if (commandId == u"presentation.clearAll") return QStringLiteral("clear all");
  if (commandId == u"presentation.toggleLogo") return QStringLiteral("toggle the logo");
  if (commandId == u"presentation.toggleBlack" && blackOn)
    return *blackOn ? QStringLiteral("bring the slide back") : QStringLiteral("go to black");
  QString words = title;
  // "Toggle " is seven characters long, so "Toggle Grid" becomes "grid"; a title without that
  // prefix is just put in lower case.
  if (words.startsWith(u"Toggle ")) words = words.mid(7);
  return words.toLower();
}

std::shared_ptr<LiveKeyGuard> makeLiveKeyGuard(Ref& ref) {
  auto guard = std::make_shared<LiveKeyGuard>(ref.read(timerSourceProvider), ref.read(liveKeyDownQueryProvider));
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    LiveKeyGuard* g = guard.get();
    const QMetaObject::Connection connection =
        QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [g](Qt::ApplicationState state) {
          if (state != Qt::ApplicationActive) g->cancel();
        });
    // The connection holds a bare pointer to the guard, so it has to be cut when the provider is
    // disposed.
    ref.onDispose([connection] { QObject::disconnect(connection); });
  }
  return guard;
}

const Provider<LiveKeyDownQuery> liveKeyDownQueryProvider(
    [](Ref&) { return platformKeyDownQuery(); }, {.name = "liveKeyDownQuery"});

const ControllerProvider<LiveKeyGuard> liveKeyGuardProvider(makeLiveKeyGuard, {.name = "liveKeyGuard"});

}  // namespace tivro
