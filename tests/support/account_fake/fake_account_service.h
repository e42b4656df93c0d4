#pragma once
// A stand-in for the account service on 127.0.0.1 for tests and manual trials: the "/auth/"
// endpoints with accounts, expiring and rotating tokens and mailed 6-digit codes, a log of every
// request, and faults on cue (a canned reply, silence). Its TLS form serves a certificate the
// caller made. Written from the request and reply shapes the client speaks; UI thread only.
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

class QTcpServer;
class QTcpSocket;

namespace tivro::test {

struct FakeRequest {
  QByteArray method;
  QString path;           // decoded
  QByteArray target;      // the request target as sent, query included
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;        // empty for streamed blob uploads
  qint64 bodySize = 0;
  nlohmann::ordered_json json() const;
};

// Faults of the next blob transfer ("/backup/blobs/<hash>", either direction).
enum class BlobFault {
  stopReading,       // PUT: the body is never read
  slowReading,       // PUT: reads `amount` bytes every `everyMs`
  dropMidBody,       // GET: the connection closes after `amount` bytes of the body
  pauseMidBody,      // GET: sends `amount` bytes of the body and then nothing
  wrongBytes,        // GET: the bytes sent are not the blob's
  mismatchedRange,   // GET: a 206 from byte 0 whatever was asked
  rangeNotSatisfiable,  // GET: 416 to a ranged request
};

struct FakeBlob {
  QString kind;  // "text" or "media"
  qint64 size = 0;
};

struct FakeReply {
  int status = 200;
  QByteArray body;
  QList<std::pair<QByteArray, QByteArray>> headers{};
  // Announced instead of the body's size: a longer one makes a body cut short by a clean close.
  std::optional<qint64> contentLength{};
};

struct FakeAccount {
  QString email;
  QString password;
  QString displayName;
  QString userId;
  QString organizationId;
  bool confirmed = false;
  bool emailVerified = false;
};

class FakeAccountService : public QObject {
  Q_OBJECT
 public:
  explicit FakeAccountService(QObject* parent = nullptr);
  ~FakeAccountService() override;

  // Listens on 127.0.0.1, on `port` or an ephemeral one; false when it cannot.
  bool start(quint16 port = 0);
  // The same over TLS with the given PEM certificate and key.
  bool startTls(const QString& certificatePem, const QString& keyPem);
  QUrl baseUrl() const;
  bool listening() const;
  // The network pulled: stops listening and drops every open connection; `goUp` listens
  // again on the same port with the same accounts, tokens and backups.
  void goDown();
  bool goUp();

  // State
  void addAccount(FakeAccount account);
  std::optional<FakeAccount> account(const QString& email) const;
  // The last code mailed to `email` (registration, verification or reset), or none.
  std::optional<QString> lastCode(const QString& email) const;
  qint64 accessLifetimeMs = 15 * 60 * 1000;
  std::function<qint64()> now;  // epoch ms; the system clock unless replaced
  // Makes every access token issued so far expire now.
  void expireAccessTokens();
  // Makes every refresh token issued so far unusable.
  void revokeRefreshTokens();
  std::function<void(const QString& email, const QString& code)> onCodeMailed;
  // Hears every access and refresh token handed out, so a trial can look for them on disk.
  std::function<void(const QString& email, const QString& access, const QString& refresh)> onTokensIssued;

  // Faults, one use each, for the next request to `path` ("/auth/login").
  void replyOnce(const QString& path, FakeReply reply);
  // The next request to `path` is read and never answered.
  void silenceOnce(const QString& path);

