#pragma once
// Turns the small launch window into the main window once the application is built: fade out,
// minimum size, out of launch mode, the saved placement (else centred at 1280 by 800), maximised
// when the settings ask, reveal, fade in. Every step is bounded in time, so a platform call that
// never answers cannot leave the window invisible.
#include "app/launch/desktop_launch_window.h"
#include "platform/async/clock.h"
#include "platform/async/timer_source.h"
#include "state/settings/general_settings.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

enum class LaunchPlace { restoreSaved, centredDefault };

struct LaunchTarget {
  LaunchPlace place = LaunchPlace::centredDefault;
  bool maximize = false;
  bool operator==(const LaunchTarget&) const = default;
  QString toString() const;
};

LaunchTarget chooseLaunchTarget(bool openMaximized, const std::optional<QString>& placement, bool applied);

// Steps of a fade: the duration over 16 ms, rounded half away from zero, at least 1.
int fadeStepCount(std::chrono::microseconds duration);

struct LaunchHandOverTime {
  std::shared_ptr<TimerSource> timers = systemTimers();
  std::shared_ptr<Clock> clock = systemClock();
};

// True when the runner's channel placed the window (saved placement applied, or centred by it).
QCoro::Task<bool> runLaunchHandOver(bool reduceMotion, GeneralSettings settings, std::function<QCoro::Task<>()> reveal,
                                    std::shared_ptr<DesktopLaunchWindow> window, LaunchHandOverTime time = {});

}  // namespace tivro
