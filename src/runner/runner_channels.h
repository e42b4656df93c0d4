#pragma once
// The runner's method channels. Each is bound to one window by its handle, fixed when the
// channel is created; every call checks that the window still exists. None of them ever
// answers with an error: an action answers a bool, a lookup its value or null.
#include "platform/channel/method_channel.h"
#include "platform/os/gpu_adapters.h"

#include <memory>
#include <optional>

namespace tivro::runner {

inline constexpr const char* kMainWindowChannel = "tivro/main_window";
inline constexpr const char* kVovazovorWindowChannel = "tivro/vovazovor_window";
inline constexpr const char* kWindowLifecycleChannel = "tivro/window_lifecycle";
inline constexpr const char* kGpuChannel = "tivro/gpu";

// A double unchanged, either integer converted; any other kind is absent.
std::optional<double> readDoubleArgument(const EncodableValue& arguments, QStringView key);
// A 32-bit integer unchanged, a 64-bit one by its low 32 bits, a finite double rounded (halves
// away from zero) when it fits; any other kind is absent.
std::optional<qint32> readIntArgument(const EncodableValue& arguments, QStringView key);

// The answers, apart from the channels so they can be checked call by call.
MethodResult handleMainWindowCall(const MethodCall& call, qint64 window);
MethodResult handleVovazovorWindowCall(const MethodCall& call, qint64 window);
MethodResult handleWindowLifecycleCall(const MethodCall& call, qint64 window);
MethodResult handleGpuCall(const MethodCall& call, const GpuAdapterEnumerator& adapters);

// The "describe" map: the preference applied at start-up and the first adapter of each order.
EncodableMap describeGpu(const GpuAdapterEnumerator& adapters);

std::unique_ptr<MethodChannel> createPlacementChannel(BinaryMessenger& messenger, qint64 window);
std::unique_ptr<MethodChannel> createVovazovorChannel(BinaryMessenger& messenger, qint64 window);
std::unique_ptr<MethodChannel> createLifecycleChannel(BinaryMessenger& messenger, qint64 window);
std::unique_ptr<MethodChannel> createGpuChannel(BinaryMessenger& messenger,
                                                GpuAdapterEnumerator adapters = GpuAdapterEnumerator());

}  // namespace tivro::runner
