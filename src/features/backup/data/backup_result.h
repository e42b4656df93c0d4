#pragma once
// What a cloud backup request ends with: a value, or an error of a closed set of kinds. Network
// trouble, time-outs, cancellation, local file errors and unreadable replies all become kinds;
// nothing is thrown to the callers.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace tivro {

enum class BackupErrorKind {
  unauthorized,
  emailUnverified,
  storageFull,
  conflict,
  missingBlobs,
  blobKindConflict,
  tooLarge,
  rateLimited,
  notFound,
  server,
  hashMismatch,
  cancelled,
  offline,
  insecureUrl,
  localFile,
};

QString backupErrorKindName(BackupErrorKind kind);
// The kind for a service error code (exact), else for the HTTP status.
BackupErrorKind backupErrorKindFor(const std::optional<QString>& code, int status);

// One cloud snapshot of the account's library.
struct BackupSnapshotSummary {
  QString snapshotId;
  qint64 createdAtEpochMs = 0;
  QString deviceId;
  QString deviceName;
  qint64 textBytes = 0;
  qint64 mediaBytes = 0;
  qint64 mediaCount = 0;

  bool operator==(const BackupSnapshotSummary&) const = default;
  // Throws BackupReplyError for a missing required member or a member of another type.
  static BackupSnapshotSummary fromJson(const nlohmann::ordered_json& json);
};

struct BackupSnapshotDetail : BackupSnapshotSummary {
  QString textBlobHash;
  QStringList mediaHashes;
  QMap<QString, qint64> mediaSizes;
  QStringList extraTextBlobHashes;
  std::optional<QString> parentSnapshotId{};

  bool operator==(const BackupSnapshotDetail&) const = default;
  static BackupSnapshotDetail fromJson(const nlohmann::ordered_json& json);
};

struct BackupStatus {
  qint64 storageLimitBytes = 0;
  qint64 usedBytes = 0;
  std::optional<BackupSnapshotSummary> head{};

  bool operator==(const BackupStatus&) const = default;
  static BackupStatus fromJson(const nlohmann::ordered_json& json);
};

// Which of the asked blobs the cloud lacks, and how many more media bytes fit.
struct BackupCheck {
  QStringList missing;
  qint64 mediaHeadroomBytes = 0;

  bool operator==(const BackupCheck&) const = default;
  static BackupCheck fromJson(const nlohmann::ordered_json& json);
};

struct BackupError {
  BackupErrorKind kind = BackupErrorKind::server;
  std::optional<QString> code{};
  std::optional<BackupSnapshotSummary> head{};  // with conflict: the cloud's head, when sent
  std::optional<qint64> retryAfterSeconds{};    // with rateLimited, when known

  bool operator==(const BackupError&) const = default;
  QString toString() const;
};

// The value of operations that succeed without one.
struct BackupNone {
  bool operator==(const BackupNone&) const = default;
};

template <class T>
struct BackupResult {
  std::optional<T> value{};
  std::optional<BackupError> error{};

  static BackupResult ok(T v) { return {std::move(v), std::nullopt}; }
  static BackupResult fail(BackupError e) { return {std::nullopt, std::move(e)}; }
  static BackupResult fail(BackupErrorKind kind) { return fail(BackupError{kind}); }
  bool failed() const { return error.has_value(); }
  bool operator==(const BackupResult&) const = default;
};

// A reply member that is missing or of the wrong type.
class BackupReplyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The error of a failed reply: its code from {"error":{"code":...}}, the kind from code and
// status, the head of a conflict and the wait of a rate limit. An unreadable body leaves the
// code empty.
BackupError backupErrorOf(int status, const QByteArray& body, const QByteArray& retryAfterHeader);

// The blob name in lower case when it is exactly 64 hexadecimal digits (any case), else none.
std::optional<QString> checkedBlobName(const QString& name);

}  // namespace tivro
