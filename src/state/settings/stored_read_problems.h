#pragma once
// The stored rows the controllers could not read in this run, by key as stored, with the words the
// operator is told. Each controller notes what its own reads gave, so the start's notice and the
// page that shows a row say the same thing from the same read, and nothing reads a row twice to
// find out.
#include "platform/state/state.h"
#include "platform/state/stored_read.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace tivro {

class StoredReadProblems : public StateController<QMap<QString, ProblemWords>> {
 public:
  StoredReadProblems() : StateController(QMap<QString, ProblemWords>{}) {}
  // An unreadable or failed read is kept with its words (which name the row, say why and that
  // nothing was changed); a readable one clears the key.
  template <class T>
  void note(const StoredRead<T>& read) {
    noteWords(read.key(), read.isReadable() ? ProblemWords{} : StoredReadError::wordsOf(read.key(), read.reason()));
  }
  void noteWords(const QString& key, const ProblemWords& problem);
};

inline const auto storedReadProblemsProvider = ControllerProvider<StoredReadProblems>(
    [](Ref&) { return std::make_shared<StoredReadProblems>(); }, {.name = "storedReadProblems"});

// Notes `read` when the controller that made it is still there (`ref` is its own).
template <class T>
void noteStoredRead(Ref& ref, const StoredRead<T>& read) {
  if (ref.mounted()) ref.read(storedReadProblemsProvider.controller()).note(read);
}

// The problems of the rows named `rows`: a device-wide row by its key ("general.settings"), a
// library's row as `workspaceId` keeps it ("workspace.<library>.presentation.settings" for
// "presentation.settings"), so another library's row read before a switch is not shown. In key
// order.
QList<ProblemWords> storedRowProblems(const QMap<QString, ProblemWords>& problems, const QStringList& rows,
                              const std::optional<QString>& workspaceId);

}  // namespace tivro
