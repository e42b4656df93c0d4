#pragma once
// Why the media can't be listed or added to right now, for every view that shows the media and
// every control that would import: the library was found damaged, or its media list couldn't be
// read (nothing would hold a new item).
#include "platform/async/errors.h"
#include "platform/state/state.h"

#include <exception>

namespace tivro {

// The sentence and the advice, the detail (SQLite's words) last.
ProblemWords mediaReadProblem(const std::exception_ptr& error);

// Empty while the media can be read and written.
extern const Provider<ProblemWords> mediaStoreProblemProvider;

}  // namespace tivro
