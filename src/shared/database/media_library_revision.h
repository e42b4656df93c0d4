#pragma once
// A counter every media view watches to read the media rows again.
#include <memory>

#include "platform/state/state.h"
#include "shared/database/tivro_database.h"

namespace tivro {

// Moves after every write that adds, changes or removes a media row, whoever made it (an import
// of any kind, a delete, a restore), so every media view reads again; a caller may also move it.
// Changes that arrive together move it once.
class MediaLibraryRevision : public ValueController<int> {
 public:
  explicit MediaLibraryRevision(std::shared_ptr<TivroDatabase> database);

 private:
  void changed();

  SqlWatch watch_;
  bool pending_ = false;
};

extern const ControllerProvider<MediaLibraryRevision> mediaLibraryRevisionProvider;

}  // namespace tivro
