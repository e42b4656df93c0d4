/*
 * Supplies an empty factory by default; callers must test it, since calling it throws.
 */
#include "features/output_management/services/audience_monitor_painter.h"

namespace tivro {

const Provider<AudienceMonitorPainterFactory> audienceMonitorPainterProvider(
    [](Ref&) -> AudienceMonitorPainterFactory { return {}; }, {.name = "audienceMonitorPainter"});

}  // namespace tivro
