#pragma once
// The NDI runtime library, bound at run time: initialise and deinitialise it, create and
// destroy a sender, send one video frame. The library is not linked and not shipped; without it
// the program runs as usual and reports NDI as unavailable. The two structures the library reads
// are this program's own, laid out as the runtime's version 5 expects and checked by size.
//
// One bridge per thread: the UI side's only answers availability(); the sender worker's makes
// every NDI call.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tivro {

inline const QString kNdiRuntimeNotFound =
    QStringLiteral("NDI runtime library was not found. Install the NDI Runtime so Tivro can publish network output.");
inline constexpr const char* kNdiRuntimeFileName = "libndi.so.5";

// A failure of the bridge; its text for the operator is "Bad state: " and the message.
class NdiBridgeError : public std::runtime_error {
 public:
  explicit NdiBridgeError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString text() const { return QStringLiteral("Bad state: ") + QString::fromStdString(what()); }
};

struct NdiRuntimeAvailability {
  bool supportedPlatform = true;
  bool sdkAvailable = false;
  std::optional<QString> runtimePath{};
  std::optional<QString> error{};
  bool operator==(const NdiRuntimeAvailability&) const = default;
};

struct NdiSenderHandle {
  void* instance = nullptr;
};

// BGRA, 4 bytes per pixel, rows top to bottom without gaps.
struct NdiVideoFramePayload {
  qint64 width = 0;
  qint64 height = 0;
  qint64 frameRateNumerator = 30000;
  qint64 frameRateDenominator = 1001;
  QByteArray bytes;
};

// The runtime's send-create description.
struct NdiSendCreateDescription {
  const char* ndiName = nullptr;
  const char* groups = nullptr;
  bool clockVideo = true;
  bool clockAudio = false;
};
static_assert(sizeof(NdiSendCreateDescription) == 24);

// The runtime's video frame description, version 2.
struct NdiVideoFrameDescription {
  std::int32_t xres = 0;
  std::int32_t yres = 0;
  std::int32_t fourCC = 0;
  std::int32_t frameRateN = 0;
  std::int32_t frameRateD = 0;
  float pictureAspectRatio = 0;
  std::int32_t frameFormatType = 0;
  std::int64_t timecode = 0;
  std::uint8_t* data = nullptr;
  std::int32_t lineStrideInBytes = 0;
  const char* metadata = nullptr;
  std::int64_t timestamp = 0;
};
static_assert(sizeof(NdiVideoFrameDescription) == 72);
static_assert(offsetof(NdiVideoFrameDescription, timecode) == 32);
static_assert(offsetof(NdiVideoFrameDescription, data) == 40);
static_assert(offsetof(NdiVideoFrameDescription, lineStrideInBytes) == 48);
static_assert(offsetof(NdiVideoFrameDescription, metadata) == 56);
static_assert(offsetof(NdiVideoFrameDescription, timestamp) == 64);

inline constexpr std::int32_t kNdiFourCcBgra = 0x41524742;  // "BGRA"
inline constexpr std::int32_t kNdiProgressive = 1;
inline constexpr std::int64_t kNdiSynthesizeTimecode = INT64_MAX;

class NdiNativeBridge {
 public:
  virtual ~NdiNativeBridge() = default;
  virtual NdiRuntimeAvailability availability() const = 0;
  // Throw NdiBridgeError.
  virtual NdiSenderHandle createSender(const QString& name) = 0;
  virtual void destroySender(NdiSenderHandle handle) = 0;
  // Returns when the library does: a clocked sender waits for the frame's slot.
  virtual void sendVideoFrame(const NdiVideoFramePayload& payload, NdiSenderHandle handle) = 0;
  // Frees the native memory and deinitialises the library; a later createSender initialises
  // it again.
  virtual void shutdown() = 0;
};

class LoadedNdiNativeBridge final : public NdiNativeBridge {
 public:
  using Environment = std::function<QString(const char*)>;
  explicit LoadedNdiNativeBridge(Environment environment = {});
  ~LoadedNdiNativeBridge() override;
  LoadedNdiNativeBridge(const LoadedNdiNativeBridge&) = delete;
  LoadedNdiNativeBridge& operator=(const LoadedNdiNativeBridge&) = delete;

  // NDI_RUNTIME_PATH, then NDI_RUNTIME_DIR_V5 + "/libndi.so.5", then "libndi.so.5" through the
  // system's library search; blank variables are skipped.
  static QStringList runtimeCandidates(const Environment& environment);

  NdiRuntimeAvailability availability() const override;
  NdiSenderHandle createSender(const QString& name) override;
  void destroySender(NdiSenderHandle handle) override;
  void sendVideoFrame(const NdiVideoFramePayload& payload, NdiSenderHandle handle) override;
  void shutdown() override;

  // How often pixels were copied into the native buffer, and its capacity.
  int pixelCopies() const { return pixelCopies_; }
  qsizetype pixelCapacity() const { return capacity_; }

 private:
  struct Functions;
  void* symbol(const char* name);
  void ensurePixelBuffer(qsizetype length);
  NdiVideoFrameDescription& ensureFrameStruct();

  void* library_ = nullptr;
  std::optional<QString> runtimePath_;
  std::optional<QString> loadError_;
  std::unique_ptr<Functions> functions_;
  bool initialized_ = false;
  std::unique_ptr<std::uint8_t[]> pixels_;
  qsizetype capacity_ = 0;
  std::unique_ptr<NdiVideoFrameDescription> frame_;
  QByteArray lastCopied_;
  std::optional<std::array<qint64, 4>> lastGeometry_;
  int pixelCopies_ = 0;
};

}  // namespace tivro
