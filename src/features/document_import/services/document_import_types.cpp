/*
 * Turns import stages, source types and caught errors into text. For an error, its own message is
 * tried first and its demangled type name second; a text that says nothing useful counts as
 * absent, so that a failure message is never padded with it.
 */
#include "features/document_import/services/document_import_types.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace tivro {
namespace {

QString readableTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter instead of
  // delete.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  QString text = QString::fromUtf8(status == 0 && name ? name.get() : type.name());
  // Keeps what follows the last scope mark: "tivro::DocumentImportException" becomes
  // "DocumentImportException".
  const qsizetype scope = text.lastIndexOf(QStringLiteral("::"));
  return scope >= 0 ? text.mid(scope + 2) : text;
}

std::optional<QString> usableDetail(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed == QStringLiteral("Exception")) return std::nullopt;
  return trimmed;
}

}  // namespace

QString toString(DocumentImportStage stage) {
  // Indexed by the enum's value, so the names must stay in the enum's order and a new stage needs
  // an entry at the same place.
  static const char* const names[] = {"preparing",        "readingPowerPoint",   "drawingShapes",
                                      "copyingPictures",  "rasterizingPages",    "importingPageAssets",
                                      "parsingText",      "creatingPresentation", "completed"};
  return QStringLiteral("DocumentImportStage.") + QLatin1String(names[int(stage)]);
}

QString toString(DocumentImportSourceType type) {
  return QStringLiteral("DocumentImportSourceType.") +
         (type == DocumentImportSourceType::pdf ? QStringLiteral("pdf") : QStringLiteral("pptx"));
}

QString toString(TextImportSourceType type) {
  return QStringLiteral("TextImportSourceType.") +
         (type == TextImportSourceType::file ? QStringLiteral("file") : QStringLiteral("clipboard"));
}

std::optional<QString> describeUnexpectedError(const std::exception_ptr& error) {
  // Rethrowing a null exception_ptr is undefined, so this check has to come first.
  if (!error) return std::nullopt;
  try {
    // The handler for DocumentImportException must precede the one for std::exception, its base,
    // which would otherwise take it.
    std::rethrow_exception(error);
  } catch (const DocumentImportException& e) {
    if (auto text = usableDetail(e.message())) return text;
    return usableDetail(readableTypeName(typeid(e)));
  } catch (const std::exception& e) {
    if (auto text = usableDetail(QString::fromUtf8(e.what()))) return text;
    // typeid on a reference to a polymorphic type gives the thrown type, not std::exception.
    return usableDetail(readableTypeName(typeid(e)));
  } catch (...) {
    return std::nullopt;
  }
}

QString messageWithDetail(const QString& lead, const std::exception_ptr& error) {
  const std::optional<QString> detail = describeUnexpectedError(error);
  return detail ? lead + u' ' + *detail : lead;
}

QString importedSlidesMessage(int count) {
  return QStringLiteral("Imported ") + QString::number(count) + (count == 1 ? QStringLiteral(" slide.") : QStringLiteral(" slides."));
}

}  // namespace tivro
