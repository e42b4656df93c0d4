#include "runner/media_thumbnails.h"

#include <QPointer>

#include "features/media/services/video_frame_grabber.h"

namespace tivro::runner {

namespace {

// A non-empty string under `key` of a map; empty otherwise.
QString stringArgument(const EncodableValue& arguments, QStringView key) {
  const EncodableMap* map = arguments.asMap();
  if (!map) return {};
  const EncodableValue* value = map->find(key);
  const QString* text = value ? value->asString() : nullptr;
  return text ? *text : QString();
}

}  // namespace

MediaThumbnailChannel::MediaThumbnailChannel(BinaryMessenger& messenger, ThumbnailWriter writer)
    : writer_(writer ? std::move(writer) : ThumbnailWriter(&writeVideoThumbnailPng)) {
  // One decode at a time, in the order of the calls.
  worker_.setMaxThreadCount(1);
  channel_ = std::make_unique<MethodChannel>(messenger, QString::fromLatin1(kMediaThumbnailsChannel));
  channel_->setMethodCallHandler([this](const MethodCall& call, const MethodReply& reply) { handle(call, reply); });
}

MediaThumbnailChannel::~MediaThumbnailChannel() {
  channel_.reset();
  // Jobs not started are dropped; the one running finishes, and its answer, queued to this
  // object, goes with it.
  worker_.clear();
  worker_.waitForDone();
}

void MediaThumbnailChannel::handle(const MethodCall& call, const MethodReply& reply) {
  if (call.method != u"generateVideoThumbnail") {
    reply.notImplemented();
    return;
  }
  const QString videoPath = stringArgument(call.arguments, u"videoPath");
  const QString outputPath = stringArgument(call.arguments, u"outputPath");
  if (videoPath.isEmpty() || outputPath.isEmpty()) {
    reply.success();
    return;
  }
  const quint64 job = ++nextJob_;
  pending_.emplace(job, reply);
  QPointer<MediaThumbnailChannel> self = this;
  const ThumbnailWriter writer = writer_;
  worker_.start([self, writer, job, videoPath, outputPath] {
    const bool written = writer(videoPath, outputPath);
    // Answered on the UI thread; not at all once the channel is gone.
    QMetaObject::invokeMethod(
        self.data(), [self, job, written, outputPath] { if (self) self->finish(job, written, outputPath); },
        Qt::QueuedConnection);
  });
}

void MediaThumbnailChannel::finish(quint64 job, bool written, const QString& outputPath) {
  const auto found = pending_.find(job);
  if (found == pending_.end()) return;
  const MethodReply reply = found->second;
  pending_.erase(found);
  reply.success(written ? EncodableValue(outputPath) : EncodableValue());
}

}  // namespace tivro::runner
