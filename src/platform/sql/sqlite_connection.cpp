#include "platform/sql/sqlite_connection.h"

#include "platform/sql/sqlite_journal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace tivro {

namespace {
// Prepared statements are kept by text; the layer's texts are few and fixed, so the cap only
// guards against a caller that builds many different texts.
constexpr int kMaxCachedStatements = 256;
// Less free space than this on the library's disk is reported at start.
constexpr qint64 kLowDiskBytes = 8 * 1024 * 1024;
}  // namespace

// Resets the statement when it has been stepped, so it holds no lock between uses.
class SqliteConnection::StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
  ~StatementUse() { sqlite3_reset(s_); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* s_;
};

SqliteConnection::~SqliteConnection() { close(); }

namespace {

// Something other than the file itself in its folder: a file, or a folder that is not empty.
bool folderHoldsOtherFiles(const QFileInfo& file) {
  const QDir folder = file.dir();
  for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    if (entry.fileName() == file.fileName()) continue;
    if (!entry.isDir() || !QDir(entry.filePath()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
      return true;
  }
  return false;
}

// The first finding of quick_check, in one short line: its list can run to many lines.
QString shortCheckWords(const QStringList& problems) {
  constexpr qsizetype kMaxChars = 120;
  QString first;
  for (const QString& problem : problems)
    for (const QString& line : problem.split(u'\n', Qt::SkipEmptyParts))
      if (first.isEmpty() && !line.startsWith(QStringLiteral("***"))) first = line.trimmed();
  if (first.isEmpty()) first = QStringLiteral("the check found the file unsound");
  if (first.size() > kMaxChars) first = first.left(kMaxChars - 1) + QChar(0x2026);
  const qsizetype more = problems.size() - 1;
  return more > 0 ? QStringLiteral("%1, and %2 more").arg(first).arg(more) : first;
}

SqlError damageError(const QString& message) { return SqlError(SqlErrorKind::sqlite, message, SQLITE_CORRUPT); }

}  // namespace

QString SqliteConnection::keepCopy(const QString& tag) const {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const QFileInfo info(path_);
  const QString base = info.completeBaseName() + u'-' + tag + u'-' + stamp;
  QString copy = info.dir().filePath(base + u'.' + info.suffix());
  for (int n = 2; QFileInfo::exists(copy); ++n)
    copy = info.dir().filePath(base + u'-' + QString::number(n) + u'.' + info.suffix());
  if (!QFile::copy(path_, copy)) return {};
  // The files SQLite keeps beside it belong to the file as found.
  for (const char* suffix : {"-journal", "-wal"}) {
    const QLatin1String beside(suffix);
    if (QFileInfo::exists(path_ + beside) && !QFile::copy(path_ + beside, copy + beside)) return {};
  }
  return copy;
}

void SqliteConnection::open(const QString& path, bool checkFirst, std::function<void()> checked) {
  if (db_) return;
  const QFileInfo file(path);
  if (file.isDir())
    throw SqlError(SqlErrorKind::openFailed,
                   QStringLiteral("%1 is a folder, not a library file, so it cannot be opened").arg(file.absoluteFilePath()));
  const QString folder = file.absolutePath();
  if (!QDir().mkpath(folder))
    throw SqlError(SqlErrorKind::openFailed, QStringLiteral("Could not create the folder %1").arg(folder));
  path_ = path;
  // Before the first statement: SQLite rolls a journal beside the file back into it at the first
  // read, and a journal that was not the file's own would ruin it, so both are kept as found.
  QString emptyBesideLibrary;
  // A file with nothing beside it is checked while the reads go on; what SQLite would change on
  // the first read (a journal rolled back, a log taken in) is checked before anything runs.
  bool aside = false;
  std::optional<CheckVerdict> journalVerdict;
  if (checkFirst && !damage_ && file.exists()) {
    if (file.size() == 0 && folderHoldsOtherFiles(file))
      emptyBesideLibrary = QStringLiteral("the file is empty, but its folder holds a library's other files");
    else if (QFileInfo::exists(path + QStringLiteral("-journal"))) {
      asFound_ = keepCopy(QStringLiteral("as-found"));
      // A journal of another file, or of this one at another change, may still roll back into
      // a file that checks sound, so the journal's own page 1 is read first.
      journalVerdict = journalFitsFile(path, path + QStringLiteral("-journal"))
                           ? checkJournalOnCopy(asFound_)
                           : CheckVerdict{true, {QStringLiteral("the journal beside it is not this file's own")}};
    }
    else
      aside = file.size() > 0 && !QFileInfo::exists(path + QStringLiteral("-wal"));
  }
  // The journal beside it was not found to be the file's own: the file is read as it is, and
  // SQLite is kept from rolling that journal into it.
  const bool journalNotOwn = journalVerdict && journalVerdict->ran && !isSound(journalVerdict->problems);
  readAsFound_ = journalNotOwn || (damage_ && QFileInfo::exists(path + QStringLiteral("-journal")));
  sqlite3* db = nullptr;
  const QByteArray target =
      readAsFound_ ? QUrl::fromLocalFile(file.absoluteFilePath()).toEncoded() + "?immutable=1" : QFile::encodeName(path);
  const int flags = readAsFound_ ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX
                                 : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(target.constData(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close(db);
    throw SqlError(SqlErrorKind::openFailed, QStringLiteral("Could not open %1: %2").arg(file.absoluteFilePath(), message),
                   code);
  }
  sqlite3_extended_result_codes(db, 1);
  db_ = db;
  if (damage_) stopWriting();
  if (!checkFirst || damage_) return;
  if (journalNotOwn) refuseJournal(journalVerdict->problems);
  if (journalVerdict && journalVerdict->ran) {
    // The copy rolled back and checked sound: SQLite rolls the file's own journal back at the
    // first read here as after any crash.
    judgeCheck(journalVerdict->problems);
    return;
  }
  if (!aside) {
    checkBeforeWriting(emptyBesideLibrary);
    return;
  }
  std::promise<CheckVerdict> verdict;
  check_ = verdict.get_future();
  checkThread_ = std::thread([path = path_, verdict = std::move(verdict), checked = std::move(checked)]() mutable {
    verdict.set_value(checkAside(path));
    if (checked) checked();
  });
}

SqliteConnection::CheckVerdict SqliteConnection::checkJournalOnCopy(const QString& keptCopy) const {
  if (keptCopy.isEmpty()) return {};
  // A copy of the kept copy takes the roll-back, so the kept one stays as found.
  const QString scratch = keptCopy + QStringLiteral(".checking");
  const auto removeScratch = [&scratch] {
    QFile::remove(scratch);
    QFile::remove(scratch + QStringLiteral("-journal"));
  };
  removeScratch();
  CheckVerdict verdict;
  if (QFile::copy(keptCopy, scratch) && QFile::copy(keptCopy + QStringLiteral("-journal"), scratch + QStringLiteral("-journal")))
    verdict = checkAside(scratch, true);
  removeScratch();
  return verdict;
}

bool SqliteConnection::isSound(const QStringList& problems) { return problems == QStringList{QStringLiteral("ok")}; }

SqliteConnection::CheckVerdict SqliteConnection::checkAside(const QString& path, bool rollBack) {
  CheckVerdict verdict;
  sqlite3* db = nullptr;
  const int flags = (rollBack ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return verdict;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
      verdict.problems << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  }
  if (rc == SQLITE_DONE) {
    verdict.ran = true;
  } else if (SqlError(SqlErrorKind::sqlite, {}, sqlite3_extended_errcode(db)).isDamage()) {
    // A file it cannot read at all is damaged in SQLite's own words.
    verdict.ran = true;
    verdict.problems = QStringList{QString::fromUtf8(sqlite3_errmsg(db))};
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return verdict;
}

void SqliteConnection::settleCheck() {
  if (!check_.valid()) return;
  const CheckVerdict verdict = check_.get();
  if (damage_ || !db_) return;
  if (!verdict.ran) {
    // Busy or out of memory there: this connection looks for itself.
    checkBeforeWriting({});
    return;
  }
  judgeCheck(verdict.problems);
}

QString SqliteConnection::storageWords(int code, const QString& message) const {
  const QString folder = QDir::toNativeSeparators(QFileInfo(path_).absolutePath());
  if ((code & 0xff) == SQLITE_FULL)
    return QStringLiteral("The disk that holds %1 is full, so nothing was saved (%2).").arg(folder, message);
  if ((code & 0xff) == SQLITE_CANTOPEN)
    return QStringLiteral("%1 couldn’t be opened for writing, so nothing was saved (%2).")
        .arg(QDir::toNativeSeparators(QFileInfo(path_).absoluteFilePath()), message);
  return QStringLiteral("The folder %1 or the library file in it can’t be written to, so nothing was saved (%2).")
      .arg(folder, message);
}

QString SqliteConnection::storageProblem() const {
  if (!db_) return {};
  const QFileInfo file(path_);
  const bool readOnly = sqlite3_db_readonly(db_, "main") == 1 || !QFileInfo(file.absolutePath()).isWritable();
  if (readOnly)
    return QStringLiteral("The folder %1 or the library file in it can’t be written to: Tivro can show your library "
                          "but can’t save any change to it.")
        .arg(QDir::toNativeSeparators(file.absolutePath()));
  const QStorageInfo disk(file.absolutePath());
  if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < kLowDiskBytes)
    return QStringLiteral("The disk that holds %1 is full: changes to your library may not be saved.")
        .arg(QDir::toNativeSeparators(file.absolutePath()));
  return {};
}

void SqliteConnection::checkBeforeWriting(const QString& emptyBesideLibrary) {
  if (!emptyBesideLibrary.isEmpty()) {
    noticeDamage(SQLITE_CORRUPT, emptyBesideLibrary);
    throw damageError(emptyBesideLibrary);
  }
  // quick_check reads every page (rolling a hot journal back first) and writes nothing; a file it
  // cannot read at all fails the statement, which notices the damage itself.
  const SqlResult found = query(QStringLiteral("PRAGMA quick_check"));
  QStringList problems;
  for (int row = 0; row < found.rowCount(); ++row) problems << found.value(row, 0).text();
  judgeCheck(problems);
}

void SqliteConnection::judgeCheck(const QStringList& problems) {
  if (!isSound(problems)) {
    const QString message = shortCheckWords(problems);
    noticeDamage(SQLITE_CORRUPT, message);
    throw damageError(message);
  }
  // The copy taken before a journal was rolled back stays: a journal of another file can leave
  // pages that read as sound, and only that copy holds the library as it was.
  asFound_.clear();
}

void SqliteConnection::refuseJournal(const QStringList& journalProblems) {
  // Read as found (the journal left unapplied): a failed read notices the damage itself.
  const SqlResult found = query(QStringLiteral("PRAGMA quick_check"));
  QStringList problems;
  for (int row = 0; row < found.rowCount(); ++row) problems << found.value(row, 0).text();
  if (!isSound(problems)) judgeCheck(problems);
  const QString message = shortCheckWords(journalProblems);
  noticeDamage(SQLITE_CORRUPT, message, QFileInfo(path_ + QStringLiteral("-journal")).absoluteFilePath());
  throw damageError(message);
}

void SqliteConnection::stopWriting() {
  // Closing the last connection would otherwise copy the write-ahead log into the file.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_exec(db_, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
}

void SqliteConnection::noticeDamage(int code, const QString& message, const QString& refusedJournal) {
  if (damage_ || path_.isEmpty()) return;
  // The file as found at open when a copy was taken then; else as it is now, before anything
  // else runs on this connection.
  const QString copy = !asFound_.isEmpty() ? std::exchange(asFound_, QString()) : keepCopy(QStringLiteral("damaged"));
  damage_ = SqlDamage{QFileInfo(path_).absoluteFilePath(), copy, message, refusedJournal};
  damageFound_ = true;
  Q_UNUSED(code);
  if (db_) stopWriting();
}

void SqliteConnection::refuseWritesIfDamaged(sqlite3_stmt* statement) {
  if (sqlite3_stmt_readonly(statement)) return;
  settleCheck();
  if (!damage_) return;
  throw SqlError(SqlErrorKind::sqlite, QStringLiteral("The library file is damaged; nothing more is written to it."),
                 SQLITE_CORRUPT);
}

void SqliteConnection::finalizeStatements() {
  for (const Statement& s : std::as_const(statements_)) sqlite3_finalize(s.handle);
  statements_.clear();
}

void SqliteConnection::close() {
  finalizeStatements();
  if (db_) {
    // An open transaction is rolled back by SQLite when the connection closes.
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  // A verdict not taken yet is dropped: the next open checks again.
  if (checkThread_.joinable()) checkThread_.join();
  check_ = {};
}

int SqliteConnection::userVersion() {
  const SqlResult r = query(QStringLiteral("PRAGMA user_version"));
  return r.isEmpty() || !r.value(0, 0).isInteger() ? 0 : int(r.value(0, 0).integer());
}

bool SqliteConnection::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

void SqliteConnection::fail(int rc) {
  const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
  const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
  SqlError error(SqlErrorKind::sqlite, message, code);
  if (error.isDamage()) noticeDamage(code, message);
  if (error.isStorageRefusal()) throw SqlError(SqlErrorKind::sqlite, storageWords(code, message), code);
  throw error;
}

SqliteConnection::Statement& SqliteConnection::prepare(const QString& sql) {
  if (!db_) throw SqlError(SqlErrorKind::closed, QStringLiteral("The database is not open"));
  if (const auto found = statements_.find(sql); found != statements_.end()) return *found;
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                    &statement, &tail);
  if (rc != SQLITE_OK) fail(rc);
  if (!statement)
    throw SqlError(SqlErrorKind::misuse, QStringLiteral("The statement is empty: %1").arg(sql));
  if (tail && !QByteArray(tail).trimmed().isEmpty() && QByteArray(tail).trimmed() != ";") {
    sqlite3_finalize(statement);
    throw SqlError(SqlErrorKind::misuse, QStringLiteral("Only one statement can be run at a time: %1").arg(sql));
  }
  if (statements_.size() >= kMaxCachedStatements) finalizeStatements();
  return *statements_.insert(sql, Statement{statement});
}

void SqliteConnection::bind(sqlite3_stmt* statement, const SqlValue* params, std::size_t count) {
  const int expected = sqlite3_bind_parameter_count(statement);
  if (std::size_t(expected) != count)
    throw SqlError(SqlErrorKind::misuse, QStringLiteral("The statement takes %1 parameters but was given %2: %3")
                                             .arg(expected)
                                             .arg(count)
                                             .arg(QString::fromUtf8(sqlite3_sql(statement))));
  for (std::size_t i = 0; i < count; ++i) {
    const int index = int(i) + 1;
    const SqlValue& v = params[i];
    int rc = SQLITE_OK;
    // The values outlive the step, so SQLite may read them in place.
    switch (v.storage().index()) {
      case 0: rc = sqlite3_bind_null(statement, index); break;
      case 1: rc = sqlite3_bind_int64(statement, index, v.integer()); break;
      case 2: rc = sqlite3_bind_double(statement, index, v.real()); break;
      case 3:
        rc = sqlite3_bind_text16(statement, index, v.text().utf16(), int(v.text().size() * 2), SQLITE_STATIC);
        break;
      case 4:
        rc = sqlite3_bind_blob(statement, index, v.blob().constData(), int(v.blob().size()), SQLITE_STATIC);
        break;
    }
    if (rc != SQLITE_OK) fail(rc);
  }
}

SqlExecResult SqliteConnection::execute(const QString& sql, const SqlValue* params, std::size_t count) {
  return execute(prepare(sql).handle, params, count);
}

SqlExecResult SqliteConnection::execute(sqlite3_stmt* statement, const SqlValue* params, std::size_t count) {
  refuseWritesIfDamaged(statement);
  StatementUse use(statement);
  bind(statement, params, count);
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) fail(rc);
  return {sqlite3_changes64(db_), sqlite3_last_insert_rowid(db_)};
}

namespace {

// The texts of one result, decoded side by side into shared blocks instead of into one
// allocation each; the caller's thread then frees a block where it would free every text. Each
// text is a QString holding its block: Qt's string data may start anywhere in its block, and a
// text its holder changes is first copied out while the block is shared. A block is freed with
// its last text. Blocks grow from small to kMaxChars, so a small result keeps a small block and a
// text kept after its result keeps at most one block alive; a longer text gets its own.
// Only ASCII is decoded here, where each byte is its own UTF-16 unit; Qt decodes the rest.
class TextBlocks {
 public:
  TextBlocks() = default;
  TextBlocks(const TextBlocks&) = delete;
  TextBlocks& operator=(const TextBlocks&) = delete;
  ~TextBlocks() { release(); }

