#pragma once
// Macros travelling as JSON text between computers and libraries: the export files of one macro
// or a whole store, and the two-phase import. A review plans, macro by macro, what would be added
// as it is, added under a new id or name, or skipped and why, and changes nothing; applying it
// adds the planned macros.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "shared/services/macros/macro_validator.h"

namespace tivro {

// Files larger than this are refused before they are read as JSON.
inline constexpr qint64 kMacroImportMaxBytes = 16LL * 1024 * 1024;
// Deeper nesting than any macro needs is refused before parsing.
inline constexpr int kMacroImportMaxDepth = 64;

enum class MacroImportVersionState { supported, legacy, future, unknown };

struct MacroImportPayloadInfo {
  QString payloadType{};  // "legacy" without one, "unknown" for text that is not a JSON object
  qint64 schemaVersion = 1;
  MacroImportVersionState versionState = MacroImportVersionState::unknown;
  std::optional<QString> note{};  // only when the payload cannot be used
  bool operator==(const MacroImportPayloadInfo&) const = default;
};

enum class MacroImportIssueSeverity { error, warning };

struct MacroImportIssue {
  MacroImportIssueSeverity severity = MacroImportIssueSeverity::warning;
  QString message{};
  std::optional<qsizetype> stepIndex{};
  std::optional<QString> macroId{};
  std::optional<QString> macroName{};
  bool operator==(const MacroImportIssue&) const = default;
};

enum class MacroImportPlannedAction { add, renameAndAdd, replace, skip };
enum class MacroImportCollisionStatus { none, idCollision, nameCollision, idAndNameCollision };

struct MacroImportReviewEntry {
  QString entryId{};  // "import.entry." and the position in the payload
  MacroDefinition sourceMacro{};
  QString resolvedId{};
  QString resolvedName{};
  MacroImportCollisionStatus collisionStatus = MacroImportCollisionStatus::none;
  MacroImportPlannedAction plannedAction = MacroImportPlannedAction::skip;
  std::optional<MacroDefinition> macroToImport{};  // none when skipped
  QList<MacroImportIssue> issues{};
  QList<MacroImportIssue> blockingIssues{};
  bool operator==(const MacroImportReviewEntry&) const = default;
};

struct MacroImportReview {
  MacroImportPayloadInfo payloadInfo{};
  QList<MacroImportReviewEntry> entries{};
  QList<MacroImportIssue> issues{};  // of reading the payload
  bool operator==(const MacroImportReview&) const = default;
};

struct MacroImportResult {
  QList<MacroDefinition> imported{};
};

struct MacroImportPayload {
  MacroImportPayloadInfo info{};
  QList<MacroDefinition> macros{};
  QList<MacroImportIssue> issues{};
};

// Reads export text (or an older or hand-made shape). Text that cannot be used gives no macros
// and says why in the issues; a macro member of the wrong kind throws MacroValidationException.
MacroImportPayload parseMacroImportPayload(const QString& text);

// Pretty-printed export files, keys in their documented order.
QString macroExportJson(const MacroDefinition& macro, qint64 exportedAtEpochMs);
QString macroStoreExportJson(const MacroStore& store, qint64 exportedAtEpochMs);

// "macro." and a slug of the name, with ".2", ".3", ... while the store has that id.
QString generateMacroIdIn(const MacroStore& store, const QString& name);

// The plan for `text` against `store`. `context` gives the commands and the command bindings;
// its other macros and editing id are ignored.
MacroImportReview buildMacroImportReview(const QString& text, const MacroStore& store,
                                         const MacroValidationContext& context);

// The store with the review's planned macros added. Ids and names are resolved again against
// this store, so a macro added (or a library switched) since the review was built is never
// replaced.
MacroStore applyMacroImportReview(const MacroImportReview& review, const MacroStore& store, MacroImportResult& result);

}  // namespace tivro
