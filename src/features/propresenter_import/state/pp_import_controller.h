#pragma once
// The ProPresenter import as other features start it. Until the import flow exists no import
// ever runs and no source is asked for.
#include "platform/state/state.h"

#include <qcoro/qcorotask.h>

namespace tivro {

struct PpImportState {
  bool busy = false;  // an import runs or its preview is open

  bool operator==(const PpImportState&) const = default;
};

class PpImportController : public StateController<PpImportState> {
 public:
  PpImportController() : StateController(PpImportState{}) {}
  bool isBusy() const { return state().busy; }
};

inline const auto ppImportControllerProvider = ControllerProvider<PpImportController>(
    [](Ref&) { return std::make_shared<PpImportController>(); }, {.name = "ppImportController"});

// Asks for a ProPresenter file (or folder) and scans it; nothing happens when cancelled.
inline QCoro::Task<> pickPpSource(PpImportController&, bool folder = false) {
  (void)folder;
  co_return;
}

}  // namespace tivro
