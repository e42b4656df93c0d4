/*
 * Keeps the remote control's settings, access token and HTTP server in step, and publishes the
 * result as one state value. Construction starts a load: the settings row first, then the token
 * from the secret store, then the server if the row says enabled. Changes wait for that load, save
 * through persistSettings, and an on/off switch then goes through reconcile, which reads the state
 * at its turn. The guard taken at the top of the longer coroutines is checked after waits, because
 * the controller can be disposed meanwhile. The free functions make the token, the URLs and the
 * host name and compare tokens.
 */
#include "features/remote_control/state/remote_control_host.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

#include "features/account/services/secure_secret_store.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/remote_control/services/remote_control_api.h"
#include "platform/async/clock.h"
#include "shared/database/app_database_provider.h"
#include "state/settings/stored_read_problems.h"

namespace tivro {

// An unset field means "leave as it is", so emptying an optional takes its own clear flag. The
// flags are applied last and win when a change both sets and clears a field.
RemoteControlHostState RemoteControlHostState::copyWith(const RemoteControlHostStateChanges& c) const {
  RemoteControlHostState next = *this;
  if (c.settings) next.settings = *c.settings;
  if (c.load) next.load = *c.load;
  if (c.isRunning) next.isRunning = *c.isRunning;
  if (c.port) next.port = *c.port;
  if (c.primaryUrl) next.primaryUrl = *c.primaryUrl;
  if (c.localhostUrl) next.localhostUrl = *c.localhostUrl;
  if (c.networkUrls) next.networkUrls = *c.networkUrls;
  if (c.errorMessage) next.errorMessage = *c.errorMessage;
  if (c.lastClientAddress) next.lastClientAddress = *c.lastClientAddress;
  if (c.lastClientConnectedAt) next.lastClientConnectedAt = *c.lastClientConnectedAt;
  if (c.tokenKeptForThisRunOnly) next.tokenKeptForThisRunOnly = *c.tokenKeptForThisRunOnly;
  if (c.clearPort) next.port.reset();
  if (c.clearPrimaryUrl) next.primaryUrl.reset();
  if (c.clearLocalhostUrl) next.localhostUrl.reset();
  if (c.clearErrorMessage) next.errorMessage.reset();
  return next;
}

QString generateRemoteControlToken() {
  static constexpr char kSymbols[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Must equal the number of symbols, 26 letters and 10 digits; the array itself is one longer for
  // its terminating zero.
  constexpr quint32 kCount = 36;
  // Rejection sampling keeps every symbol equally likely.
  constexpr quint32 kLimit = quint32(0xFFFFFFFFu / kCount) * kCount;
  QString token;
  token.reserve(12);
  while (token.size() < 12) {
    const quint32 draw = QRandomGenerator::system()->generate();
    // The limit is 119304647 * 36 = 4294967292, so only the top four draws are thrown away. Kept,
    // they would map to a, b, c and d and make those slightly likelier.
    if (draw >= kLimit) continue;
    token.append(QLatin1Char(kSymbols[draw % kCount]));
  }
  return token;
}

QString remoteControlUrl(const QString& host, int port, const QString& token) {
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(host);
  url.setPort(port);
  QUrlQuery query;
  // Encoded beforehand because QUrlQuery takes percent sequences as already encoded: a token "%41"
  // goes in as "%2541" and is not read back as "A".
  query.addQueryItem(QStringLiteral("token"), QString::fromLatin1(QUrl::toPercentEncoding(token)));
  url.setQuery(query);
  return url.toString(QUrl::FullyEncoded);
}

RemoteControlUrls buildRemoteControlUrls(const QList<RemoteNetworkInterface>& interfaces, int port,
                                         const QString& token) {
  RemoteControlUrls urls;
  urls.localhost = remoteControlUrl(QStringLiteral("127.0.0.1"), port, token);
  QSet<QString> seen;
  for (const RemoteNetworkInterface& interface : interfaces) {
    for (const QString& raw : interface.addresses) {
      const QString text = raw.trimmed();
      // The same address can be listed under more than one interface; it gets one URL.
      if (text.isEmpty() || seen.contains(text)) continue;
      const QHostAddress address(text);
      // The server listens on IPv4 only: other addresses could not connect.
      if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback()) continue;
      seen.insert(text);
      urls.network.append(remoteControlUrl(text, port, token));
    }
  }
  std::sort(urls.network.begin(), urls.network.end());
  // With no usable network address the primary URL is the loopback one, which works on this
  // machine only.
  urls.primary = urls.network.isEmpty() ? urls.localhost : urls.network.first();
  return urls;
}

// A label that is not blank wins unchanged but for trimming. Otherwise the system name is made
// readable: "Main-Hall.local" loses its six-character suffix and becomes "Main Hall".
QString remoteControlHostName(const QString& hostLabel, const QString& osHostName) {
  const QString label = hostLabel.trimmed();
  if (!label.isEmpty()) return label;
  QString name = osHostName;
  if (name.endsWith(QStringLiteral(".local"))) name.chop(6);
  name = name.replace(QLatin1Char('-'), QLatin1Char(' ')).trimmed();
  return name.isEmpty() ? QStringLiteral("Tivro") : name;
}

bool remoteControlTokenMatches(const QString& presented, const QString& token) {
  const QByteArray a = presented.trimmed().toUtf8();
  const QByteArray b = token.trimmed().toUtf8();
  // A blank token on either side matches nothing, so a state whose token has not been loaded yet
  // lets nobody in.
  if (a.isEmpty() || b.isEmpty()) return false;
  // Every byte is looked at whatever differs; only the length shows.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  // With unequal lengths the presented text is compared with itself, which keeps the index in
  // range and the number of steps the same. The result is still false, because diff began at 1 and
  // is only ever OR-ed.
  const QByteArray& other = a.size() == b.size() ? b : a;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ other[i]);
  return diff == 0;
}

