/*
 * Accepts loopback connections and collects the bytes of each socket until a whole request can be
 * taken from them. The request is recorded first, then paired with the first script entry that
 * fits its target, or with the fallback, and answered at once or after a delay. Everything runs
 * through Qt signals and timers, so the event loop must turn for anything to happen.
 */
#include "update_check/scripted_service.h"

#include "support/http_request_reader.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace tivro::test {

ScriptedService::ScriptedService(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
  connect(server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
      ++connectionsOpened;
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
      connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        ++connectionsClosed;
        pending_.remove(socket);
        socket->deleteLater();
      });
    }
  });
}

ScriptedService::~ScriptedService() = default;

bool ScriptedService::start() { return server_->listen(QHostAddress::LocalHost, 0); }

void ScriptedService::close() { server_->close(); }

QUrl ScriptedService::url(const QString& pathAndQuery) const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_->serverPort()).arg(pathAndQuery));
}

void ScriptedService::readFrom(QTcpSocket* socket) {
  QByteArray& buffer = pending_[socket];
  buffer += socket->readAll();
  const std::optional<HttpRequestHead> head = takeHttpRequest(buffer);
  if (!head) return;
  requests.append({head->method, head->target, head->headers, head->body});
  ScriptedAnswer next = fallback;
  // An entry for "/update" is passed over by a request for "/api/checkin" and stays for a later
  // one; an empty `forTarget` fits any target.
  const auto scripted = std::find_if(script_.begin(), script_.end(), [&](const ScriptedAnswer& a) {
    return head->target.startsWith(a.forTarget);
  });
  if (scripted != script_.end()) {
    next = std::move(*scripted);
    script_.erase(scripted);
  }
  if (next.delay.count() > 0) {
    // The socket is the timer's context, so a client that gives up and disconnects first cancels
    // the answer along with its socket.
    QTimer::singleShot(next.delay, socket, [this, socket, next] { answer(socket, next); });
  } else {
    answer(socket, next);
  }
}

void ScriptedService::answer(QTcpSocket* socket, const ScriptedAnswer& answer) {
  QByteArray body = answer.body;
  // With "{}" padded to 1,048,576 bytes this adds 1,048,574 spaces, and trailing spaces leave the
  // JSON valid.
  if (answer.paddedTo > body.size()) body += QByteArray(answer.paddedTo - body.size(), ' ');
  QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Scripted\r\n";
  head += "Content-Type: application/json\r\n";
  for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
  if (answer.declareLength) {
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: keep-alive\r\n";
  } else {
    head += "Connection: close\r\n";
  }
  socket->write(head + "\r\n" + body);
  // Without a length only the close marks the end of the body; Qt sends what is still buffered
  // before it disconnects.
  if (!answer.declareLength) socket->disconnectFromHost();
}

}  // namespace tivro::test

#include "moc_scripted_service.cpp"
