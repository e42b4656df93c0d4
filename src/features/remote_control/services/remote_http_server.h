#pragma once
// The small HTTP/1.1 server phones talk to. It reads whole requests under fixed caps, hands each
// to one asynchronous handler and writes its answer; a connection handles one request at a time.
// Caps: connections at once per client address and in all, header and body sizes, an idle limit
// for a request to arrive, and a per-address budget (a burst, then a steady rate) past which
// requests get 429. A new connection past a connection cap closes an idle one (no request in
// hand, oldest first) to make room, so one client holding many open cannot lock others out.
//
//   auto server = std::make_shared<RemoteHttpServer>();
//   if (!server->listen(QHostAddress::AnyIPv4, 38165)) ...;   // exclusive: a taken port fails
//   server->setHandler([](RemoteHttpRequest r) -> QCoro::Task<RemoteHttpResponse> { ... });
//
// The sockets live on a thread of the server's own: reading, parsing, the caps and writing the
// answers never take the UI thread's time, which sees only whole requests past the caps. The
// listener stays on the UI thread, so listening and closing take effect at once (switching off
// and on binds the same port again). close() stops listening and drops every open connection; an
// answer that ends after its connection went is dropped.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

class QThread;

namespace tivro {

struct RemoteHttpRequest {
  QByteArray method;
  QByteArray target;  // as sent: path and query
  QByteArray path;    // the target before "?", still percent-encoded
  QByteArray query;   // after "?", without it
  QList<std::pair<QByteArray, QByteArray>> headers;  // in order, names as sent
  QByteArray body;
  QHostAddress peer;

  // The first header of that name, compared without regard to case.
  std::optional<QByteArray> header(const QByteArray& name) const;
};

struct RemoteHttpResponse {
  int status = 200;
  QList<std::pair<QByteArray, QByteArray>> headers;
  QByteArray body;
};

struct RemoteHttpLimits {
  int maxConnectionsPerAddress = 16;
  int maxConnections = 64;  // in all, above the per-address cap
  qsizetype maxHeaderBytes = 16 * 1024;
  qsizetype maxBodyBytes = 64 * 1024;
  std::chrono::milliseconds idle{10'000};  // for a whole request to arrive, and between requests
  double burstPerAddress = 300;  // requests at once from one address
  double ratePerAddress = 100;   // per second after the burst
};

// Thread: UI thread; the handler is called there.
class RemoteHttpServer : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<QCoro::Task<RemoteHttpResponse>(RemoteHttpRequest)>;

  explicit RemoteHttpServer(RemoteHttpLimits limits = {}, QObject* parent = nullptr);
  ~RemoteHttpServer() override;

  // Exclusive binding: fails when another listener has the port.
  bool listen(const QHostAddress& address, quint16 port);
  quint16 port() const;
  bool isListening() const;
  void setHandler(Handler handler) { handler_ = std::move(handler); }
  void close();

 private:
  class Listener;
  class Wire;
  void handOver(qintptr descriptor);
  static QCoro::Task<> serve(QPointer<RemoteHttpServer> self, quint64 connection, RemoteHttpRequest request);

  Listener* listener_;
  QThread* thread_;
  Wire* wire_;  // lives on thread_
  Handler handler_;
};

// The reason phrase of a status code the server writes.
QByteArray remoteHttpReason(int status);

}  // namespace tivro
