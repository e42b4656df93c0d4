/*
 * Changes a copy of the pending set and stores it only when its size differs from before.
 */
#include "features/account/state/pending_translations.h"

namespace tivro {

void PendingTranslations::markPending(const QStringList& versions) {
  QSet<QString> next = state();
  for (const QString& v : versions) next.insert(v);
  // Inserting can only grow the set, so an equal size means each name was already pending.
  if (next.size() != state().size()) setState(next);
}

void PendingTranslations::markDone(const QStringList& versions) {
  QSet<QString> next = state();
  for (const QString& v : versions) next.remove(v);
  // Removing can only shrink it; names that weren't pending leave the size alone.
  if (next.size() != state().size()) setState(next);
}

const ControllerProvider<PendingTranslations> pendingTranslationsProvider(
    [](Ref&) { return std::make_shared<PendingTranslations>(); }, {.name = "pendingTranslations"});

}  // namespace tivro