  // --- /backup/ ---
  qint64 storageLimitBytes = 10LL << 30;
  // Where the blobs are kept; each arrives in a temporary file renamed once checked.
  QString blobFolder() const { return blobs_.path(); }
  std::optional<FakeBlob> blob(const QString& hash) const;
  QByteArray blobBytes(const QString& hash) const;
  // Stores a blob as if uploaded, for every church; answers its hash. An upload stores a blob
  // for the uploader's church only: another church is told it is missing and gets "not found".
  QString putBlob(const QByteArray& bytes, const QString& kind);
  qint64 usedBytes() const;
  // The snapshots of the account's church, oldest first (the last is the head).
  const QList<nlohmann::ordered_json>& snapshotsOf(const QString& email) const;
  // Adds a snapshot as if committed; the id may be given (later commits never reuse it).
  nlohmann::ordered_json addSnapshot(const QString& email, nlohmann::ordered_json detail);
  // Drops every snapshot of the account's church (the blobs stay), as a wiped account would.
  void clearSnapshots(const QString& email) { snapshots_.remove(churchOf(email)); }
  // Queued: each fault is used by the next blob request of its direction.
  void blobFaultOnce(BlobFault fault, qint64 amount = 0, int everyMs = 0);
  // The same, used only by the next upload of blob `hash`.
  void uploadFaultOnce(const QString& hash, BlobFault fault, qint64 amount = 0, int everyMs = 0) {
    blobFaults_.append(Fault{fault, amount, everyMs, hash});
  }
  // The same, used only by the next download of blob `hash`.
  void downloadFaultOnce(const QString& hash, BlobFault fault, qint64 amount = 0) {
    blobFaults_.append(Fault{fault, amount, 0, hash});
  }
  // Drops every blob fault still queued.
  void clearBlobFaults() { blobFaults_.clear(); }
  // The next commit is stored and its answer never sent: the connection closes.
  void dropCommitAnswerOnce() { dropCommitAnswer_ = true; }
  // Told after each stored upload and each commit.
  std::function<void()> onBackupChanged;
  // Bytes of blob bodies the fake has read from uploads so far.
  qint64 uploadedBytesRead() const { return uploadedBytesRead_; }

  // Every request received, in order.
  const QList<FakeRequest>& requests() const { return requests_; }
  int count(const QString& path) const;
  int connections() const { return connections_; }
  void clearLog() { requests_.clear(); }

 private:
  struct Token {
    QString email;
    qint64 expiresAt;
  };
  struct Fault {
    BlobFault kind;
    qint64 amount;
    int everyMs;
    QString hash{};  // empty: any blob
  };
  struct Connection {
    QByteArray buffer;
    bool headParsed = false;
    bool answered = false;
    FakeRequest request;
    qint64 length = 0;
    qsizetype logIndex = -1;
    // a blob coming in
    std::unique_ptr<QFile> upload;
    QString blobName, blobKind, church;
    qint64 received = 0;
    std::unique_ptr<QCryptographicHash> digest;
    std::optional<Fault> fault;
    QTimer* slow = nullptr;
    bool stopped = false;
    // a blob going out
    std::unique_ptr<QFile> source;
    qint64 remaining = 0;
    qint64 sent = 0;
    qint64 limit = -1;
    bool drop = false;
    bool dropWhenSent = false;  // the limit is reached: break the connection once the rest is sent
    bool wrong = false;
  };
  void accept(QTcpSocket* socket);
  void readFrom(QTcpSocket* socket);
  void send(QTcpSocket* socket, const FakeReply& reply, bool close = true);
  void startUpload(QTcpSocket* socket, Connection& c);
  void pumpUpload(QTcpSocket* socket, Connection& c);
  void finishUpload(QTcpSocket* socket, Connection& c);
  void startDownload(QTcpSocket* socket, Connection& c);
  void pumpDownload(QTcpSocket* socket, Connection& c);
  FakeReply routeBackup(const FakeRequest& request, const QString& email, bool& dropAnswer);
  QString churchOf(const QString& email) const;
  bool holds(const QString& church, const QString& hash) const;
  std::optional<FakeReply> handle(const FakeRequest& request);
  FakeReply route(const FakeRequest& request);
  FakeReply sessionFor(const QString& email);
  QString mail(const QString& email, QHash<QString, QString>& codes);
  std::optional<QString> bearerEmail(const FakeRequest& request) const;
  qint64 nowMs() const;

  QTcpServer* server_ = nullptr;
  bool tls_ = false;
  quint16 downPort_ = 0;
  QHash<QString, FakeAccount> accounts_;
  QHash<QString, QString> registrationCodes_, verificationCodes_, resetCodes_, lastCodes_;
  QHash<QString, Token> access_, refresh_;
  QHash<QString, QList<std::optional<FakeReply>>> faults_;  // none: silence
  QList<FakeRequest> requests_;
  QHash<QTcpSocket*, std::shared_ptr<Connection>> open_;
  QTemporaryDir blobs_;
  QHash<QString, FakeBlob> blobIndex_;
  QHash<QString, QSet<QString>> blobChurches_;  // the churches that stored each blob; "*": all
  QHash<QString, QList<nlohmann::ordered_json>> snapshots_;  // per church
  QList<Fault> blobFaults_;  // taken in order by the blob requests they fit
  bool dropCommitAnswer_ = false;
  bool dropNextAnswer_ = false;
  qint64 uploadedBytesRead_ = 0;
  int snapshotSerial_ = 0;
  int connections_ = 0;
  int serial_ = 0;
};

}  // namespace tivro::test
