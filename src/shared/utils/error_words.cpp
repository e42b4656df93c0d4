/*
 * Rethrows a stored exception so that catch clauses can sort it by type, then trims the words
 * found and gives the caller's fallback when none remain. The clauses run from specific to
 * general: a filesystem_error is also a std::runtime_error, and the exact-type test in that later
 * clause would leave it without words.
 */
#include "shared/utils/error_words.h"

#include "platform/sql/sql_value.h"

#include <QRegularExpression>
#include <filesystem>
#include <stdexcept>
#include <typeinfo>

namespace tivro {
namespace {

QString messageOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString wordsOf(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const SqlError& e) {
    // A full disk or a folder that cannot be written to is the operator's to mend.
    return e.isStorageRefusal() ? e.message() : QString();
  } catch (const std::filesystem::filesystem_error& e) {
    const QString osMessage = e.code() ? QString::fromStdString(e.code().message()) : QString();
    return osMessage.trimmed().isEmpty() ? messageOf(e) : osMessage;
  } catch (const std::logic_error& e) {
    return typeid(e) == typeid(std::logic_error) ? messageOf(e) : QString();
  } catch (const std::runtime_error& e) {
    if (typeid(e) != typeid(std::runtime_error)) return {};
    // The white space after the colon goes too: "Exception: No slides" becomes "No slides".
    static const QRegularExpression leadingWord(QStringLiteral("^Exception:?\\s*"));
    return messageOf(e).replace(leadingWord, QString());
  } catch (...) {
    return {};
  }
}

}  // namespace

QString errorInWords(const std::exception_ptr& error, const QString& fallback) {
  const QString words = wordsOf(error).trimmed();
  return words.isEmpty() ? fallback : words;
}

}  // namespace tivro
