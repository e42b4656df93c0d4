/*
 * Wraps one libmpv handle, plus a software render context when there is video, as a PlayerSession.
 * createMpvPlayer sets the options before mpv_initialize, creates the render context after it, and
 * hands both pointers to MpvPlayer, which owns them from then on. libmpv's threads only signal,
 * through the two functions kept in Wakeups; events and pixels are pulled afterwards with
 * nextEvent, frameUpdated and renderFrame. Destruction silences the player at once but leaves the
 * slow shutdown to a pool thread, so the shared Wakeups has to outlive the player.
 */
#include "tivro_media_runtime/mpv_player.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <QThreadPool>
#include <cstdlib>

#include "tivro_media_runtime/mpv_options.h"

namespace tivro::media_runtime {
namespace {

// Adds 64 spare bytes and rounds up to a multiple of 64, since aligned_alloc expects a size that
// is a multiple of the alignment: 1000 bytes become (1000 + 127) / 64 = 17 blocks, 1088 bytes. The
// result is null when memory runs out and is released with std::free.
void* alignedFrameBuffer(qsizetype bytes) {
  // libmpv's software renderer wants 64-byte alignment and may write a little past the end.
  return std::aligned_alloc(64, static_cast<size_t>((bytes + 64 + 63) / 64 * 64));
}

// What libmpv's threads call; kept alive until libmpv is shut down.
struct Wakeups {
  // Both stay empty until setWakeups, which is why the static functions test them before calling.
  std::function<void()> events;
  std::function<void()> frame;
  // Runs on whichever thread libmpv chooses, and libmpv forbids calling its API from inside the
  // callback, so the stored function should only pass the signal on.
  static void onEvents(void* context) {
    if (auto& call = static_cast<Wakeups*>(context)->events) call();
  }
  static void onFrame(void* context) {
    if (auto& call = static_cast<Wakeups*>(context)->frame) call();
  }
};

QString mpvErrorText(int error) { return QString::fromUtf8(mpv_error_string(error)); }

// Owns the handle and the render context. The context is null for a player without video, and the
// two picture methods then report no frame.
class MpvPlayer final : public PlayerSession {
 public:
  MpvPlayer(mpv_handle* mpv, mpv_render_context* render) : mpv_(mpv), render_(render) {}

  // The callbacks are removed first, so libmpv has nothing to call in an owner that is going away
  // while the rest of the shutdown runs.
  ~MpvPlayer() override {
    if (render_) mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    // Stop sound and decoding now; shutting libmpv down joins its threads, so never here.
    const char* stop[] = {"stop", nullptr};
    mpv_command_async(mpv_, 0, stop);
    // Captures by value because the player is gone by the time the job runs; the copied wakeups_
    // keeps the callback context alive until both calls return. The render context goes first, as
    // libmpv requires it to be freed before the core is destroyed.
    QThreadPool::globalInstance()->start([mpv = mpv_, render = render_, wakeups = wakeups_] {
      if (render) mpv_render_context_free(render);
      mpv_terminate_destroy(mpv);
    });
  }

  // Stores the functions before registering the callbacks, because libmpv may signal as soon as it
  // has one.
  void setWakeups(std::function<void()> events, std::function<void()> frame) override {
    wakeups_->events = std::move(events);
    wakeups_->frame = std::move(frame);
    mpv_set_wakeup_callback(mpv_, &Wakeups::onEvents, wakeups_.get());
    if (render_) mpv_render_context_set_update_callback(render_, &Wakeups::onFrame, wakeups_.get());
  }

  // Replaces whatever is playing. Success means only that libmpv accepted the entry; whether the
  // file opens shows later in nextEvent, where fileStarted and fileEnded carry the same entry id.
  // Null means the command itself was refused.
  std::optional<qint64> loadFile(const QString& file) override {
    const QByteArray utf8 = file.toUtf8();
    const char* command[] = {"loadfile", utf8.constData(), "replace", nullptr};
    mpv_node reply{};
    if (mpv_command_ret(mpv_, command, &reply) < 0) return std::nullopt;
    // Stays -1 when the reply holds no integer playlist_entry_id; the load still counts as
    // accepted.
    qint64 entry = -1;
    if (reply.format == MPV_FORMAT_NODE_MAP && reply.u.list) {
      for (int k = 0; k < reply.u.list->num; ++k) {
        if (qstrcmp(reply.u.list->keys[k], "playlist_entry_id") == 0 && reply.u.list->values[k].format == MPV_FORMAT_INT64)
          entry = reply.u.list->values[k].u.int64;
      }
    }
    // The reply's map was allocated by libmpv and is released only after the id has been copied
    // out.
    mpv_free_node_contents(&reply);
    return entry;
  }

