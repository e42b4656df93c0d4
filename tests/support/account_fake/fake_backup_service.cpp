// The "/backup/" side of the stand-in service: a content-addressed blob store in a temporary
// folder (each upload streamed into a file, checked and renamed), snapshots per church with a
// head and conflicts, a storage limit with media headroom, ranged downloads, and faults on cue.
#include <QDateTime>
#include <QDir>
#include <QTcpSocket>
#include <QUrlQuery>

#include "support/account_fake/fake_account_service.h"

namespace tivro::test {
namespace {

using Json = nlohmann::ordered_json;

FakeReply backupJson(int status, const Json& body) { return {status, QByteArray::fromStdString(body.dump())}; }
// Error answers share one shape, an "error" object holding a "code"; the commit conflict builds it
// by hand because it adds the head beside it.
FakeReply backupError(int status, const char* code) { return backupJson(status, Json{{"error", {{"code", code}}}}); }

// Accepts just the form that toHex gives a SHA-256 digest, so an accepted name can be compared
// with a digest as it is and holds no path separator. Upper-case digits are refused.
bool isBlobName(const QString& name) {
  if (name.size() != 64) return false;
  for (const QChar c : name)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  return true;
}

// Leaves out the hash lists and sizes, which are sent only when a single snapshot is asked for.
// Keys the detail lacks are skipped, since addSnapshot takes details that may be incomplete.
Json summaryOf(const Json& detail) {
  Json out = Json::object();
  for (const char* key : {"snapshotId", "createdAtEpochMs", "deviceId", "deviceName", "textBytes", "mediaBytes", "mediaCount"})
    if (detail.contains(key)) out[key] = detail[key];
  return out;
}

// A missing key or a value that is not an array gives an empty list, and items that are not
// strings are dropped, so callers need no checks of their own.
QStringList texts(const Json& json, const char* key) {
  QStringList out;
  if (json.contains(key) && json[key].is_array())
    for (const Json& item : json[key])
      if (item.is_string()) out.append(QString::fromStdString(item.get<std::string>()));
  return out;
}

}  // namespace

std::optional<FakeBlob> FakeAccountService::blob(const QString& hash) const {
  const auto it = blobIndex_.find(hash);
  if (it == blobIndex_.end()) return std::nullopt;
  return *it;
}

// An empty result means either an empty blob or a file that could not be opened; blob() tells
// whether the hash is known.
QByteArray FakeAccountService::blobBytes(const QString& hash) const {
  QFile file(QDir(blobs_.path()).filePath(hash));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The name comes from the bytes, so storing the same bytes again rewrites one file and one index
// entry, with the kind given last. onBackupChanged is not called.
QString FakeAccountService::putBlob(const QByteArray& bytes, const QString& kind) {
  const QString hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
  QFile file(QDir(blobs_.path()).filePath(hash));
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  blobIndex_.insert(hash, {kind, bytes.size()});
  blobChurches_[hash].insert(QStringLiteral("*"));
  return hash;
}

// Decides what a church may see: a blob that only another church uploaded counts as missing here,
// though its file is in the folder.
bool FakeAccountService::holds(const QString& church, const QString& hash) const {
  const auto it = blobChurches_.find(hash);
  return blobIndex_.contains(hash) && it != blobChurches_.end() && (it->contains(QStringLiteral("*")) || it->contains(church));
}

// Sums over all churches and counts a blob once however many of them hold it, so the storage limit
// applies to the whole service.
qint64 FakeAccountService::usedBytes() const {
  qint64 used = 0;
  for (const FakeBlob& b : blobIndex_) used += b.size;
  return used;
}

// An account without an organization, or an unknown e-mail, is its own church, keyed by the
// e-mail.
QString FakeAccountService::churchOf(const QString& email) const {
  const auto a = account(email);
  return a && !a->organizationId.isEmpty() ? a->organizationId : email;
}

// The shared empty list lets a const method return a reference for a church without snapshots. The
// reference points into snapshots_, so copy the list before changing that map.
const QList<Json>& FakeAccountService::snapshotsOf(const QString& email) const {
  static const QList<Json> none;
  const auto it = snapshots_.find(churchOf(email));
  return it == snapshots_.end() ? none : *it;
}

// The appended snapshot becomes the church's head. With the serial at 3, adding "snap-7" moves it
// to 7 and the next generated id is "snap-8"; an id whose rest is not a number leaves the serial
// alone.
Json FakeAccountService::addSnapshot(const QString& email, Json detail) {
  if (!detail.contains("snapshotId")) detail["snapshotId"] = QStringLiteral("snap-%1").arg(++snapshotSerial_).toStdString();
  // A given "snap-N" moves the serial past it, so a commit never takes an id already held.
  if (const QString id = QString::fromStdString(detail["snapshotId"].get<std::string>()); id.startsWith(u"snap-"))
    snapshotSerial_ = std::max(snapshotSerial_, id.mid(5).toInt());
  if (!detail.contains("createdAtEpochMs")) detail["createdAtEpochMs"] = nowMs();
  snapshots_[churchOf(email)].append(detail);
  return detail;
}

void FakeAccountService::blobFaultOnce(BlobFault fault, qint64 amount, int everyMs) { blobFaults_.append(Fault{fault, amount, everyMs}); }

namespace {
// Any kind not listed here counts as a download fault, so a new upload fault must be added or
// startDownload would take it.
bool uploadFault(BlobFault kind) { return kind == BlobFault::stopReading || kind == BlobFault::slowReading; }
}  // namespace

// Handles the "/backup/" requests other than uploads, which startUpload streams. dropAnswer is set
// only when a commit was stored and its answer must be withheld.
FakeReply FakeAccountService::routeBackup(const FakeRequest& request, const QString& email, bool& dropAnswer) {
  const auto a = account(email);
  if (!a || !a->emailVerified) return backupError(403, "email_unverified");
  const QString church = churchOf(email);
  // This creates an empty list on a church's first request. The reference holds only while nothing
  // else is inserted into snapshots_, so the commit below is done with it before it calls
  // onBackupChanged.
  QList<Json>& list = snapshots_[church];
  const Json body = request.json();
  const QString& path = request.path;
  const qint64 used = usedBytes();
  if (request.method == "GET" && path == u"/backup/status") {
    Json out = {{"storageLimitBytes", storageLimitBytes}, {"usedBytes", used}};
    out["head"] = list.isEmpty() ? Json(nullptr) : summaryOf(list.last());
    return backupJson(200, out);
  }
  if (request.method == "GET" && path == u"/backup/snapshots") {
    Json items = Json::array();
    // Snapshots are kept oldest first and listed newest first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) items.push_back(summaryOf(*it));
    return backupJson(200, Json{{"snapshots", items}});
  }
  if (request.method == "GET" && path.startsWith(u"/backup/snapshots/")) {
    // The id is one percent-encoded component of the target.
    const QByteArray target = request.target.split('?').value(0);
    // The query is cut off before decoding, so an encoded question mark stays in the id:
    // "a%3Fb?x=1" gives "a?b".
    const QString id = QUrl::fromPercentEncoding(target.mid(QByteArray("/backup/snapshots/").size()));
    for (const Json& s : list)
      if (s["snapshotId"] == id.toStdString()) return backupJson(200, s);
    return backupError(404, "not_found");
  }
  if (request.method == "POST" && path == u"/backup/blobs/check") {
    Json missing = Json::array();
    for (const QString& hash : texts(body, "hashes"))
      if (!holds(church, hash)) missing.push_back(hash.toStdString());
    // The headroom never goes below zero: with a limit of 100 and 130 bytes used it is 0.
    return backupJson(200, Json{{"missing", missing}, {"mediaHeadroomBytes", std::max<qint64>(0, storageLimitBytes - used)}});
  }
  if (request.method == "POST" && path == u"/backup/snapshots") {
    const QString text = QString::fromStdString(body.value("textBlobHash", std::string()));
    QStringList absent;
    if (!holds(church, text)) absent.append(text);
    const QStringList media = texts(body, "mediaHashes"), extra = texts(body, "extraTextBlobHashes");
    for (const QString& hash : media + extra)
      if (!holds(church, hash)) absent.append(hash);
    // A snapshot may only name blobs its church already holds, so uploads come before the commit.
    // This check also comes before the conflict check.
    if (!absent.isEmpty()) return backupError(409, "missing_blobs");
    const bool replaceNewer = body.value("replaceNewer", false);
    const std::string parent = body.contains("parentSnapshotId") ? body["parentSnapshotId"].get<std::string>() : std::string();
    // The parent must be the current head: with head "snap-4", parent "snap-3" gets 409 and the
    // head's summary, while "snap-4" or replaceNewer is stored. The first commit of a church needs
    // no parent.
    if (!list.isEmpty() && !replaceNewer && parent != list.last()["snapshotId"].get<std::string>()) {
      Json out = {{"error", {{"code", "backup_conflict"}}}};
      out["head"] = summaryOf(list.last());
      return backupJson(409, out);
    }
    qint64 mediaBytes = 0;
    Json sizes = Json::object();
    for (const QString& hash : media) {
      mediaBytes += blobIndex_.value(hash).size;
      sizes[hash.toStdString()] = blobIndex_.value(hash).size;
    }
    Json detail = {{"snapshotId", QStringLiteral("snap-%1").arg(++snapshotSerial_).toStdString()},
                   {"createdAtEpochMs", nowMs()},
                   {"deviceId", body.value("deviceId", std::string())},
                   {"deviceName", body.value("deviceName", std::string())},
                   {"textBytes", blobIndex_.value(text).size},
                   {"mediaBytes", mediaBytes},
                   {"mediaCount", media.size()},
                   {"textBlobHash", text.toStdString()},
                   {"mediaHashes", body.value("mediaHashes", Json::array())},
                   {"mediaSizes", sizes},
                   {"extraTextBlobHashes", body.value("extraTextBlobHashes", Json::array())}};
    if (!parent.empty()) detail["parentSnapshotId"] = parent;
    list.append(detail);
    if (onBackupChanged) onBackupChanged();
    // The snapshot is already stored and announced, so a client that loses this answer will find
    // it as the head. Commits refused above leave the flag set for the next one.
    if (std::exchange(dropCommitAnswer_, false)) dropAnswer = true;
    return backupJson(201, summaryOf(detail));
  }
  // Only acknowledged; no state changes.
  if (request.method == "POST" && path == u"/backup/active") return backupJson(200, Json{{"ok", true}});
  // The prefix "/backup/blobs/" is 14 characters long, hence mid(14) for the hash here and in the
  // upload and download code.
  if (request.method == "GET" && path.startsWith(u"/backup/blobs/")) {
    if (!holds(church, path.mid(14))) return backupError(404, "not_found");
    return FakeReply{0, {}};  // streamed by startDownload
  }
  return backupError(404, "not_found");
}

// Runs once the head is parsed. The request is logged with its announced size and without its
// body, which goes straight to a file.
void FakeAccountService::startUpload(QTcpSocket* socket, Connection& c) {
  c.request.bodySize = c.length;
  requests_.append(c.request);
  // Set ahead of the checks so that each early return leaves the connection finished and
  // pumpUpload ignores later body bytes; cleared below once the upload is accepted.
  c.answered = true;
  const auto fault = faults_.find(c.request.path);
  if (fault != faults_.end() && !fault->isEmpty()) {
    // An empty entry means silence: nothing is sent and the connection stays open.
    const std::optional<FakeReply> canned = fault->takeFirst();
    if (canned) send(socket, *canned);
    return;
  }
  const std::optional<QString> user = bearerEmail(c.request);
  if (!user) return send(socket, backupError(401, "unauthorized"));
  if (const auto a = account(*user); !a || !a->emailVerified) return send(socket, backupError(403, "email_unverified"));
  c.church = churchOf(*user);
  c.blobName = c.request.path.mid(14);
  c.blobKind = QUrlQuery(QUrl(QString::fromUtf8(c.request.target)).query()).queryItemValue(QStringLiteral("kind"));
  if (!isBlobName(c.blobName) || (c.blobKind != u"text" && c.blobKind != u"media"))
    return send(socket, backupError(400, "invalid_request"));
  if (!c.request.headers.contains("content-length")) return send(socket, backupError(411, "length_required"));
  // One hash has one kind. Uploading it again with the same kind is allowed, which is how a second
  // church comes to hold it.
  if (const auto existing = blob(c.blobName); existing && existing->kind != c.blobKind)
    return send(socket, backupError(409, "blob_kind_conflict"));
  // Only media is held to the limit, judged by the announced length before any body is stored.
  // With a limit of 100 and 90 used, 10 bytes pass and 11 are refused.
  if (c.blobKind == u"media" && usedBytes() + c.length > storageLimitBytes) return send(socket, backupError(413, "storage_full"));
  c.answered = false;
  // The serial keeps parallel uploads of one hash in separate files, and the name cannot be
  // mistaken for a finished blob's.
  c.upload = std::make_unique<QFile>(QDir(blobs_.path()).filePath(QStringLiteral("incoming-%1").arg(++serial_)));
  c.upload->open(QIODevice::WriteOnly);
  c.digest = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
  for (qsizetype i = 0; i < blobFaults_.size(); ++i) {
    const Fault& f = blobFaults_.at(i);
    if (!uploadFault(f.kind) || (!f.hash.isEmpty() && f.hash != c.blobName)) continue;
    // A fault for any blob is taken only from the front of the queue. With a download fault first
    // and a slow upload for any blob second, this upload runs without a fault.
    if (f.hash.isEmpty() && i > 0) break;  // faults for any blob keep their order
    c.fault = blobFaults_.takeAt(i);
    break;
  }
  // What came with the head has been read already.
  c.upload->write(c.buffer);
  c.digest->addData(c.buffer);
  c.received = c.buffer.size();
  uploadedBytesRead_ += c.buffer.size();
  c.buffer.clear();
  if (c.fault && c.fault->kind == BlobFault::stopReading) {
    c.stopped = true;
    return;
  }
  if (c.fault && c.fault->kind == BlobFault::slowReading) {
    c.slow = new QTimer(socket);
    connect(c.slow, &QTimer::timeout, socket, [this, socket] {
      if (auto it = open_.find(socket); it != open_.end()) {
        // Holds the connection's state alive through finishUpload, even if sending the answer
        // removes its entry from open_.
        const std::shared_ptr<Connection> keep = *it;
        Connection& conn = *keep;
        // With 10 bytes left and an amount of 4, the ticks read 4, 4 and 2, and the third one
        // finishes the upload.
        const QByteArray bytes = socket->read(std::min(conn.fault->amount, conn.length - conn.received));
        conn.upload->write(bytes);
        conn.digest->addData(bytes);
        conn.received += bytes.size();
        uploadedBytesRead_ += bytes.size();
        if (conn.received >= conn.length) finishUpload(socket, conn);
      }
    });
    c.slow->start(c.fault->everyMs);
    return;
  }
  // Also finishes an upload whose whole body came with the head, or whose length is zero, as no
  // further data would arrive to trigger it.
  pumpUpload(socket, c);
}

void FakeAccountService::pumpUpload(QTcpSocket* socket, Connection& c) {
  // A stopped upload is never read and a slow one is read by its timer alone.
  if (c.stopped || c.slow || c.answered) return;
  // Reading stops at the announced length, so surplus bytes never enter the file or the digest.
  while (socket->bytesAvailable() > 0 && c.received < c.length) {
    const QByteArray bytes = socket->read(std::min<qint64>(256 * 1024, c.length - c.received));
    c.upload->write(bytes);
    c.digest->addData(bytes);
    c.received += bytes.size();
    uploadedBytesRead_ += bytes.size();
  }
  if (c.received >= c.length) finishUpload(socket, c);
}

void FakeAccountService::finishUpload(QTcpSocket* socket, Connection& c) {
  if (c.slow) c.slow->stop();
  c.answered = true;
  // Closing writes out buffered data before the file is renamed.
  c.upload->close();
  const QString digest = QString::fromLatin1(c.digest->result().toHex());
  if (digest != c.blobName) {
    c.upload->remove();
    return send(socket, backupError(400, "hash_mismatch"));
  }
  const QString target = QDir(blobs_.path()).filePath(c.blobName);
  // QFile::rename does not replace an existing file, so an earlier copy of the blob has to go
  // first.
  QFile::remove(target);
  c.upload->rename(target);
  blobIndex_.insert(c.blobName, {c.blobKind, c.received});
  blobChurches_[c.blobName].insert(c.church);
  // Called when the file, index and church are all in place, so a listener that saves the state
  // includes this blob.
  if (onBackupChanged) onBackupChanged();
  send(socket, backupJson(201, Json{{"ok", true}}));
}

// Expects that routeBackup has already checked that the church holds the blob.
void FakeAccountService::startDownload(QTcpSocket* socket, Connection& c) {
  const QString hash = c.request.path.mid(14);
  const FakeBlob stored = blobIndex_.value(hash);
  std::optional<Fault> fault;
  // A fault for this blob first; else the next fault for any blob, if it is a download's.
  for (qsizetype i = 0; i < blobFaults_.size() && !fault; ++i)
    if (!uploadFault(blobFaults_[i].kind) && blobFaults_[i].hash == hash) fault = blobFaults_.takeAt(i);
  if (!fault && !blobFaults_.isEmpty() && !uploadFault(blobFaults_.first().kind) && blobFaults_.first().hash.isEmpty())
    fault = blobFaults_.takeFirst();
  qint64 from = 0;
  const QByteArray range = c.request.headers.value("range");
  const bool ranged = range.startsWith("bytes=") && range.endsWith('-');
  // Only the open-ended form counts: "bytes=100-" has 10 characters, so 3 are taken from position
  // 6, giving 100. A range with an end is answered with the whole blob and 200.
  if (ranged) from = range.mid(6, range.size() - 7).toLongLong();
  // A start equal to the size is already out of range: for 500 bytes, 499 still yields one byte
  // and 500 gets 416.
  if (ranged && ((fault && fault->kind == BlobFault::rangeNotSatisfiable) || from >= stored.size))
    return send(socket, backupError(416, "invalid_range"));
  FakeReply head{200, {}, {{"Content-Type", "application/octet-stream"}}};
  if (fault && fault->kind == BlobFault::mismatchedRange) {
    // A request from byte 300 is answered from 0, and one from 0 or without a range from 1.
    from = from > 0 ? 0 : 1;  // never where it was asked to start
    head.status = 206;
    head.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(stored.size - 1) + '/' +
                                              QByteArray::number(stored.size)});
  } else if (ranged) {
    head.status = 206;
    // For 500 bytes asked from 200 this reads "bytes 200-499/500", with a Content-Length of 300.
    head.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(stored.size - 1) + '/' +
                                              QByteArray::number(stored.size)});
  }
  c.source = std::make_unique<QFile>(QDir(blobs_.path()).filePath(hash));
  c.source->open(QIODevice::ReadOnly);
  c.source->seek(from);
  c.remaining = stored.size - from;
  if (fault && (fault->kind == BlobFault::dropMidBody || fault->kind == BlobFault::pauseMidBody)) {
    // Counted from the first body byte sent, not from the start of the blob, so it also fits a
    // ranged download.
    c.limit = fault->amount;
    c.drop = fault->kind == BlobFault::dropMidBody;
  }
  c.wrong = fault && fault->kind == BlobFault::wrongBytes;
  // The head goes out with a length and no body; the body follows as the socket drains.
  QByteArray out = "HTTP/1.1 " + QByteArray::number(head.status) + (head.status == 206 ? " Partial Content" : " OK") + "\r\n";
  for (const auto& [name, value] : head.headers) out += name + ": " + value + "\r\n";
  // The full remaining length is announced even when a fault will cut the body, so the client can
  // tell that it is short.
  out += "Content-Length: " + QByteArray::number(c.remaining) + "\r\nConnection: close\r\n\r\n";
  socket->write(out);
  pumpDownload(socket, c);
}

