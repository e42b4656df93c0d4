/*
 * Maps a tally to its chip word and tells whether it counts as hot, from the argument alone, with
 * no state kept.
 */
#include "platform/look/tally_state.h"

namespace tivro {

QString za4TallyWord(Za4Tally tally) {
  switch (tally) {
    case Za4Tally::live: return QStringLiteral("LIVE");
    case Za4Tally::preview: return QStringLiteral("PREVIEW");
    case Za4Tally::armed: return QStringLiteral("NEXT");
    case Za4Tally::standby: return QStringLiteral("STANDBY");
    case Za4Tally::noSignal: return QStringLiteral("NO SIGNAL");
    case Za4Tally::off: return QStringLiteral("OFF");
    case Za4Tally::stage: return QStringLiteral("STAGE");
    case Za4Tally::warning: return QStringLiteral("WARNING");
  }
  // With no default in the switch, only a value outside the enumerators gets here.
  return {};
}

bool za4TallyIsHot(Za4Tally t) {
  return t == Za4Tally::live || t == Za4Tally::preview || t == Za4Tally::armed;
}

}  // namespace tivro
