#pragma once
// A stand-in for the maker's service on 127.0.0.1 (ephemeral port): it records each request and
// answers from a script (status, body, delay, size). Connections are kept open after an answer,
// so a test sees whether the client closed them.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <deque>

class QTcpServer;
class QTcpSocket;

namespace tivro::test {

struct ScriptedAnswer {
  int status = 200;
  QByteArray body = {};
  std::chrono::milliseconds delay{0};
  qint64 paddedTo = 0;        // the body repeated with spaces up to this many bytes
  bool declareLength = true;  // else the body ends when the connection closes
  QList<std::pair<QByteArray, QByteArray>> headers = {};
  // Answers only a request whose target starts with this; empty: any request.
  QByteArray forTarget = {};
};

struct SeenRequest {
  QByteArray method;
  QByteArray target;  // path and query
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
};

class ScriptedService : public QObject {
  Q_OBJECT
 public:
  explicit ScriptedService(QObject* parent = nullptr);
  ~ScriptedService() override;

  bool start();
  // Stops listening: later connections are refused.
  void close();
  QUrl url(const QString& pathAndQuery) const;

  // Answers, one per request, in order, each to the first request it is for; when none is
  // left for a request, `fallback` answers.
  void script(ScriptedAnswer answer) { script_.push_back(std::move(answer)); }
  ScriptedAnswer fallback;

  QList<SeenRequest> requests;
  int connectionsOpened = 0;
  int connectionsClosed = 0;

 private:
  void readFrom(QTcpSocket* socket);
  void answer(QTcpSocket* socket, const ScriptedAnswer& answer);

  QTcpServer* server_;
  QMap<QTcpSocket*, QByteArray> pending_;
  std::deque<ScriptedAnswer> script_;
};

}  // namespace tivro::test
