#pragma once
// Videos and audio that are in the library without a length (imported before lengths were read,
// or brought by a restore or an older export) get it from their files in the background: one
// file at a time, newest first, when a library view first asks for this and again whenever the
// media rows change. A file that cannot be read is tried once while the library stays open; a
// file still downloading is tried once it is here and the rows change.
//
//   startMediaLengths(container);  // once per view; the filler's state counts the lengths found
#include <QSet>
#include <memory>

#include <qcoro/qcorotask.h>

#include "features/media_library/services/media_import_service.h"
#include "platform/state/state.h"

namespace tivro {

class MediaLengthFiller : public StateController<int> {
 public:
  explicit MediaLengthFiller(std::shared_ptr<MediaImportService> service, std::shared_ptr<TivroDatabase> database);

  // Starts a pass on a later turn, or one more after the pass that runs.
  void schedule();
  bool isRunning() const { return running_; }

 private:
  QCoro::Task<> run();
  QCoro::Task<bool> pass();

  std::shared_ptr<MediaImportService> service_;
  std::shared_ptr<TivroDatabase> database_;
  QSet<qint64> tried_;
  bool running_ = false;
  bool again_ = false;
};

extern const ControllerProvider<MediaLengthFiller> mediaLengthFillerProvider;

// Starts the filler of the container's library unless it runs; never throws (a container
// without a library has nothing to fill).
void startMediaLengths(ProviderContainer& container);

}  // namespace tivro