// Waits for nothing, so it finishes within the call. IPv6 and loopback addresses are included
// here; buildRemoteControlUrls filters them.
QCoro::Task<QList<RemoteNetworkInterface>> loadSystemNetworkInterfaces() {
  QList<RemoteNetworkInterface> list;
  for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
    RemoteNetworkInterface item{interface.humanReadableName(), {}};
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) item.addresses.append(entry.ip().toString());
    list.append(item);
  }
  co_return list;
}

namespace {
// Gives a task without a result the value SharedTask<bool> needs. True only says it finished; a
// failure still comes through as the exception.
QCoro::Task<bool> completeLoad(QCoro::Task<> load) {
  co_await std::move(load);
  co_return true;
}
}  // namespace

RemoteControlHostController::RemoteControlHostController(Ref ref)
    : StateController(RemoteControlHostState{}), ref_(ref), statusShare_(std::make_unique<RemoteStatusShare>()) {
  // The selector yields only whether something is live, so going from one slide to another does
  // not restart the time on air. Firing at once covers a presentation that was live before this
  // controller existed: its time counts from now.
  ref_.listen(
      presentationRuntimeProvider.select(
          [](const PresentationRuntimeState& s) { return s.liveContent.has_value() || s.liveSlideId.has_value(); }),
      [this](bool live) {
        if (!live) liveSinceMs_.reset();
        else if (!liveSinceMs_) liveSinceMs_ = ref_.read(clockProvider)->nowMs();
      },
      {.fireImmediately = true});
  // QCoro tasks start eagerly, so load() already runs inside this constructor up to its first real
  // wait. Whatever it uses must be initialised by then.
  load_ = SharedTask<bool>::start(completeLoad(load()));
}

RemoteControlHostController::~RemoteControlHostController() {
  if (server_) server_->close();
}

void RemoteControlHostController::onDispose() {
  if (server_) server_->close();
  server_.reset();
}

