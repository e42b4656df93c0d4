#pragma once
// A remote control host on 127.0.0.1 with everything around it in memory: the secret store, the
// settings store, the decks, the renderer and the network interfaces; and a raw HTTP client.
#include <QByteArray>
#include <QEventLoop>
#include <QHash>
#include <QMap>
#include <QTcpSocket>
#include <QTimer>

#include "features/live_inputs/live_inputs.h"
#include "features/output_management/ui/offscreen/toolkit_managed_output_frame_renderer.h"
#include "features/remote_control/state/remote_control_host.h"
#include "state/settings/app_settings_store.h"
#include "support/account_fake/memory_secret_store.h"
#include "support/task_wait.h"

namespace tivro::test {

// Unless answered is true the other fields keep their defaults, so status 0 with answered false
// means a timeout, an error or a close before a whole answer came. A header sent twice keeps its
// last value.
struct RawAnswer {
  int status = 0;
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
  bool answered = false;
};

// Sends `bytes` as they are and reads one answer (or until the server closes, or 5 s pass).
// `from`: the loopback address the client sends from (127.0.0.x), else the system's choice.
inline RawAnswer exchange(quint16 port, const QByteArray& bytes, int waitMs = 5000, const QHostAddress& from = {}) {
  QTcpSocket socket;
  if (!from.isNull()) socket.bind(from);
  QByteArray received;
  QEventLoop loop;
  RawAnswer answer;
  // Runs over the whole buffer again after each read, since an answer may arrive in pieces.
  // Results are gathered in a local and copied out only when complete, so a cut-off answer leaves
  // no half-filled fields.
  const auto tryParse = [&] {
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0) return false;
    const QList<QByteArray> lines = received.left(end).split('\n');
    RawAnswer a;
    // "HTTP/1.1 200 OK" split at spaces has 200 at position 1. A malformed first line gives 0
    // rather than an out-of-range access.
    a.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const qsizetype colon = line.indexOf(':');
      // Skips lines without a colon (-1) and lines with an empty name (0). Only the first colon
      // splits, so a value may contain more of them.
      if (colon > 0) a.headers.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
    }
    // A missing Content-Length reads as 0, so such an answer counts as complete at the blank line,
    // with an empty body.
    const qsizetype length = a.headers.value("content-length").toLongLong();
    // The 4 is the blank-line marker: with headers ending at 50 and a length of 10, parsing waits
    // for 64 bytes.
    if (received.size() < end + 4 + length) return false;
    a.body = received.mid(end + 4, length);
    a.answered = true;
    answer = a;
    return true;
  };
  QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(bytes); });
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
    received += socket.readAll();
    if (tryParse()) loop.quit();
  });
  QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
  // The loop is the timer's context object, so a timer still pending when this function returns is
  // dropped with it.
  QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
  socket.connectToHost(QHostAddress::LocalHost, port);
  loop.exec();
  return answer;
}

// Nothing is escaped, checked or replaced, so a Host passed in headers becomes a second Host line.
// No Content-Length is added either: to send a body, pass that header and append the body to the
// result.
inline QByteArray requestBytes(const QByteArray& method, const QByteArray& target,
                               const QList<std::pair<QByteArray, QByteArray>>& headers = {}) {
  QByteArray out = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
  return out + "\r\n";
}

class MemoryDeckReader final : public DeckReader {
 public:
  QHash<QString, SlideDeck> decks;
  QCoro::Task<std::optional<SlideDeck>> getDeck(QString deckId) override {
    std::optional<SlideDeck> deck;
    // An unknown id yields an empty optional, not a default deck.
    if (decks.contains(deckId)) deck = decks.value(deckId);
    co_return deck;
  }
};

// Pictures as tiny PNG-like byte strings naming what was drawn.
class RecordingRenderer final : public ManagedOutputFrameRenderer {
 public:
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSceneFrame(std::optional<ManagedOutputScene> scene,
                                                                  SceneFrameOptions) override {
    // Counted before the scene is looked at, so a call with no scene counts too.
    ++sceneRenders;
    std::optional<ManagedOutputFrame> frame;
    // The title goes into the bytes so that a test can tell which scene was drawn: "Amazing" gives
    // "PNG scene Amazing".
    if (scene) frame = ManagedOutputFrame{1920, 1080, QByteArray("PNG scene ") + scene->title.toUtf8(), {}};
    co_return frame;
  }
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSlideFrame(std::optional<Slide> slide) override {
    ++slideRenders;
    std::optional<ManagedOutputFrame> frame;
    if (slide) frame = ManagedOutputFrame{1920, 1080, QByteArray("PNG slide ") + slide->id.toUtf8(), {}};
    co_return frame;
  }
  int sceneRenders = 0, slideRenders = 0;
};

