#include "features/remote_control/services/remote_http_server.h"

#include <QDateTime>
#include <algorithm>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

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

RemoteHttpResponse plainError(int status) {
  return {status, {{"Content-Type", "text/plain; charset=utf-8"}, {"Cache-Control", "no-store"}},
          remoteHttpReason(status) + '.'};
}

}  // namespace

// One client socket: reads a request, waits for its answer, then reads the next.
class RemoteHttpServer::Connection : public QObject {
 public:
  Connection(RemoteHttpServer* server, QTcpSocket* socket) : QObject(server), server_(server), socket_(socket) {
    socket_->setParent(this);
    idle_.setSingleShot(true);
    idle_.setInterval(server_->limits_.idle);
    connect(&idle_, &QTimer::timeout, this, [this] {
      if (!busy_) drop();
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
    server_->forget(this);
    deleteLater();
  }

 private:
  // The socket closes once the answer has gone out.
  void finish(const RemoteHttpResponse& response) {
    send(socket_, response, false);
    closing_ = true;
    busy_ = true;  // reads nothing more
    socket_->disconnectFromHost();
    if (socket_->state() == QAbstractSocket::UnconnectedState) drop();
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
    const RemoteHttpLimits& limits = server_->limits_;
    const qsizetype headEnd = buffer_.indexOf("\r\n\r\n");
    if (headEnd < 0) {
      if (buffer_.size() > limits.maxHeaderBytes) finish(plainError(431));
      return;
    }
    if (headEnd + 4 > limits.maxHeaderBytes) return finish(plainError(431));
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
    qsizetype length = 0;
    if (const auto text = request.header("Content-Length")) {
      bool ok = false;
      length = text->toLongLong(&ok);
      if (!ok || length < 0) return finish(plainError(400));
      if (length > limits.maxBodyBytes) return finish(plainError(413));
    }
    if (buffer_.size() < headEnd + 4 + length) return;  // the body is still coming
    request.body = buffer_.mid(headEnd + 4, length);
    buffer_.remove(0, headEnd + 4 + length);
    request.peer = socket_->peerAddress();
    const QByteArray connection = request.header("Connection").value_or(QByteArray()).toLower();
    keepAlive_ = http10 ? connection == "keep-alive" : connection != "close";
    idle_.stop();
    busy_ = true;
    if (!server_->takeBudget(request.peer)) {
      answer({429, {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "no-store"}},
              R"({"error":"Too many requests"})"});
      return;
    }
    serve(QPointer<Connection>(this), server_->handler_, std::move(request));
  }

  static QCoro::Task<> serve(QPointer<Connection> self, Handler handler, RemoteHttpRequest request) {
    RemoteHttpResponse response = plainError(503);
    if (handler) {
      try {
        response = co_await handler(std::move(request));
      } catch (...) {
        response = plainError(500);
      }
    }
    if (self) self->answer(response);
  }

  void answer(const RemoteHttpResponse& response) {
    if (dropped_) return;
    if (!keepAlive_) return finish(response);
    send(socket_, response, true);
    busy_ = false;
    idle_.start();
    if (!buffer_.isEmpty()) parse();
  }

  RemoteHttpServer* server_;
  QTcpSocket* socket_;
  QTimer idle_;
  QByteArray buffer_;
  bool busy_ = false;
  bool keepAlive_ = true;
  bool closing_ = false;
  bool dropped_ = false;
};

RemoteHttpServer::RemoteHttpServer(RemoteHttpLimits limits, QObject* parent)
    : QObject(parent), limits_(limits), listener_(new QTcpServer(this)) {
  listener_->setMaxPendingConnections(limits_.maxConnections);
  connect(listener_, &QTcpServer::newConnection, this, [this] { accept(); });
}

RemoteHttpServer::~RemoteHttpServer() { close(); }

bool RemoteHttpServer::listen(const QHostAddress& address, quint16 port) {
  // QTcpServer never asks for SO_REUSEPORT, so a second listener on the port is refused.
  return listener_->listen(address, port);
}

quint16 RemoteHttpServer::port() const { return listener_->serverPort(); }
bool RemoteHttpServer::isListening() const { return listener_->isListening(); }

void RemoteHttpServer::close() {
  listener_->close();
  for (Connection* connection : QList<Connection*>(connections_)) connection->drop();
  connections_.clear();
}

void RemoteHttpServer::accept() {
  while (QTcpSocket* socket = listener_->nextPendingConnection()) {
    if (connections_.size() >= limits_.maxConnections) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connections_.append(new Connection(this, socket));
  }
}

bool RemoteHttpServer::takeBudget(const QHostAddress& peer) {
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

void RemoteHttpServer::forget(Connection* connection) { connections_.removeOne(connection); }

}  // namespace tivro
