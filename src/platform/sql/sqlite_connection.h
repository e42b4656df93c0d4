#pragma once
#include "platform/sql/sql_result.h"
#include "platform/sql/sql_value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace tivro {

// A file SQLite found damaged, and where a copy of it as it was then is kept.
struct SqlDamage {
  QString path;
  QString keptCopy;  // empty when no copy could be made
  QString message;   // SQLite's words for what it found
  // The journal beside the file when it was that journal that did not fit: the file itself
  // checked sound as found and was left so, opened read-only.
  QString refusedJournal;
  bool operator==(const SqlDamage&) const = default;
};

struct SqlExecResult {
  qint64 changes = 0;          // rows changed by the statement
  qint64 lastInsertRowId = 0;  // SQLite's row id of the last inserted row
};

// The one SQLite connection and its prepared statements.
// Thread affinity: the database worker only.
class SqliteConnection {
 public:
  SqliteConnection() = default;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;
  ~SqliteConnection();

  bool isOpen() const { return db_ != nullptr; }
  // Creates the parent folder chain and opens (or creates) the file; throws openFailed. With
  // `checkFirst` the file is checked before anything can be written to it: a journal beside it
  // is copied aside with it before the first statement, an empty file in a folder that holds
  // other files is damaged, and `PRAGMA quick_check` must pass. Damage found so throws a
  // damage error, and the copy kept is of the file as found.
  // A library of its own (no journal beside it) is checked on a thread of its own while reads
  // go on: the first statement that writes waits for the verdict, so the check never delays
  // what only reads. `checked` is called on that thread once the verdict is in; settleCheck()
  // then takes it on this connection's thread.
  void open(const QString& path, bool checkFirst = false, std::function<void()> checked = {});
  void close();
  // Takes the verdict of the check at open, waiting for it if need be; damage it found is
  // noticed as a statement's would be and thrown. Nothing when no check is under way.
  void settleCheck();

  int userVersion();
  bool inTransaction() const;

  // Runs one statement with its positional parameters. The parameter count must match.
  SqlExecResult execute(const QString& sql, const SqlValue* params, std::size_t count);
  SqlExecResult execute(const QString& sql, const SqlParams& params = {}) {
    return execute(sql, params.data(), params.size());
  }
  SqlResult query(const QString& sql, const SqlValue* params, std::size_t count);
  SqlResult query(const QString& sql, const SqlParams& params = {}) { return query(sql, params.data(), params.size()); }

  // A prepared statement kept by the connection, to run many times (a batch).
  sqlite3_stmt* prepared(const QString& sql) { return prepare(sql).handle; }
  SqlExecResult execute(sqlite3_stmt* statement, const SqlValue* params, std::size_t count);

  // Rolls back whatever transaction is open, ignoring errors (used after a failure).
  void rollbackQuietly(const char* sql = "ROLLBACK");

  // Once a statement finds the file damaged, a copy of it is kept beside it and nothing more is
  // written to it through this connection, also after a reopen.
  const std::optional<SqlDamage>& damage() const { return damage_; }
  // Why changes cannot be saved at all (the folder or file cannot be written, or the disk is
  // full), naming the folder; empty when nothing is in the way.
  QString storageProblem() const;
  // True once after the damage was found.
  bool takeDamageFound() { return std::exchange(damageFound_, false); }

 private:
  class StatementUse;
  struct Statement {
    sqlite3_stmt* handle = nullptr;
    std::size_t lastValueCount = 0;  // the values of its last result
  };
  // The cached statement of `sql`, prepared the first time; valid until the next prepare.
  Statement& prepare(const QString& sql);
  void finalizeStatements();
  void bind(sqlite3_stmt* statement, const SqlValue* params, std::size_t count);
  [[noreturn]] void fail(int rc);
  void noticeDamage(int code, const QString& message, const QString& refusedJournal = {});
  // A journal beside the file that is not its own, or does not roll back soundly: the file as
  // found is checked on its own, and either way nothing is written to it.
  [[noreturn]] void refuseJournal(const QStringList& journalProblems);
  void checkBeforeWriting(const QString& emptyBesideLibrary);
  // What quick_check answered: "ok" alone for a sound file.
  void judgeCheck(const QStringList& problems);
  // SQLite's words for a refused write with the folder (or the file) named.
  QString storageWords(int code, const QString& message) const;
  // A copy of the file (and its journal or log) beside it, named with `tag` and the time; empty
  // when it could not be made.
  QString keepCopy(const QString& tag) const;
  void refuseWritesIfDamaged(sqlite3_stmt* statement);
  void stopWriting();

  sqlite3* db_ = nullptr;
  QString path_;
  QString asFound_;  // the copy taken at open, until the check passed
  bool readAsFound_ = false;  // opened read-only as the file is, its journal left unapplied
  // The check at open run beside the connection, until its verdict is taken.
  struct CheckVerdict {
    bool ran = false;  // false: it could not look, and the check runs here before the first write
    QStringList problems;
  };
  std::future<CheckVerdict> check_;
  std::thread checkThread_;
  // quick_check on a connection of its own; `rollBack` lets it roll a journal beside `path` back.
  static CheckVerdict checkAside(const QString& path, bool rollBack = false);
  // Rolls the journal kept with `keptCopy` back into a copy of it and checks that; the kept copy
  // and the library's own file are left as they are.
  CheckVerdict checkJournalOnCopy(const QString& keptCopy) const;
  static bool isSound(const QStringList& problems);
  std::optional<SqlDamage> damage_;
  bool damageFound_ = false;
  QHash<QString, Statement> statements_;
};

}  // namespace tivro
