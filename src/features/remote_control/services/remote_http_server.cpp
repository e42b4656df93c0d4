#include "features/remote_control/services/remote_http_server.h"

#include <QDateTime>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include <sys/socket.h>

namespace tivro {

std::optional<QByteArray> RemoteHttpRequest::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return std::nullopt;
}

QByteArray remoteHttpReason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

namespace {

// The head and then the body as it is, so a large body is not copied once more behind the head.
void send(QTcpSocket* socket, const RemoteHttpResponse& response, bool keepAlive) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + remoteHttpReason(response.status) + "\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  head += "X-Content-Type-Options: nosniff\r\n";
  head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
  head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  socket->write(head);
  if (!response.body.isEmpty()) socket->write(response.body);
}

// Where the head of a request ends: the first empty line, whether lines end in CR LF or in a bare
// LF. `bodyStart` is where the body begins. -1 while the head is incomplete.
qsizetype headEndOf(const QByteArray& buffer, qsizetype* bodyStart) {
  for (qsizetype lf = buffer.indexOf('\n'); lf >= 0; lf = buffer.indexOf('\n', lf + 1)) {
    qsizetype next = lf + 1;
    if (next < buffer.size() && buffer[next] == '\r') ++next;
    if (next < buffer.size() && buffer[next] == '\n') {
      *bodyStart = next + 1;
      return lf;
    }
  }
  return -1;
}

// The body length the head declares: 0 without one; none when a value is not plain digits or two
// values differ, since then where the body ends is a guess (a repeated equal value is one length).
std::optional<qsizetype> contentLengthOf(const QList<std::pair<QByteArray, QByteArray>>& headers) {
  std::optional<qsizetype> length;
  for (const auto& [key, value] : headers) {
    if (key.compare("Content-Length", Qt::CaseInsensitive) != 0) continue;
    for (const QByteArray& part : value.split(',')) {
      const QByteArray digits = part.trimmed();
      if (digits.isEmpty() || digits.size() > 18) return std::nullopt;
      if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
      const qsizetype n = digits.toLongLong();
      if (length && *length != n) return std::nullopt;
      length = n;
    }
  }
  return length.value_or(0);
}

RemoteHttpResponse plainError(int status) {
  return {status, {{"Content-Type", "text/plain; charset=utf-8"}, {"Cache-Control", "no-store"}},
          remoteHttpReason(status) + '.'};
}

}  // namespace

// Accepts on the UI thread and hands each socket to the wire at once.
class RemoteHttpServer::Listener final : public QTcpServer {
 public:
  explicit Listener(RemoteHttpServer* server) : QTcpServer(server), server_(server) {}

 protected:
  void incomingConnection(qintptr descriptor) override { server_->handOver(descriptor); }

 private:
  RemoteHttpServer* server_;
};

// The open connections, their caps and the per-address budgets.
// Thread: the server's own; the UI thread only posts to it.
class RemoteHttpServer::Wire final : public QObject {
 public:
  Wire(RemoteHttpLimits limits, RemoteHttpServer* server) : limits_(limits), server_(server) {}

  void adopt(qintptr descriptor);
  void answer(quint64 id, const RemoteHttpResponse& response);
  void dropAll();

 private:
  class Connection;
  struct Budget {
    double tokens = 0;
    qint64 lastMs = 0;
  };
  bool takeBudget(const QHostAddress& peer);
  // Closes the idle connection that matters least (of `address`, or of anyone when empty) to
  // make room; false when every one has a request in hand.
  bool closeIdleOne(const QString& address);
  // Hands a whole request to the UI thread; its answer comes back through answer().
  void dispatch(quint64 id, RemoteHttpRequest request) const;
  void forget(quint64 id) { connections_.remove(id); }

  RemoteHttpLimits limits_;
  RemoteHttpServer* server_;  // outlives this thread's loop; only posted to
  QHash<quint64, Connection*> connections_;
  QHash<QString, Budget> budgets_;
  quint64 nextId_ = 1;
};

