#pragma once
// Clock and countdown texts of the outputs, in the computer's local time zone.
#include <QString>
#include <QtGlobal>

#include "shared/settings/stage_display_settings.h"
#include "features/production_tools/models/production_runtime_state.h"

namespace tivro {

// "hh:mm AM" on a 12-hour dial: midnight and five minutes is "12:05 AM".
QString formatOutputClockLabel(qint64 epochMs);
// "HH:mm" on a 24-hour dial.
QString formatStageClock(qint64 epochMs);
// Empty for a reset timer that is not running.
QString stageTimerLabel(const CountdownTimerState& timer, StageTimerFormat format);
// "Ends HH:mm" / "Ended HH:mm" while running with an end time; else empty.
QString stageTimerEndsLabel(const CountdownTimerState& timer);

}  // namespace tivro
