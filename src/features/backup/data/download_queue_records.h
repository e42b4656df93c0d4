#pragma once
// The record of one file a restored library still has to download, the stored queue of them
// under the device-wide setting "backup.download_queue", and the one-shot cancel token of the
// transfers that can be cancelled.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace tivro {

class TivroDatabase;

inline constexpr const char* kDownloadQueueKey = "backup.download_queue";

enum class DownloadKind { media, thumbnail };

QString downloadKindName(DownloadKind kind);
std::optional<DownloadKind> downloadKindFromName(const QString& name);

struct DownloadEntry {
  QString ws;                     // workspace id of the library
  QString key;                    // media key
  DownloadKind kind = DownloadKind::media;
  QString sha;                    // lower-case hex SHA-256: the blob name
  qint64 size = -1;               // expected length; below zero when not known
  QString path;                   // where the file must end up
  qint64 at = 0;                  // recency in epoch milliseconds, 0 when not known
  std::optional<QString> src{};   // a local file that may hold the same bytes

  bool operator==(const DownloadEntry&) const = default;
  QString id() const;
  // Same file of the same item: id, hash and path.
  bool sameAs(const DownloadEntry& other) const { return id() == other.id() && sha == other.sha && path == other.path; }
  nlohmann::ordered_json toJson() const;
  static std::optional<DownloadEntry> tryFromJson(const nlohmann::ordered_json& json);
};

// Tolerant: no text, bad JSON or another shape read as empty (and logged); wrong entries are
// skipped. The store's next write keeps text that couldn't be read aside before replacing it.
std::vector<DownloadEntry> decodeDownloadQueue(const std::optional<QString>& text);
QString encodeDownloadQueue(const std::vector<DownloadEntry>& entries);

class DownloadQueueStore {
 public:
  explicit DownloadQueueStore(std::shared_ptr<TivroDatabase> db) : db_(std::move(db)) {}
  QCoro::Task<std::vector<DownloadEntry>> read();
  // An empty queue deletes the row.
  QCoro::Task<> write(std::vector<DownloadEntry> entries);

 private:
  std::shared_ptr<TivroDatabase> db_;
};

// Thread affinity: the UI thread.
class BackupCancel {
 public:
  using Listener = std::function<void()>;

  bool isCancelled() const { return cancelled_; }
  // Runs `listener` when the token is cancelled (at once when it is already); the function
  // given back removes it again.
  std::function<void()> listen(Listener listener);
  void cancel();

 private:
  bool cancelled_ = false;
  int nextId_ = 0;
  std::vector<std::pair<int, Listener>> listeners_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tivro