// Both start empty. The overrides below watch them, so setting one in the container updates what
// the host sees as the open deck or song.
inline const auto testOpenDeckState = StateProvider<std::optional<SlideDeck>>([](Ref&) { return std::optional<SlideDeck>(); });
inline const auto testSongState = StateProvider<std::optional<Song>>([](Ref&) { return std::optional<Song>(); });

// Everything the host reaches, in memory; `preferredPort` stands for 38165 (0: any free port).
struct RemoteWorld {
  // The same object as secretStore, under its concrete type, for looking inside it.
  std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
  std::shared_ptr<SecureSecretStore> secretStore = secrets;  // what the host is given
  std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<MemoryDeckReader> decks = std::make_shared<MemoryDeckReader>();
  std::shared_ptr<RecordingRenderer> renderer = std::make_shared<RecordingRenderer>();
  std::shared_ptr<QList<RemoteNetworkInterface>> interfaces = std::make_shared<QList<RemoteNetworkInterface>>();
  std::shared_ptr<quint16> preferredPort = std::make_shared<quint16>(0);
  std::shared_ptr<RemoteHttpLimits> limits = std::make_shared<RemoteHttpLimits>();
  // Ports as the host asked for them, in order, failed attempts included.
  std::shared_ptr<QList<quint16>> bindAttempts = std::make_shared<QList<quint16>>();

  std::vector<Override> overrides() const {
    // The lambdas capture these copies instead of this, so they stay valid after the RemoteWorld
    // is gone.
    auto preferred = preferredPort;
    auto attempts = bindAttempts;
    auto limit = limits;
    auto list = interfaces;
    return {
        secureSecretStoreProvider.overrideWithValue(secretStore),
        appSettingsStoreProvider.overrideWithValue(settings),
        deckReaderProvider.overrideWithValue(decks),
        managedOutputFrameRendererProvider.overrideWithValue(renderer),
        openDeckProvider.overrideWith([](Ref& ref) { return ref.watch(testOpenDeckState); }),
        openSongSourceProvider.overrideWith([](Ref& ref) { return ref.watch(testSongState); }),
        activeEntryArrangementIdProvider.overrideWith([](Ref&) { return std::optional<QString>(); }),
        songCopyrightEnabledProvider.overrideWith([](Ref&) { return false; }),
        boothAppearanceProvider.overrideWith([](Ref&) { return false; }),
        remoteControlServerBinderProvider.overrideWith([preferred, attempts, limit](Ref&) -> RemoteControlServerBinder {
          return [preferred, attempts, limit](QHostAddress, quint16 port) -> QCoro::Task<std::shared_ptr<RemoteHttpServer>> {
            // Loopback only: the machine's own network is never opened by a test.
            const quint16 real = port == kRemoteControlPort ? *preferred : port;
            // Recorded before listening and before translation: with preferredPort at 0, a request
            // for kRemoteControlPort is listed under that number while the server listens on a
            // free port.
            attempts->append(port);
            auto server = std::make_shared<RemoteHttpServer>(*limit);
            // Thrown inside a coroutine, this reaches whoever awaits the binder, which is how a
            // test plays a port that is in use.
            if (!server->listen(QHostAddress::LocalHost, real)) throw std::runtime_error("taken");
            co_return server;
          };
        }),
        remoteControlNetworkInterfacesLoaderProvider.overrideWith([list](Ref&) -> RemoteControlInterfacesLoader {
          return [list]() -> QCoro::Task<QList<RemoteNetworkInterface>> {
            // Copied at each load, so a change to the list shows at the next load.
            const QList<RemoteNetworkInterface> copy = *list;
            co_return copy;
          };
        }),
    };
  }
};

}  // namespace tivro::test
