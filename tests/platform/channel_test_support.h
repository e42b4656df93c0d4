#pragma once
// Readable failure output for channel values, and a way to await a task inside a test.
#include "platform/channel/standard_method_codec.h"

#include <ostream>
#include <qcoro/qcorotask.h>

namespace tivro {

inline void PrintTo(const EncodableValue& value, std::ostream* out) { *out << value.toDebugString().toStdString(); }
inline void PrintTo(const MethodResult& result, std::ostream* out) { *out << result.toDebugString().toStdString(); }
inline void PrintTo(const MethodError& error, std::ostream* out) {
  *out << MethodResult::failure(error.code, error.message, error.details).toDebugString().toStdString();
}

}  // namespace tivro

namespace tivro::test {

// Runs the event loop until `task` finishes and returns its result.
template <typename T>
T await(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}

}  // namespace tivro::test
