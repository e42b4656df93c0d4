#pragma once
// The Bible translations a running restore has still to install, by version name. The
// scripture views list them as downloading; without a running restore the set is empty.
#include "platform/state/state.h"

#include <QSet>
#include <QString>

namespace tivro {

inline const auto pendingTranslationsProvider =
    StateProvider<QSet<QString>>([](Ref&) { return QSet<QString>(); }, {.name = "pendingTranslations"});

}  // namespace tivro
