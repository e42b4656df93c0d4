#pragma once
// Which media files of a restored library are still on their way: the set the screens watch to
// show a waiting state instead of a missing file, kept in step with the window's media
// presence registry so that single-file listeners hear of pending and arrived files.
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/state/state.h"
#include "shared/media/media_presence.h"

namespace tivro {

// Thread affinity: the UI thread.
class MediaAvailability : public StateController<QSet<QString>> {
 public:
  explicit MediaAvailability(std::shared_ptr<MediaPresence> presence) : StateController({}), presence_(std::move(presence)) {}

  void markPending(const QStringList& paths);
  void markArrived(const QString& path);
  bool isPending(const QString& path) const { return state().contains(path); }

 private:
  std::shared_ptr<MediaPresence> presence_;
};

extern const ControllerProvider<MediaAvailability> mediaAvailabilityProvider;

}  // namespace tivro
