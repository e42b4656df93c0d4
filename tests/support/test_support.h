#pragma once
// Helpers shared by the test executables.
#include <QTemporaryDir>
#include <QString>
#include <chrono>
#include <functional>
#include <source_location>

namespace tivro::test {

// How long a wait for something the program does may take before the test fails. The wait ends
// as soon as it holds, so the limit costs nothing when it passes; it is set for a loaded two-core
// machine (CI builds unoptimised and runs two binaries at once), where a step that takes a
// second alone can take ten.
inline constexpr std::chrono::seconds kPatience{30};

// Runs the event loop until `done` holds or `timeout` passes; returns whether it held. A shorter
// limit is for a wait that may rightly end unmet; one that reaches kPatience says where it was.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kPatience,
               std::source_location where = std::source_location::current());

// Drains posted events and deferred deletes.
void drainEvents();

}  // namespace tivro::test
