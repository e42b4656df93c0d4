/*
 * Plays local video files through libmpv on behalf of a method channel and reports progress on an
 * event channel. A method call finds or creates the player it names, changes that player's stored
 * settings and passes them to its session once there is one. Wakeups from libmpv's threads go the
 * other way: they are queued to the UI thread, where events become channel messages and frames are
 * rendered into the picture the host draws. Method calls and queued dispatches both hold the
 * plugin's mutex while they work on the player table. init must supply a window before a player
 * can be created.
 */
#include "tivro_vovazovor_video/tivro_vovazovor_video_plugin.h"

#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/media/local_media_file.h"
#include "platform/media/video_playback.h"
#include "platform/os/window_handles.h"

namespace tivro_vovazovor_video {

using tivro::EncodableMap;
using tivro::EncodableValue;
using tivro::MethodCall;
using tivro::MethodResult;

// What libmpv's threads may touch of a player: they only post a call to the UI thread, naming
// the player and its generation, so a late call finds no player or a newer one and is dropped.
// `target` is cleared under the lock when the player goes, and nothing is posted after that.
struct PlayerNotify {
  // Guards target. The plugin, id and generation are filled in before any callback can see this
  // record and are not changed afterwards, so they are read without further care.
  std::mutex lock;
  QObject* target = nullptr;
  TivroVovazovorVideoPlugin* plugin = nullptr;
  QString playerId;
  quint64 generation = 0;
  // One flag for each kind of wakeup, so a waiting event call does not hold back a frame call.
  std::atomic<bool> eventsQueued{false};
  std::atomic<bool> frameQueued{false};