  // Waits until libmpv has run the command, so the result tells whether it succeeded.
  bool command(const QList<QByteArray>& arguments) override {
    std::vector<const char*> command = argv(arguments);
    return mpv_command(mpv_, command.data()) >= 0;
  }

  // Returns without waiting and without a result; libmpv's reply surfaces in nextEvent as an event
  // of kind other.
  void commandAsync(const QList<QByteArray>& arguments) override {
    std::vector<const char*> command = argv(arguments);
    mpv_command_async(mpv_, 0, command.data());
  }

  bool setString(const char* name, const char* value) override { return mpv_set_property_string(mpv_, name, value) >= 0; }
  bool setDouble(const char* name, double value) override {
    return mpv_set_property(mpv_, name, MPV_FORMAT_DOUBLE, &value) >= 0;
  }
  // Null means the property can't be read at the moment, for example a duration with no file
  // loaded, and is distinct from a real 0.
  std::optional<double> getDouble(const char* name) override {
    double value = 0;
    if (mpv_get_property(mpv_, name, MPV_FORMAT_DOUBLE, &value) < 0) return std::nullopt;
    return value;
  }
  std::optional<bool> getFlag(const char* name) override {
    // libmpv writes a flag as an int, so a bool here would be too small for what it stores.
    int value = 0;
    if (mpv_get_property(mpv_, name, MPV_FORMAT_FLAG, &value) < 0) return std::nullopt;
    return value != 0;
  }
  // The text belongs to libmpv's allocator: it is copied into the QString and then given back with
  // mpv_free, not std::free.
  std::optional<QString> getString(const char* name) override {
    char* value = mpv_get_property_string(mpv_, name);
    if (!value) return std::nullopt;
    QString text = QString::fromUtf8(value);
    mpv_free(value);
    return text;
  }
  // The id comes back as propertyId in each propertyChanged event and is also the key unobserve
  // takes, so properties sharing an id are dropped together.
  bool observe(quint64 id, const char* name, PropertyFormat format) override {
    return mpv_observe_property(mpv_, id, name, format == PropertyFormat::flag ? MPV_FORMAT_FLAG : MPV_FORMAT_DOUBLE) >= 0;
  }
  void unobserve(quint64 id) override { mpv_unobserve_property(mpv_, id); }

  // A timeout of 0 makes this a poll: with an empty queue it returns kind none at once. libmpv's
  // event data is valid only until the next mpv_wait_event on the handle, so everything needed is
  // copied into the result.
  PlayerEvent nextEvent() override {
    const mpv_event* event = mpv_wait_event(mpv_, 0);
    PlayerEvent out;
    switch (event->event_id) {
      case MPV_EVENT_NONE:
        out.kind = PlayerEvent::Kind::none;
        break;
      case MPV_EVENT_SHUTDOWN:
        out.kind = PlayerEvent::Kind::shutdown;
        break;
      case MPV_EVENT_START_FILE:
        out.kind = PlayerEvent::Kind::fileStarted;
        if (event->data) out.entryId = static_cast<const mpv_event_start_file*>(event->data)->playlist_entry_id;
        break;
      case MPV_EVENT_FILE_LOADED:
        out.kind = PlayerEvent::Kind::fileLoaded;
        break;
      case MPV_EVENT_VIDEO_RECONFIG:
        out.kind = PlayerEvent::Kind::videoReconfigured;
        break;
      case MPV_EVENT_END_FILE: {
        out.kind = PlayerEvent::Kind::fileEnded;
        if (const auto* end = static_cast<const mpv_event_end_file*>(event->data)) {
          out.entryId = end->playlist_entry_id;
          // Only an error counts as failure; reaching the end, being stopped or being replaced
          // leaves failed and the error fields at their defaults.
          out.failed = end->reason == MPV_END_FILE_REASON_ERROR;
          if (out.failed) {
            out.error = end->error;
            out.errorText = mpvErrorText(end->error);
          }
        }
        break;
      }
      case MPV_EVENT_PROPERTY_CHANGE: {
        out.kind = PlayerEvent::Kind::propertyChanged;
        out.propertyId = event->reply_userdata;
        if (const auto* change = static_cast<const mpv_event_property*>(event->data)) {
          out.name = QByteArray(change->name);
          // A property that became unavailable arrives without data, so number and flag then keep
          // their defaults.
          if (change->data && change->format == MPV_FORMAT_DOUBLE) out.number = *static_cast<const double*>(change->data);
          if (change->data && change->format == MPV_FORMAT_FLAG) out.flag = *static_cast<const int*>(change->data) != 0;
        }
        break;
      }
      case MPV_EVENT_LOG_MESSAGE: {
        out.kind = PlayerEvent::Kind::logMessage;
        if (const auto* message = static_cast<const mpv_event_log_message*>(event->data)) {
          // Lower numbers are more severe in libmpv, so this takes in fatal messages as well as
          // errors.
          out.errorLevel = message->log_level <= MPV_LOG_LEVEL_ERROR;
          out.prefix = QByteArray(message->prefix ? message->prefix : "");
          out.text = QString::fromUtf8(message->text ? message->text : "");
        }
        break;
      }
      default:
        // Kept apart from none, so that a loop draining the queue doesn't stop at an event it has
        // no use for.
        out.kind = PlayerEvent::Kind::other;
        break;
    }
    return out;
  }