  QString take(const char* utf8, qsizetype size) {
    const qsizetype need = size + 1;  // with the terminating null Qt keeps after the text
    if (size == 0 || need > kMaxChars) return QString::fromUtf8(utf8, size);
    if (need > left_) {
      release();
      const qsizetype capacity = std::max(need, nextCapacity_);
      nextCapacity_ = std::min(nextCapacity_ * 2, kMaxChars);
      auto [header, data] = QTypedArrayData<char16_t>::allocate(capacity);
      Q_CHECK_PTR(header);
      block_ = header;
      next_ = data;
      left_ = capacity;
    }
    char16_t* out = next_;
    unsigned char high = 0;
    for (qsizetype i = 0; i < size; ++i) {
      const auto byte = static_cast<unsigned char>(utf8[i]);
      high |= byte;
      out[i] = byte;
    }
    if (high & 0x80) return QString::fromUtf8(utf8, size);  // the space written goes to the next text
    out[size] = u'\0';
    next_ += need;
    left_ -= need;
    block_->ref();
    return QString(QStringPrivate(block_, out, size));
  }

 private:
  static constexpr qsizetype kMaxChars = 4096;

  void release() {
    if (block_ && !block_->deref()) QTypedArrayData<char16_t>::deallocate(block_);
    block_ = nullptr;
    left_ = 0;
  }

