#pragma once
// The remote control host: the stored switch and name, the access token, the HTTP server phones
// reach, the addresses it can be reached at, and the last phone seen. The shell reads it once as
// it comes up, so a remote control left on runs again after every start.
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/remote_control/services/remote_http_server.h"
#include "platform/async/serial_queue.h"
#include "platform/async/shared_task.h"
#include "platform/state/loaded_store.h"
#include "platform/state/state.h"
#include "shared/settings/remote_control_settings.h"
#include "state/settings/one_shot_signal.h"

namespace tivro {

struct RemoteStatusShare;

inline constexpr quint16 kRemoteControlPort = 38165;
inline constexpr const char* kRemoteControlTokenKey = "remote_control.access_token";
inline const QString kRemoteControlStartFailed = QStringLiteral("Unable to start remote control.");

struct RemoteControlHostStateChanges {
  std::optional<RemoteControlSettings> settings{};
  std::optional<LoadedStore> load{};
  std::optional<bool> isRunning{};
  std::optional<int> port{};
  std::optional<QString> primaryUrl{};
  std::optional<QString> localhostUrl{};
  std::optional<QStringList> networkUrls{};
  std::optional<QString> errorMessage{};
  std::optional<QString> lastClientAddress{};
  std::optional<QDateTime> lastClientConnectedAt{};
  std::optional<bool> tokenKeptForThisRunOnly{};
  bool clearPort = false;  // each clear flag wins over the value given
  bool clearPrimaryUrl = false;
  bool clearLocalhostUrl = false;
  bool clearErrorMessage = false;
};

struct RemoteControlHostState {
  RemoteControlSettings settings{};
  LoadedStore load{};  // changes are stored only once loaded
  bool isRunning = false;
  std::optional<int> port{};
  std::optional<QString> primaryUrl{};
  std::optional<QString> localhostUrl{};
  QStringList networkUrls{};
  std::optional<QString> errorMessage{};
  std::optional<QString> lastClientAddress{};
  std::optional<QDateTime> lastClientConnectedAt{};
  // The secret store could not keep the token: it lives in memory until the program quits.
  bool tokenKeptForThisRunOnly = false;

  bool operator==(const RemoteControlHostState&) const = default;
  RemoteControlHostState copyWith(const RemoteControlHostStateChanges& changes) const;
};

struct RemoteNetworkInterface {
  QString name{};
  QStringList addresses{};  // numeric texts
};

// Binds a server on the address and port; fails (throws) when it cannot.
using RemoteControlServerBinder =
    std::function<QCoro::Task<std::shared_ptr<RemoteHttpServer>>(QHostAddress address, quint16 port)>;
using RemoteControlTokenGenerator = std::function<QString()>;
using RemoteControlInterfacesLoader = std::function<QCoro::Task<QList<RemoteNetworkInterface>>()>;

// Twelve characters from a-z and 0-9, drawn from the system's secure random source.
QString generateRemoteControlToken();
// http://host:port?token=…; an IPv6 host in brackets.
QString remoteControlUrl(const QString& host, int port, const QString& token);
// The addresses the page can be reached at: IPv4 only (the server listens there), no loopback,
// no blanks, each once, sorted; the primary one first or the local one when there is none.
struct RemoteControlUrls {
  QString primary;
  QString localhost;
  QStringList network;
};
RemoteControlUrls buildRemoteControlUrls(const QList<RemoteNetworkInterface>& interfaces, int port,
                                         const QString& token);
// The name phones show: the label, else the OS host name without ".local" and with "-" as
// blanks, else "Tivro".
QString remoteControlHostName(const QString& hostLabel, const QString& osHostName);
// Compares the trimmed texts in time that does not depend on where they differ.
bool remoteControlTokenMatches(const QString& presented, const QString& token);

extern const Provider<RemoteControlServerBinder> remoteControlServerBinderProvider;

extern const Provider<RemoteControlTokenGenerator> remoteControlTokenGeneratorProvider;

QCoro::Task<QList<RemoteNetworkInterface>> loadSystemNetworkInterfaces();

extern const Provider<RemoteControlInterfacesLoader> remoteControlNetworkInterfacesLoaderProvider;

// Thread: UI thread only.
class RemoteControlHostController : public StateController<RemoteControlHostState> {
 public:
  explicit RemoteControlHostController(Ref ref);
  ~RemoteControlHostController() override;

  // Waits for the load, stores the switch (giving the settings a token first) and then starts or
  // stops the server. Starts and stops run one after another and end as last switched.
  QCoro::Task<> setEnabled(bool enabled);
  // Waits for the load and stores the trimmed label; a running server is not restarted.
  QCoro::Task<> setHostLabel(QString label);
  // Ends when the initial load has, with the token read from the secret store (which an initial
  // load of a remote that is off leaves for this); rethrows its failure.
  QCoro::Task<> loaded();
  // Ends when the stored settings have been read (the token may still be waiting); never throws.
  QCoro::Task<> settingsRead();

  // For the request handler and the status document.
  void markClientSeen(const QHostAddress& peer);
  std::optional<qint64> liveSinceMs() const { return liveSinceMs_; }
  QString hostName() const;
  // What the status answers share.
  RemoteStatusShare& statusShare() { return *statusShare_; }
  Ref& ref() { return ref_; }

 protected:
  void onDispose() override;

 private:
  QCoro::Task<> load();
  QCoro::Task<> loadToken(RemoteControlSettings stored);
  RemoteControlSettings resolvedSettings(RemoteControlSettings settings) const;
  QCoro::Task<> persistSettings(RemoteControlSettings settings);
  QCoro::Task<> reconcile();
  QCoro::Task<> startServer();
  void stopServer();
  QCoro::Task<RemoteControlUrls> urlsFor(int port);

  Ref ref_;
  SharedTask<bool> load_;
  // Held in a shared_ptr: a wait may outlive this controller.
  std::shared_ptr<OneShotSignal> settingsRead_ = std::make_shared<OneShotSignal>();
  SharedTask<bool> token_;
  bool tokenWaits_ = false;
  SerialQueue switching_;
  std::shared_ptr<RemoteHttpServer> server_;
  std::optional<qint64> liveSinceMs_;
  std::unique_ptr<RemoteStatusShare> statusShare_;
  bool rowHoldsToken_ = false;  // the stored row still carries a token the secret store refused
};

extern const ControllerProvider<RemoteControlHostController> remoteControlHostProvider;

}  // namespace tivro
