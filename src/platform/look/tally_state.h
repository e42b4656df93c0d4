#pragma once
// What a picture or a row is doing on air, as plain values: models say it, the design system
// draws it.
#include <QString>

namespace tivro {

enum class Za4Tally { live, preview, armed, standby, noSignal, off, stage, warning };

// The chip word: "LIVE", "PREVIEW", "NEXT", "STANDBY", "NO SIGNAL", "OFF", "STAGE", "WARNING".
QString za4TallyWord(Za4Tally tally);
// Live, preview and armed: on air, staged, up next.
bool za4TallyIsHot(Za4Tally tally);

// A library row's place in what is playing.
enum class Za4TreeItemStatus { none, current, live, next };

}  // namespace tivro
