#pragma once
// A one-off pass that replaces the two retired default section colours in every song of the
// workspace and in the saved section presets. `count` is the dry run the setup page shows
// before it asks; `apply` saves.
#include "platform/state/state.h"

#include <qcoro/qcorotask.h>

namespace tivro {

struct SectionRecolourCounts {
  int sectionsUpdated = 0;
  int songsUpdated = 0;
  int songsUnreadable = 0;  // stored song JSON that cannot be read; never rewritten
  int presetsUpdated = 0;
  int failures = 0;         // songs whose reading or saving failed, plus one for the presets
  bool readFailed = false;  // the library could not be listed: nothing was changed
  bool operator==(const SectionRecolourCounts&) const = default;
};

class SectionRecolourService {
 public:
  explicit SectionRecolourService(Ref ref) : ref_(std::move(ref)) {}
  virtual ~SectionRecolourService() = default;

  virtual QCoro::Task<SectionRecolourCounts> count();
  // Anything escaping the pass gives all counts 0 with one failure.
  virtual QCoro::Task<SectionRecolourCounts> apply();

 private:
  QCoro::Task<SectionRecolourCounts> run(bool save);
  Ref ref_;
};

extern const Provider<std::shared_ptr<SectionRecolourService>> sectionRecolourServiceProvider;

}  // namespace tivro