void FakeAccountService::pumpDownload(QTcpSocket* socket, Connection& c) {
  // Stops once 1 MiB waits in the socket, so a large blob is not loaded into memory at once; a
  // later call continues from the same place.
  while (c.remaining > 0 && socket->bytesToWrite() < 1024 * 1024) {
    qint64 want = std::min<qint64>(256 * 1024, c.remaining);
    // With a limit of 300 KiB the reads are 256 and 44 KiB, and the next pass finds nothing left
    // to send.
    if (c.limit >= 0) want = std::min(want, c.limit - c.sent);
    if (want <= 0) {
      c.remaining = 0;
      // Without a source, later calls skip the closing step at the end, which is what keeps a
      // paused connection open.
      c.source.reset();
      // What was written reaches the other side before the connection breaks, as on a network.
      if (c.drop) {
        if (socket->bytesToWrite() == 0) socket->abort();
        else c.dropWhenSent = true;
      }
      return;  // paused: nothing more is sent, the connection stays open
    }
    QByteArray bytes = c.source->read(want);
    if (c.wrong)
      for (char& b : bytes) b = char(b ^ 0x5a);
    c.sent += bytes.size();
    c.remaining -= bytes.size();
    socket->write(bytes);
  }
  // Reached at once for an empty blob. disconnectFromHost still sends what is waiting before it
  // closes.
  if (c.remaining == 0 && c.source) {
    c.source.reset();
    socket->disconnectFromHost();
  }
}

}  // namespace tivro::test
