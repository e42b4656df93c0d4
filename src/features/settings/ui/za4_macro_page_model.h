#pragma once
// The words of the macros page and the macro editor: a macro's summary line, what a run came to,
// the import summary, the next free name, step labels, waits typed and shown, why a recorded
// trigger cannot be taken and the notes under the editor. Pure functions, no state.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "shared/services/macros/macro_execution.h"
#include "shared/services/macros/macro_transfer.h"
#include "ui/za4/tivro_icons.h"

namespace tivro {

using Za4CommandMap = QHash<QString, const CommandDefinition*>;

enum class Za4NoteTone { info, warning, danger };

struct Za4MacroNote {
  Za4NoteTone tone = Za4NoteTone::info;
  QString text{};
  bool operator==(const Za4MacroNote&) const = default;
  QString debugText() const;  // "Za4MacroNote(warning, …)"
};

// "2 steps · Go Live, Wait 500 ms".
QString za4MacroSummary(const MacroDefinition& macro, const Za4CommandMap& commands);
// A trigger without control, alt, shift or meta on a macro with live steps.
bool za4MacroNeedsModifier(const MacroDefinition& macro, const Za4CommandMap& commands);
// "New macro", else "New macro 2", "New macro 3", ... (compared trimmed, in any case).
QString za4NextMacroName(const QStringList& existingNames);
QString za4MacroRunMessage(const MacroExecutionResult& result);

struct Za4ImportSummary {
  int count = 0;
  QStringList lines{};
  bool operator==(const Za4ImportSummary&) const = default;
};
Za4ImportSummary za4ImportSummary(const MacroImportReview& review);

// Milliseconds of a typed wait ("0.5", "2 s", "250ms"); none for anything else or for nothing.
std::optional<qint64> za4ParseWait(const QString& text);
// "500 ms", "1.5 s"; parsed back to the same number.
QString za4FormatWait(qint64 milliseconds);

// A copy with the element at `from` moved to `to` (counted without the moved element).
template <class T>
QList<T> za4Reorder(const QList<T>& list, qsizetype from, qsizetype to) {
  QList<T> out = list;
  if (from < 0 || from >= out.size()) return out;
  T moved = out.takeAt(from);
  out.insert(std::clamp<qsizetype>(to, 0, out.size()), std::move(moved));
  return out;
}

QString za4StepLabel(const MacroStep& step, const Za4CommandMap& commands);
QString za4StepDetail(const MacroStep& step, const Za4CommandMap& commands);
TivroGlyph za4StepIcon(const MacroStep& step, const Za4CommandMap& commands);
// The icon of macros and of live steps.
inline constexpr TivroGlyph kZa4MacroIcon = TivroIcons::send;

// Why a recorded trigger cannot be taken; none when the validation has no error.
std::optional<QString> za4TriggerProblem(const ShortcutKeystroke& keystroke, ShortcutPlatform platform,
                                         const MacroValidationResult& validation);
std::vector<Za4MacroNote> za4MacroNotes(const Za4CommandMap& commands, const MacroDefinition& macro,
                                        ShortcutPlatform platform, const MacroValidationResult& validation);

// The words of a failed page or editor operation: a refusal's sentence, else the error's own text.
QString za4MacroFailureWords(const std::exception_ptr& error);

}  // namespace tivro
