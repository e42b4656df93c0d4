#pragma once
// The go-live soak's phone: on loopback to the remote of a show with a presentation open, it
// steps the presentation as an operator runs a service, next slide then go live, and fetches the
// status and the live and preview pictures as the phone page does after each change; back to the
// first slide after the last. The resident memory is printed as it goes. What one go-live leaves
// behind shows as growth per step, so a faster step (TIVRO_SOAK_STEP_MS, default 2000) gives the
// same leak per go-live in less time; TIVRO_SOAK_MINUTES (default 30) is the length.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "resident_memory.h"
#include "features/live_inputs/live_inputs.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/remote_control/state/remote_control_host.h"
#include "platform/media/picture_memory.h"

namespace tivro::bench {

// One request on the kept-alive connection, answered before it returns; the status code.
inline int sendRequest(QTcpSocket& socket, const QByteArray& request) {
  QByteArray buffer;
  int status = -1;
  QEventLoop loop;
  const auto read = QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
    buffer += socket.readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const qsizetype at = buffer.indexOf("Content-Length: ");
    const qsizetype length = at < 0 ? 0 : buffer.mid(at + 16, buffer.indexOf("\r\n", at) - at - 16).toLongLong();
    if (buffer.size() < end + 4 + length) return;
    status = buffer.mid(9, 3).toInt();
    loop.quit();
  });
  socket.write(request);
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  loop.exec();
  QObject::disconnect(read);
  if (status < 0) std::fprintf(stderr, "[soak] no answer to %s\n", request.left(request.indexOf('\r')).constData());
  return status;
}

struct SoakFigures {
  double startMb = 0;
  double firstMinuteMb = -1;  // none when the soak was shorter
  double endMb = 0;
  int steps = 0;
  int failedRequests = 0;
  bool connected = false;
};

// Runs the soak on the show of `container`, whose remote is on, over its open deck.
inline SoakFigures soakGoLive(ProviderContainer& container) {
  SoakFigures figures;
  const std::optional<SlideDeck> deck = container.read(openDeckProvider);
  if (!deck || deck->slides.size() < 2 || !container.read(remoteControlHostProvider).port) return figures;
  const int stepMs = qEnvironmentVariableIsSet("TIVRO_SOAK_STEP_MS") ? qEnvironmentVariableIntValue("TIVRO_SOAK_STEP_MS") : 2000;
  const double minutes = qEnvironmentVariableIsSet("TIVRO_SOAK_MINUTES") ? qEnvironmentVariable("TIVRO_SOAK_MINUTES").toDouble() : 30;
  const quint16 port = quint16(*container.read(remoteControlHostProvider).port);
  const QByteArray token = container.read(remoteControlHostProvider).settings.accessToken.toUtf8();
  const auto post = [&](const QByteArray& path) {
    return "POST " + path + " HTTP/1.1\r\nHost: soak\r\nX-Tivro-Token: " + token + "\r\nContent-Length: 0\r\n\r\n";
  };
  const QByteArray next = post("/api/commands/next-slide"), live = post("/api/commands/go-live"),
                   first = post("/api/slides/" + deck->slides.front().id.toUtf8() + "/preview"),
                   picture = "GET /api/snapshots/live.png HTTP/1.1\r\nHost: soak\r\nX-Tivro-Token: " + token + "\r\n\r\n",
                   preview = "GET /api/snapshots/preview.png HTTP/1.1\r\nHost: soak\r\nX-Tivro-Token: " + token + "\r\n\r\n",
                   status = "GET /api/status HTTP/1.1\r\nHost: soak\r\nX-Tivro-Token: " + token + "\r\n\r\n";
  const QString lastSlide = deck->slides.back().id;

  QTcpSocket phone;
  phone.connectToHost(QHostAddress::LocalHost, port);
  {
    QEventLoop wait;
    QObject::connect(&phone, &QTcpSocket::connected, &wait, &QEventLoop::quit);
    QTimer::singleShot(15000, &wait, &QEventLoop::quit);
    if (phone.state() != QAbstractSocket::ConnectedState) wait.exec();
  }
  figures.connected = phone.state() == QAbstractSocket::ConnectedState;
  if (!figures.connected) return figures;
  figures.startMb = residentMb();
  std::fprintf(stderr, "[soak] stepping %d slides every %d ms for %.1f min\n", int(deck->slides.size()), stepMs, minutes);
  QElapsedTimer clock;
  clock.start();
  const qint64 totalMs = qint64(minutes * 60000);
  const int stepsPerMinute = std::max(1, 60000 / std::max(1, stepMs));
  while (clock.elapsed() < totalMs) {
    QElapsedTimer step;
    step.start();
    const bool atEnd = container.read(presentationRuntimeProvider).previewSlideId == lastSlide;
    for (const QByteArray* request : {atEnd ? &first : &next, &live, &status, &picture, &preview})
      if (sendRequest(phone, *request) != 200) ++figures.failedRequests;
    ++figures.steps;
    if (figures.firstMinuteMb < 0 && clock.elapsed() >= 60000) figures.firstMinuteMb = residentMb();
    if (figures.steps % std::max(1, stepsPerMinute / 4) == 0)
      std::fprintf(stderr, "[soak] %.1f min steps=%d rss_mb=%.1f pictures_mb=%.1f\n", double(clock.elapsed()) / 60000,
                   figures.steps, residentMb(), double(PictureMemory::process().bytes()) / 1048576);
    QEventLoop idle;
    QTimer::singleShot(int(std::max<qint64>(0, stepMs - step.elapsed())), &idle, &QEventLoop::quit);
    idle.exec();
  }
  figures.endMb = residentMb();
  return figures;
}

}  // namespace tivro::bench
