#pragma once
// What the scripture workspace and its left rail show of the scripture state, as plain values:
// the translation rows, the status line, the verse and line counts, and the sync that keeps the
// lookup's selections valid against the lists that have just loaded.
#include "features/scripture/models/scripture_passage.h"
#include "features/scripture/state/scripture_lookup_providers.h"
#include "features/scripture/state/scripture_translation_inventory.h"
#include "features/slides/models/slide.h"
#include "platform/state/state.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>

class QObject;

namespace tivro {

struct Za4BibleRow {
  QString version{};
  QString name{};  // "" when no name is known
  bool selected = false;
  bool downloading = false;  // still to be installed after a restore; cannot be chosen yet

  bool operator==(const Za4BibleRow&) const = default;
};

enum class Za4ScriptureStatusKind { idle, working, found, problem };

struct Za4ScriptureStatus {
  Za4ScriptureStatusKind kind = Za4ScriptureStatusKind::idle;
  QString text{};
  std::optional<QString> detail{};  // only when found

  bool operator==(const Za4ScriptureStatus&) const = default;
};

// Installed translations in their order, then the pending ones by name.
QList<Za4BibleRow> za4BibleRows(const QStringList& visibleVersions, const QSet<QString>& pendingVersions,
                                const QHash<QString, QString>& names, const std::optional<QString>& selectedVersion);
// Version to display name of the offered translations; empty while the inventory is unknown.
QHash<QString, QString> translationNames(const ScriptureTranslationInventory* inventory);

Za4ScriptureStatus za4ScriptureStatus(const std::optional<QString>& referenceError, const QString& referenceInput,
                                      const AsyncValue<ScriptureResolveResult>& resolved);

// "1 verse", "2 verses".
QString za4VerseCount(qint64 count);
// The most non-blank lines of one visible text box: "1 line", "5 lines".
QString scriptureTileMeta(const Slide& slide);

struct ScriptureLookupLists {
  QStringList books;       // of the selected version
  QList<int> chapters;     // of the selected book
  QList<int> verseNumbers; // of the selected chapter
  QStringList visibleVersions;
};

// Runs the lookup's selection fixes once, on the next event-loop turn (never inside the build
// that asks), and not at all when `context` or the controller has gone by then. The book and
// chapter tests use the selection given here, the fixes the state of the moment they run.
void queueLookupSync(QObject* context, ScriptureLookupController& lookup, ScriptureLookupLists lists,
                     std::optional<QString> preferredVersion, std::optional<QString> selectedBook,
                     std::optional<qint64> selectedChapter);

}  // namespace tivro
