#pragma once
// The one rule for every reader of data from outside the program (stored JSON, Bible files,
// backup blobs, imported files, the remote's bodies): it calls the libraries that read such data
// inside `readOutside`, which turns any exception of theirs into the reader's own error. A
// library's exception (nlohmann's out_of_range for 1e999, a type_error, bad_alloc for a huge
// count) never reaches the event loop, and the reader's callers catch one type.
//
//   return readOutside<BibleFormatError>([&] { return parseBundle(bytes); },
//                                        [](const QString& why) { return BibleFormatError(why); });
#include <QString>

#include <exception>
#include <utility>

#include "platform/async/errors.h"

namespace tivro {

// read(); the reader's own `Own` errors and cancellation pass through, anything else thrown
// becomes makeOwn(the exception's text).
template <class Own, class Read, class MakeOwn>
decltype(auto) readOutside(Read&& read, MakeOwn&& makeOwn) {
  try {
    return std::forward<Read>(read)();
  } catch (const Own&) {
    throw;
  } catch (const OperationCancelled&) {
    throw;
  } catch (const std::exception& e) {
    throw makeOwn(QString::fromUtf8(e.what()));
  } catch (...) {
    throw makeOwn(QStringLiteral("unknown error"));
  }
}

}  // namespace tivro
