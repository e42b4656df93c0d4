#pragma once
// The small JSON state files the background checks keep in the data folder. Reading never
// fails: a missing, unreadable, half-written or wrongly typed file is simply no state (a damaged
// one is logged once).
#include <QString>
#include <memory>
#include <optional>

#include "shared/bootstrap/app_data_dir.h"

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace tivro {

using StateJson = nlohmann::ordered_json;

// The JSON object in the file; none when the file is missing, unreadable, not JSON or not an
// object.
std::optional<StateJson> readStateFile(const QString& path);
// Writes the object over the file through a flushed temporary beside it, creating the folder
// first. Errors leave what was on disk and are otherwise ignored.
void writeStateFile(const QString& path, const StateJson& object);

// One such file directly in the data folder.
class DataFolderFile {
 public:
  DataFolderFile(std::shared_ptr<const AppDataDir> dataDir, QString fileName)
      : dataDir_(std::move(dataDir)), fileName_(std::move(fileName)) {}
  QCoro::Task<std::optional<StateJson>> read() const;
  QCoro::Task<> write(StateJson object) const;

 private:
  QCoro::Task<QString> path() const;
  std::shared_ptr<const AppDataDir> dataDir_;
  QString fileName_;
};

// A state type's file: S has toJson() and a static fromJson() that gives none for bad input.
template <class S>
class JsonStateStore {
 public:
  JsonStateStore(std::shared_ptr<const AppDataDir> dataDir, QString fileName)
      : file_(std::move(dataDir), std::move(fileName)) {}
  virtual ~JsonStateStore() = default;

  // None when there is no valid state.
  QCoro::Task<std::optional<S>> read() const {
    const std::optional<StateJson> json = co_await file_.read();
    if (!json) co_return std::nullopt;
    co_return S::fromJson(*json);
  }
  // Never fails; an error leaves the file as it was.
  QCoro::Task<> write(S state) const { co_await file_.write(state.toJson()); }

 private:
  DataFolderFile file_;
};

// The switch every state file starts with: the boolean "enabled", or none when it is missing or
// not a boolean.
std::optional<bool> stateEnabled(const StateJson& object);
// An optional text member: true with `out` set (or left absent for a missing key or null), false
// when the member has another type.
bool readStateText(const StateJson& object, const char* key, std::optional<QString>& out);
// An optional ISO 8601 time, read as epoch milliseconds in UTC (a text without a zone is local
// time); false when the member is not a string or not such a time.
bool readStateTime(const StateJson& object, const char* key, std::optional<qint64>& out);
// The ISO 8601 UTC form (ending in "Z") that readStateTime reads back.
std::string stateTimeText(qint64 epochMs);

}  // namespace tivro
