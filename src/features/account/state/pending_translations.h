#pragma once
// The Bible translations a running restore has still to install, by version name. The
// scripture views list them as downloading; without a running restore the set is empty.
#include "platform/state/state.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace tivro {

class PendingTranslations : public StateController<QSet<QString>> {
 public:
  PendingTranslations() : StateController({}) {}
  void markPending(const QStringList& versions);
  void markDone(const QStringList& versions);
};

extern const ControllerProvider<PendingTranslations> pendingTranslationsProvider;

}  // namespace tivro