// One client socket: reads a request, waits for its answer, then reads the next.
class RemoteHttpServer::Wire::Connection final : public QObject {
 public:
  Connection(Wire* wire, quint64 id, QTcpSocket* socket, QString address)
      : QObject(wire), wire_(wire), id_(id), socket_(socket), address_(std::move(address)) {
    socket_->setParent(this);
    idle_.setSingleShot(true);
    idle_.setInterval(wire_->limits_.idle);
    connect(&idle_, &QTimer::timeout, this, [this] {
      if (!busy_ || closing_) drop();
    });
    connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
      if (closing_) endWriting();
    });
    connect(socket_, &QTcpSocket::readyRead, this, [this] { readMore(); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] { drop(); });
    idle_.start();
  }

  void drop() {
    if (dropped_) return;
    dropped_ = true;
    idle_.stop();
    socket_->abort();
    wire_->forget(id_);
    deleteLater();
  }

  const QString& address() const { return address_; }
  quint64 id() const { return id_; }
  // Whether closing it loses nothing: no request in hand. Lower ranks go first: a connection
  // that is closing anyway, then one that never sent a whole request, then an idle keep-alive.
  bool idle() const { return closing_ || !busy_; }
  int closeRank() const { return closing_ ? 0 : served_ ? 2 : 1; }

  void answer(const RemoteHttpResponse& response) {
    if (dropped_) return;
    if (!keepAlive_) return finish(response);
    send(socket_, response, true);
    busy_ = false;
    idle_.start();
    if (!buffer_.isEmpty()) parse();
  }

 private:
  // Once the answer has gone out, only the sending side closes: what the client still sends (the
  // rest of a refused body) is read and dropped, so a reset does not cut the answer off. The
  // client's close, or the idle limit, ends the connection.
  void finish(const RemoteHttpResponse& response) {
    send(socket_, response, false);
    closing_ = true;
    busy_ = true;  // handles nothing more
    buffer_.clear();
    idle_.start();
    endWriting();
  }

  void endWriting() {
    if (writeShut_ || socket_->bytesToWrite() > 0) return;
    socket_->flush();
    if (socket_->bytesToWrite() > 0) return;
    writeShut_ = true;
    if (::shutdown(int(socket_->socketDescriptor()), SHUT_WR) != 0) drop();
  }

  void readMore() {
    if (dropped_) return;
    // Closing: what still comes is read and dropped, so the answer is not cut off by a reset.
    if (closing_) {
      socket_->readAll();
      return;
    }
    buffer_ += socket_->readAll();
    if (!busy_) parse();
  }

  void parse() {
    const RemoteHttpLimits& limits = wire_->limits_;
    qsizetype bodyStart = 0;
    const qsizetype headEnd = headEndOf(buffer_, &bodyStart);
    if (headEnd < 0) {
      if (buffer_.size() > limits.maxHeaderBytes) finish(plainError(431));
      return;
    }
    if (bodyStart > limits.maxHeaderBytes) return finish(plainError(431));
    const QList<QByteArray> lines = buffer_.left(headEnd).split('\n');
    RemoteHttpRequest request;
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    if (start.size() != 3 || !start[2].startsWith("HTTP/1.") || start[1].isEmpty() || !start[1].startsWith('/'))
      return finish(plainError(400));
    request.method = start[0];
    request.target = start[1];
    const qsizetype question = request.target.indexOf('?');
    request.path = question < 0 ? request.target : request.target.left(question);
    if (question >= 0) request.query = request.target.mid(question + 1);
    const bool http10 = start[2] == "HTTP/1.0";
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
      const qsizetype colon = line.indexOf(':');
      if (colon <= 0) return finish(plainError(400));
      request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    if (request.header("Transfer-Encoding")) return finish(plainError(501));
    const std::optional<qsizetype> length = contentLengthOf(request.headers);
    if (!length) return finish(plainError(400));
    if (*length > limits.maxBodyBytes) return finish(plainError(413));
    if (buffer_.size() < bodyStart + *length) return;  // the body is still coming
    request.body = buffer_.mid(bodyStart, *length);
    buffer_.remove(0, bodyStart + *length);
    served_ = true;
    request.peer = socket_->peerAddress();
    const QByteArray connection = request.header("Connection").value_or(QByteArray()).toLower();
    keepAlive_ = http10 ? connection == "keep-alive" : connection != "close";
    idle_.stop();
    busy_ = true;
    if (!wire_->takeBudget(request.peer)) {
      answer({429, {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "no-store"}},
              R"({"error":"Too many requests"})"});
      return;
    }
    wire_->dispatch(id_, std::move(request));
  }

  Wire* wire_;
  quint64 id_;
  QTcpSocket* socket_;
  QString address_;
  QTimer idle_;
  QByteArray buffer_;
  bool busy_ = false;
  bool keepAlive_ = true;
  bool served_ = false;  // a whole request has come
  bool closing_ = false;
  bool writeShut_ = false;
  bool dropped_ = false;
};