// Waits until the settings and the token are both there. The token step is separate only when
// load() left the token in the secret store; the first caller then starts it and later callers
// share the same task, so the store is not asked once per caller.
QCoro::Task<> RemoteControlHostController::loaded() {
  auto alive = guard();
  const SharedTask<bool> load = load_;
  co_await load.wait();
  if (!alive || !tokenWaits_) co_return;
  if (!token_.isValid()) token_ = SharedTask<bool>::start(completeLoad(loadToken(state().settings)));
  const SharedTask<bool> token = token_;
  co_await token.wait();
}

QCoro::Task<> RemoteControlHostController::settingsRead() {
  // The local copy keeps the signal alive if the controller goes during the wait. It completes
  // before the token is fetched, and also when the row was unreadable, so finishing does not mean
  // the settings are usable.
  const std::shared_ptr<OneShotSignal> read = settingsRead_;
  co_await read->wait();
}

RemoteControlSettings RemoteControlHostController::resolvedSettings(RemoteControlSettings settings) const {
  if (settings.accessToken.trimmed().isEmpty()) settings.accessToken = ref_.read(remoteControlTokenGeneratorProvider)();
  return settings;
}

QCoro::Task<> RemoteControlHostController::load() {
  auto alive = guard();
  const std::shared_ptr<TivroDatabase> db = ref_.read(appDatabaseProvider);
  const std::shared_ptr<OneShotSignal> settingsRead = settingsRead_;
  if (!db) {
    // Without a database there is nothing to read or save: defaults and a token that lasts for
    // this run.
    setState(state().copyWith({.settings = resolvedSettings({}), .load = LoadedStore::loaded(), .tokenKeptForThisRunOnly = true}));
    settingsRead->complete();
    co_return;
  }
  // A store error comes back as a failed read, not thrown.
  const StoredRead<RemoteControlSettings> read = co_await db->getRemoteControlSettings();
  if (alive) noteStoredRead(ref_, read);
  // Completed even when the controller is gone or the read failed, or those waiting in
  // settingsRead() would hang.
  settingsRead->complete();
  if (!read.isReadable()) {
    // Nothing is written over the stored row; the settings page shows why, and every change
    // waits on this load and is refused with the same words.
    if (alive) setState(state().copyWith({.load = LoadedStore::of(read)}));
    read.require();
  }
  const RemoteControlSettings stored = read.require();
  if (!alive) co_return;
  // The secret store may answer with a prompt that holds every key and click, so a remote that is
  // off leaves its token there until something needs it (a change, or `loaded`).
  if (!stored.enabled) {
    setState(state().copyWith({.settings = stored, .load = LoadedStore::loaded(), .clearErrorMessage = true}));
    // From here the state's token may be blank. Code that saves settings has to await loaded()
    // first.
    tokenWaits_ = true;
    co_return;
  }
  co_await loadToken(stored);
}

QCoro::Task<> RemoteControlHostController::loadToken(RemoteControlSettings stored) {
  auto alive = guard();
  const std::shared_ptr<TivroDatabase> db = ref_.read(appDatabaseProvider);
  const std::shared_ptr<SecureSecretStore> store = ref_.read(secureSecretStoreProvider);
  const std::optional<QString> secret = co_await store->read(QString::fromLatin1(kRemoteControlTokenKey));
  if (!alive) co_return;
  RemoteControlSettings settings = stored;
  settings.accessToken = secret ? secret->trimmed() : QString();
  // The order is secret store, then the row, then a new token from resolvedSettings. A blank
  // secret counts as none.
  if (settings.accessToken.isEmpty()) settings.accessToken = stored.accessToken;
  settings = resolvedSettings(settings);
  // Written back whatever its source, which moves a token found only in the row into the store and
  // shows whether the store accepts it.
  const SecureSecretWriteResult kept = co_await store->write(QString::fromLatin1(kRemoteControlTokenKey), settings.accessToken);
  if (!alive) co_return;
  // A token the store refused stays in a row that already holds it, so phones keep working; with
  // no store at all it lives in memory only and never reaches the disk.
  rowHoldsToken_ = !kept.ok && kept.availability == SecureStorageAvailability::available && !stored.accessToken.isEmpty();
  // While the row is the token's lasting place it is left untouched; persistSettings observes the
  // same flag.
  if (!rowHoldsToken_) co_await db->setRemoteControlSettings(settings);
  if (!alive) co_return;
  setState(state().copyWith(
      {.settings = settings, .load = LoadedStore::loaded(), .tokenKeptForThisRunOnly = !kept.ok, .clearErrorMessage = true}));
  // Comes after setState because reconcile takes the enabled flag and the token from the state.
  if (settings.enabled) co_await switching_.run([this] { return reconcile(); });
}

