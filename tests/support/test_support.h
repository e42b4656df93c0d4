#pragma once
// Helpers shared by the test executables.
#include <QTemporaryDir>
#include <QString>
#include <chrono>
#include <functional>

namespace tivro::test {

// Runs the event loop until `done` holds or `timeout` passes; returns whether it held.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Drains posted events and deferred deletes.
void drainEvents();

}  // namespace tivro::test
