#include "runner/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace tivro::runner {
namespace {

constexpr QByteArrayView kRaiseRequest = "raise\n";
constexpr int kAnswerMs = 2000;
// How long a start that found the folder held waits for its owner to begin listening.
constexpr int kStartingMs = 3000;
constexpr int kRetryMs = 50;

QString canonicalFolder(const QString& folder) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

}  // namespace

SingleInstance::SingleInstance(QString dataFolder) : folder_(std::move(dataFolder)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
  if (lock_) lock_->unlock();
}

QString SingleInstance::socketName(const QString& dataFolder) {
  const QByteArray path = canonicalFolder(dataFolder).toUtf8();
  const QByteArray digest = QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(24);
  return QStringLiteral("tivro-") + QString::fromLatin1(digest);
}

SingleInstance::Claim SingleInstance::claim() {
  if (folder_.isEmpty()) return Claim::unavailable;
  // In the folder when it can be written to; else (a read-only folder) in the user's runtime
  // folder under a name made from the data folder, so two starts on it still meet.
  QStringList places;
  if (QDir().mkpath(folder_)) places << QDir(folder_).filePath(QStringLiteral("tivro.lock"));
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  places << QDir(runtime.isEmpty() ? QDir::tempPath() : runtime).filePath(socketName(folder_) + QStringLiteral(".lock"));
  for (const QString& place : places) {
    auto lock = std::make_unique<QLockFile>(place);
    // Only a dead owner makes a lock stale, however long the running one has held it.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
      lock_ = std::move(lock);
      break;
    }
    if (lock->error() == QLockFile::LockFailedError) return Claim::alreadyRunning;
  }
  if (!lock_) return Claim::unavailable;

  const QString name = socketName(folder_);
  // A socket file left by a crashed program would refuse the name; the lock says it is ours now.
  QLocalServer::removeServer(name);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (!socket->canReadLine()) return;
        const QByteArray line = socket->readLine(64);
        if (line == kRaiseRequest && onRaise_) onRaise_();
        socket->disconnectFromServer();
      });
    }
  });
  // Without the socket a second start still ends; only the raise is lost.
  server_->listen(name);
  return Claim::claimed;
}

bool SingleInstance::askRunningToRaise(const QString& dataFolder, const std::function<void()>& notListening) {
  QLocalSocket socket;
  const QDeadlineTimer starting(kStartingMs);
  for (;;) {
    socket.connectToServer(socketName(dataFolder));
    if (socket.waitForConnected(kAnswerMs)) break;
    // The owner takes the lock a moment before its socket exists.
    const auto error = socket.error();
    if (error != QLocalSocket::ServerNotFoundError && error != QLocalSocket::ConnectionRefusedError) return false;
    if (notListening) notListening();
    if (starting.hasExpired()) return false;
    socket.abort();
    QThread::msleep(kRetryMs);
  }
  socket.write(kRaiseRequest.data(), kRaiseRequest.size());
  const bool sent = socket.waitForBytesWritten(kAnswerMs);
  socket.disconnectFromServer();
  return sent;
}

}  // namespace tivro::runner