  // Walks libmpv's array of maps and pairs each device's name with its description. A failed query
  // gives an empty list, an entry that isn't a map is skipped, and a missing or non-text value
  // becomes an empty string.
  std::vector<std::pair<QString, QString>> audioDevices() override {
    std::vector<std::pair<QString, QString>> result;
    mpv_node list{};
    if (mpv_get_property(mpv_, "audio-device-list", MPV_FORMAT_NODE, &list) < 0) return result;
    const auto text = [](const mpv_node& node) {
      return node.format == MPV_FORMAT_STRING && node.u.string ? QString::fromUtf8(node.u.string) : QString();
    };
    if (list.format == MPV_FORMAT_NODE_ARRAY && list.u.list) {
      for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node& entry = list.u.list->values[i];
        if (entry.format != MPV_FORMAT_NODE_MAP || !entry.u.list) continue;
        std::pair<QString, QString> device;
        for (int k = 0; k < entry.u.list->num; ++k) {
          const char* key = entry.u.list->keys[k];
          if (qstrcmp(key, "name") == 0) device.first = text(entry.u.list->values[k]);
          if (qstrcmp(key, "description") == 0) device.second = text(entry.u.list->values[k]);
        }
        result.push_back(std::move(device));
      }
    }
    mpv_free_node_contents(&list);
    return result;
  }

  QSize naturalSize() override {
    int64_t w = 0;
    int64_t h = 0;
    // dwidth/dheight apply the display aspect; width/height are the container's figures.
    if (mpv_get_property(mpv_, "dwidth", MPV_FORMAT_INT64, &w) < 0 || w <= 0 ||
        mpv_get_property(mpv_, "dheight", MPV_FORMAT_INT64, &h) < 0 || h <= 0) {
      // The first query may have filled w before the height failed, so both are cleared: the two
      // figures always come from the same pair. For a 720x576 picture shown at 16:9 the first pair
      // gives 1024x576, the second 720x576.
      w = h = 0;
      if (mpv_get_property(mpv_, "width", MPV_FORMAT_INT64, &w) < 0 ||
          mpv_get_property(mpv_, "height", MPV_FORMAT_INT64, &h) < 0) {
        w = h = 0;
      }
    }
    return (w > 0 && h > 0) ? QSize(int(w), int(h)) : QSize();
  }

  // Asking also lets libmpv process its pending render work, which it expects after a frame
  // signal; the result is true only when a new frame is ready to draw.
  bool frameUpdated() override { return render_ && (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME); }

