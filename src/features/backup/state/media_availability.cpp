/*
 * Trims each path and tells the presence registry before the watched set changes. Blank paths are
 * ignored in both directions.
 */
#include "features/backup/state/media_availability.h"

namespace tivro {

void MediaAvailability::markPending(const QStringList& paths) {
  QSet<QString> added;
  for (const QString& path : paths) {
    const QString trimmed = path.trimmed();
    if (!trimmed.isEmpty()) added.insert(trimmed);
  }
  if (added.isEmpty()) return;
  presence_->markPending(QStringList(added.begin(), added.end()));
  // The union keeps paths already pending, so marking one twice leaves a single entry.
  setState(state() + added);
}

void MediaAvailability::markArrived(const QString& path) {
  const QString trimmed = path.trimmed();
  if (trimmed.isEmpty()) return;
  presence_->markArrived(trimmed);
  // The registry hears of an arrival even when the path was not pending here; the set is
  // republished only if it shrinks.
  if (!state().contains(trimmed)) return;
  QSet<QString> next = state();
  next.remove(trimmed);
  setState(std::move(next));
}

const ControllerProvider<MediaAvailability> mediaAvailabilityProvider(
    [](Ref& ref) { return std::make_shared<MediaAvailability>(ref.read(mediaPresenceProvider)); },
    {.name = "mediaAvailability"});

}  // namespace tivro