  QTypedArrayData<char16_t>* block_ = nullptr;
  char16_t* next_ = nullptr;
  qsizetype left_ = 0;
  qsizetype nextCapacity_ = 256;
};

// The last short text read in one column. Results repeat short texts down a column (a version,
// a book, a kind): an equal one shares the text already decoded instead of decoding it again.
class RepeatedText {
 public:
  QString take(const char* utf8, int size, TextBlocks& blocks) {
    if (size > kLimit) return blocks.take(utf8, size);
    if (size == size_ && std::memcmp(utf8, bytes_, std::size_t(size)) == 0) return text_;
    size_ = size;
    std::memcpy(bytes_, utf8, std::size_t(size));
    text_ = blocks.take(utf8, size);
    return text_;
  }

 private:
  static constexpr int kLimit = 48;
  char bytes_[kLimit];
  int size_ = -1;
  QString text_;
};

}  // namespace

SqlResult SqliteConnection::query(const QString& sql, const SqlValue* params, std::size_t count) {
  Statement& cached = prepare(sql);
  sqlite3_stmt* statement = cached.handle;
  refuseWritesIfDamaged(statement);
  StatementUse use(statement);
  bind(statement, params, count);
  const int width = sqlite3_column_count(statement);
  QStringList names;
  names.reserve(width);
  for (int c = 0; c < width; ++c) names << QString::fromUtf8(sqlite3_column_name(statement, c));
  std::vector<SqlValue> values;
  // As many as the statement gave the last time, so that a result of the usual size is not
  // moved while it grows.
  values.reserve(std::max<std::size_t>(cached.lastValueCount, 64));
  TextBlocks blocks;
  std::vector<RepeatedText> texts(static_cast<std::size_t>(width));
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    if (values.size() + std::size_t(width) > values.capacity()) values.reserve(values.capacity() * 2);
    for (int c = 0; c < width; ++c) {
      // The column's value read in place, once, rather than through a column call per question
      // (type, then text, then size): on this connection's one thread that is the same value.
      sqlite3_value* value = sqlite3_column_value(statement, c);
      switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER: values.emplace_back(qint64(sqlite3_value_int64(value))); break;
        case SQLITE_FLOAT: values.emplace_back(sqlite3_value_double(value)); break;
        case SQLITE_TEXT: {
          // SQLite answers no text for a text value only when it could not allocate it.
          const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
          if (!text) throw SqlError(SqlErrorKind::sqlite, QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)), SQLITE_NOMEM);
          values.emplace_back(texts[std::size_t(c)].take(text, sqlite3_value_bytes(value), blocks));
          break;
        }
        case SQLITE_BLOB: {
          const auto* blob = static_cast<const char*>(sqlite3_value_blob(value));
          values.emplace_back(QByteArray(blob, sqlite3_value_bytes(value)));
          break;
        }
        default: values.emplace_back(); break;
      }
    }
  }
  if (rc != SQLITE_DONE) fail(rc);
  cached.lastValueCount = values.size();
  // A result much smaller than the last one does not keep the room reserved for that one.
  if (values.capacity() > 2 * std::max<std::size_t>(values.size(), 64)) values.shrink_to_fit();
  return SqlResult(std::move(names), std::move(values));
}

void SqliteConnection::rollbackQuietly(const char* sql) {
  if (db_ && inTransaction()) sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

}  // namespace tivro
