#pragma once
// How a controller's one read of its stored rows ended, kept in its state so a view disables
// the controls that would write from this one value: still loading, loaded, stored text that
// could not be read (StoredReadError), or a read that failed (the store's own error). Only a
// loaded store is written to.
#include "platform/async/errors.h"
#include "platform/state/stored_read.h"

#include <QString>

#include <exception>

namespace tivro {

class LoadedStore {
 public:
  enum class Status { loading, loaded, unreadable, failed };

  LoadedStore() = default;  // loading
  static LoadedStore loaded() { return LoadedStore(Status::loaded, {}); }
  static LoadedStore unreadable(QString problem) { return LoadedStore(Status::unreadable, std::move(problem)); }
  static LoadedStore failed(QString problem) { return LoadedStore(Status::failed, std::move(problem)); }
  // Unreadable for a StoredReadError, failed for any other error; its words are the problem.
  static LoadedStore fromError(const std::exception_ptr& error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const StoredReadError& e) {
      return unreadable(QString::fromUtf8(e.what()));
    } catch (...) {
    }
    return failed(exceptionText(error));
  }
  // How one stored read ended: absent or a value is loaded.
  template <class T>
  static LoadedStore of(const StoredRead<T>& read) {
    if (read.isUnreadable()) return unreadable(read.problemText());
    if (read.isFailed()) return failed(read.problemText());
    return loaded();
  }

  Status status() const { return status_; }
  bool isLoading() const { return status_ == Status::loading; }
  bool isLoaded() const { return status_ == Status::loaded; }
  bool isUnreadable() const { return status_ == Status::unreadable; }
  bool isFailed() const { return status_ == Status::failed; }
  // The read ended and left nothing that may be written over.
  bool canWrite() const { return isLoaded(); }
  // Unreadable or failed: the view says so in place of what it would show.
  bool hasProblem() const { return isUnreadable() || isFailed(); }
  // What the operator is told; empty unless unreadable or failed.
  const QString& problem() const { return problem_; }

  bool operator==(const LoadedStore&) const = default;

 private:
  LoadedStore(Status status, QString problem) : status_(status), problem_(std::move(problem)) {}

  Status status_ = Status::loading;
  QString problem_;
};

}  // namespace tivro
