#pragma once
// An error as a short sentence for the user.
//
//   catch (...) { line = errorInWords(std::current_exception(), "The slides could not be read."); }
#include <QString>
#include <exception>

namespace tivro {

// Words come only from errors that carry a message meant to be read: a file-system error (its
// operating-system message when it has a non-blank one), a database write the disk or folder
// refused (naming the folder), a wrong-state error
// (std::logic_error itself) and a plain message exception (std::runtime_error itself, a leading
// "Exception:" dropped). Anything else, more specific kinds included, gives no words. The text
// is trimmed; without words the fallback is given as it is.
QString errorInWords(const std::exception_ptr& error, const QString& fallback);

}  // namespace tivro
