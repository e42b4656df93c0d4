#pragma once
// A stray key must not clear the audience screen. The clearing and blackout commands run from
// the keyboard only when their key is held for a second or, for the clears, pressed again within
// a second. The guard publishes what it holds, so the toolbar and the inspector can show a hold
// in progress or an armed Clear all. A lost key-up cannot leave it stuck: the hold timer asks
// whether the key is still down, and leaving the window resets it.
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/async/timer_source.h"
#include "platform/state/providers.h"
#include "shared/services/commands/command_model.h"

namespace tivro {

enum class LiveKeyPhase { idle, holding, armed };

struct LiveKeyGuardState {
  std::optional<QString> commandId{};
  LiveKeyPhase phase = LiveKeyPhase::idle;
  std::optional<QString> keyLabel{};

  bool holding(const QString& id) const { return phase == LiveKeyPhase::holding && commandId == id; }
  bool armed(const QString& id) const { return phase == LiveKeyPhase::armed && commandId == id; }
  bool operator==(const LiveKeyGuardState&) const = default;
};

enum class LiveKeyPress { started, ran, ignored };
enum class LiveKeyRelease { none, tooShort, armed };

// The key of a key event: its Qt key code and its key id; two are the same key when either matches.
struct LiveKey {
  int code = 0;
  QString keyId{};
  bool sameAs(const LiveKey& other) const {
    return (code != 0 && code == other.code) || (!keyId.isEmpty() && keyId == other.keyId);
  }
};

// Whether the key is down right now.
using LiveKeyDownQuery = std::function<bool(const LiveKey&)>;

inline constexpr std::chrono::milliseconds kLiveKeyHoldTime{1000};
inline constexpr std::chrono::milliseconds kLiveKeySecondPressWindow{1000};

class LiveKeyGuard : public StateController<LiveKeyGuardState> {
 public:
  LiveKeyGuard(std::shared_ptr<TimerSource> timers, LiveKeyDownQuery isDown);

  // None when the command has no rule: the caller runs it at once.
  std::optional<LiveKeyPress> press(const CommandDefinition& command, const LiveKey& key, std::function<void()> run,
                                    std::optional<QString> keyLabel);
  LiveKeyRelease release(const LiveKey& key);
  void cancel() { reset(); }

 protected:
  void onDispose() override { timer_.cancel(); }

 private:
  void reset();

  std::shared_ptr<TimerSource> timers_;
  LiveKeyDownQuery isDown_;
  std::optional<LiveKey> heldKey_;
  std::optional<LiveKeyRule> heldRule_;
  std::function<void()> run_;
  TimerHandle timer_;
};

// The words after " again within 1 second to ": "clear all", "toggle the logo", "go to black" /
// "bring the slide back" when the black state is known, else the title without "Toggle ", lower case.
QString liveActionName(const QString& commandId, const QString& title, std::optional<bool> blackOn = std::nullopt);

// Whether a key is down, as the platform keyboard knows it (pressed_keys.h); tests put their own.
LiveKeyDownQuery platformKeyDownQuery();
extern const Provider<LiveKeyDownQuery> liveKeyDownQueryProvider;

// The guard of the main window. It resets whenever the application stops being the active one;
// the window's own blur is reported by the shortcut listener around it.
std::shared_ptr<LiveKeyGuard> makeLiveKeyGuard(Ref& ref);
extern const ControllerProvider<LiveKeyGuard> liveKeyGuardProvider;

}  // namespace tivro
