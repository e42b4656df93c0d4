/*
 * Loads the NDI library with dlopen and sends video through it. The constructor picks the library
 * and records the outcome for availability(). createSender initialises it on demand,
 * sendVideoFrame copies pixels into a buffer the bridge owns and describes them in a frame struct
 * kept between calls, and shutdown drops both and deinitialises. Functions are looked up as they
 * are needed, so loading succeeds even if one is missing. The cached state has no lock, so calls
 * must not overlap.
 */
#include "features/output_windows/ndi/ndi_native_bridge.h"

#include <cstring>
#include <dlfcn.h>

namespace tivro {

struct LoadedNdiNativeBridge::Functions {
  using Initialize = bool (*)();
  using Destroy = void (*)();
  using SendCreate = void* (*)(const NdiSendCreateDescription*);
  using SendDestroy = void (*)(void*);
  using SendVideo = void (*)(void*, const NdiVideoFrameDescription*);
  Initialize initialize = nullptr;
  Destroy destroy = nullptr;
  SendCreate sendCreate = nullptr;
  SendDestroy sendDestroy = nullptr;
  SendVideo sendVideo = nullptr;
};

namespace {

// A supplied function replaces the process environment entirely. Trimming makes a variable of
// blanks count as unset.
QString environmentValue(const LoadedNdiNativeBridge::Environment& environment, const char* name) {
  return (environment ? environment(name) : qEnvironmentVariable(name)).trimmed();
}

// Looked up on first use and kept; a missing function fails the operation that needs it.
template <class F>
F bound(F& slot, void* library, const char* name) {
  if (!slot) slot = reinterpret_cast<F>(dlsym(library, name));
  if (!slot) throw NdiBridgeError(QStringLiteral("The NDI runtime has no %1.").arg(QString::fromLatin1(name)));
  return slot;
}

}  // namespace

// With only NDI_RUNTIME_DIR_V5 set, to /opt/ndi, the list is /opt/ndi/libndi.so.5 and then
// libndi.so.5.
QStringList LoadedNdiNativeBridge::runtimeCandidates(const Environment& environment) {
  QStringList candidates;
  const QString path = environmentValue(environment, "NDI_RUNTIME_PATH");
  if (!path.isEmpty()) candidates << path;
  const QString dir = environmentValue(environment, "NDI_RUNTIME_DIR_V5");
  if (!dir.isEmpty()) candidates << dir + QLatin1Char('/') + QLatin1String(kNdiRuntimeFileName);
  candidates << QLatin1String(kNdiRuntimeFileName);
  return candidates;
}

LoadedNdiNativeBridge::LoadedNdiNativeBridge(Environment environment) : functions_(std::make_unique<Functions>()) {
  for (const QString& candidate : runtimeCandidates(environment)) {
    // RTLD_NOW resolves the library's symbols at load, so one with unmet dependencies fails here
    // and the next candidate gets its turn; RTLD_LOCAL keeps its symbols out of later loads.
    library_ = dlopen(candidate.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (library_) {
      runtimePath_ = candidate;
      return;
    }
  }
  loadError_ = kNdiRuntimeNotFound;
}

LoadedNdiNativeBridge::~LoadedNdiNativeBridge() {
  // The library stays mapped: a sender thread the runtime started may still be winding down.
}

// Tells only whether the library loaded; initialisation is first tried in createSender, and its
// failure does not show here.
NdiRuntimeAvailability LoadedNdiNativeBridge::availability() const {
  return {.supportedPlatform = true, .sdkAvailable = library_ != nullptr, .runtimePath = runtimePath_, .error = loadError_};
}

NdiSenderHandle LoadedNdiNativeBridge::createSender(const QString& name) {
  if (!library_) throw NdiBridgeError(loadError_.value_or(QStringLiteral("NDI runtime is not available.")));
  if (!initialized_) {
    if (!bound(functions_->initialize, library_, "NDIlib_initialize")())
      throw NdiBridgeError(QStringLiteral("NDI runtime failed to initialize."));
    // Set only after success, so a failed initialisation is tried again by the next call.
    initialized_ = true;
  }
  const QByteArray utf8 = name.toUtf8();  // NUL-terminated; the library copies it
  // The runtime is handed the whole 24 bytes, padding included: none of them may be stack garbage.
  NdiSendCreateDescription description;
  // The two pointers and two bools take 18 bytes and the other 6 are padding. Clearing also wipes
  // the member defaults, so every field is assigned below.
  std::memset(static_cast<void*>(&description), 0, sizeof description);
  description.ndiName = utf8.constData();
  description.groups = nullptr;
  description.clockVideo = true;
  description.clockAudio = false;
  void* instance = bound(functions_->sendCreate, library_, "NDIlib_send_create")(&description);
  if (!instance) throw NdiBridgeError(QStringLiteral("NDI sender creation failed."));
  return {instance};
}

void LoadedNdiNativeBridge::destroySender(NdiSenderHandle handle) {
  if (!library_ || !handle.instance) return;
  bound(functions_->sendDestroy, library_, "NDIlib_send_destroy")(handle.instance);
}

void LoadedNdiNativeBridge::ensurePixelBuffer(qsizetype length) {
  // The buffer only grows. A new one frees the old, so the caller must point frame.data at it
  // again before sending.
  if (capacity_ >= length && pixels_) return;
  pixels_ = std::make_unique<std::uint8_t[]>(std::size_t(length));  // zero-filled
  capacity_ = length;
}

NdiVideoFrameDescription& LoadedNdiNativeBridge::ensureFrameStruct() {
  if (!frame_) frame_ = std::make_unique<NdiVideoFrameDescription>();
  return *frame_;
}

void LoadedNdiNativeBridge::sendVideoFrame(const NdiVideoFramePayload& payload, NdiSenderHandle handle) {
  if (!library_ || !handle.instance) throw NdiBridgeError(QStringLiteral("NDI sender is not available."));
  // Looked up before any cached state changes, so a missing function leaves that state as it was.
  const auto send = bound(functions_->sendVideo, library_, "NDIlib_send_send_video_v2");
  NdiVideoFrameDescription& frame = ensureFrameStruct();
  // The same pixels are sent on every tick until new ones arrive: copy them once.
  const bool sameBytes = lastCopied_.constData() == payload.bytes.constData() && lastCopied_.size() == payload.bytes.size();
  if (!sameBytes || payload.bytes.size() != capacity_) {
    ensurePixelBuffer(payload.bytes.size());
    if (!payload.bytes.isEmpty()) std::memcpy(pixels_.get(), payload.bytes.constData(), std::size_t(payload.bytes.size()));
    frame.data = pixels_.get();
    // Sharing the array keeps its memory from being reused, so an equal address and size on the
    // next call really mean the same pixels.
    lastCopied_ = payload.bytes;
    ++pixelCopies_;
  }
  const std::array<qint64, 4> geometry{payload.width, payload.height, payload.frameRateNumerator,
                                       payload.frameRateDenominator};
  // Empty at first and after shutdown, so a fresh frame struct gets these fields filled. 1920 by
  // 1080 gives a stride of 7680 bytes and a ratio of about 1.78.
  if (lastGeometry_ != geometry) {
    frame.xres = std::int32_t(payload.width);
    frame.yres = std::int32_t(payload.height);
    frame.fourCC = kNdiFourCcBgra;
    frame.frameRateN = std::int32_t(payload.frameRateNumerator);
    frame.frameRateD = std::int32_t(payload.frameRateDenominator);
    frame.pictureAspectRatio = payload.height > 0 ? float(double(payload.width) / double(payload.height)) : 0.0f;
    frame.frameFormatType = kNdiProgressive;
    frame.lineStrideInBytes = std::int32_t(payload.width * 4);
    lastGeometry_ = geometry;
  }
  frame.timecode = kNdiSynthesizeTimecode;
  frame.metadata = nullptr;
  frame.timestamp = 0;
  send(handle.instance, &frame);
}

// Everything describing the old buffer goes together: a remembered picture or geometry would let
// the next send skip filling a fresh frame struct. The library stays loaded, ready for another
// createSender.
void LoadedNdiNativeBridge::shutdown() {
  frame_.reset();
  pixels_.reset();
  capacity_ = 0;
  lastCopied_ = QByteArray();
  lastGeometry_.reset();
  if (library_ && initialized_) {
    // Cleared first, so if the destroy function is missing and this throws, a repeated shutdown
    // does not try again.
    initialized_ = false;
    bound(functions_->destroy, library_, "NDIlib_destroy")();
  }
}

}  // namespace tivro