void RemoteHttpServer::Wire::adopt(qintptr descriptor) {
  Q_ASSERT(QThread::currentThread() == thread());
  auto* socket = new QTcpSocket(this);
  socket->setSocketDescriptor(descriptor);
  const QString address = socket->peerAddress().toString();
  const auto fromAddress = std::count_if(connections_.cbegin(), connections_.cend(),
                                         [&](const Connection* c) { return c->address() == address; });
  const bool room = (fromAddress < limits_.maxConnectionsPerAddress || closeIdleOne(address)) &&
                    (connections_.size() < limits_.maxConnections || closeIdleOne(QString()));
  if (!room) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  const quint64 id = nextId_++;
  connections_.insert(id, new Connection(this, id, socket, address));
}

bool RemoteHttpServer::Wire::closeIdleOne(const QString& address) {
  Connection* chosen = nullptr;
  for (Connection* c : std::as_const(connections_)) {
    if (!c->idle() || (!address.isEmpty() && c->address() != address)) continue;
    if (!chosen || std::pair(c->closeRank(), c->id()) < std::pair(chosen->closeRank(), chosen->id())) chosen = c;
  }
  if (!chosen) return false;
  chosen->drop();
  return true;
}

void RemoteHttpServer::Wire::answer(quint64 id, const RemoteHttpResponse& response) {
  Q_ASSERT(QThread::currentThread() == thread());
  if (Connection* connection = connections_.value(id)) connection->answer(response);
}

void RemoteHttpServer::Wire::dropAll() {
  Q_ASSERT(QThread::currentThread() == thread());
  for (Connection* connection : QList<Connection*>(connections_.values())) connection->drop();
  connections_.clear();
}

bool RemoteHttpServer::Wire::takeBudget(const QHostAddress& peer) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const QString key = peer.toString();
  auto it = budgets_.find(key);
  if (it == budgets_.end()) it = budgets_.insert(key, {limits_.burstPerAddress, now});
  Budget& budget = *it;
  budget.tokens = std::min(limits_.burstPerAddress,
                           budget.tokens + double(now - budget.lastMs) * limits_.ratePerAddress / 1000.0);
  budget.lastMs = now;
  if (budget.tokens < 1) return false;
  budget.tokens -= 1;
  return true;
}

void RemoteHttpServer::Wire::dispatch(quint64 id, RemoteHttpRequest request) const {
  RemoteHttpServer* server = server_;
  QMetaObject::invokeMethod(
      server, [server, id, request] { serve(QPointer<RemoteHttpServer>(server), id, request); }, Qt::QueuedConnection);
}

RemoteHttpServer::RemoteHttpServer(RemoteHttpLimits limits, QObject* parent)
    : QObject(parent), listener_(new Listener(this)), thread_(new QThread(this)), wire_(new Wire(limits, this)) {
  thread_->setObjectName(QStringLiteral("remote control sockets"));
  wire_->moveToThread(thread_);
  // The wire goes with its thread, on that thread, sockets and timers with it.
  connect(thread_, &QThread::finished, wire_, &QObject::deleteLater);
  thread_->start();
}

RemoteHttpServer::~RemoteHttpServer() {
  close();
  // Quits after what was posted before: sockets handed over meanwhile are dropped, not leaked.
  QMetaObject::invokeMethod(wire_, [thread = thread_] { thread->quit(); }, Qt::QueuedConnection);
  thread_->wait();
}

bool RemoteHttpServer::listen(const QHostAddress& address, quint16 port) {
  // QTcpServer never asks for SO_REUSEPORT, so a second listener on the port is refused.
  return listener_->listen(address, port);
}

quint16 RemoteHttpServer::port() const { return listener_->serverPort(); }
bool RemoteHttpServer::isListening() const { return listener_->isListening(); }

void RemoteHttpServer::close() {
  listener_->close();
  QMetaObject::invokeMethod(wire_, [wire = wire_] { wire->dropAll(); }, Qt::QueuedConnection);
}

void RemoteHttpServer::handOver(qintptr descriptor) {
  QMetaObject::invokeMethod(wire_, [wire = wire_, descriptor] { wire->adopt(descriptor); }, Qt::QueuedConnection);
}

QCoro::Task<> RemoteHttpServer::serve(QPointer<RemoteHttpServer> self, quint64 connection, RemoteHttpRequest request) {
  Q_ASSERT(QThread::currentThread() == self->thread());
  RemoteHttpResponse response = plainError(503);
  if (const Handler handler = self->handler_) {
    try {
      response = co_await handler(std::move(request));
    } catch (...) {
      response = plainError(500);
    }
  }
  if (!self) co_return;
  Wire* wire = self->wire_;
  QMetaObject::invokeMethod(
      wire, [wire, connection, response] { wire->answer(connection, response); }, Qt::QueuedConnection);
}

}  // namespace tivro

#include "moc_remote_http_server.cpp"