  QImage renderFrame(QSize naturalSize) override {
    if (!render_ || naturalSize.isEmpty()) return {};
    // Shrinks but never enlarges, keeping the proportions. If the maximum were 1920x1080,
    // 3840x1600 would first be bounded to 1920x1080 and then fitted to 1920x800.
    const QSize size = naturalSize.scaled(naturalSize.boundedTo(kMaxVideoFrameSize), Qt::KeepAspectRatio);
    if (size.isEmpty()) return {};
    // Four bytes per pixel, rounded up so that each row starts on a 64-byte boundary: a width of
    // 854 needs 3416 bytes and gets 3456.
    const qsizetype stride = (qsizetype(size.width()) * 4 + 63) / 64 * 64;
    void* buffer = alignedFrameBuffer(stride * size.height());
    if (!buffer) return {};
    int renderSize[2] = {size.width(), size.height()};
    size_t renderStride = static_cast<size_t>(stride);
    // Never wait on the UI thread for the frame's display time; the frame is shown when drawn.
    int blockForTargetTime = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_SW_SIZE, renderSize},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &renderStride},
        {MPV_RENDER_PARAM_SW_POINTER, buffer},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(render_, params) < 0) {
      // No QImage owns the buffer yet, so it has to be freed here.
      std::free(buffer);
      return {};
    }
    // "bgr0" leaves the fourth byte undefined, and RGB32 wants it opaque.
    auto* bytes = static_cast<uchar*>(buffer);
    for (int y = 0; y < size.height(); ++y) {
      uchar* row = bytes + y * stride;
      for (int x = 0; x < size.width(); ++x) row[x * 4 + 3] = 0xFF;
    }
    // QImage uses the buffer without copying it and runs the cleanup function once the last image
    // sharing it is gone, so nothing here may free it after this point.
    return QImage(bytes, size.width(), size.height(), stride, QImage::Format_RGB32, [](void* data) { std::free(data); },
                  buffer);
  }

 private:
  // The pointers borrow from the byte arrays, so the list must outlive the call that uses them.
  // The closing null is how libmpv finds the end.
  static std::vector<const char*> argv(const QList<QByteArray>& arguments) {
    std::vector<const char*> command;
    for (const QByteArray& argument : arguments) command.push_back(argument.constData());
    command.push_back(nullptr);
    return command;
  }

  mpv_handle* mpv_;
  mpv_render_context* render_;
  std::shared_ptr<Wakeups> wakeups_ = std::make_shared<Wakeups>();
};

// Returns null on failure and leaves the handle alone; destroying it is up to the caller.
mpv_render_context* createSoftwareRenderContext(mpv_handle* mpv) {
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  mpv_render_context* render = nullptr;
  if (mpv_render_context_create(&render, mpv, params) < 0) return nullptr;
  return render;
}

}  // namespace

// Returns null with a message in error when a needed step fails. The order matters: options such
// as vo must be in place before mpv_initialize starts the core.
std::unique_ptr<PlayerSession> createMpvPlayer(const PlayerSetup& setup, QString& error) {
  mpv_handle* mpv = mpv_create();
  if (!mpv) {
    error = QStringLiteral("libmpv could not be created.");
    return nullptr;
  }
  // Shared exit for failures after mpv_create: no MpvPlayer owns the handle yet, so it is
  // destroyed here.
  const auto refuse = [&](QString why) {
    error = std::move(why);
    mpv_terminate_destroy(mpv);
    return nullptr;
  };
  // Sends pictures to the render context instead of a window that libmpv would open itself.
  if (setup.video && mpv_set_option_string(mpv, "vo", "libmpv") < 0) return refuse(QStringLiteral("libmpv refused option vo."));
  if (const char* refused = applyMpvSafetyOptions(mpv)) return refuse(QStringLiteral("libmpv refused option %1.").arg(QLatin1String(refused)));
  if (!setup.video) {
    if (mpv_set_option_string(mpv, "vid", "no") < 0 || mpv_set_option_string(mpv, "idle", "yes") < 0)
      return refuse(QStringLiteral("libmpv refused the audio options."));
    // No device is not "can't play": the player then runs silent and says why in its error.
    mpv_set_option_string(mpv, "audio-fallback-to-null", "yes");
  }
  // Selects no audio track at all, rather than playing one at zero volume.
  if (setup.muted) mpv_set_option_string(mpv, "aid", "no");
  if (!setup.audioOutput.isEmpty() && mpv_set_option_string(mpv, "ao", setup.audioOutput.toUtf8().constData()) < 0)
    return refuse(QStringLiteral("libmpv refused audio output %1.").arg(setup.audioOutput));
  // Applied last, so an entry replaces an earlier value of the same option; one that libmpv
  // refuses is skipped.
  for (const auto& [name, value] : setup.extraOptions) mpv_set_option_string(mpv, name.constData(), value.constData());
  if (mpv_initialize(mpv) < 0) return refuse(QStringLiteral("libmpv could not be started."));
  // These messages arrive through nextEvent as logMessage.
  if (setup.errorLog) mpv_request_log_messages(mpv, "error");
  mpv_render_context* render = nullptr;
  if (setup.video) {
    render = createSoftwareRenderContext(mpv);
    if (!render) return refuse(QStringLiteral("libmpv could not draw pictures."));
  }
  return std::make_unique<MpvPlayer>(mpv, render);
}

// Tries to create a handle on the first call and remembers the answer for the life of the process;
// the handle is dropped without being initialised.
bool mpvAvailable() {
  static const bool available = [] {
    mpv_handle* mpv = mpv_create();
    if (!mpv) return false;
    mpv_destroy(mpv);
    return true;
  }();
  return available;
}

}  // namespace tivro::media_runtime
