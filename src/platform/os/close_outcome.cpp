/*
 * Keeps one process-wide flag that is raised on failure, never cleared.
 */
#include "platform/os/close_outcome.h"

#include <atomic>

namespace tivro {
namespace {
std::atomic<bool> failed = false;
}  // namespace

void markCloseFailed() { failed = true; }

int closeExitCode() { return failed ? 1 : 0; }

}  // namespace tivro