QCoro::Task<> RemoteControlHostController::persistSettings(RemoteControlSettings settings) {
  auto alive = guard();
  // Set before the first wait, so another change made while this one is being saved starts from
  // these settings and does not undo them.
  setState(state().copyWith({.settings = settings}));
  const std::shared_ptr<TivroDatabase> db = ref_.read(appDatabaseProvider);
  if (!db) co_return;
  const std::shared_ptr<SecureSecretStore> store = ref_.read(secureSecretStoreProvider);
  const SecureSecretWriteResult kept = co_await store->write(QString::fromLatin1(kRemoteControlTokenKey), settings.accessToken);
  if (!alive) co_return;
  // The store is tried again at each save. If it still refuses, the row must not be rewritten;
  // once it accepts, the flag drops and saving goes on as usual.
  if (!kept.ok && rowHoldsToken_)
    throw std::runtime_error("The access code could not be kept in the secure store.");
  rowHoldsToken_ = false;
  setState(state().copyWith({.tokenKeptForThisRunOnly = !kept.ok}));
  co_await db->setRemoteControlSettings(settings);
}

QCoro::Task<> RemoteControlHostController::setEnabled(bool enabled) {
  auto alive = guard();
  // Without this wait a token still in the secret store would look blank, resolvedSettings would
  // make a new one, and saving it would shut out phones that use the old one.
  co_await loaded();
  if (!alive) co_return;
  RemoteControlSettings settings = resolvedSettings(state().settings);
  settings.enabled = enabled;
  co_await persistSettings(settings);
  if (!alive) co_return;
  co_await switching_.run([this] { return reconcile(); });
}

// Needs no reconcile: the label is in neither the URLs nor the server, and hostName() reads it at
// each call.
QCoro::Task<> RemoteControlHostController::setHostLabel(QString label) {
  auto alive = guard();
  co_await loaded();
  if (!alive) co_return;
  RemoteControlSettings settings = state().settings;
  settings.hostLabel = label.trimmed();
  co_await persistSettings(settings);
}

QCoro::Task<> RemoteControlHostController::reconcile() {
  // Each switch queues one of these; the last one reads the last switch.
  if (!mounted()) co_return;
  if (state().settings.enabled) co_await startServer();
  else stopServer();
}

QCoro::Task<RemoteControlUrls> RemoteControlHostController::urlsFor(int port) {
  const RemoteControlInterfacesLoader load = ref_.read(remoteControlNetworkInterfacesLoaderProvider);
  const QList<RemoteNetworkInterface> interfaces = co_await load();
  // The token is read after the wait, so the URLs carry the one current at that moment.
  co_return buildRemoteControlUrls(interfaces, port, state().settings.accessToken);
}

