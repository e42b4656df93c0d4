/*
 * Ties watches and the database object to the shared core; a watch holds it weakly, so cancelling
 * after the core is gone does nothing.
 */
#include "platform/sql/sql_database.h"

namespace tivro {

SqlWatch& SqlWatch::operator=(SqlWatch&& other) noexcept {
  if (this != &other) {
    cancel();
    core_ = std::move(other.core_);
    // Id 0 keeps the source's destructor from removing the watch that moved here.
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void SqlWatch::cancel() {
  if (const auto core = core_.lock(); core && id_ != 0) core->watches().remove(id_);
  id_ = 0;
  core_.reset();
}

SqlDatabase::SqlDatabase(SqlDatabaseOptions options)
    : SqlExecutor(std::make_shared<SqlCore>(std::move(options)), Scope::database) {}

SqlDatabase::~SqlDatabase() { core().shutdown(); }

QCoro::Task<void> SqlDatabase::close() { return core().close(); }

}  // namespace tivro