  // Waits for a post in progress, so once this returns no other thread is still using target. It
  // is called with the plugin's mutex held; post never takes that mutex, so the two locks cannot
  // block each other.
  void detach() {
    std::lock_guard guard(lock);
    target = nullptr;
  }
  template <typename Work>
  void post(std::atomic<bool>& queued, Work work) {
    // A burst of wakeups leaves one queued call: the first sets the flag and the rest return here
    // until the dispatch clears it.
    if (queued.exchange(true)) return;
    std::lock_guard guard(lock);
    if (!target) return;
    // The values are copied into the queued call, so it does not need this record when it runs.
    // The queued connection makes work run on the target's thread, never on the libmpv thread that
    // called post.
    QMetaObject::invokeMethod(target, [plugin = plugin, id = playerId, generation = generation, work] {
      work(plugin, id, generation);
    }, Qt::QueuedConnection);
  }
};

namespace {

constexpr const char* kInvalidArgs = "invalid_args";

MethodResult refusal(const char* code, const QString& message) {
  return MethodResult::failure(QString::fromLatin1(code), message);
}
MethodResult refusal(const char* code, const char* message) { return refusal(code, QString::fromUtf8(message)); }

const EncodableValue* findValue(const EncodableMap& map, const char* key) {
  const QString name = QString::fromLatin1(key);
  return map.find(QStringView(name));
}

// A missing key, a value of another type and an empty string all give null, so callers answer the
// three cases with one error.
const QString* nonEmptyString(const EncodableMap& map, const char* key) {
  const EncodableValue* value = findValue(map, key);
  const QString* text = value ? value->asString() : nullptr;
  return text && !text->isEmpty() ? text : nullptr;
}

// Unlike roundedCoordinate, this refuses a value that is not stored as an integer instead of
// rounding it.
std::optional<qint64> integerOf(const EncodableMap& map, const char* key) {
  const EncodableValue* value = findValue(map, key);
  if (!value || !value->isInteger()) return std::nullopt;
  return value->asInteger();
}

// A double, 32-bit or 64-bit integer, rounded half away from zero and kept as 32 bits.
std::optional<int> roundedCoordinate(const EncodableMap& map, const char* key) {
  const EncodableValue* value = findValue(map, key);
  if (!value || !value->isNumber()) return std::nullopt;
  const double number = *value->asNumber();
  // NaN and infinities have no usable integer value, so they count as missing.
  if (!std::isfinite(number)) return std::nullopt;
  // Clamped before the conversion, because a value outside the 32-bit range could not be narrowed
  // faithfully. 10.5 gives 11, -10.5 gives -11, and 3000000000 gives 2147483647.
  return int(qint32(std::llround(std::clamp(number, -2147483648.0, 2147483647.0))));
}

// The default check, used when the options bring none of their own.
bool probeEngine() {
  tivro::MediaRuntime* runtime = tivro::loadMediaRuntime().runtime;
  return runtime && runtime->playerAvailable();
}

// The frame size and rate a local file declares; false when it holds no video that can be read.
bool ReadVideoMetadata(const QString& file, int& width, int& height, double& frameRate) {
  // Cleared first because the caller passes the player's own fields: a file without facts must not
  // keep the numbers of the one before.
  width = height = 0;
  frameRate = 0;
  tivro::MediaRuntime* runtime = tivro::loadMediaRuntime().runtime;
  const std::optional<tivro::VideoStreamFacts> facts = runtime ? runtime->videoStreamFacts(file) : std::nullopt;
  if (!facts) return false;
  width = facts->width;
  height = facts->height;
  frameRate = facts->frameRate;
  // One positive fact is enough, so a known size with an unknown rate still counts.
  return width > 0 || height > 0 || frameRate > 0;
}

}  // namespace

TivroVovazovorVideoPlugin::TivroVovazovorVideoPlugin(tivro::BinaryMessenger& messenger, VideoPluginOptions options)
    : options_(std::move(options)) {
  channel_ = std::make_unique<tivro::MethodChannel>(messenger, QString::fromLatin1(kVideoChannel));
  // The handler holds a bare pointer to this plugin, which is why the destructor removes it.
  channel_->setMethodCallHandler(
      [this](const MethodCall& call, const tivro::MethodReply& reply) { reply.answer(HandleMethodCall(call)); });
  eventChannel_ = std::make_unique<tivro::EventChannel>(messenger, QString::fromLatin1(kVideoEventsChannel));
  // The handler is given the slot that SendEvent reads and the mutex that its callers hold.
  eventChannel_->setStreamHandler(tivro::keepSinkHandler(mutex_, eventSink_));
}

TivroVovazovorVideoPlugin::~TivroVovazovorVideoPlugin() {
  std::lock_guard lock(mutex_);
  // Removed before the players go, so no method call can create a player during the teardown.
  // Disposing them then detaches each notify record, which holds a pointer to this plugin.
  channel_->setMethodCallHandler(nullptr);
  DisposeAllPlayers();
}

// Takes no lock itself, and the pointer is good only until that player is disposed. An unknown id
// gives null.
const VideoPlayer* TivroVovazovorVideoPlugin::player(const QString& id) const {
  auto it = players_.find(id.toUtf8());
  return it == players_.end() ? nullptr : it->second.get();
}

bool TivroVovazovorVideoPlugin::engineAvailable() {
  // The first answer is kept, a no included, so later calls to init do not probe again.
  if (!engineAvailable_) engineAvailable_ = options_.engineAvailable ? options_.engineAvailable() : probeEngine();
  return *engineAvailable_;
}

MethodResult TivroVovazovorVideoPlugin::HandleMethodCall(const MethodCall& call) {
  const QString method = call.method;
  const EncodableMap* args = call.arguments.asMap();
  std::lock_guard lock(mutex_);
  auto mapRequired = [] { return refusal(kInvalidArgs, "Expected map arguments."); };

  // Handled before the argument checks, so shutdown works without a map.
  if (method == u"shutdown") {
    DisposeAllPlayers();
    return MethodResult::success();
  }
  if (method == u"init") {
    if (!args) return mapRequired();
    if (!engineAvailable()) return refusal("mf_unavailable", "Media Foundation startup failed.");
    return init(*args);
  }
  if (method == u"createPlayer") {
    if (!args) return mapRequired();
    // For an id that already exists this keeps the player with its source and settings, and merely
    // sends "idle" again.
    auto found = FindOrCreatePlayer(*args);
    if (auto* refused = std::get_if<MethodResult>(&found)) return *refused;
    SendStateEvent(*std::get<VideoPlayer*>(found), "idle");
    return MethodResult::success();
  }
  if (method == u"disposePlayer") {
    if (!args) return mapRequired();
    const QString* id = nonEmptyString(*args, "playerId");
    if (!id) return refusal(kInvalidArgs, "playerId is required.");
    auto it = players_.find(id->toUtf8());
    // An unknown id is not an error, so disposing the same player twice succeeds both times.
    if (it != players_.end()) {
      // Disposed before the record is erased, since the host and the notify record must let go of
      // it first.
      DisposePlayer(*it->second);
      players_.erase(it);
    }
    return MethodResult::success();
  }
  if (!args) return mapRequired();
  // Any other method creates the player when needed, so setVolume may come before createPlayer;
  // the value is stored and waits for a session.
  auto found = FindOrCreatePlayer(*args);
  if (auto* refused = std::get_if<MethodResult>(&found)) return *refused;
  return playerMethod(method, *std::get<VideoPlayer*>(found), *args);
}

MethodResult TivroVovazovorVideoPlugin::init(const EncodableMap& args) {
  const std::optional<qint64> windowId = integerOf(args, "windowId");
  if (!windowId) return refusal(kInvalidArgs, "windowId is required.");
  // Id 0 is refused without asking the registry.
  QObject* window = *windowId ? tivro::WindowHandleRegistry::instance().resolve(*windowId) : nullptr;
  if (!window) return refusal("invalid_window", "No window found for supplied windowId.");
  // Changed only after the window was found, so a refused init leaves the earlier window and
  // offsets in place.
  parentWindow_ = window;
  detached_ = false;
  // Reset on each init, so an argument left out means 0 and not the value of the call before.
  screenX_ = screenY_ = 0;
  if (const EncodableValue* detached = findValue(args, "detached"); detached && detached->isBool()) {
    detached_ = *detached->asBool();
  }
  if (const std::optional<qint64> x = integerOf(args, "screenX")) screenX_ = int(qint32(*x));
  if (const std::optional<qint64> y = integerOf(args, "screenY")) screenY_ = int(qint32(*y));
  return MethodResult::success();
}

std::variant<VideoPlayer*, MethodResult> TivroVovazovorVideoPlugin::FindOrCreatePlayer(const EncodableMap& args) {
  const QString* id = nonEmptyString(args, "playerId");
  if (!id) return refusal(kInvalidArgs, "playerId is required.");
  if (!parentWindow_) return refusal("not_initialized", "init must be called with a valid windowId.");
  // The lookup inserts an empty slot for a new id, so the checks above must come first; otherwise
  // a refused call would leave a record without a player.
  std::unique_ptr<VideoPlayer>& slot = players_[id->toUtf8()];
  if (!slot) {
    slot = std::make_unique<VideoPlayer>();
    slot->playerId = *id;
    // Numbers are not reused. If a player with generation 1 is disposed and its id created again,
    // the new one gets a higher number, and a call still queued for generation 1 is dropped by
    // current().
    slot->generation = ++nextGeneration_;
    slot->picture.source = tivro::HostVideoPictures::instance().newSource();
    // Shared because the session's callbacks keep their own reference, which may outlast the
    // player.
    auto notify = std::make_shared<PlayerNotify>();
    notify->target = &eventTarget_;
    notify->plugin = this;
    notify->playerId = *id;
    notify->generation = slot->generation;
    slot->notify = std::move(notify);
  }
  // Done for existing players too, not just new ones.
  EnsureHost(*slot);
  return slot.get();
}

void TivroVovazovorVideoPlugin::EnsureHost(VideoPlayer& player) {
  // The engine host may have been made, or made again, since the last call.
  tivro::HostVideoPictures& pictures = tivro::HostVideoPictures::instance();
  pictures.attach(&player.picture, pictures.hostFor(parentWindow_.data()));
}

// Runs with the mutex held, on a player that exists. Volume, loop, fit and rect are stored even
// without a session; SetPlayerSource applies them when a source is loaded. play and seekMs need a
// session and are refused without one.
MethodResult TivroVovazovorVideoPlugin::playerMethod(const QString& method, VideoPlayer& player,
                                                     const EncodableMap& args) {
  if (method == u"setSource") {
    const QString* path = nonEmptyString(args, "path");
    if (!path) return refusal(kInvalidArgs, "path is required.");
    // An empty optional means the source was accepted; a value is the refusal to pass on.
    if (std::optional<MethodResult> refused = SetPlayerSource(player, *path)) return *refused;
    return MethodResult::success();
  }
  if (method == u"setRect") {
    const std::optional<int> x = roundedCoordinate(args, "x");
    const std::optional<int> y = roundedCoordinate(args, "y");
    const std::optional<int> w = roundedCoordinate(args, "w");
    const std::optional<int> h = roundedCoordinate(args, "h");
    if (!x || !y || !w || !h) return refusal(kInvalidArgs, "x/y/w/h are required.");
    if (*w < 1 || *h < 1) return refusal(kInvalidArgs, "w and h must be > 0.");
    // The engine draws in its own pixels, so the detached screen offset plays no part here.
    player.rectSet = true;
    // Right and bottom are exclusive: x 10 with w 100 gives right 110, and ApplyFit gets the width
    // back as 110 - 10.
    player.rect = PixelRect{*x, *y, *x + *w, *y + *h};
    player.picture.area = QRect(*x, *y, *w, *h);
    // The whole area is the starting placement. It stays that way without a session, because
    // ApplyFit then returns early.
    player.picture.imageRect = QRectF(player.picture.area);
    tivro::HostVideoPictures::instance().raise(&player.picture);
    ApplyFit(player);
    return MethodResult::success();
  }
  if (method == u"setVolume") {
    const EncodableValue* value = findValue(args, "volume");
    if (!value || !value->isDouble()) return refusal(kInvalidArgs, "volume is required.");
    const double volume = *value->asDouble();
    // NaN is handled apart because std::clamp would hand it back unchanged.
    player.volume = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
    // The channel uses 0 to 1 and mpv uses percent, so 0.5 becomes 50.
    if (player.session) player.session->setDouble("volume", player.volume * 100.0);
    return MethodResult::success();
  }
  if (method == u"setLoop") {
    const EncodableValue* value = findValue(args, "loop");
    if (!value || !value->isBool()) return refusal(kInvalidArgs, "loop is required.");
    player.loop = *value->asBool();
    // "inf" makes mpv repeat the file without end, and "no" plays it once.
    if (player.session) player.session->setString("loop-file", player.loop ? "inf" : "no");
    return MethodResult::success();
  }
  if (method == u"setFit") {
    const QString* fit = nonEmptyString(args, "fit");
    if (!fit) return refusal(kInvalidArgs, "fit is required.");
    player.fit = *fit;
    ApplyFit(player);
    return MethodResult::success();
  }
  if (method == u"play") {
    if (!player.session) return refusal("invalid_state", "setSource must be called before play.");
    if (!player.session->setString("pause", "no")) {
      return refusal("play_failed", HResultText(kUnspecifiedFailure));
    }
    SendStateEvent(player, "playing");
    return MethodResult::success();
  }
  if (method == u"pause" || method == u"stop") {
    // With nothing loaded there is nothing to halt, so both methods succeed and send no event.
    if (!player.session) return MethodResult::success();
    const bool stop = method == u"stop";
    if (!player.session->setString("pause", "yes")) {
      return refusal(stop ? "stop_failed" : "pause_failed", HResultText(kUnspecifiedFailure));
    }
    if (!stop) {
      SendStateEvent(player, "paused");
      return MethodResult::success();
    }
    // stop is a pause followed by a jump to the start. The session and its source stay, so a later
    // play needs no new setSource.
    player.session->setDouble("time-pos", 0.0);
    SendStateEvent(player, "idle");
    return MethodResult::success();
  }
  if (method == u"seekMs") {
    const std::optional<qint64> position = integerOf(args, "positionMs");
    if (!position) return refusal(kInvalidArgs, "positionMs is required.");
    if (!player.session) return refusal("invalid_state", "setSource must be called before seek.");
    // mpv counts in seconds: 1500 ms becomes 1.5.
    if (!player.session->setDouble("time-pos", double(*position) / 1000.0)) {
      return refusal("seek_failed", HResultText(kUnspecifiedFailure));
    }
    return MethodResult::success();
  }
  // Among them "setOpacity": the player exists now, and that is all.
  return MethodResult::notImplemented();
}

// Creates the session on first use and keeps it for later sources; a second call returns at once.
// On failure the player stays without one, so the next setSource tries again.
bool TivroVovazovorVideoPlugin::EnsureMediaEngine(VideoPlayer& player) {
  if (player.session) return true;
  QString error;
  player.session = tivro::createPlayerSession({.extraOptions = options_.mpvOptions}, error);
  if (!player.session) return false;
  // DispatchPlayerEvents relies on this property to report "ended".
  player.session->observe(0, "eof-reached", tivro::PropertyFormat::flag);
  // The callbacks capture this copy and not the player, because they run on other threads and may
  // still fire after the player record is gone.
  const std::shared_ptr<PlayerNotify> notify = player.notify;
  player.session->setWakeups(
      [notify] {
        notify->post(notify->eventsQueued, [](TivroVovazovorVideoPlugin* plugin, const QString& id, quint64 generation) {
          plugin->DispatchPlayerEvents(id, generation);
        });
      },
      [notify] {
        notify->post(notify->frameQueued, [](TivroVovazovorVideoPlugin* plugin, const QString& id, quint64 generation) {
          plugin->DispatchPlayerFrame(id, generation);
        });
      });
  return true;
}

std::optional<MethodResult> TivroVovazovorVideoPlugin::SetPlayerSource(VideoPlayer& player, const QString& path) {
  // The same path again changes nothing: playback is not restarted and no event is sent. The path
  // is stored only after a successful load, so a source that failed can be sent again and is
  // really retried.
  if (player.session && path == player.path) return std::nullopt;
  if (path.startsWith(QChar(0))) return refusal("invalid_source", "Source path is invalid UTF-8.");
  // The listener sees "loading" first, then either "ready" with metadata or an error event. A
  // failure is also returned to the caller as a refusal.
  SendStateEvent(player, "loading");
  if (!EnsureMediaEngine(player)) {
    SendErrorEvent(player, QStringLiteral("Failed to create the Media Engine player."));
    return refusal("source_error", "Failed to create the Media Engine player.");
  }
  // Only an existing local regular file is played; anything else (a URL among them) is missing.
  std::optional<QString> file = tivro::localMediaFilePath(path);
  // Zero means no failure; otherwise it holds the code whose text goes into both the event and the
  // refusal.
  quint32 failure = 0;
  if (!file) {
    failure = kFileNotFound;
  } else if (!QFileInfo(*file).isReadable()) {
    failure = kAccessDenied;
  } else {
    if (!player.session->loadFile(*file)) failure = kUnspecifiedFailure;
  }
  if (failure) {
    SendErrorEvent(player, QStringLiteral("Failed to load source: ") + HResultText(failure));
    return refusal("source_error", HResultText(failure));
  }
  player.path = path;
  // Cleared so that reaching the end of the new source is reported again.
  player.ended = false;
  player.frameSize = QSize();
  // The result is not checked: a file without readable facts is still played, and its metadata
  // event then carries zeros.
  ReadVideoMetadata(*file, player.width, player.height, player.frameRate);
  // The session may be new, and values set before it existed were only stored, so they are passed
  // on here.
  player.session->setDouble("volume", player.volume * 100.0);
  player.session->setString("loop-file", player.loop ? "inf" : "no");
  if (player.rectSet) ApplyFit(player);
  SendStateEvent(player, "ready");
  SendMetadataEvent(player);
  return std::nullopt;
}

// Works out where the picture sits inside the rect. It runs again after each change that can
// affect the answer: a new rect, fit or source, and the moment mpv has loaded the file or
// reconfigured its video. Without a session or a rect it does nothing.
void TivroVovazovorVideoPlugin::ApplyFit(VideoPlayer& player) {
  if (!player.session || !player.rectSet) return;
  // The picture's own aspect first, so non-square pixels are respected.
  double aspect = player.session->getDouble("video-params/aspect").value_or(0);
  if (!(aspect > 0)) {
    const QSize natural = player.session->naturalSize();
    if (!natural.isEmpty()) aspect = double(natural.width()) / double(natural.height());
  }
  // Last choice is the size read from the file: 1920 by 1080 gives about 1.78. The test is written
  // as a negation so that NaN also moves on to the next choice.
  if (!(aspect > 0) && player.width >= 1 && player.height >= 1) aspect = double(player.width) / double(player.height);
  const int w = player.rect.right - player.rect.left;
  const int h = player.rect.bottom - player.rect.top;
  const VideoFit fit = ComputeVideoFit(player.fit, aspect, w, h);
  player.picture.area = QRect(player.rect.left, player.rect.top, w, h);
  player.picture.imageRect = FramePlacement(fit, player.picture.area);
  tivro::HostVideoPictures::instance().redraw(&player.picture);
}

// Checks a queued call against the present state. It gives null when the id is gone, when the id
// now belongs to a newer player, or when the player has no session.
VideoPlayer* TivroVovazovorVideoPlugin::current(const QString& playerId, quint64 generation) {
  auto it = players_.find(playerId.toUtf8());
  if (it == players_.end() || it->second->generation != generation || !it->second->session) return nullptr;
  return it->second.get();
}

void TivroVovazovorVideoPlugin::DispatchPlayerEvents(const QString& playerId, quint64 generation) {
  std::lock_guard lock(mutex_);
  VideoPlayer* player = current(playerId, generation);
  if (!player) return;
  // Cleared before the queue is drained. A wakeup that arrives during the loop then posts another
  // call; clearing afterwards could lose it and leave an event waiting.
  player->notify->eventsQueued = false;
  // One call may stand for many wakeups, so events are taken until none is left.
  for (;;) {
    const tivro::PlayerEvent event = player->session->nextEvent();
    using Kind = tivro::PlayerEvent::Kind;
    if (event.kind == Kind::none || event.kind == Kind::shutdown) break;
    switch (event.kind) {
      case Kind::fileEnded:
        // A file that ends without failure is passed over here, since the normal end is reported
        // through eof-reached.
        if (event.failed) {
          SendErrorEvent(*player, EngineErrorText(EngineFailureFor(event.error)));
          SendStateEvent(*player, "error");
        }
        break;
      case Kind::fileLoaded:
      case Kind::videoReconfigured:
        // The picture's real aspect is known now.
        ApplyFit(*player);
        break;
      case Kind::propertyChanged:
        // The flag is optional: the first test asks whether a value came with the event, and the
        // line below reads it.
        if (event.flag && event.name == "eof-reached") {
          const bool atEnd = *event.flag;
          // Sent on the change to true only. The values true, true, false, true send "ended"
          // twice: once at the start, and again after false has reset the state.
          if (atEnd && !player->ended) SendStateEvent(*player, "ended");
          player->ended = atEnd;
        }
        break;
      default:
        break;
    }
  }
}

void TivroVovazovorVideoPlugin::DispatchPlayerFrame(const QString& playerId, quint64 generation) {
  std::lock_guard lock(mutex_);
  VideoPlayer* player = current(playerId, generation);
  if (!player) return;
  // Cleared before rendering, so a frame that becomes ready meanwhile queues a call of its own.
  player->notify->frameQueued = false;
  if (!player->session->frameUpdated()) return;
  // Rendered at the video's own size whatever the rect is; the placement comes from imageRect,
  // which ApplyFit sets.
  QImage frame = player->session->renderFrame(player->session->naturalSize());
  // A failed render keeps the last picture and its serial.
  if (frame.isNull()) return;
  player->picture.frame = std::move(frame);
  // Raised together with the new frame, so the serial tells one picture from the next.
  ++player->picture.serial;
  tivro::HostVideoPictures::instance().redraw(&player->picture);
}

void TivroVovazovorVideoPlugin::DisposePlayer(VideoPlayer& player) {
  // From here on nothing of this player is posted, and what is queued finds no player.
  if (player.notify) player.notify->detach();
  // The host was given a pointer to this picture, so it must let go before the caller destroys the
  // record.
  tivro::HostVideoPictures::instance().detach(&player.picture);
  // The session stops playback now and shuts libmpv down off this thread.
  player.session.reset();
  player.notify.reset();
}

// The table is cleared after the loop, so no record goes away before its player is disposed.
// Forgetting the window means init must be called again: until then FindOrCreatePlayer refuses
// with "not_initialized".
void TivroVovazovorVideoPlugin::DisposeAllPlayers() {
  for (auto& [id, player] : players_) DisposePlayer(*player);
  players_.clear();
  parentWindow_ = nullptr;
}

void TivroVovazovorVideoPlugin::SendEvent(EncodableMap event) {
  // Without a listener the event is dropped, not kept for later. Callers hold the mutex, which
  // also guards the sink.
  if (eventSink_) eventSink_->success(EncodableValue(std::move(event)));
}

// The states sent are idle, loading, ready, playing, paused, ended and error.
void TivroVovazovorVideoPlugin::SendStateEvent(const VideoPlayer& player, const char* state) {
  SendEvent(EncodableMap{{EncodableValue(QStringLiteral("type")), EncodableValue(QStringLiteral("state"))},
                         {EncodableValue(QStringLiteral("playerId")), EncodableValue(player.playerId)},
                         {EncodableValue(QStringLiteral("state")), EncodableValue(QString::fromLatin1(state))}});
}

// Carries a message and does not change the state by itself. A source that fails to load sends
// this alone, while a failure during playback is followed by the "error" state.
void TivroVovazovorVideoPlugin::SendErrorEvent(const VideoPlayer& player, const QString& message) {
  SendEvent(EncodableMap{{EncodableValue(QStringLiteral("type")), EncodableValue(QStringLiteral("error"))},
                         {EncodableValue(QStringLiteral("playerId")), EncodableValue(player.playerId)},
                         {EncodableValue(QStringLiteral("message")), EncodableValue(message)}});
}

// The path is the one the caller gave, not the resolved file, so the listener can match it to its
// own request.
void TivroVovazovorVideoPlugin::SendMetadataEvent(const VideoPlayer& player) {
  SendEvent(EncodableMap{{EncodableValue(QStringLiteral("type")), EncodableValue(QStringLiteral("metadata"))},
                         {EncodableValue(QStringLiteral("playerId")), EncodableValue(player.playerId)},
                         {EncodableValue(QStringLiteral("path")), EncodableValue(player.path)},
                         {EncodableValue(QStringLiteral("width")), EncodableValue(std::int32_t(player.width))},
                         {EncodableValue(QStringLiteral("height")), EncodableValue(std::int32_t(player.height))},
                         {EncodableValue(QStringLiteral("frameRate")), EncodableValue(player.frameRate)}});
}

}  // namespace tivro_vovazovor_video

extern "C" void TivroVovazovorVideoPluginRegisterWithRegistrar(tivro::PluginRegistrar* registrar) {
  if (!registrar) return;
  // The registrar takes ownership of the plugin. No options are passed, so the defaults apply.
  registrar->addPlugin(std::make_unique<tivro_vovazovor_video::TivroVovazovorVideoPlugin>(registrar->messenger()));
}

// A second exported name for the same registration; calling both would add two plugins.
extern "C" void TivroVovazovorVideoPluginCApiRegisterWithRegistrar(tivro::PluginRegistrar* registrar) {
  TivroVovazovorVideoPluginRegisterWithRegistrar(registrar);
}