QCoro::Task<> RemoteControlHostController::startServer() {
  auto alive = guard();
  try {
    // A server already bound is kept, and only its URLs are made afresh.
    if (!server_) {
      const RemoteControlServerBinder bind = ref_.read(remoteControlServerBinderProvider);
      const QHostAddress everywhere(QHostAddress::AnyIPv4);
      std::shared_ptr<RemoteHttpServer> server;
      try {
        server = co_await bind(everywhere, kRemoteControlPort);
      } catch (...) {
      }
      if (!alive) co_return;
      // The port is taken: the system picks a free one.
      if (!server) server = co_await bind(everywhere, 0);
      if (!alive) {
        // onDispose could not see this server, as it was not yet in server_, so it is closed here.
        if (server) server->close();
        co_return;
      }
      if (!server) throw std::runtime_error("No server was bound.");
      // Until a handler is set the server answers 503. The guard goes along with the raw pointer
      // because a request can outlast the controller.
      server->setHandler([this, alive](RemoteHttpRequest request) {
        return handleRemoteControlRequest(this, alive, std::move(request));
      });
      server_ = server;
    }
    // Asked of the server, since after the fallback it is not kRemoteControlPort.
    const int port = server_->port();
    const RemoteControlUrls urls = co_await urlsFor(port);
    if (!alive || !server_) co_return;
    setState(state().copyWith({.isRunning = true, .port = port, .primaryUrl = urls.primary,
                               .localhostUrl = urls.localhost, .networkUrls = urls.network,
                               .clearErrorMessage = true}));
    co_return;
  } catch (...) {
  }
  // Every failure above ends here, including an address lookup that failed after binding, so a
  // bound server may still have to be closed.
  if (!alive) co_return;
  if (server_) server_->close();
  server_.reset();
  setState(state().copyWith({.isRunning = false, .networkUrls = QStringList(), .errorMessage = kRemoteControlStartFailed,
                             .clearPort = true, .clearPrimaryUrl = true, .clearLocalhostUrl = true}));
}

void RemoteControlHostController::stopServer() {
  if (server_) server_->close();
  server_.reset();
  setState(state().copyWith({.isRunning = false, .networkUrls = QStringList(), .clearPort = true,
                             .clearPrimaryUrl = true, .clearLocalhostUrl = true, .clearErrorMessage = true}));
}

void RemoteControlHostController::markClientSeen(const QHostAddress& peer) {
  const QString address = peer.isNull() ? QString() : peer.toString();
  const qint64 now = ref_.read(clockProvider)->nowMs();
  // The time moves on with each call, while a null peer leaves the last known address standing.
  RemoteControlHostStateChanges changes{.lastClientConnectedAt = QDateTime::fromMSecsSinceEpoch(now)};
  if (!address.isEmpty()) changes.lastClientAddress = address;
  setState(state().copyWith(changes));
}

QString RemoteControlHostController::hostName() const {
  return remoteControlHostName(state().settings.hostLabel, QHostInfo::localHostName());
}

const Provider<RemoteControlServerBinder> remoteControlServerBinderProvider(
    [](Ref&) -> RemoteControlServerBinder {
      return [](QHostAddress address, quint16 port) -> QCoro::Task<std::shared_ptr<RemoteHttpServer>> {
        auto server = std::make_shared<RemoteHttpServer>();
        // Thrown inside the coroutine, so it surfaces where the binder is awaited. In startServer
        // that leads to the second try with port 0.
        if (!server->listen(address, port)) throw std::runtime_error("The remote control port could not be bound.");
        co_return server;
      };
    },
    {.name = "remoteControlServerBinder"});

// Provides the function, not a token, so each call draws a new one.
const Provider<RemoteControlTokenGenerator> remoteControlTokenGeneratorProvider(
    [](Ref&) -> RemoteControlTokenGenerator { return generateRemoteControlToken; },
    {.name = "remoteControlTokenGenerator"});

const Provider<RemoteControlInterfacesLoader> remoteControlNetworkInterfacesLoaderProvider(
    [](Ref&) -> RemoteControlInterfacesLoader { return loadSystemNetworkInterfaces; },
    {.name = "remoteControlNetworkInterfacesLoader"});

// Making the controller starts its load, and with it the server when the stored settings are
// enabled.
const ControllerProvider<RemoteControlHostController> remoteControlHostProvider(
    [](Ref& ref) { return std::make_shared<RemoteControlHostController>(ref); }, {.name = "remoteControlHost"});

}  // namespace tivro
